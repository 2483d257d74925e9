#pragma once
// "Quadro  = A       colonne filtro AND OR": the twenty AND/OR boxes "A".."T" of the AND/OR
// condition. One box at a time stands in the sign grid (500 filter columns beside the teams and
// the forecast); under it the points its current filter column accepts, the box list, the box's
// activation and logic, its limits on guessed columns and total points, and how many OR boxes must
// pass. The sign grid is the filter-column editor's model view over the box being edited.
#include <QTableView>
#include <array>
#include <functional>
#include <memory>

#include "core/conditions/ColonneOr.h"
#include "ui/conditions/EditorParts.h"

class QComboBox;
class QRadioButton;

namespace ui {
class FilterSignModel;

class ColonneOr : public FilterColumnEditor {
    Q_OBJECT
public:
    explicit ColonneOr(core::Program& program, QWidget* parent = nullptr);
    ~ColonneOr() override;

    QTableView* signGrid() const { return MSFGrande_; }
    FilterSignModel* signModel() const { return model_; }
    Grid* pointsStrip() const { return MSFlCondizione_; }
    Grid* quadroList() const { return MSFlQuadri_; }
    Grid* orCounts() const { return MSFQuadro_; }
    QRadioButton* logicOption(int i) const { return Option1_[static_cast<std::size_t>(i)]; }
    QComboBox* limitList(int i) const { return Combo1_[static_cast<std::size_t>(i)]; }
    QLabel* rangeLabel(int i) const { return texstat_[static_cast<std::size_t>(i)]; }
    QPushButton* signButton(int k) const { return ComCF_[static_cast<std::size_t>(k)]; }
    QPushButton* button(int index) const { return Cancella_[static_cast<std::size_t>(index)]; }
    core::ColonneOr::Session& session() { return *session_; }
    int currentColumn() const;  // 1..500
    // The column whose header is marked and whose points the strip shows and edits.
    int pointsColumn() const { return shownColumn_ > 0 ? shownColumn_ : currentColumn(); }
    int currentMatch() const;   // 1..MatchCount

    void selectCell(int match, int column);
    void ComCF_Click(int k);
    // "1", "x"/"X"/"3" and "2" toggle the sign in the current cell; Backspace, "C" empty it; blank
    // and "+" write the code after the one last stepped to on that match, "-" the one before.
    void typeSignKey(QChar key);
    // A right click on a sign cell: it becomes current and is emptied.
    void rightClickCell(int match, int column);
    // Keys on the points strip: blank, "+", "S" accept the value in view, Backspace, "-", "C" refuse
    // it; any key then moves on to the next value.
    void typePointsKey(QChar key);
    void clickPoints(int value);
    // The mouse over points value `value` (-1: the label) with these buttons held: the left one
    // accepts every value it passes, the right one refuses it.
    void dragPoints(int value, Qt::MouseButtons buttons);
    void clickQuadro(int quadro);
    void clickOrCount(int n);
    void chooseLimit(int which, int index);
    void Cancella_Click(int index);

    // Replaceable by tests: the import chooser ("Matrici", "Vincenti", "Sistemi", "Random";
    // empty: cancelled), the chosen matrix and system, the name of a saved box (empty:
    // cancelled), and the dialogs, shown modally unless a test drives them.
    std::function<QString()> chooseSource;
    std::function<QString()> chooseMatrix;
    std::function<QString()> chooseSystem;
    std::function<QString()> askName;
    std::function<void(QDialog&)> runDialog;

    // ---- statistics of the filter column, presets of the outside program, personal reduced systems
    // Replaceable by tests: the preset chooser's code (empty: cancelled) and the chosen personal
    // reduced system (empty: cancelled).
    std::function<QString()> choosePreset;
    std::function<QString()> chooseReduced;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeDesign();
    void SetUpGrids();
    void FillGridFromQuadro();
    void PaintQuadroList();
    void PaintOrQuadroCounts();
    void PaintPoints();
    void RefreshLimits();
    void afterEdit();
    void RefreshAfterEdit();
    void DeleteColumn();
    void RankSigns(int rank);
    void Import();
    void LoadMatrix();
    void SaveMatrix();
    void runRangeDialog(int index);
    void InstallEditingInputs();
    void StepKey(QChar key);
    // "Formula 13": the formula window appends its formulas to the box in view.
    void OpenFormula13();
    bool showProblem(const core::ColonneOr::Validation& v);
    bool tryClose() override;
    void RecalculateIfPending();

    void BuildStatisticsFrame();
    void ToggleArchiveStatistics();
    void ToggleSystemStatistics();
    void ShowArchiveStatistics() override;
    void ShowCountStatistics() override;
    void ShowForecastStatistics();
    void ShowSystemStatistics();
    void PresetCommand(int list);
    void ShowTooManyColumns(int total);
    void InsertPersonalReduced();

    std::unique_ptr<core::ColonneOr::Session> session_;
    FilterSignModel* model_ = nullptr;
    QTableView* MSFGrande_ = nullptr;
    Grid* MSFlQuadri_ = nullptr;
    Grid* MSFQuadro_ = nullptr;
    QWidget* Frame5_ = nullptr;
    QWidget* Frame2_ = nullptr;  // "Pronostico:"
    QSlider* Slider1_ = nullptr;
    std::array<QRadioButton*, 2> Option1_{};
    std::array<QComboBox*, 4> Combo1_{};
    std::array<QLabel*, 4> texstat_{};
    std::array<QPushButton*, 43> ComCF_{};
    std::array<QPushButton*, 21> Cancella_{};
    bool pointsDragged_ = false;  // the points strip was painted by a drag since the last click
    // The column whose header is marked and whose points the strip shows and edits (0 before the
    // first). A right click moves the current cell under `gridEventGuard_`, which leaves it as it was.
    int shownColumn_ = 0;
    bool gridEventGuard_ = false;
    std::array<int, 15> RowStepCode_{};  // per match, the code its last step or clear wrote
    std::array<std::array<int, 3>, 15> RankSigns_{};  // (match 1..14, rank 0..2), SignBits
    int OrQuadroCount_ = 20;
    bool filling_ = false;
};

}  // namespace ui
