/*
 * Plays wave files through an external player without waiting for their end. The player and the
 * running sound live in one shared state, built on first use; PATH is searched when the first
 * existing file is played, and the answer, even an empty one, is kept. A process deletes itself
 * when it ends, and the guarded pointer in the state then turns null by itself. The Midi functions
 * choose a file and pass it to PlayWave.
 */
#include "platform/Sound.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

#include "core/app/Paths.h"

namespace platform {

namespace {
struct PlayerState {
    SoundPlayer player;
    bool searched = false;
    QPointer<QProcess> current;
};

PlayerState& State() {
    static PlayerState state;
    return state;
}
}  // namespace

SoundPlayer FindSoundPlayer() {
    // Each player plays a wave file given as its last argument and exits.
    const std::pair<const char*, QStringList> candidates[] = {
        {"paplay", {}},
        {"pw-play", {}},
        {"aplay", {"-q"}},
    };
    for (const auto& [name, args] : candidates) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty()) return {found, args};
    }
    return {};
}

void SetSoundPlayer(const SoundPlayer& player) {
    State().player = player;
    // A program given here counts as found; an empty one clears the flag, so the next PlayWave
    // with an existing file searches again.
    State().searched = !player.program.isEmpty();
}

bool PlayWave(const QString& path) {
    PlayerState& state = State();
    if (!QFileInfo(path).isFile()) return false;
    if (!state.searched) {
        state.player = FindSoundPlayer();
        state.searched = true;
    }
    if (state.player.program.isEmpty()) return false;
    // Blocks for at most 200 ms while the old player dies.
    if (state.current) {
        state.current->kill();
        state.current->waitForFinished(200);
        state.current->deleteLater();
    }
    auto* process = new QProcess(QCoreApplication::instance());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    // A program that fails to start emits no finished signal, so this case needs its own deletion.
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) process->deleteLater();
    });
    process->start(state.player.program, state.player.arguments + QStringList{path});
    state.current = process;
    // True means the start was asked for; a failure reported later only deletes the process.
    return true;
}

namespace Midi {

namespace {
QString SoundPath(const std::filesystem::path& programFolder, const char* file) {
    const auto path = core::paths::Resolve(programFolder, std::string(core::paths::kSounds) + "/" + file);
    return QString::fromStdString(path.string());
}
}  // namespace

QString NotifySoundPath(const std::filesystem::path& programFolder, int notifySound) {
    // Any value but 1 and 0 takes the plain sound, as the desktop's default would.
    return SoundPath(programFolder, notifySound == 1 ? kNotifySound : kDingSound);
}

bool PlayNotifySound(const std::filesystem::path& programFolder, int notifySound) {
    const QString path = NotifySoundPath(programFolder, notifySound);
    return !path.isEmpty() && PlayWave(path);
}

bool PlayRecycleSound(const std::filesystem::path& programFolder) {
    return PlayWave(SoundPath(programFolder, kRecycleSound));
}

}  // namespace Midi
}  // namespace platform
