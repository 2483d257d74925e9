/*
 * Fills a table that sets, for each value of a condition, the number of current columns having it
 * beside its archive figures, and optionally a second table by year. Callers name a condition by
 * slot, or pass a measure with a key after setValueRange has fixed the range. SetUpStatisticsGrid
 * must come before the computing methods, which write into the rows it lays out. Measure figures
 * and system counts are cached, so the caches have to be emptied when the archive selection or the
 * system's columns change. While a calculation is in progress archive figures are left alone.
 */
#include "ui/conditions/StatisticsPanel.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/engine/Runner.h"
#include "ui/common/Grid.h"

namespace ui {
namespace cc = core::conditions;

namespace {
// Blue is the high byte and red the low one: in 0xC0E0FF red is FF (255), green E0 (224) and blue
// C0 (192).
constexpr int kCountBack = 0xC0E0FF;   // RGB(255,224,192)
constexpr int kOrange = 0x0080FF;      // RGB(255,128,0)
constexpr int kRed = 0x0000FF;         // RGB(255,0,0)
constexpr const char* kDesignCaption = "Statistiche sulle colonne in archivio";
constexpr int kThinSide = 3;  // px round a table inside its frame

QString Count(long long n) { return QString::fromStdString(core::text::Str(n)); }
}  // namespace

// Writes five neighbouring cells starting at the given column. The colour is set every time, back
// to 0 for an ordinary cycle, so a row reused for other figures does not keep an old red or
// orange.
void WriteValueFigures(Grid& g, int row, int first, const cc::ValueFigures& f, bool boldCycle) {
    g.setText(row, first, Count(f.Outings));
    g.setText(row, first + 1, QString::fromStdString(f.Frequency));
    g.setText(row, first + 2, Count(f.Delay));
    g.setText(row, first + 3, Count(f.LongestDelay));
    g.setText(row, first + 4, QString::fromStdString(f.Cycle));
    g.setForeColour(row, first + 4, f.Colour == cc::CycleColour::Red ? kRed : f.Colour == cc::CycleColour::Orange ? kOrange : 0);
    if (boldCycle) g.setBold(row, first + 4, f.Bold());
}

StatisticsPanel::StatisticsPanel(core::Program& program, QWidget* parent) : QWidget(parent), program_(program) {
    // One entry per row of the condition table, so a slot number serves directly as the index.
    systemCache_.resize(program_.system.ConditionTable.size());
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Frame3_ = new QGroupBox(kDesignCaption, this);
    Frame3_->setObjectName("Frame3");
    MSFlexGrid1_ = new Grid(Frame3_);
    MSFlexGrid1_->setObjectName("MSFlexGrid1");
    (new QVBoxLayout(Frame3_))->addWidget(MSFlexGrid1_);
    Frame1_ = new QGroupBox(kDesignCaption, this);
    Frame1_->setObjectName("Frame1");
    MSFlexGrid2_ = new Grid(Frame1_);
    MSFlexGrid2_->setObjectName("MSFlexGrid2");
    MSFlexGrid2_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    (new QVBoxLayout(Frame1_))->addWidget(MSFlexGrid2_);
    layout->addWidget(Frame3_, 1);
    layout->addWidget(Frame1_);
    // Only the heading row sorts; clicks on the year rows do nothing here.
    connect(MSFlexGrid1_, &Grid::cellClickedAt, this, [this](int row, int col) {
        if (row == 0) SortYears(col);
    });
}

QString StatisticsPanel::caption() const { return Frame1_->title(); }
void StatisticsPanel::setCaption(const QString& caption) { Frame1_->setTitle(caption); }

void StatisticsPanel::SetUpStatisticsGrid() {
    // A measure's rows are its own; a slot's follow the match count (the value 14 at 14 matches).
    shown_ = shownValues_ > 0 ? shownValues_ : cc::ShownValues(program_.system.MatchCount);
    // A measure brings its own number of year columns. For a slot, slotYearValues_ acts as a cap:
    // 10 with 15 shown values gives 10, while 0 means no cap.
    yearValues_ = shownValues_ > 0 ? measureYearValues_ : slotYearValues_ > 0 ? std::min(slotYearValues_, shown_) : shown_;
    Grid& g = *MSFlexGrid2_;
    if (drawnRows_) {
        // The toolkit's least row adds a margin above and below the letters that the cells do not need.
        for (Grid* grid : {MSFlexGrid2_, MSFlexGrid1_}) grid->verticalHeader()->setMinimumSectionSize(grid->fontMetrics().height() + 2);
        for (QGroupBox* frame : {Frame1_, Frame3_}) frame->layout()->setContentsMargins(kThinSide, 1, kThinSide, kThinSide);
    }
    // Row 0 holds the headings, so value v stands in row v + 1 throughout, and a range of 15
    // values needs 16 rows.
    g.setShape(shown_ + 1, 7, 1, 0);
    // The first column counts forecast columns in mode 2 and system columns otherwise, matching
    // the source that ComputeCountStatistics chooses.
    const char* headers[7] = {program_.settings.RecalcMode == 2 ? "Previsioni" : "Sistema", "Val.", "Usciti", "Frequenza",
                              "Ritardo", "Rit.Max", "Ciclo"};
    const int widths[7] = {800, 380, 800, 850, 650, 650, 450};
    for (int c = 0; c < 7; ++c) {
        g.setText(0, c, headers[c]);
        g.setColWidthTwips(c, widths[c]);
        g.setColAlignment(c, Qt::AlignCenter);
    }
    for (int r = 0; r <= shown_; ++r) g.setRowHeightTwips(r, valueRowTwips_);
    for (int v = 0; v < shown_; ++v) {
        g.setText(v + 1, 1, QString::number(v));
        g.setBackColour(v + 1, 0, kCountBack);
    }
    g.fitColumnsToFixedRows();
    int width = 4;
    // Summed after the columns have been fitted, so the fixed width follows their final sizes.
    for (int c = 0; c < 7; ++c) width += g.columnWidth(c);
    g.setFixedWidth(width);
    // A long table of a measure scrolls; a short one, and a slot's, shows every row.
    if (shownValues_ == 0 || shown_ <= cc::kMostShownValues) {
        int height = 4;
        for (int r = 0; r <= shown_; ++r) height += g.rowHeight(r);
        g.setFixedHeight(height);
    } else {
        // The constructor turned the bar off. Its width is added to the table's, so that it does
        // not take room from the last column.
        g.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        g.setFixedWidth(width + g.verticalScrollBar()->sizeHint().width());
    }

    Grid& y = *MSFlexGrid1_;
    // Starts with the heading row alone; column 0 is for the year, so value v goes in column v +
    // 1.
    y.setShape(1, yearValues_ + 1, 1, 0);
    for (int c = 0; c <= yearValues_; ++c) {
        y.setColWidthTwips(c, yearColumnTwips_);
        y.setColAlignment(c, Qt::AlignCenter);
    }
    for (int v = 0; v < yearValues_; ++v) y.setText(0, v + 1, Count(v));
    // The stored years go together with their rows, or a later sort would bring back figures laid
    // out for the former shape.
    years_.clear();
    Frame3_->setVisible(years_on_);
}

// The slot form computes afresh at each call, without a cache. The year table is emptied
// beforehand, so if no figures come back it shows its headings only, while the value rows keep
// their former contents.
void StatisticsPanel::ComputeArchiveStatistics(int slot) {
    if (program_.flags.CalculationInProgress != 0) return;
    MSFlexGrid1_->setRowCount(1);
    years_.clear();
    const std::string name = cc::StatisticsCaption(slot);
    if (!name.empty()) setCaption(QString::fromStdString(name));
    const int32_t n = program_.tables.ArchiveContestCount;
    core::EvaluatorRegisters registers = core::ColumnContextFor(program_.system, program_.tables);
    const auto figures = cc::ComputeArchiveFigures(program_, n, registers, slot);
    if (!figures) return;  // no selection file: the archive columns stay as they were
    years_ = figures->Years;
    showYears();
    // A closing row named Media is scrolled to the top and made current, so it is in view even
    // when the years overflow the table.
    if (!years_.empty() && years_.back().Year == "Media") {
        const int last = MSFlexGrid1_->rowCount() - 1;
        MSFlexGrid1_->scrollTo(MSFlexGrid1_->model()->index(last, 0), QAbstractItemView::PositionAtTop);
        MSFlexGrid1_->setCurrent(last, 0);
    }
    showValues(figures->Values);
}

// Starts at column 2, after the count and the value. If fewer figures than rows arrive, the
// remaining rows keep their text.
void StatisticsPanel::showValues(const std::vector<cc::ValueFigures>& values) {
    Grid& g = *MSFlexGrid2_;
    Grid::BulkUpdate hold(g);
    for (int v = 0; v < shown_ && static_cast<std::size_t>(v) < values.size(); ++v) {
        WriteValueFigures(g, v + 1, 2, values[static_cast<std::size_t>(v)]);
    }
}

void StatisticsPanel::showYears() {
    Grid& y = *MSFlexGrid1_;
    Grid::BulkUpdate hold(y);
    y.setRowCount(static_cast<int>(years_.size()) + 1);
    for (std::size_t i = 0; i < years_.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        y.setRowHeightTwips(row, 250);
        y.setText(row, 0, QString::fromStdString(years_[i].Year));
        // Each year must hold at least yearValues_ cells, since the index is not checked here.
        for (int v = 0; v < yearValues_; ++v) y.setText(row, v + 1, QString::fromStdString(years_[i].Cells[static_cast<std::size_t>(v)]));
    }
}

void StatisticsPanel::showCounts(const std::array<int32_t, 15>& counts) {
    Grid::BulkUpdate hold(*MSFlexGrid2_);
    // The array has 15 entries, for values 0 to 14; rows beyond them are left untouched.
    for (int v = 0; v < std::min(shown_, 15); ++v) MSFlexGrid2_->setText(v + 1, 0, Count(counts[static_cast<std::size_t>(v)]));
}

// Every shown row is written, with 0 where the vector has no entry, so an empty vector resets the
// whole column.
void StatisticsPanel::showCounts(const std::vector<int32_t>& counts) {
    Grid::BulkUpdate hold(*MSFlexGrid2_);
    for (int v = 0; v < shown_; ++v)
        MSFlexGrid2_->setText(v + 1, 0, countOf(static_cast<std::size_t>(v) < counts.size() ? counts[static_cast<std::size_t>(v)] : 0));
}

QString StatisticsPanel::countOf(long long n) const { return plainCounts_ ? QString::number(n) : Count(n); }

// A shownValues_ above 0 is what switches the panel from slots to measures, hence the minimum of
// 1. At least as many values are counted as shown: 20 shown and 5 counted become 20 and 20.
void StatisticsPanel::setValueRange(int shownValues, int countedValues, bool years, bool plainFrequency, int yearValues) {
    shownValues_ = std::max(shownValues, 1);
    countedValues_ = std::max(countedValues, shownValues_);
    shown_ = shownValues_;
    measureYearValues_ = std::clamp(yearValues, 1, cc::kMostShownValues);
    yearValues_ = measureYearValues_;
    years_on_ = years;
    plainFrequency_ = plainFrequency;
    // Cached figures were computed for the former range and options, so they cannot serve the new
    // ones.
    archiveCache_.clear();
    measureCache_.clear();
}

// The key alone finds the cached figures, so it must stand for the same measure and divisor until
// the cache is emptied.
void StatisticsPanel::ComputeArchiveStatistics(const cc::ColumnMeasure& measure, int key, int neverSeenDivisor) {
    if (program_.flags.CalculationInProgress != 0) return;
    auto cached = archiveCache_.find(key);
    if (cached == archiveCache_.end()) {
        core::EvaluatorRegisters registers = core::ColumnContextFor(program_.system, program_.tables);
        auto figures = cc::ComputeArchiveFigures(program_, program_.tables.ArchiveContestCount, registers, measure,
                                                 {countedValues_, years_on_, plainFrequency_, yearValues_, neverSeenDivisor});
        // Nothing is cached in this case, so the next call tries again.
        if (!figures) return;  // no selection file: the archive columns stay as they were
        cached = archiveCache_.emplace(key, std::move(*figures)).first;
    }
    if (years_on_) {
        // A copy, so sorting the years leaves the cached order as it was.
        years_ = cached->second.Years;
        showYears();
        if (!years_.empty() && years_.back().Year == "Media") MSFlexGrid1_->setCurrent(MSFlexGrid1_->rowCount() - 1, 0);
    }
    showValues(cached->second.Values);
}

void StatisticsPanel::ComputeCountStatistics(const cc::ColumnMeasure& measure, int key) {
    // A run rebuilds the system's columns, so their count waits for its end; the forecast sample is
    // counted as it stands (a new estimate empties it first).
    if (program_.flags.CalculationInProgress != 0 && (countsKeptDuringRun_ || program_.settings.RecalcMode != 2)) {
        // Emptying the cache keeps counts of the old columns from returning after the run. The
        // table then shows zeros, unless the panel was told to keep its contents.
        ClearSystemCache();
        if (!countsKeptDuringRun_) showCounts(std::vector<int32_t>{});
        return;
    }
    core::EvaluatorRegisters registers = core::ColumnContextFor(program_.system, program_.tables);
    if (program_.settings.RecalcMode == 2) {
        const int32_t wanted = program_.engine.ForecastColumnCount;
        emit countText("Previsioni" + countOf(wanted));
        // The forecast sample is counted anew each time and never cached, so a changed sample
        // shows at the next call.
        showCounts(cc::CountForecastValues(program_.engine.ForecastSampleColumns, wanted, registers, measure, countedValues_));
        return;
    }
    const auto& sys = program_.system;
    // Emitted before the cache is consulted, so the total is renewed even when the counts
    // themselves are reused.
    emit countText("Sistema" + countOf(sys.SystemColumnCount));
    auto cached = measureCache_.find(key);
    if (cached == measureCache_.end())
        cached = measureCache_.emplace(key, cc::CountSystemValues(sys.SystemColumns, sys.SystemColumnCount, registers, measure, countedValues_)).first;
    // Found or just added, the entry stays valid until ClearSystemCache or setValueRange empties
    // the cache.
    showCounts(cached->second);
}

// Counts the forecast sample for a slot without any cache; the frame's caption changes only if
// captionOnCount_ is set and the slot has a name.
void StatisticsPanel::ComputeForecastStatistics(int slot) {
    const int32_t wanted = program_.engine.ForecastColumnCount;
    emit countText("Previsioni" + Count(wanted));
    if (captionOnCount_) {
        const std::string name = cc::StatisticsCaption(slot);
        if (!name.empty()) setCaption(QString::fromStdString(name));
    }
    core::EvaluatorRegisters registers = core::ColumnContextFor(program_.system, program_.tables);
    showCounts(cc::CountForecastValues(program_.engine.ForecastSampleColumns, wanted, registers, slot));
}

void StatisticsPanel::ComputeSystemStatistics(int slot) {
    if (program_.flags.CalculationInProgress == 1) {
        ClearSystemCache();
        showCounts(std::array<int32_t, 15>{});
        return;
    }
    const auto& sys = program_.system;
    emit countText("Sistema" + Count(sys.SystemColumnCount));
    // A slot outside the condition table still gets the total announced, but the counts on show
    // remain.
    if (slot < 0 || static_cast<std::size_t>(slot) >= systemCache_.size()) return;
    auto& cached = systemCache_[static_cast<std::size_t>(slot)];
    // All zeros means not counted yet. A count that really comes out as all zeros is therefore
    // repeated at each call, with the same result.
    if (std::all_of(cached.begin(), cached.end(), [](int32_t c) { return c == 0; })) {
        if (captionOnCount_) {
            const std::string name = cc::StatisticsCaption(slot);
            if (!name.empty()) setCaption(QString::fromStdString(name));
        }
        core::EvaluatorRegisters registers = core::ColumnContextFor(program_.system, program_.tables);
        cached = cc::CountSystemValues(sys.SystemColumns, sys.SystemColumnCount, registers, slot);
    }
    showCounts(cached);
}

// The slot counterpart of the measure form: mode 2 reads the forecast sample, any other mode the
// system's columns.
void StatisticsPanel::ComputeCountStatistics(int slot) {
    if (program_.settings.RecalcMode == 2) ComputeForecastStatistics(slot);
    else ComputeSystemStatistics(slot);
}

void StatisticsPanel::ClearSystemCache() {
    measureCache_.clear();
    // Entries are zeroed rather than removed: the size must go on matching the slots, and zeros
    // mark them for counting again.
    for (auto& row : systemCache_) row = {};
}

void StatisticsPanel::SortYears(int column) {
    cc::SortYearTable(years_, column, sortOrder_);
    showYears();
    // The last row becomes current after sorting; with no years that is the heading row. A
    // negative column is taken as 0.
    MSFlexGrid1_->setCurrent(MSFlexGrid1_->rowCount() - 1, std::max(column, 0));
}

}  // namespace ui
