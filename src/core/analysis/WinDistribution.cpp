/*
 * Sorts scored outcomes into classes and turns the classes into rows of text that can be stored in
 * a table and read back. ComputeWinDistribution feeds the walk's outcomes to ClassTable::Classify,
 * and ResultRows divides the class counts by the outcomes examined. Storing and restoring rely on
 * the row order ResultRows makes, since row kinds are not stored but worked out from position.
 */
#include "core/analysis/WinDistribution.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/app/Text.h"

namespace core::Comfronto2 {

namespace {
constexpr std::size_t U(int v) { return static_cast<std::size_t>(v); }
}  // namespace

ClassTable::ClassTable() {
    // Counts and maxima start at 0, but the minima must start above any count, or the first
    // outcome of a class could not lower them.
    for (auto& byBucket : ClassMinCounts)
        for (auto& row : byBucket) row.fill(kUnsetMinimum);
}

void ClassTable::Classify(const analysis::ScoreHistogram& h, int n) {
    const int t = analysis::TopScore(h, n);
    if (t == 0) return;
    const int32_t w = h[U(t)];
    const int k = w > 4 ? 5 : w;
    ++ClassCount[U(t)][U(k)];
    auto& most = ClassMaxCounts[U(t)][U(k)];
    auto& least = ClassMinCounts[U(t)][U(k)];
    // Scores that no column made take part too: a 0 in `h` pulls the minimum down to 0.
    for (int p = 0; p <= t; ++p) {
        if (most[U(p)] < h[U(p)]) most[U(p)] = h[U(p)];
        if (h[U(p)] < least[U(p)]) least[U(p)] = h[U(p)];
    }
}

int ProgressThreshold(int matchCount) {
    // Ten outcomes more between two updates for each match less, from 20 at 13 matches up to 100.
    return std::clamp(10 * (15 - matchCount), 10, 100);
}

DistributionRun ComputeWinDistribution(std::span<const ForecastCode> forecast, int matchCount, const SystemColumnStore& columns,
                                       int32_t columnCount, int32_t& progressTick, const ProgressFn& progress,
                                       const analysis::StepFn& between, bool literal) {
    DistributionRun run;
    const analysis::OutcomeSpace space = analysis::CoveredOutcomes(forecast, matchCount);
    run.CoveredOutcomeTotal = space.Total;
    const int threshold = ProgressThreshold(matchCount);
    const double total = static_cast<double>(space.Total);
    auto visit = [&](const analysis::ScoreHistogram& h) {
        run.OutcomeCount += 1;
        // At a threshold of 20 a tick starting at 0 gets here on the 21st outcome, one left at 15
        // by an earlier run on the 6th.
        if (++progressTick > threshold) {
            progressTick = 0;
            // The width reaches 0.29 x 7560 = 2192.4 when all covered outcomes are counted. On a
            // false answer the current outcome is in OutcomeCount but not in Classes.
            if (progress && !progress(run.OutcomeCount * 0.29 / total * 7560)) return false;
        }
        run.Classes.Classify(h, matchCount);
        return true;
    };
    run.End = literal ? analysis::ScoreOutcomesLiteral(space, columns, columnCount, visit)
                      : analysis::ScoreOutcomes(space, columns, columnCount, visit, between);
    return run;
}

// ---- the grid ------------------------------------------------------------------------------------

std::array<std::string, kGridColumns> HeaderTexts() {
    std::array<std::string, kGridColumns> header;
    for (int p = analysis::kMaxMatches; p >= 1; --p) header[U(ScoreColumn(p))] = std::to_string(p);
    header[U(kShareColumn)] = "Per%";
    return header;
}

std::string CountText(int32_t lo, int32_t hi) {
    std::string text = text::Str(static_cast<long long>(lo));
    if (lo != hi) text += "-" + std::to_string(hi);
    return text;
}

std::string ShareText(double percent) {
    // With no outcomes ResultRows divides 0 by 0, which is not a number; it shows as "00,000".
    if (!std::isfinite(percent) || percent < 0) percent = 0;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%06.3f", percent);
    std::string text = buffer;
    for (char& c : text)
        if (c == '.') c = ',';
    return text;
}

std::vector<GridRow> ResultRows(const ClassTable& classes, double outcomeCount, int matchCount) {
    std::vector<GridRow> rows;
    rows.push_back({RowKind::Band, {}});
    std::array<double, analysis::kMaxMatches + 1> topScoreTotals{};
    // For 200 outcomes the base is 2, so a class of 50 shows 50 / 2 = "25,000".
    const double base = outcomeCount / 100;
    for (int t = matchCount; t >= 1; --t) {
        for (int k = kBuckets; k >= 1; --k) {
            if (!classes.Occurred(t, k)) continue;
            GridRow row{RowKind::Class, {}};
            const auto& most = classes.ClassMaxCounts[U(t)][U(k)];
            const auto& least = classes.ClassMinCounts[U(t)][U(k)];
            for (int p = t; p >= 1; --p) {
                const int32_t lo = least[U(p)] == kUnsetMinimum ? most[U(p)] : least[U(p)];
                row.Cells[U(ScoreColumn(p))] = CountText(lo, most[U(p)]);
            }
            const int32_t count = classes.ClassCount[U(t)][U(k)];
            row.Cells[U(kShareColumn)] = ShareText(count / base);
            topScoreTotals[U(t)] += count;
            rows.push_back(std::move(row));
        }
    }
    GridRow totals{RowKind::Totals, {}};
    totals.Cells[0] = "Per.%";
    // Each cell sums the classes of one top score. Together they fall short of 100 when some
    // outcomes had no top score.
    for (int t = matchCount; t >= 1; --t) totals.Cells[U(ScoreColumn(t))] = ShareText(topScoreTotals[U(t)] / base);
    rows.push_back(std::move(totals));
    rows.push_back({RowKind::Band, {}});
    return rows;
}

// ---- the cache -----------------------------------------------------------------------------------

void StoreResult(Table& table, const std::vector<GridRow>& rows) {
    // Five classes make 8 rows: gridRows is 9 and table rows 1 to 8 are filled. The limit of 50
    // leaves room for 46 classes.
    const std::size_t gridRows = rows.size() + 1;
    static_assert(kStoredGridRows < std::tuple_size_v<Table>);
    if (rows.size() < 3 || gridRows > kStoredGridRows) return;
    for (std::size_t r = 0; r < rows.size(); ++r) table[r + 1] = rows[r].Cells;
    // Must follow the copy, which puts the band's label in this cell. Rows left over from a longer
    // grid lie beyond the count and are not read back.
    table[1][0] = std::to_string(gridRows);
}

std::optional<std::vector<GridRow>> RestoreResult(const Table& table) {
    const std::string& count = table[1][0];
    if (count.empty() || count.size() > 3 || count.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const std::size_t gridRows = text::WholeNumberAlone<std::size_t>(count).value_or(0);
    // The smallest grid is the header, two bands and the totals; the upper limit keeps `r` inside
    // the table.
    if (gridRows < 4 || gridRows > kStoredGridRows) return std::nullopt;
    std::vector<GridRow> rows;
    for (std::size_t r = 1; r < gridRows; ++r) {
        GridRow row{RowKind::Class, table[r]};
        if (r == 1 || r == gridRows - 1) row.Kind = RowKind::Band;
        else if (r == gridRows - 2) row.Kind = RowKind::Totals;
        rows.push_back(std::move(row));
    }
    rows.front().Cells[0].clear();  // the count, not a label
    return rows;
}

}  // namespace core::Comfronto2
