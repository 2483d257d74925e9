#pragma once
// "Scomponi Sistema:": a betting shop splits one forecast into sistemini, small systems with a
// guarantee each. The grid holds the forecast, the winning column and one column per sistemino;
// the window generates, edits, saves and opens them (piramide\<name>.ssr), imports them from the
// championship-pools program, expands them into the shop's generated systems, hands one over to
// slip printing and checks them against the winning column.
#include <QDialog>
#include <array>
#include <functional>
#include <optional>

#include "core/app/MessageBox.h"
#include "core/shop/SplitExpansion.h"
#include "core/shop/SplitGeneration.h"
#include "core/shop/SplitSystem.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace core { struct Program; }

namespace ui {

class Grid;
class Shell;

class SpemiRid2 : public QDialog {
    Q_OBJECT
public:
    explicit SpemiRid2(core::Program& program, QWidget* parent = nullptr);

    // ---- the window's operations ----
    void FormatGrid();
    void SetSisteminoColumns();
    // 20: silent, answers 100 at an empty forecast cell; otherwise says so and answers 1000.
    int CheckForecastComplete(int mode);
    void AskSaveChanges();
    bool SaveSplitSystem();
    bool LoadSplitSystem(const QString& name);
    void NewSplitSystemName();
    void ConfirmOverwrite();
    void ComNormali_Click(int index);
    void ShowCellPicker();
    void ApplyCellPick();
    void InsertSisteminoColumn();
    void DeleteSisteminoColumn();
    void ClearCheckRows();
    void GenerateSistemini();
    void ImportSistemini();
    void StampaGenera_Click();
    void PulsanteChiudiStampa_Click();
    void StampaSistemi_Click();
    // The column listing of the chosen sistemino (request 98).
    void ComTabulato_Click();
    void CommAzzeraNomi_Click();
    void CommSpoEsci_Click(int index);
    void ShowSisteminoResult(int j, int best, int il9);
    void Opt1312_Click(int k);
    void OptGaranzia_Click(int k);
    void Optcreasistemini_Click(int k);
    void HScrTriplaR_Change(int i);
    void HScrDoppiaR_Change(int i);

    // The split system as the grid and the options hold it.
    core::SpemiRid2::SplitSystem Current() const;
    // Shows a split system (a load, a generation's result).
    void Show(const core::SpemiRid2::SplitSystem& split);

    // Nested windows, shown modally by default; tests drive them instead.
    std::function<void(QDialog&)> RunDialog;
    // Opens the listing of the rows put in the system's columns (default: the "Stampa:" window).
    std::function<void()> OpenListing;

    // ---- state ----
    int SisteminoCount = 0;
    int SingleGuarantee = 0;
    int ForecastGuarantee = 0;
    int CreationMode = 0;
    int StopGeneration = 0;
    int BusyMarker = 0;
    int EditState = 0;
    QString TransferFileName;
    QString OpenFormMode;
    QString PendingName;

    // ---- controls ----
    Grid* MSFGestioneS = nullptr;
    QListWidget* List3 = nullptr;
    std::array<QRadioButton*, 3> Opt1312{};
    std::array<QRadioButton*, 5> OptGaranzia{};
    std::array<QRadioButton*, 2> Optcreasistemini{};
    std::array<QScrollBar*, 2> HScrDoppiaR{}, HScrTriplaR{};
    std::array<QLabel*, 2> TexDoppiaR{}, TexTriplaR{};
    QScrollBar* HScrQuoteS = nullptr;
    QLabel* Quotes = nullptr;
    QLabel* Label1 = nullptr;
    QGroupBox *Frame1 = nullptr, *Frame2 = nullptr, *Frame3 = nullptr;
    std::array<QPushButton*, 10> ComNormali{};
    QPushButton* ComAttesa = nullptr;
    QPushButton* StampaGenera = nullptr;
    QPushButton* CommAzzeraNomi = nullptr;
    std::array<QPushButton*, 3> CommSpoEsci{};
    QPushButton* StampaSistemi = nullptr;
    QPushButton* ComTabulato = nullptr;
    QPushButton* PulsanteChiudiStampa = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The generated record of the grid's chosen sistemino (asks for a choice when none); the current
    // system's columns are discarded when there is one.
    std::optional<core::SpemiRid2::GeneratedRecord> chosenRecord(bool forSlips);
    void buildControls();
    void refreshTitle();
    int matchCount() const;
    int askBox(core::Avviso::StyleCode style, const QStringList& lines, const QString& title);
    void runDialog(QDialog& dialog);
    void setBar(QScrollBar* bar, int value);
    core::SpemiRid2::RangeBars rangeBars() const;
    void paintRows(int col);
    void scrollToColumn(int c);
    void readWinningColumn();
    void writeWinningColumn();
    bool forecastFilled() const;
    // Asks to save when the split system changed; false when the user chose "Annulla".
    bool askToSaveFirst();
    // A generation or an expansion runs: only the stop button stays live and the window stays open.
    void setRunning(bool running);
    // The hand-over face (slips generated) or the editing face.
    void setHandingOver(bool on);

    core::Program& program_;
    bool closing_ = false;
    bool running_ = false;
};

// Opens "Scomponi Sistema:" modally.
void OpenSplitSystem(core::Program& program, QWidget* parent);
// Wires "Scomponi Sistema  " of the "Ricevitoria" menu.
void InstallSplitSystem(Shell& main, core::Program& program);

}  // namespace ui
