/*
 * Turns the signs a column has in four groups of matches into ranks, using the order read from a
 * rank file, and builds measures, archive statistics and an editing session on those ranks.
 * GroupCode packs the signs into a decimal code, RankOf looks that code up in the tables of
 * ReadTerzineFile, and the measures combine the two. The archive functions instead read ranks
 * already written in each line. Session edits the shared system tables directly, so its
 * constructor copies them first for keep to compare with and restore to put back.
 */
#include "core/conditions/Futuro.h"

#include <algorithm>
#include <cstdlib>

#include "core/app/Files.h"
#include "core/app/PicchettoRanks.h"
#include "core/conditions/ConditionKinds.h"
#include "core/app/Paths.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/engine/ArchiveStatistics.h"
#include "core/engine/EvaluatorRegisters.h"

namespace core::Futuro {
namespace {
// Three matches with three signs each: 3 * 3 * 3 combinations.
constexpr int kTerzina = 27;
constexpr int kSkippedValues = 39;      // the sign order of matches 1..13
constexpr int kGroupCounted = 250;      // the group statistics count ranks 0..250
constexpr int kTotalCounted = 326;      // the total-sum statistics 0..326
constexpr std::size_t kFieldStart = 30;  // 31st character
constexpr std::size_t kFieldWidth = 6;

bool ValidGroup(int g) { return g >= 1 && g <= kGroups; }
std::size_t I(int v) { return static_cast<std::size_t>(v); }
}  // namespace

// Size is 3 to the power of Signs, and groups 1 to 3 start at matches 1, 4 and 7. At 10 matches
// the last group starts at 7, so matches 7 to 9 belong to both group 3 and group 4. An unknown
// group or count gives zeros, which make the loops over signs and ranks do nothing.
GroupShape ShapeOf(int group, int matchCount) {
    if (group >= 1 && group <= 3) return {kTerzina, 3 * group - 2, 3};
    if (group != 4) return {};
    switch (matchCount) {
        case 14: return {243, 10, 5};
        case 13: return {81, 10, 4};
        case 12: return {27, 10, 3};
        case 10: return {81, 7, 4};
        default: return {};
    }
}

// Must stay in step with the counts, first matches and sign numbers in ShapeOf.
std::string LastGroupCaption(int matchCount) {
    switch (matchCount) {
        case 14: return "Cinquina 10 - 14";
        case 13: return "Quartina 10 - 13";
        case 12: return "Terzina  10 - 12";
        case 10: return "Quartina 7 - 10";
        default: return {};
    }
}

std::string CombinationHeading(int group, int matchCount) {
    switch (ShapeOf(group, matchCount).Signs) {
        case 5: return "Cinquina";
        case 4: return "Quartina";
        default: return "Terzina";
    }
}

std::string TerzinaCaption(int group) {
    switch (group) {
        case 1: return "Terzina 1 - 3";
        case 2: return "Terzina 4 - 6";
        case 3: return "Terzina 7 - 9";
        default: return {};
    }
}

const std::array<std::string, 41>& LevelItems() { return conditions::PaddedLevelEntries(); }

// Digits 1, 2 and 4 become "1", "X" and "2", so 124 reads "1X2". Leading zeros are lost in the
// number, which makes the label shorter than the group.
std::string SignLabel(int32_t code) {
    const std::string digits = std::to_string(code);
    std::string label;
    for (char d : digits) label += d == '1' ? '1' : d == '2' ? 'X' : d == '4' ? '2' : d;
    return label;
}

RankTables ReadTerzineFile(const std::filesystem::path& terFile, int matchCount, std::string* problem) {
    RankTables t;
    // Sized and zeroed before the file is opened, so early returns still leave tables that can be
    // indexed by rank; a group of size 0 keeps just the unused entry 0.
    for (int g = 1; g <= kGroups; ++g) t.Order[I(g)].assign(I(ShapeOf(g, matchCount).Size) + 1, 0);
    const auto bytes = files::ReadText(terFile, files::ReadBounds::Ter, problem);
    if (!bytes) return t;
    RankFileValues values(*bytes);
    // A value that fails (a blank line, no number, or no code of at most five sign digits) leaves
    // its rank at 0 and every other rank in its place; only the end of the file leaves the ranks
    // after it at 0.
    long long v = 0;
    for (int i = 0; i < kSkippedValues; ++i)
        if (!values.Text()) return t;
    // The blocks follow each other without separators: after the 39 skipped values, group 1 takes
    // values 40 to 66, group 2 takes 67 to 93, group 3 takes 94 to 120, and the last group starts
    // at 121. A wrong match count therefore affects only the last block.
    for (int g = 1; g <= kGroups; ++g)
        for (std::size_t k = 1; k < t.Order[I(g)].size(); ++k) {
            const auto read = values.Number(99999, v);
            if (read == RankNumberRead::End) return t;
            if (read == RankNumberRead::Read) t.Order[I(g)][k] = static_cast<int32_t>(v);
        }
    return t;
}

RankTables ReadTerzineFile(const Program& program, std::string* problem) {
    const int n = program.system.MatchCount;
    return ReadTerzineFile(program.PathOf(paths::DataFolderName(n) + "/ter.ter"), n, problem);
}

// Appends one decimal digit per match: signs 1, 2 and 4 on matches 4 to 6 give 1, then 12, then
// 124 for group 2. A match beyond the span adds a 0 digit, and a group without signs gives 0.
int32_t GroupCode(std::span<const int32_t> singles, int group, int matchCount) {
    const GroupShape shape = ShapeOf(group, matchCount);
    int32_t code = 0;
    for (int k = 0; k < shape.Signs; ++k) {
        const int m = shape.FirstMatch + k;
        code = code * 10 + (m >= 0 && I(m) < singles.size() ? singles[I(m)] : 0);
    }
    return code;
}

int RankOf(const RankTables& tables, int group, int32_t code) {
    if (!ValidGroup(group)) return 0;
    const auto& order = tables.Order[I(group)];
    // Ranks start at 1, so 0 is free to mean not found; if a code occurs twice, the lowest rank
    // wins.
    for (std::size_t r = 1; r < order.size(); ++r)
        if (order[r] == code) return static_cast<int>(r);
    return 0;
}

conditions::ColumnMeasure GroupRankMeasure(const RankTables& tables, int group, int matchCount) {
    // The tables are captured by copy, so the measure does not depend on the caller's tables
    // staying alive.
    return [tables, group, matchCount](EvaluatorRegisters& r) { return RankOf(tables, group, GroupCode(r.ColumnSingles, group, matchCount)); };
}

conditions::ColumnMeasure TotalSumMeasure(const RankTables& tables, int matchCount) {
    return [tables, matchCount](EvaluatorRegisters& r) {
        int32_t total = 0;
        // A group whose code is not in its table adds 0. The largest total is 27 + 27 + 27 + 243 =
        // 324.
        for (int g = 1; g <= kGroups; ++g) total += RankOf(tables, g, GroupCode(r.ColumnSingles, g, matchCount));
        return total;
    };
}

bool OutsideForecast(std::span<const ForecastCode> forecast, int group, int matchCount, int32_t code) {
    const GroupShape shape = ShapeOf(group, matchCount);
    const std::string label = SignLabel(code);
    for (int k = 0; k < shape.Signs; ++k) {
        // A label shorter than the group, from a code with leading zeros, counts as outside.
        if (I(k) >= label.size()) return true;
        const int m = shape.FirstMatch + k;
        // The forecast starts at index 0 for match 1, whereas the singles in GroupCode are indexed
        // by the match number itself.
        if (m < 1 || I(m) > forecast.size()) return true;
        const int f = static_cast<int>(forecast[I(m - 1)]);
        const char c = label[I(k)];
        // Forecast 0 admits all three signs, 1 to 3 admit just "1", "X" or "2", 4 admits "1" and
        // "X", 5 "1" and "2", and 6 "X" and "2". One sign that is not admitted puts the whole
        // combination outside.
        const bool in = c == '1' ? (f == 0 || f == 1 || f == 4 || f == 5)
                      : c == 'X' ? (f == 0 || f == 2 || f == 4 || f == 6)
                      : c == '2' ? (f == 0 || f == 3 || f == 5 || f == 6) : false;
        if (!in) return true;
    }
    return false;
}

int32_t ArchiveRankField(std::string_view line, int field) {
    if (field == 0) {
        int32_t sum = 0;
        for (int f = 1; f <= kGroups; ++f) sum += ArchiveRankField(line, f);
        return sum;
    }
    // Field 2 covers offsets 36 to 41. For a field below 1 the unsigned offset wraps around, so it
    // must not be used before the range check on the next line.
    const std::size_t from = kFieldStart + kFieldWidth * I(field - 1);
    if (field < 1 || field > kGroups || line.size() <= from) return 0;
    std::string text(line.substr(from, kFieldWidth));
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return 0;
    // Only the leading digits count: a field that is no number reads 0.
    long v = 0;
    for (std::size_t i = first; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = v * 10 + (text[i] - '0');
    return static_cast<int32_t>(v);
}

// Walks the lines in file order, counting for each value its outings, the contests since its last
// outing and the longest gap closed by an outing. For the values 5, 7, 5 the value 5 has 2
// outings, delay 0 and longest delay 1; 7 has 1 outing, delay 1 and longest delay 1. lastValue
// must not exceed the counting limit, because it indexes the same vectors.
std::optional<RankFigures> ArchiveRankFigures(std::span<const std::string> lines, int field, int lastValue, bool cutFrequency) {
    const int counted = field == 0 ? kTotalCounted : kGroupCounted;
    std::vector<int32_t> outings(I(counted) + 1), delay(I(counted) + 1), gap(I(counted) + 1), longest(I(counted) + 1);
    int32_t n = 0;
    // The total is needed before the main pass, which derives each delay from the contests still
    // to come; both passes must skip the same short lines.
    for (const auto& line : lines)
        if (line.size() > kFieldStart) ++n;
    int32_t remaining = n;
    for (const auto& line : lines) {
        if (line.size() <= kFieldStart) continue;
        const int32_t v = ArchiveRankField(line, field);
        if (v < 0 || v > counted) return std::nullopt;
        --remaining;
        ++outings[I(v)];
        // Overwritten at each outing, so the last one stands: the number of contests that follow
        // it.
        delay[I(v)] = remaining;
        for (int r = 1; r <= lastValue; ++r)
            if (r != v) ++gap[I(r)];
        // Compared before the reset below. A gap still open at the end never gets here, so a value
        // that never came out keeps a longest delay of 0 while its delay is the full contest
        // count.
        if (longest[I(v)] < gap[I(v)]) longest[I(v)] = gap[I(v)];
        gap[I(v)] = 0;
    }
    RankFigures out;
    out.Contests = n;
    out.Values.resize(I(lastValue) + 1);
    auto cut = [](std::string t) { return t.substr(0, std::min<std::size_t>(t.size(), 5)); };
    for (int r = 1; r <= lastValue; ++r) {
        auto& f = out.Values[I(r)];
        f.Outings = outings[I(r)];
        f.Delay = outings[I(r)] == 0 ? n : delay[I(r)];
        f.LongestDelay = longest[I(r)];
        const double mean = f.Outings >= 1 ? static_cast<double>(n) / f.Outings : 0.0;
        // With at least one outing the mean is 1 or more, so the division has no zero divisor.
        const double cycle = f.Outings != 0 ? f.Delay / mean : 0.0;
        f.Frequency = cutFrequency ? cut(conditions::FormatRatio(mean)) : conditions::FormatRatio(mean);
        f.Cycle = cut(conditions::FormatRatio(cycle));
        // The colour is taken from the shortened text, so it agrees with the figure shown rather
        // than with the unrounded cycle.
        f.Colour = conditions::CycleColourOf(CellNumber(f.Cycle));
    }
    return out;
}

std::optional<RankFigures> ArchiveRankFigures(const Program& program, int field, int lastValue, bool cutFrequency) {
    auto file = Multiuso::OpenArchiveFile(program);
    // An archive that does not open gives the same nullopt as a rank beyond the counting limit.
    if (!file) return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    while (file->Next(line)) lines.push_back(line);
    return ArchiveRankFigures(lines, field, lastValue, cutFrequency);
}

std::string DistributionFrequency(int64_t columns, int32_t count) {
    return conditions::FormatRatio(count > 0 ? static_cast<double>(columns) / count : 0.0);
}

double CellNumber(const std::string& text) {
    std::string t;
    // Dots and blanks are dropped and the comma becomes the decimal point: "1.234,5" is read as
    // 1234.5.
    for (char c : text)
        if (c == ',') t += '.';
        else if (c != '.' && c != ' ') t += c;
    if (t.empty()) return 0.0;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    return end == t.c_str() ? 0.0 : v;
}

void SortTotalRows(std::vector<TotalRow>& rows, int column, std::array<int, 6>& directions) {
    if (column < 0 || column > 5) return;
    // The first pass puts the rows in value order; the second is stable, so rows equal in the
    // chosen column keep that order in either direction.
    std::stable_sort(rows.begin(), rows.end(), [](const TotalRow& a, const TotalRow& b) { return CellNumber(a[0]) < CellNumber(b[0]); });
    const bool descending = directions[I(column)] == 0;
    std::stable_sort(rows.begin(), rows.end(), [&](const TotalRow& a, const TotalRow& b) {
        const double x = CellNumber(a[I(column)]), y = CellNumber(b[I(column)]);
        return descending ? x > y : x < y;
    });
    directions[I(column)] = descending ? 1 : 0;
}

// ---- Session ----

Session::Session(Program& program, int lastGroupSize) : program_(program), lastSize_(std::clamp(lastGroupSize, 0, kLargestRank)) {
    auto& s = program_.system;
    for (int g = 1; g <= kGroups; ++g)
        for (int r = 1; r <= size(g); ++r) savedCells_[I(g)][I(r)] = at(g, r);
    for (int k = 111; k <= 115; ++k) {
        // Kinds 111 to 115 go to slots 1 to 5. These copies must be taken before the ticking
        // below, or restore would bring back the ticks instead of the activations found.
        savedActive_[I(k - 110)] = s.ConditionActive[I(k)];
        savedLevels_[I(k - 110)] = s.ConditionLevels[I(k)];
    }
    savedChoice1_ = s.FuturoChoice1;
    savedChoice2_ = s.FuturoChoice2;
    // An empty kind is ticked, so it acts as soon as something is set.
    for (int g = 1; g <= kGroups; ++g)
        if (!inUse(g)) s.ConditionActive[I(KindOf(g))] = 1;
    if (!totalInUse()) s.ConditionActive[kTotalKind] = 1;
}

int Session::size(int group) const { return group >= 1 && group <= 3 ? kTerzina : group == 4 ? lastSize_ : 0; }

// Does no checking, and any group other than 1 to 3 lands in the last group's cells; callers check
// group and rank first.
int32_t& Session::at(int group, int rank) {
    auto& s = program_.system;
    switch (group) {
        case 1: return s.FuturoCells1[I(rank)];
        case 2: return s.FuturoCells2[I(rank)];
        case 3: return s.FuturoCells3[I(rank)];
        default: return s.FuturoCells4[I(rank)];
    }
}

int Session::cell(int group, int rank) const {
    if (!ValidGroup(group) || rank < 1 || rank > size(group)) return 0;
    // The cast lets this const reader share at() with the writers; the value is only read.
    return const_cast<Session*>(this)->at(group, rank);
}

void Session::setCell(int group, int rank, int state) {
    // State 0 is off and 2 is recovery. A refused call changes nothing and leaves pending alone.
    if (!ValidGroup(group) || rank < 1 || rank > size(group) || state < 0 || state > 2) return;
    at(group, rank) = state;
    pending = true;
}

bool Session::active(int kind) const { return kind >= 111 && kind <= 115 && program_.system.ConditionActive[I(kind)] == 1; }

void Session::setActive(int kind, bool on) {
    if (kind < 111 || kind > 115) return;
    program_.system.ConditionActive[I(kind)] = on ? 1 : 0;
    pending = true;
}

int Session::level(int group) const { return ValidGroup(group) ? program_.system.ConditionLevels[I(KindOf(group))] : 0; }

void Session::setLevel(int group, int level) {
    // The limits match the 41 entries of LevelItems, 0 to 40.
    if (!ValidGroup(group) || level < 0 || level > 40) return;
    program_.system.ConditionLevels[I(KindOf(group))] = static_cast<uint8_t>(level);
    pending = true;
}

bool Session::inUse(int group) const {
    for (int r = 1; r <= size(group); ++r)
        if (cell(group, r) > 0) return true;
    return false;
}

bool Session::hasRecovery(int group) const {
    for (int r = 1; r <= size(group); ++r)
        if (cell(group, r) == 2) return true;
    return false;
}

bool Session::totalInUse() const { return program_.system.FuturoChoice1 != 0 || program_.system.FuturoChoice2 != 0; }

void Session::clearGroup(int group) {
    if (!ValidGroup(group)) return;
    for (int r = 1; r <= size(group); ++r) at(group, r) = 0;
    program_.system.ConditionLevels[I(KindOf(group))] = 0;
    program_.system.ConditionActive[I(KindOf(group))] = 1;
    pending = true;
}

// Pairs with endRun. There is one copy of the activations, so a second call before endRun would
// save the switched-off values and lose the real ones.
void Session::prepareRun() {
    auto& active = program_.system.ConditionActive;
    for (int k = 111; k <= 115; ++k) runActive_[I(k - 110)] = active[I(k)];
    for (int g = 1; g <= kGroups; ++g)
        if (!inUse(g)) active[I(KindOf(g))] = 0;
    if (!totalInUse()) active[kTotalKind] = 0;
}

void Session::endRun() {
    for (int k = 111; k <= 115; ++k) program_.system.ConditionActive[I(k)] = runActive_[I(k - 110)];
}

// Goes rank by rank across the terzine and keeps overwriting, so the highest rank wins: group 3 at
// rank 5 and group 1 at rank 20 give group 1. The last group is scanned afterwards and overrides
// them.
std::optional<int> Session::missingLevelGroup() const {
    std::optional<int> found;
    for (int r = 1; r <= kTerzina; ++r)
        for (int g = 1; g <= 3; ++g)
            if (cell(g, r) == 2 && level(g) == 0) found = g;
    for (int r = 1; r <= size(4); ++r)
        if (cell(4, r) == 2 && level(4) == 0) found = 4;
    return found;
}

// Cleans up first and compares afterwards, so a kind that was off at opening and was ticked merely
// because it was empty does not count as a change. The edits are already in the shared tables; the
// result just tells whether they differ from the copy.
bool Session::keep() {
    auto& s = program_.system;
    for (int g = 1; g <= kGroups; ++g) {
        if (!inUse(g)) s.ConditionActive[I(KindOf(g))] = 0;
        if (!hasRecovery(g)) s.ConditionLevels[I(KindOf(g))] = 0;
    }
    if (!totalInUse()) s.ConditionActive[kTotalKind] = 0;
    bool modified = s.FuturoChoice1 != savedChoice1_ || s.FuturoChoice2 != savedChoice2_;
    for (int k = 111; k <= 115; ++k)
        modified = modified || s.ConditionActive[I(k)] != savedActive_[I(k - 110)] || s.ConditionLevels[I(k)] != savedLevels_[I(k - 110)];
    // Cells are compared last, and both loops stop at the first difference.
    for (int g = 1; g <= kGroups && !modified; ++g)
        for (int r = 1; r <= size(g) && !modified; ++r) modified = at(g, r) != savedCells_[I(g)][I(r)];
    return modified;
}

void Session::restore() {
    auto& s = program_.system;
    // Going up to size(g) is enough, since setCell and clearGroup do not write beyond it.
    for (int g = 1; g <= kGroups; ++g)
        for (int r = 1; r <= size(g); ++r) at(g, r) = savedCells_[I(g)][I(r)];
    for (int k = 111; k <= 115; ++k) {
        s.ConditionActive[I(k)] = savedActive_[I(k - 110)];
        s.ConditionLevels[I(k)] = savedLevels_[I(k - 110)];
    }
    s.FuturoChoice1 = savedChoice1_;
    s.FuturoChoice2 = savedChoice2_;
}

}  // namespace core::Futuro
