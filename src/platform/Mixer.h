#pragma once
// The speakers' volume, through the desktop's sound server command (pactl), for the forecast
// window's volume slider. Where there is no sound server the calls answer false and nothing changes.
#include <QString>

namespace platform::Midi {

struct MixerControl {
    unsigned Minimum = 0;
    unsigned Maximum = 0;
};

// True when the volume of the default output can be read and set; fills the range of its values.
// `mixerResult` (when given) receives the exit code of the last command, 0 on success.
[[nodiscard]] bool GetMixerControl(MixerControl& control, int* mixerResult = nullptr);
// Sets the volume to `value` (clamped to the control's range); true when the server accepted it.
[[nodiscard]] bool SetMixerControl(const MixerControl& control, unsigned value, int* mixerResult = nullptr);

// Tests point this at a stand-in program; empty searches PATH again.
void SetMixerProgram(const QString& program);

}  // namespace platform::Midi
