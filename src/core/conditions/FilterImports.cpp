/*
 * Fills and edits the columns of a FilterTarget: random draws, imports from a column file or from
 * the archive, and changes over a range of columns. New columns are appended after the existing
 * ones, with setColumn for each and setColumnCount once at the end. Ranges run from da to a,
 * counted from 1, and a da below 1 is taken as 1. The imports test the room for the whole
 * requested range before they open anything, so a range that is too large changes nothing.
 */
#include "core/conditions/FilterImports.h"

#include <algorithm>
#include <random>
#include <vector>

#include "core/app/Files.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/conditions/ColonneFiltro.h"
#include "core/engine/ArchiveStatistics.h"

namespace core::FilterImports {
namespace {

// Lets the signed match and value numbers used here index a container without a cast at each use;
// it checks no bounds.
template <class A>
auto& At(A& a, int i) { return a[static_cast<std::size_t>(i)]; }

// The cell of one sign digit of a column file or an archive line (SignBits 1, 2, 4); 0 otherwise.
uint8_t CodeOfDigit(char digit) {
    // Only single signs are known here: a digit that joins several, such as '3', gives the empty
    // cell.
    switch (digit) {
        case '1': return ColonneFiltro::CodeOfSigns(SignBits::One);
        case '2': return ColonneFiltro::CodeOfSigns(SignBits::Draw);
        case '4': return ColonneFiltro::CodeOfSigns(SignBits::Two);
        default: return 0;
    }
}

// Whether the forecast code of a match allows a drawn sign (1 "1", 2 "x", 3 "2").
bool Allows(ForecastCode code, int sign) {
    // Code 4 maps to bits 3, so it allows "1" and "x" but not "2". Code 0 and codes past the table
    // allow every sign. No entry is 0, so the redraw loop in GenerateRandomColumns can always find
    // a sign.
    static constexpr uint8_t kSigns[7] = {7, 1, 2, 4, 3, 5, 6};  // ForecastCode as SignBits
    const auto c = static_cast<std::size_t>(code);
    const uint8_t bits = c < 7 ? kSigns[c] : 7;
    return (bits & (sign == 1 ? 1 : sign == 2 ? 2 : 4)) != 0;
}

}  // namespace

bool Choices::AnyMarked(int matchCount) const {
    // Marks above the match count are ignored, since no column can reach those values.
    for (int v = 0; v <= std::clamp(matchCount, 0, 14); ++v)
        if (At(points, v) != 0 || At(runs, v) != 0) return true;
    return false;
}

uint8_t CycleAcceptance(uint8_t& cell, uint8_t& level, int action) {
    // A cell at 2 drops its level and starts again from 0. Actions 1 and 3 preset the opposite
    // value so that the flip below ends on 1 and 0 respectively; any other action just toggles.
    if (cell == 2) {
        level = 0;
        cell = 0;
    }
    if (action == 1) cell = 0;
    else if (action == 3) cell = 1;
    cell = cell == 1 ? 0 : 1;
    return cell;
}

// 3..7 gives 5, and 0..7 gives 7. A reversed range counts as one, so an import with da = 7 and a =
// 3 takes record 7 alone.
int RangeCount(int da, int a) {
    if (a <= 0) return 0;
    if (da <= 0) return a;
    return a < da ? 1 : a - da + 1;
}

RandomOutcome GenerateRandomColumns(const CurrentSystem& system, const RandomOptions& options, const Choices& choices,
                                    FilterTarget& target, const std::function<bool(int)>& accepted) {
    RandomOutcome out;
    const int n = target.matchCount();
    const int start = target.columnCount();
    // The request is cut to the free room. The target must not hold more columns than its
    // capacity, or the clamp would get inverted bounds.
    const int count = std::clamp(options.count, 0, target.capacity() - start);
    if (count < 1) return out;
    std::mt19937 rng(16);  // one fixed seed: equal inputs give equal columns
    std::uniform_int_distribution<int> draw(1, 3);
    std::vector<std::array<uint8_t, 15>> run;
    run.reserve(static_cast<std::size_t>(count));
    int refused = 0;
    while (out.accepted < count) {
        if (refused >= kMaxRefusedDraws) {
            out.exhausted = true;
            break;
        }
        std::array<uint8_t, 15> candidate{};
        for (int m = 1; m <= n; ++m) {
            int sign = draw(rng);
            // Only basis 0 follows the forecast, by drawing again until the sign is allowed.
            // Forecast is indexed from 0, the cells from 1.
            if (options.basis == 0)
                while (!Allows(At(system.Forecast, m - 1), sign)) sign = draw(rng);
            At(candidate, m) = static_cast<uint8_t>(sign);  // 1 "1", 2 "x", 3 "2": the cell codes too
        }
        // The candidate is compared with the columns of this run only, not with those already in
        // the target. With a minimum of 3, one that differs in just 2 matches is refused.
        const bool tooClose = std::any_of(run.begin(), run.end(), [&](const auto& other) {
            int differ = 0;
            for (int m = 1; m <= n; ++m) differ += At(other, m) != At(candidate, m);
            return differ < options.minimumDifference;
        });
        if (tooClose) {
            ++refused;
            continue;
        }
        // Only refusals in a row count towards the limit, so each accepted column gives the search
        // a fresh start.
        refused = 0;
        run.push_back(candidate);
        ++out.accepted;
        target.setColumn(start + out.accepted, candidate, choices);
        // The callback gets the number within this run, after the column is stored. Returning
        // false keeps that column, and it counts as stopped only if more were still wanted.
        if (accepted && !accepted(out.accepted)) {
            out.stopped = out.accepted < count;
            break;
        }
    }
    // Also reached after an exhausted or stopped run, so the columns accepted until then are kept.
    target.setColumnCount(start + out.accepted);
    return out;
}

bool FilterTarget::hasSigns(int column) const {
    for (int m = 1; m <= matchCount(); ++m)
        if (cellAt(column, m) != 0) return true;
    return false;
}

bool ChangeColumnPoints(FilterTarget& target, int da, int a, const Choices& choices) {
    // The range must end within the existing columns, otherwise nothing is changed.
    if (RangeCount(da, a) < 1 || target.columnCount() < a || target.columnCount() == 0) return false;
    for (int c = std::max(da, 1); c <= a; ++c) target.setChoices(c, choices);
    return true;
}

bool DeleteColumnRange(FilterTarget& target, int da, int a) {
    const int first = std::max(da, 1);
    // Unlike RangeCount, a reversed range is refused here and deletes nothing.
    if (a < first) return false;
    target.deleteColumns(first, a);
    return true;
}

std::string OrderSigns(std::string_view text) {
    // Looks at the first three characters only and writes each sign once: "2x1" gives "1x2", "22"
    // gives "2". A capital "X" is dropped.
    std::string out;
    for (char sign : {'1', 'x', '2'})
        if (text.substr(0, 3).find(sign) != std::string_view::npos) out += sign;
    return out;
}

int ReplaceSigns(FilterTarget& target, int da, int a, const SignRules& rules) {
    const int first = std::max(da, 1);
    const int last = std::min(a, target.capacity());
    int changed = 0;
    for (int c = first; c <= last; ++c)
        for (int m = 1; m <= target.matchCount(); ++m) {
            const uint8_t cell = target.cellAt(c, m);
            if (cell == 0) continue;
            // The first matching rule wins and its result is not searched again, so rules 1 to 2
            // and 2 to 1 swap the signs. A match is counted even if the replacement equals the
            // cell.
            for (int r = 0; r < 3; ++r) {
                if (At(At(rules.search, r), m) != cell) continue;
                target.setCellAt(c, m, At(At(rules.replace, r), m));
                ++changed;
                break;
            }
        }
    return changed;
}

int CountRecords(const std::filesystem::path& file, int cap) {
    const auto bytes = files::ReadBytes(file, files::ReadBounds::ColumnFile);
    if (!bytes) return 0;
    // The cap is applied before the narrowing to int, so a huge line count cannot overflow; a
    // negative cap gives 0.
    return static_cast<int>(std::min<std::size_t>(text::CountLines(*bytes), static_cast<std::size_t>(std::max(cap, 0))));
}

ImportOutcome ImportSystemColumns(const std::filesystem::path& file, int da, int a, const Choices& choices, FilterTarget& target) {
    const int count = RangeCount(da, a);
    const int start = target.columnCount();
    if (count < 1) return {};
    // The requested count decides, not what the file holds: 90 columns plus a range of 20 at a
    // capacity of 100 reports 110.
    if (start + count > target.capacity()) return {ImportOutcome::Kind::TooMany, 0, start + count};
    const auto bytes = files::ReadBytes(file, files::ReadBounds::ColumnFile);
    if (!bytes) return {};
    const int first = std::max(da, 1);
    const int n = target.matchCount();
    int record = 0, added = 0;
    text::ForEachLine(*bytes, [&](std::string_view line) {
        // Returning true skips a record before the range; the false at the end stops the reading
        // once the range is full.
        if (++record < first) return true;
        std::array<uint8_t, 15> cells{};
        for (int m = 1; m <= n && static_cast<std::size_t>(m) <= line.size(); ++m) At(cells, m) = CodeOfDigit(line[static_cast<std::size_t>(m - 1)]);
        target.setColumn(start + ++added, cells, choices);
        return added < count;
    });
    // The file ended before the range began, so the column count is left alone.
    if (added == 0) return {};
    target.setColumnCount(start + added);
    return {ImportOutcome::Kind::Imported, added, start + added};
}

int CountArchiveContests(const Program& program) {
    auto file = Multiuso::OpenArchiveFile(program);
    if (!file) return 0;
    int records = 0;
    std::string line;
    while (file->Next(line)) ++records;
    return records;
}

ImportOutcome ImportArchiveColumns(const Program& program, int da, int a, const Choices& choices, FilterTarget& target) {
    const int count = RangeCount(da, a);
    const int start = target.columnCount();
    if (count < 1) return {};
    if (start + count > target.capacity()) return {ImportOutcome::Kind::TooMany, 0, start + count};
    auto file = Multiuso::OpenArchiveFile(program);
    if (!file) return {};
    const int first = std::max(da, 1);
    const int n = target.matchCount();
    int record = 0, added = 0;
    std::string line;
    // Every match the contest has, the fourteenth too: the archive line holds it after the thirteenth.
    while (added < count && file->Next(line)) {
        // Records before the range are still read, since the archive is walked line by line from
        // its start.
        if (++record < first) continue;
        std::array<uint8_t, 15> cells{};
        for (int m = 1; m <= n; ++m) {
            // The sign of match 1 stands at index 15, that of match 14 at index 28. A shorter line
            // leaves the remaining cells empty.
            const std::size_t at = 15 + static_cast<std::size_t>(m - 1);
            if (at < line.size()) At(cells, m) = CodeOfDigit(line[at]);
        }
        target.setColumn(start + ++added, cells, choices);
    }
    if (added == 0) return {};
    // A file that ends inside the range still imports what it had, so the total uses added and not
    // count.
    target.setColumnCount(start + added);
    return {ImportOutcome::Kind::Imported, added, start + added};
}

}  // namespace core::FilterImports
