#pragma once
// Wave sounds that the program ships in its sounds folder, played by a sound player found on the
// machine (a program started with an argument list, never through a shell). Where there is no player
// or no sound card the call simply plays nothing. A new sound cuts the previous one off.
#include <QString>
#include <QStringList>
#include <filesystem>

namespace platform {

// The sound files of the program folder's sounds folder.
inline constexpr const char* kNotifySound = "Notify.wav";
inline constexpr const char* kDingSound = "Ding.wav";
inline constexpr const char* kRecycleSound = "Recycle.wav";

// Plays the file without waiting; false when the file or a player is missing. A sound that does not
// play holds nothing up, so its callers go on without asking.
[[nodiscard]] bool PlayWave(const QString& path);

// The player and the arguments before the file name; empty when the machine has none on PATH.
struct SoundPlayer {
    QString program;
    QStringList arguments;
};
SoundPlayer FindSoundPlayer();
// Tests point this at a program of their own; an empty program means "search PATH again".
void SetSoundPlayer(const SoundPlayer& player);

namespace Midi {
// The end-of-calculation sound: "Notify" when `notifySound` is 1, otherwise "Ding".
[[nodiscard]] bool PlayNotifySound(const std::filesystem::path& programFolder, int notifySound);
// The sound after a deletion.
[[nodiscard]] bool PlayRecycleSound(const std::filesystem::path& programFolder);
// The file that PlayNotifySound plays.
QString NotifySoundPath(const std::filesystem::path& programFolder, int notifySound);
}  // namespace Midi

}  // namespace platform
