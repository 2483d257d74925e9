#pragma once
// The value-grid condition editor: one window for every condition that accepts a column by one
// whole number measured on it, configured by the condition's row of the value-grid kinds table.
// Edits go straight into the shared tables so that the immediate recalculation sees them; "OK"
// keeps them, "Annulla" and the close box put the copy taken at opening back.
#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/conditions/Ritardi.h"
#include "core/conditions/ValueGrid.h"

class QCheckBox;
class QComboBox;
class QBoxLayout;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace platform::printing {
class EasyPrint;
class Printer;
}  // namespace platform::printing

namespace ui {
class Grid;
class ProgressFrame;

class ValueGridEditor : public QDialog {
    Q_OBJECT
public:
    // `firstRow`: the row of the kind list the opener wants shown first (see the constructor).
    ValueGridEditor(core::Program& program, const core::conditions::ValueGridKind& kind, QWidget* parent = nullptr,
                    int firstRow = 0);
    ~ValueGridEditor() override;

    const core::conditions::ValueGridSession& session() const { return *session_; }
    int condition() const { return condition_; }
    bool columnsDiscarded() const { return columnsDiscarded_; }

    Grid* valueGrid() const { return grid_; }          // `MSFlexGrid5` / `MSFlexGrid2`
    Grid* kindGrid() const { return kindGrid_; }       // `MSFlexGrid2` of CondizPicchetto
    Grid* statisticsGrid() const { return stats_; }    // `MSFlexGrid1`
    Grid* orderingGrid() const { return ordering_; }   // `MSFlOrdina`
    Grid* teamsGrid() const { return teams_; }         // `MSFlSquadrea`
    Grid* debugGrid() const { return debug_; }         // `MSFlPicchetto`
    QGroupBox* statisticsFrame() const { return Frame1_; }
    QPushButton* button(int index) const { return Cancella_[static_cast<std::size_t>(index)]; }
    QPushButton* modeButton(int index) const { return ComConRec_[static_cast<std::size_t>(index)]; }
    QComboBox* levelList() const { return Combos_; }
    QCheckBox* activationBox(int condition) const { return CheckCol_[static_cast<std::size_t>(condition)]; }
    QPushButton* stopButton() const { return CommCalcolo_; }
    QFrame* progressFrame() const;
    QLabel* countLabel() const { return LabSegno_; }
    QLabel* bandLabel() const { return band_; }  // `Label1(1)`
    // The delay window's Top Picchetti frame, its list `MSFToPicc`, and the count of the system's
    // columns whose delay sum lies past the table.
    QGroupBox* topFrame() const { return topFrame_; }
    Grid* topGrid() const { return topGrid_; }
    QLabel* beyondLabel() const { return beyond_; }
    bool topBusy() const { return topBusy_; }
    // The Top Picchetti window that `Cancella(8)` opens; tests replace it.
    std::function<void(QWidget*)> openTopPicchetti;
    // `Cancella(8)`: the Top Picchetti window, then the ranking of the shown measure read again.
    void RunTopPicchetti();
    void ComputeForecastStatistics();
    const core::conditions::DebugColumn& debugColumn() const { return debugColumn_; }

    // The archive selection window that "  Impostazione di ricerca " opens; tests replace it.
    std::function<void(QWidget*)> openSearchSettings;
    // CondizPiccDue's "  Anteprima di Stampa ": the printer before use, and the preview of the
    // recorded page (the preview window unless a test looks at the page instead).
    std::function<void(platform::printing::Printer&)> preparePrinter;
    std::function<void(platform::printing::EasyPrint&)> showPreview;
    void PrintOrdering();

    // Grid cell of a value; (-1, -1) when the grid has none.
    std::pair<int, int> cellOf(int value) const;
    // Actions on a cell of the value grid (headers included): set or clear, as a click or key.
    void ApplyCellAction(int row, int col, bool set);
    // A drag with a button held over a cell.
    void dragOver(int row, int col, bool set);
    void ApplyFillButton(core::conditions::FillButton button);
    // A click on a kind row (CondizPicchetto).
    void selectKind(int row);
    // `OnConditionChanged`: the immediate recalculation when an edit is pending.
    void OnConditionChanged();
    // `countColumn` false leaves the count column empty until the next refresh.
    void toggleStatistics(bool countColumn = true);
    void RefreshStatistics();
    void ComputeSystemStatistics();
    void ComputeArchiveStatistics();
    void sortStatistics(int column);
    // CondizPiccDue's "  Ordinamento Squadre ".
    void ShowPicchettoOrdering();
    // DistanzaPicchetto's debug column: a key or button on row r of `MSFlPicchetto`.
    void editDebugSign(int row, QChar key);
    void insertBaseColumn();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void build();
    void buildValueGrid();
    void buildStatisticsGrid();
    void buildDebugPanel(QBoxLayout* where);
    void ShowSelectedKind();
    void ComputeReachableMask();
    void RepaintValueGrid(bool full);
    void paintCell(int value);
    void setMode(bool recovery);
    void setScope(core::conditions::FillScope scope);
    void RunImmediateCalculation();
    void finish(bool keep);
    bool tryClose();
    void showDebugBand();
    void buildTopFrame(QBoxLayout* where);
    void LoadTopPicchettiDelays();
    void ShowTopPicchettiDelays();
    bool statisticsShown() const;
    int valueAt(int row, int col) const;

    core::Program& program_;
    const core::conditions::ValueGridKind& kind_;
    std::unique_ptr<core::conditions::ValueGridSession> session_;
    int condition_ = 0;
    Grid* grid_ = nullptr;
    Grid* kindGrid_ = nullptr;
    Grid* stats_ = nullptr;
    Grid* ordering_ = nullptr;
    Grid* teams_ = nullptr;
    Grid* debug_ = nullptr;
    QGroupBox* Frame1_ = nullptr;
    QWidget* content_ = nullptr;  // everything beside the statistics frame
    // The statistics frame shows beside the rest, which keeps its places.
    void showStatisticsFrame();
    std::array<QPushButton*, 9> Cancella_{};
    std::array<QPushButton*, 8> ComConRec_{};
    std::vector<QCheckBox*> CheckCol_;
    QComboBox* Combos_ = nullptr;
    QPushButton* CommCalcolo_ = nullptr;
    QToolButton* ImageHelp_ = nullptr;
    ProgressFrame* FramSviluppo_ = nullptr;
    QLabel* LabSegno_ = nullptr;
    QLabel* band_ = nullptr;
    QGroupBox* topFrame_ = nullptr;
    Grid* topGrid_ = nullptr;
    QLabel* beyond_ = nullptr;
    std::array<core::CondizRitardi::TopDelays, core::CondizRitardi::kMeasures> topDelays_{};
    bool topBusy_ = false;
    std::vector<uint8_t> mask_;
    std::vector<std::vector<int32_t>> systemCache_;
    core::conditions::DebugColumn debugColumn_{};
    bool signOrderRefusalShown_ = false;  // a refused ter.ter is told once, not at each condition chosen
    bool loading_ = false;
    bool keepChanges_ = false;
    bool columnsDiscarded_ = false;
    bool sortDescending_ = true;
};

}  // namespace ui
