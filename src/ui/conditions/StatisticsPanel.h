#pragma once
// The statistics panel of the condition editors: how one slot's measured value spreads over the
// archive selection (per value and per year) and over the columns of the system or the forecast
// sample. The editor says which slot and when; the figures come from core::conditions.
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

#include "core/conditions/EditorStatistics.h"

class QGroupBox;

namespace core {
struct Program;
}

namespace ui {
class Grid;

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

signals:
    // `LabSegno` of the editor's progress frame: "Sistema" or "Previsioni" and the count.
    void countText(const QString& text);

private:
    void showYears();
    void showCounts(const std::array<int32_t, 15>& counts);

    core::Program& program_;
    QGroupBox* Frame1_ = nullptr;
    QGroupBox* Frame3_ = nullptr;
    Grid* MSFlexGrid2_ = nullptr;
    Grid* MSFlexGrid1_ = nullptr;
    bool captionOnCount_ = false;
    int shown_ = core::conditions::kShownValues;  // value rows: 0..13, and 14 at 14 matches
    int16_t sortOrder_ = 0;
    std::vector<core::conditions::YearRow> years_;
    std::vector<std::array<int32_t, 15>> systemCache_;  // per slot
};

}  // namespace ui
