#pragma once
// The statistics panel of the condition editors: how one slot's measured value spreads over the
// archive selection (per value and per year) and over the columns of the system or the forecast
// sample. The editor says which slot and when; the figures come from core::conditions.
#include <QWidget>
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "core/conditions/EditorStatistics.h"

class QGroupBox;

namespace core {
struct Program;
}

namespace ui {
class Grid;

// The archive figures of one value into columns first..first + 4 of a row: "Usciti", "Frequenza",
// "Ritardo", "Rit.Max" and the coloured "Ciclo" (bold when coloured, where the panel has it so).
void WriteValueFigures(Grid& grid, int row, int first, const core::conditions::ValueFigures& figures, bool boldCycle = true);

class StatisticsPanel : public QWidget {
    Q_OBJECT
public:
    explicit StatisticsPanel(core::Program& program, QWidget* parent = nullptr);

    Grid* perValueGrid() const { return MSFlexGrid2_; }  // `MSFlexGrid2`
    Grid* perYearGrid() const { return MSFlexGrid1_; }   // `MSFlexGrid1`
    QGroupBox* perValueFrame() const { return Frame1_; }  // `Frame1`
    QString caption() const;
    void setCaption(const QString& caption);
    // The windows of one slot give the per-value frame the kind's name also when they count the
    // forecast or recount the system; the two-slot window only when it reads the archive.
    void setCaptionOnCount(bool on) { captionOnCount_ = on; }

    // `SetUpStatisticsGrid`: the header of the count column follows RecalcMode at this moment, the
    // value rows the match count.
    void SetUpStatisticsGrid();
    // A slot's per-year table with its own number of value columns (0: as many as its rows). Set
    // before SetUpStatisticsGrid.
    void setSlotYearValues(int values) { slotYearValues_ = values; }
    // The value table's row height and the year table's column width in twips (250 and 500 unless
    // an editor gives its own). Set before SetUpStatisticsGrid.
    void setGridTwips(int valueRow, int yearColumn) { valueRowTwips_ = valueRow, yearColumnTwips_ = yearColumn; }
    // The windows whose height is made with the panel in it: every row at the height it is drawn in
    // wherever the font's letters fit, and frames with thin sides round their tables. Set before
    // SetUpStatisticsGrid.
    void setDrawnRows() { drawnRows_ = true; }
    // The archive columns of the per-value table and the whole per-year table; nothing while a
    // recount runs.
    void ComputeArchiveStatistics(int slot);
    // The count column over exactly ForecastColumnCount columns of the forecast sample.
    void ComputeForecastStatistics(int slot);
    // The count column over the system's columns, counted once per slot until the cache is cleared;
    // zeros (and a cleared cache) while a recount runs.
    void ComputeSystemStatistics(int slot);
    // The count column by RecalcMode: the forecast (2) or the system.
    void ComputeCountStatistics(int slot);
    void ClearSystemCache();
    // A click on the per-year table's header: descending first, then alternating, "Media" last.
    void SortYears(int column);

    // ---- editors whose condition is a whole-column measure rather than a slot ----
    // Rows 0..shownValues - 1; the measure may reach countedValues - 1 (counted, never shown). Set
    // before SetUpStatisticsGrid. Without years the per-year frame stays hidden; with them it shows
    // the values 0..yearValues - 1 (0..13 unless given).
    void setValueRange(int shownValues, int countedValues, bool years, bool plainFrequency,
                       int yearValues = core::conditions::kShownValues);
    // The same figures for a measure; `key` names the rule the measure stands for (a kind, a row):
    // the archive figures are kept per key until the selection changes (ClearArchiveCache), the
    // system's per key until the rule or the columns change (ClearSystemCache). While a recount is
    // in progress the archive columns stay and the system's count column shows zeros; the forecast
    // is counted as usual. The editors that keep their counts during a run count neither.
    // `neverSeenDivisor`: see WideFigureOptions::NeverSeenDivisor.
    void ComputeArchiveStatistics(const core::conditions::ColumnMeasure& measure, int key, int neverSeenDivisor = 1);
    void ComputeCountStatistics(const core::conditions::ColumnMeasure& measure, int key);
    // The count column and `countText` as plain digits ("Sistema57", "3") instead of a number with
    // its blank ("Sistema 57", " 3").
    void setPlainCounts(bool on) { plainCounts_ = on; }
    void setCountsKeptDuringRun(bool kept) { countsKeptDuringRun_ = kept; }
    void ClearArchiveCache() { archiveCache_.clear(); }

signals:
    // `LabSegno` of the editor's progress frame: "Sistema" or "Previsioni" and the count.
    void countText(const QString& text);

private:
    void showYears();
    void showCounts(const std::array<int32_t, 15>& counts);
    void showCounts(const std::vector<int32_t>& counts);
    void showValues(const std::vector<core::conditions::ValueFigures>& values);
    QString countOf(long long n) const;

    core::Program& program_;
    QGroupBox* Frame1_ = nullptr;
    QGroupBox* Frame3_ = nullptr;
    Grid* MSFlexGrid2_ = nullptr;
    Grid* MSFlexGrid1_ = nullptr;
    bool captionOnCount_ = false;
    bool countsKeptDuringRun_ = false;
    int valueRowTwips_ = 250;
    int yearColumnTwips_ = 500;
    int shown_ = core::conditions::kShownValues;  // value rows: a slot's 0..13, and 14 at 14 matches
    int16_t sortOrder_ = 0;
    std::vector<core::conditions::YearRow> years_;
    std::vector<std::array<int32_t, 15>> systemCache_;  // per slot
    int shownValues_ = 0;  // setValueRange's rows; 0: a slot's, by the match count
    int yearValues_ = core::conditions::kShownValues;  // per-year columns: a slot's follow its rows
    int measureYearValues_ = core::conditions::kShownValues;  // setValueRange's per-year columns
    int slotYearValues_ = 0;
    int countedValues_ = 15;
    bool years_on_ = true;
    bool plainFrequency_ = false;
    bool plainCounts_ = false;
    bool drawnRows_ = false;
    std::map<int, core::conditions::ArchiveFigures> archiveCache_;
    std::map<int, std::vector<int32_t>> measureCache_;
};

}  // namespace ui
