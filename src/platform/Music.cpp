/*
 * Plays a MIDI file by running an external synthesizer as a child process. The constructor settles
 * once which program is used, and starting, arguments and volume all go by that choice. One
 * process is held at a time: play stops the old one before it starts the next, and the destructor
 * stops what is left.
 */
#include "platform/Music.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace platform {

namespace {
// Directory order wins over name order: a default.sf2 in an extra directory is taken before a
// default-GM.sf2 in a system one. Empty when no candidate exists.
QString FindSoundFont(const QStringList& extraDirs) {
    QStringList dirs = extraDirs;
    dirs << "/usr/share/sounds/sf2" << "/usr/share/soundfonts" << "/usr/local/share/soundfonts";
    for (const QString& dir : dirs)
        for (const char* name : {"default-GM.sf2", "FluidR3_GM.sf2", "TimGM6mb.sf2", "default.sf2"}) {
            const QString path = dir + "/" + name;
            if (QFileInfo::exists(path)) return path;
        }
    return {};
}
}  // namespace

Music::Music(QStringList searchPaths, QObject* parent) : QObject(parent) {
    const QString fluid = searchPaths.isEmpty() ? QStandardPaths::findExecutable("fluidsynth")
                                                : QStandardPaths::findExecutable("fluidsynth", searchPaths);
    soundFont_ = FindSoundFont(searchPaths);
    // FluidSynth needs a sound font as well as the program; without one the choice falls to
    // TiMidity.
    if (!fluid.isEmpty() && !soundFont_.isEmpty()) {
        program_ = fluid;
        player_ = "fluidsynth";
        return;
    }
    const QString timidity = searchPaths.isEmpty() ? QStandardPaths::findExecutable("timidity")
                                                   : QStandardPaths::findExecutable("timidity", searchPaths);
    if (!timidity.isEmpty()) {
        program_ = timidity;
        player_ = "timidity";
    }
}

Music::~Music() { stop(); }

QString Music::UnavailableText() {
    return "Manca fluidsynth o timidity: la musica non si sente.";
}

QStringList Music::arguments(const QString& midiFile) const {
    // The 0..100 volume becomes a gain of 0.00..2.00, so the initial 70 gives "1.40".
    if (player_ == "fluidsynth")
        // Shell mode on stdin, so the gain can follow the slider while the file plays.
        return {"-g", QString::number(volume_ / 100.0 * 2.0, 'f', 2), soundFont_, midiFile};
    return {"-A" + QString::number(volume_), "-idq", midiFile};
}

bool Music::play(const QString& midiFile) {
    // Stopping comes first, so a refused file still silences the music.
    stop();
    if (!available() || !QFileInfo(midiFile).isFile()) return false;
    process_ = new QProcess(this);
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->start(program_, arguments(midiFile));
    if (!process_->waitForStarted(3000)) {
        delete process_;
        process_ = nullptr;
        return false;
    }
    return true;
}

void Music::stop() {
    if (!process_) return;
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        // Each wait blocks the caller for up to a second, about two in the worst case.
        if (!process_->waitForFinished(1000)) {
            process_->kill();
            process_->waitForFinished(1000);
        }
    }
    delete process_;
    process_ = nullptr;
}

// An ended process stays in process_ until the next stop, so the pointer alone does not mean
// music.
bool Music::isPlaying() const { return process_ && process_->state() == QProcess::Running; }

void Music::setVolume(int percent) {
    volume_ = std::clamp(percent, 0, 100);
    if (isPlaying() && player_ == "fluidsynth")
        process_->write(QByteArray("gain ") + QByteArray::number(volume_ / 100.0 * 2.0, 'f', 2) + "\n");
}

}  // namespace platform
