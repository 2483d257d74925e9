#pragma once
// "Ridotti immediati:": a customer's forecast typed as ordered picks, the ready-made reduced systems
// of the catalogue that fit it, and the fitted system printed on slips, listed, checked or adopted as
// the current system. Showing a row only prices it: the current system's columns change only by an
// action, and an action that would discard unsaved columns asks first.
#include <QDialog>
#include <array>
#include <functional>

#include "core/shop/SpemiRiduci.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace core { struct Program; }

namespace ui {
class Grid;
class ImpostaStampa;

class SpemiRiduci : public QDialog {
    Q_OBJECT
public:
    explicit SpemiRiduci(core::Program& program, QWidget* parent = nullptr);
    ~SpemiRiduci() override;

    // What the window asks of other areas; an empty function leaves its button disabled.
    std::function<void(ImpostaStampa&)> PrepareSlipPrinting;  // tests answer the print dialog here
    std::function<void()> OpenListing;         // the column listing of the handed-over rows (MessageAnswer 99)
    std::function<void()> OpenResultCheck;     // Spoglio on the fitted rows ("CedolinaNo")
    std::function<void()> OpenWinGraph;        // Comfronto on the fitted columns
    std::function<void()> OpenWinDistribution; // Comfronto2 on the fitted columns
    std::function<void()> SystemAdopted;       // the forecast window and status bar show the new system
    // Whether unsaved columns of the current system may be discarded (default: asks the user).
    std::function<bool()> ConfirmDiscard;

    // ---- controls (names as documented) ----
    QScrollBar* HScrNome = nullptr;
    QLabel* LabNome = nullptr;
    QScrollBar* HScrQuoteS = nullptr;
    QLabel* Quotes = nullptr;
    std::array<QLineEdit*, core::SpemiRiduci::kPickRows + 1> TexPicche{};
    std::array<QCheckBox*, core::SpemiRiduci::kPickRows + 1> CheckFisso{};
    Grid* MSFlSquadrea = nullptr;
    Grid* MSFlexRid2 = nullptr;
    std::array<QLabel*, 7> Labba{};
    std::array<QPushButton*, 5> CommRid{};
    QPushButton* ComTabulato = nullptr;
    QPushButton* ComChiudi = nullptr;

    // ---- procedures ----
    void CountForecastSigns();
    void ListMatchingSystems();
    // Fits the current row and shows its column count and cost; the current system is not touched.
    void ShowSelectedSystem();
    void CommRid_Click(int index);
    void ComTabulato_Click();
    // The picks of rows 1..14 as the boxes hold them.
    core::SpemiRiduci::Picks CurrentPicks() const;
    int GuaranteeCode() const { return guaranteeCode_; }
    int ReadyColumnCount() const { return readyColumns_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void pickEdited(int match);
    void rowChosen(int row, int col, int previousRow, int previousCol);
    void setActionsEnabled(bool on);
    void saveSettings();
    // Loads and fits the current row; false when it has no entry or its file cannot be read.
    bool loadSelectedSystem();
    bool mayDiscardColumns();
    // The next shop number k, stored at once, whose name "N" + k no saved system or rows bear.
    int takeFreeNameNumber();
    // Puts the fitted system in the current system's place under "N" + k for a hand-over: merged
    // rows qmr\N<k>.ss2, expanded columns. False (nothing changed) when the fit is refused or its
    // rows cannot be saved (told).
    bool standIn(int nameNumber);
    void tellRowsNotSaved(const std::string& error);
    // Gives the current system back; a print keeps its rows qmr\N<k>.ss2, a look leaves none.
    void endStandIn(bool keepRows = false);
    // The name number the analyses and the listing stand in under: the one the next print would
    // take, read without storing the counter, passed over while a saved system bears it.
    int viewNameNumber() const;
    core::SpemiRiduci::PlayedSystem playedSystem(int nameNumber) const;
    long long contestNumber() const;

    core::Program& program_;
    int n_ = 14;
    int guaranteeCode_ = 0;
    int readyColumns_ = 0;
    std::vector<core::SpemiRiduci::FittedRow> fitted_;
    long long expandedCount_ = 0;
    QFrame* buttons_ = nullptr;
    std::string keptName_, keptDescription_;
    int keptLayoutMode_ = 0;
};

// Wires "Ridotti immediati" (Ctrl+A) of the Ricevitoria menu and the toolbar key "Ridotti".
class Shell;
// The forecast window's grid and counters and the status bar after the current system changed here.
void ShowCurrentSystemOnMain(Shell& main, core::Program& program);
void InstallReducedSystemsWindow(Shell& main, core::Program& program);

}  // namespace ui
