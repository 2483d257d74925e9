#pragma once
// "Faccio tutto io": the archive's winning columns profiled over 95 condition groups, the profiles
// ranked, and a chosen profile inserted as accepted values of the system's conditions. The groups
// measured are the current scheda, edited in the selection grid and kept through the "File" menu.
#include <QDialog>
#include <array>
#include <functional>
#include <string>

#include "core/analysis/ArchiveProfiles.h"

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;

namespace core { struct Program; }

namespace ui {

class Grid;

class RendimentoCondizioni : public QDialog {
    Q_OBJECT
public:
    explicit RendimentoCondizioni(core::Program& program, QWidget* parent = nullptr);

    void StartArchiveProfiles();
    void BuildArchiveProfiles();
    void InsertColumnConditions();
    void LoadScheda();
    // False when the file could not be written (the scheda then stays modified).
    bool SaveScheda();
    void ShowStateChooser();
    void ApplyChosenState();
    // The "File" menu: 0 "Nuovo", 1 "Apri", 2 "Salva", 3 "Salva col nome", 5 "Esci".
    void Filess_Click(int index);

    // The scheda chooser (`GestioneCondiz`) and the name dialog (`GestioneSalva`); tests replace them.
    std::function<QString()> chooseScheda;
    std::function<QString(const QString& proposed)> askName;

    const std::string& schedaName() const { return SchedaName_; }
    bool schedaModified() const { return SchedaModified_; }
    const core::RendimentoCondizioni::GroupFlags& groupOff() const { return GroupOff_; }
    bool running() const { return running_; }

    // ---- controls ------------------------------------------------------------------------------
    Grid* MSFrequenza = nullptr;   // the profiles
    Grid* MSFSeleziona = nullptr;  // "Attiva" / "Disattiva" per group
    QListWidget* List3 = nullptr;  // the in-place chooser
    QLabel* Label1 = nullptr;
    QLabel* ComAttesa = nullptr;
    QPushButton* Cancella = nullptr;    // "OK"
    QPushButton* ComAnnulla = nullptr;  // "Annulla Calcolo"
    QToolButton* Com = nullptr;
    QToolButton* CalcSviluppo = nullptr;
    QToolButton* ImageHelp = nullptr;
    QMenu* Files = nullptr;
    std::array<QAction*, 6> Filess{};

    static constexpr int kLightGreen = 0xC0FFC0;   // RGB(192,255,192): an inserted column
    static constexpr int kLightCyan = 0xFFFF00;    // RGB(0,255,255)
    static constexpr int kLightYellow = 0xC0FFFF;  // RGB(255,255,192)

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setCaption();
    void lockForRun(bool locked);
    void showProfiles();
    void paintInsertedColumn(int col, int colour);
    // False when the user answers "Annulla" (or a save that was asked for failed).
    bool askSaveScheda();
    bool confirmOverwrite();
    void fillSelectionGrid();

    core::Program& program_;
    std::string SchedaName_;
    core::RendimentoCondizioni::GroupFlags GroupOff_{};
    core::RendimentoCondizioni::ProfileTable table_;  // what the profile grid shows
    bool SchedaModified_ = false;
    int32_t CancelProfiles_ = 0;
    bool ProfilesStarted_ = false;
    int ColouringSuspended_ = 0;
    bool running_ = false;
    bool closeAfterRun_ = false;
};

// `GestioneCondiz`: the saved schede, one to open, and their deletion.
class GestioneCondiz : public QDialog {
    Q_OBJECT
public:
    explicit GestioneCondiz(core::Program& program, QWidget* parent = nullptr);
    // Shows the list modally; the chosen name, or the empty text when none was chosen.
    static QString Choose(core::Program& program, QWidget* parent);
    QString chosen() const { return DialogExchange_; }

    void ListSchede();
    void RemoveSchedaRow();
    void Open();
    void Delete();

    Grid* MSFGestioneS = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* CommApri = nullptr;
    QPushButton* CommGestione = nullptr;
    QPushButton* CommApriEsci = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void paintCurrent(int row, int previousRow);

    core::Program& program_;
    QString DialogExchange_;
    bool GridColouringOff_ = false;
};

}  // namespace ui
