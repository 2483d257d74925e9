#pragma once
// The statistics frame of the AND/OR editor: for the filter column under the grid's cursor, how
// many columns of the forecast sample, of the system or of the archive selection score each
// number of points against it, with the archive's delays. Points are counted as the AND/OR test of
// the expansion counts them (a "1x2" box scores every sign), so the table shows what the test will
// see. Rows run 0..13, and 14 at 14 matches.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/conditions/ColonneOr.h"
#include "core/conditions/EditorStatistics.h"

namespace core {
struct Program;
}

namespace core::ColonneOr {

// One row of the table: "Usciti", "Freq", "Ritar.", "R.Max", "Cicl." (the last three empty for a
// count over columns).
struct StatisticsRow {
    std::string outings, frequency, delay, longest, cycle;
    conditions::CycleColour colour = conditions::CycleColour::Black;
};

int StatisticsRowCount(int matchCount);
// The points of the column in the registers against `cells` (QuadroCellCode by match 1..14).
conditions::ColumnMeasure PointsMeasure(const Cells& cells, int matchCount);
// The filter column as the grid holds it.
Cells GridColumn(const Session& session, int column);

// Rows of a count over `total` columns: the count and total / count.
std::vector<StatisticsRow> CountRows(std::span<const int32_t> counts, int32_t total, int rows);
// ForecastColumnCount columns of the last estimate's sample.
std::vector<StatisticsRow> ForecastStatistics(const Program& program, const Cells& cells);
// The system's expanded columns.
std::vector<StatisticsRow> SystemStatistics(const Program& program, const Cells& cells);
// The archive selection; nullopt when it cannot be read.
[[nodiscard]] std::optional<std::vector<StatisticsRow>> ArchiveStatistics(const Program& program, const Cells& cells);

}  // namespace core::ColonneOr
