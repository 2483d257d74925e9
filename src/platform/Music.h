#pragma once
// MIDI music through a synthesizer installed on the machine (FluidSynth with a General MIDI sound
// font, or TiMidity), started directly with an argument list. Where none is installed the player
// says so and plays nothing. The volume is the program's own: the machine's master volume is left alone.
#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;

namespace platform {

class Music : public QObject {
    Q_OBJECT
public:
    // `searchPaths` empty: the synthesizers are looked for on PATH.
    explicit Music(QStringList searchPaths = {}, QObject* parent = nullptr);
    ~Music() override;

    bool available() const { return !program_.isEmpty(); }
    // "fluidsynth" or "timidity"; empty when none was found.
    QString playerName() const { return player_; }
    // The notice shown when nothing can play.
    static QString UnavailableText();

    // Stops what plays and starts `midiFile`; false when nothing could be started.
    [[nodiscard]] bool play(const QString& midiFile);
    void stop();
    bool isPlaying() const;

    // 0..100; FluidSynth follows it while it plays, TiMidity from the next file on.
    void setVolume(int percent);
    int volume() const { return volume_; }
    // The arguments the player is started with for a file (for checks and the log).
    QStringList arguments(const QString& midiFile) const;

private:
    QString program_, player_, soundFont_;
    QProcess* process_ = nullptr;
    int volume_ = 70;
};

}  // namespace platform
