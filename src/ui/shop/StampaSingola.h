#pragma once
// "Generazione Schedine e Sistemi da Banco:": the betting shop's generator of single slips and of
// reduced and integral counter systems. The settings face sets how many to make and with how many
// doubles and triples; the frame "Pronostico:" holds five filter columns with their accepted
// presences, which every randomly drawn forecast must pass; "&Genera Sistemi" runs the selected
// tab, writes giocate\cprova.txt and giocate\prono.txt and shows the results face.
#include <QDialog>
#include <array>
#include <functional>
#include <vector>

#include "core/shop/CounterGeneration.h"
#include "core/shop/CounterSlips.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSpacerItem;
class QStackedLayout;
class QStackedWidget;
class QTabBar;

namespace core { struct Program; }

namespace ui {

class Grid;
class Shell;

class StampaSingola : public QDialog {
    Q_OBJECT
public:
    explicit StampaSingola(core::Program& program, QWidget* parent = nullptr);
    ~StampaSingola() override;

    void ShowSlipCosts();
    void ShowIntegralCosts();
    void TabStrip1_Click(int tab);  // 0 "Singole", 1 "Ridotti", 2 "Integrali"
    void InsertFromPicchetto();
    void AdvanceFilterCell();
    void SetFilterCell(int row, int col, uint8_t code);
    void TogglePresenceCell(int action);  // 0 toggles, 1 marks, 3 unmarks
    void StampaGenera_Click();
    void ShowChosenEntry();
    void LoadWindowSettings();
    void SaveWindowSettings();

    QTabBar* TabStrip1 = nullptr;
    QGroupBox* Frame3 = nullptr;  // settings face
    QGroupBox* Frame5 = nullptr;  // results face
    std::array<QGroupBox*, 20> FrameS{};
    QScrollBar* HScrNumSched = nullptr;
    QLabel* TexNumSched = nullptr;
    // Slip columns 1 to 12 (index 0 unused but `TextCosto`(0), the slip's cost).
    std::array<QScrollBar*, 13> HScrDoppia{}, HScrTripla{};
    std::array<QLabel*, 13> TexDoppia{}, TexTripla{}, TextCosto{};
    std::array<QLabel*, 13> CaptionDoppia{}, CaptionTripla{};  // "D:" and "T:", grey while the column is not played
    std::array<QCheckBox*, 13> CheckSchedineSiNo{};
    std::array<QGroupBox*, 3> Frame2{};
    std::array<QRadioButton*, 2> Opt1312{};
    std::array<QScrollBar*, 2> HScrDoppiaR{}, HScrTriplaR{}, HScrDoppiaI{}, HScrTriplaI{};
    std::array<QLabel*, 2> TexDoppiaR{}, TexTriplaR{}, TexDoppiaI{}, TexTriplaI{}, TextCostoI{};
    QScrollBar* HScrQuoteS = nullptr;
    QLabel* Quotes = nullptr;
    Grid* MSFlSquadrea = nullptr;
    Grid* MSFlPicchetto = nullptr;
    Grid* MSFlPicchPunti = nullptr;
    Grid* MSFGestioneS = nullptr;
    Grid* MsCasualeDue = nullptr;
    std::array<QPushButton*, 2> CommAzzera{};
    QPushButton* CommPicchetto = nullptr;
    QPushButton* StampaGenera = nullptr;
    QPushButton* ComRitorna = nullptr;            // settings face: back to the list
    QPushButton* PulsanteChiudiStampa = nullptr;  // results face: back to the settings
    QPushButton* StampaSistemi = nullptr;
    QPushButton* ComTabulato = nullptr;
    QPushButton* CommAzzeraNomi = nullptr;
    QPushButton* CommStop = nullptr;
    std::array<QPushButton*, 2> CommSpoEsci{};    // (1) on the settings face: leaves the window
    QPushButton* CancelButton = nullptr;          // the button that Escape presses

    // The print hand-over: the selected system, or every single slip of the list.
    void StampaSistemi_Click();
    void ComTabulato_Click();
    void CommSpoEsci_Click(int index);
    // Shows the slip printing dialog (tests drive it instead).
    std::function<void(QDialog&)> RunDialog;
    std::function<void()> OpenListing;  // tests stand in for the listing window here

    // `ShopFilterColumns`(c, m) and `AcceptedPresences`(p, c) live in the draw plan's tables.
    core::StampaSingola::DrawPlan Plan;
    int ShopGuarantee = 13;
    QString GeneratedKind = "Singole Schedine";
    int SystemsToGenerate = 0;
    long long SlipColumnTotal = 0;
    bool Running = false;
    // The entries of the last run, in the chooser's order, and the lines of giocate\prono.txt.
    std::vector<core::StampaSingola::WrittenEntry> Entries;
    std::vector<std::string> PronoLines;  // the run's forecasts, as it writes them to giocate\prono.txt
    std::string ReportedPronoProblem;      // the refusal of giocate\prono.txt already reported in this run

    // Tests replace the random source's seed.
    core::SpemiRid2::UniformSource Random;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowRangeLabels();
    void BuildSettingsFace(QWidget* face);
    void BuildForecastFrame(QWidget* frame);
    void BuildResultsFace(QWidget* face);
    void SetUpForecastGrids();
    void SlipBarMoved(int k, bool triples);
    void RangeBarMoved(std::array<QScrollBar*, 2>& doubles, std::array<QScrollBar*, 2>& triples, int i, bool movedTriples);
    void CheckClicked(int k);
    void PaintPresence(int p, int c);
    core::StampaSingola::RunInput MakeRunInput() const;
    void ShowResults(bool results);
    int MatchCount() const;

    core::Program& program_;
    QSpacerItem* teamsTop_ = nullptr;
    // The frames of the three tabs, one page each, in the room of the largest.
    QStackedWidget* tabFaces_ = nullptr;
    // The settings and the results, in one room.
    QStackedLayout* faces_ = nullptr;
};

void OpenCounterSlips(core::Program& program, QWidget* parent);
// Ricevitoria > "Schedine da banco" (Ctrl+B) and the toolbar key "ScheDaBanco".
void InstallCounterSlips(Shell& main, core::Program& program);

}  // namespace ui
