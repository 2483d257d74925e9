#pragma once
// "Download da Internet:": the archive update, the three published picchetti and the server's
// message, from the server the user set.
#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace core { struct Program; }

namespace ui {
class Grid;

class Collegamento : public QDialog {
    Q_OBJECT
public:
    // `openSelection` shows the contest selection when the window closes after an applied update.
    Collegamento(core::Program& program, std::function<void()> openSelection, QWidget* parent = nullptr);

    void SetTimeoutMs(int ms) { timeoutMs_ = ms; }
    void Scarica();                 // the run of "Scarica:"
    void ApplyLayoutRule();
    void ShowDownloadedPicchetti();
    bool DownloadInProgress() const { return downloadInProgress_; }
    bool ArchiveUpdateApplied() const { return archiveUpdateApplied_; }

    QGroupBox* Frams = nullptr;
    std::array<QCheckBox*, 2> CheckVrel{};  // 0 "Aggiorna  Archivio", 1 "Schedina più Picchetto"
    QPushButton* Command2 = nullptr;        // "Scarica:"
    QPushButton* Command1 = nullptr;        // "Chiudi"
    QLabel* Label2 = nullptr;               // status line
    QPlainTextEdit* TextInf = nullptr;      // the server's message, as plain text
    QLineEdit* TextServer = nullptr;        // the server setting
    QGroupBox* Frame2 = nullptr;
    std::array<Grid*, 3> MSFlPicche{};
    std::array<QLabel*, 3> LabelPicchetto{};  // Label5, Label6, Label7
    std::array<QRadioButton*, 3> Option1{};
    QPushButton* Command3 = nullptr;        // "inserisci Picchetto Selezionato"
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;

    // Refused while a download runs; otherwise puts the spare copy over a lost archive and, after an
    // applied update, shows the contest selection.
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Install();
    core::Program& program_;
    std::function<void()> openSelection_;
    int timeoutMs_;
    bool downloadInProgress_ = false;
    bool archiveUpdateApplied_ = false;
    bool closed_ = false;
};

}  // namespace ui
