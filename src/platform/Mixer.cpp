/*
 * Runs the sound server's command once for each query or change of the volume and judges success
 * by its exit code; its output is not read.
 */
#include "platform/Mixer.h"

#include <QProcess>
#include <QStandardPaths>
#include <algorithm>

namespace platform::Midi {

namespace {
QString& Override() {
    static QString program;
    return program;
}

QString Program() { return Override().isEmpty() ? QStandardPaths::findExecutable("pactl") : Override(); }

// The sound server's own scale: 65536 is full volume.
constexpr unsigned kFullVolume = 65536;

// Blocks the caller while the command runs. Gives -1 when the program is not found, does not start
// within a second, does not finish within two more, or crashes.
int Run(const QStringList& arguments) {
    const QString program = Program();
    if (program.isEmpty()) return -1;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(1000)) return -1;
    if (!process.waitForFinished(2000)) {
        process.kill();
        // Waits for the killed process, so that QProcess is not destroyed while it still runs.
        process.waitForFinished(500);
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
}  // namespace

void SetMixerProgram(const QString& program) { Override() = program; }

bool GetMixerControl(MixerControl& control, int* mixerResult) {
    const int code = Run({"get-sink-volume", "@DEFAULT_SINK@"});
    if (mixerResult) *mixerResult = code;
    if (code != 0) return false;
    control.Minimum = 0;
    control.Maximum = kFullVolume;
    return true;
}

bool SetMixerControl(const MixerControl& control, unsigned value, int* mixerResult) {
    // std::clamp needs its bounds in order: with Minimum 5 and Maximum 0 the inner max makes both
    // 5.
    const unsigned clamped = std::clamp(value, control.Minimum, std::max(control.Minimum, control.Maximum));
    const int code = Run({"set-sink-volume", "@DEFAULT_SINK@", QString::number(clamped)});
    if (mixerResult) *mixerResult = code;
    return code == 0;
}

}  // namespace platform::Midi
