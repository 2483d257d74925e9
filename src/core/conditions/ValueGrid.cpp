/*
 * Drives four condition editors that share one value-grid design, each described by an entry in a
 * constant table that names its window, value range, cells and archive reader. A ValueGridSession
 * edits the cells, levels and active flags directly in the program's system, and holds a snapshot
 * from its construction for restore() and for the comparison in keep(). The measure functions turn
 * a column of signs into the value a condition tests. The statistics functions apply those values
 * to the archive or to the system's columns, and the last functions handle a printed date and the
 * debug column.
 */
#include "core/conditions/ValueGrid.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/app/FileSteps.h"
#include "core/app/Files.h"
#include "core/app/PicchettoRanks.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/conditions/Ritardi.h"
#include "core/engine/Runner.h"

namespace core::conditions {
namespace {

// Row condition + 1 of the table belongs to the condition. The span covers values 0..1400, more
// than the 0..780 the editor shows, so the snapshot and clear() reach cells that anySet() never
// looks at.
std::span<uint8_t> SumCells(CurrentSystem& s, int condition) {
    return {s.PicchettoSumTable[static_cast<std::size_t>(condition + 1)].data(), 1401};
}
// There is one condition here, so its number is ignored; the parameter keeps the signature the
// kind table expects.
std::span<uint8_t> OrderCells(CurrentSystem& s, int) { return {s.PicchettoOrderCells.data(), s.PicchettoOrderCells.size()}; }
std::span<uint8_t> DistanceCells(CurrentSystem& s, int) {
    return {s.PicchettoDistanceAccepted.data(), s.PicchettoDistanceAccepted.size()};
}

// A fixed-width field read as a number: blanks anywhere are ignored, the reading stops at the first
// character that cannot belong to the number; no number reads 0.
double FieldNumber(std::string_view line, std::size_t from, std::size_t width) {
    // substr throws when its start lies past the end of the line, so a line that is too short is
    // answered here.
    if (from >= line.size()) return 0;
    std::string digits;
    for (char c : line.substr(from, width))
        if (c != ' ') digits += c;
    return text::Val(digits);
}

int32_t SumArchiveValue(std::string_view line, int condition) {
    if (line.size() <= 30) return kNotContest;
    // Columns 55-60 total, 61-66 base, 67-72 variant, 73-78 surprise.
    static constexpr std::size_t kFrom[4] = {60, 66, 72, 54};
    // Offsets count from 0, so column 61 is offset 60. The order follows the conditions: base,
    // variant, surprise, then the total, which comes first in the line. A contest line that ends
    // before the field reads as 0.
    const double v = FieldNumber(line, kFrom[std::clamp(condition, 0, 3)], 6);
    // The range is tested before rounding, so -0.3 is refused although it would round to 0.
    if (v < 0 || v > 1401) return kBadValue;
    return static_cast<int32_t>(text::RoundHalfEven(v));
}

int32_t OrderArchiveValue(std::string_view line, int) {
    if (line.size() < 79) return kNotContest;
    const double v = FieldNumber(line, 78, 6);
    // Values up to 500 are valid although the statistics of this kind have rows only up to 497;
    // the higher ones still count as contests.
    if (v < 0 || v > 500) return kBadValue;
    return static_cast<int32_t>(text::RoundHalfEven(v));
}

int32_t DistanceArchiveValue(std::string_view line, int) {
    if (line.size() < 86) return kNotContest;
    // The field may be cut short: a line of 86 characters holds just the first three of its six,
    // and the number is read from those.
    const double v = FieldNumber(line, 83, 6);
    if (v < 0 || v > 500) return kBadValue;
    const auto rounded = static_cast<int32_t>(text::RoundHalfEven(v));
    return rounded == 0 ? 1 : rounded;  // the base column's band counts as band 1
}

std::span<uint8_t> DelayCells(CurrentSystem& s, int condition) {
    // Values 0..139 only: the cell of 140 stays as the system file gave it.
    return {s.DelayConditionCells[static_cast<std::size_t>(condition + 1)].data(), CondizRitardi::kShownValues};
}

// Declared ahead because the kind table stores its address. The definition further down is in the
// same unnamed namespace, so both name one function.
[[nodiscard]] std::optional<std::vector<ValueStatRow>> DelayArchiveRows(const Program& program, int condition);

// Built once at start-up and constant afterwards, so pointers into it stay valid while the program
// runs. A field that a kind does not set keeps its default from ValueGridKind.
const std::vector<ValueGridKind> kKinds = [] {
    std::vector<ValueGridKind> k;
    ValueGridKind sum;
    sum.id = ValueGridId::CondizPicchetto;
    sum.window = "CondizPicchetto";
    sum.caption = "Somma Picchetto:";
    sum.form = ConditionForm::CondizPicchetto;
    sum.conditions = 4;
    sum.firstCondition = 107;
    sum.firstValue = 0;
    sum.lastValue = 780;
    sum.gridRows = 31;
    sum.gridCols = 27;
    sum.firstCellValue = 0;
    sum.headerColours = {12640511, 12632319};
    sum.stopButton = true;
    sum.statsFirst = 0;
    sum.statsLast = 780;
    // Must agree with the length test in SumArchiveValue: ComputeValueGridArchive skips shorter
    // lines before it calls the reader. The same pairing holds for 79 and 86 in the next two
    // kinds.
    sum.minContestLength = 31;
    sum.frequencyFromCountedLines = true;
    sum.rowLabels = {"Somma Base", "Somma Variante", "Somma Sorpresa", "Somma Totale"};
    sum.statisticsCaptions = {"Somma base:", "Somma Variante:", "Somma Sorpresa:", "Somma Totale:"};
    sum.minHeight = 8670;
    sum.minWidth = 9780;
    sum.statsWidth = 14655;
    sum.cells = SumCells;
    sum.archiveValue = SumArchiveValue;
    k.push_back(sum);

    ValueGridKind order;
    order.id = ValueGridId::CondizPiccDue;
    order.window = "CondizPiccDue";
    order.caption = "Ordinamento Picchetto:";
    order.form = ConditionForm::CondizPiccDue;
    order.conditions = 1;
    order.firstCondition = 116;
    order.firstValue = 1;
    order.lastValue = 500;
    order.gridRows = 21;
    order.gridCols = 26;
    order.firstCellValue = 1;
    order.headerColours = {12632319, 8421504};
    order.activationFromBoxes = false;
    order.statsFirst = 1;
    // Lower than lastValue: 498 to 500 can be set in the grid and can occur in the archive, but
    // get no row in the statistics.
    order.statsLast = 497;
    order.statsFollowMatchCount = true;
    order.archiveDuringRun = false;
    order.minContestLength = 79;
    order.frequencyFromCountedLines = true;
    order.rowLabels = {"Ordinamento Picchetto"};
    order.statisticsCaptions = {"Statistiche sulle colonne in archivio"};
    order.minHeight = 10305;
    order.minWidth = 9810;
    order.statsWidth = 14580;
    order.cells = OrderCells;
    order.archiveValue = OrderArchiveValue;
    k.push_back(order);

    ValueGridKind distance;
    distance.id = ValueGridId::DistanzaPicchetto;
    distance.window = "DistanzaPicchetto";
    distance.caption = "Distanza sul Picchetto:";
    distance.form = ConditionForm::DistanzaPicchetto;
    distance.conditions = 1;
    distance.firstCondition = 148;
    distance.firstValue = 1;
    distance.lastValue = 500;
    distance.gridRows = 26;
    distance.gridCols = 21;
    distance.firstCellValue = 1;
    distance.headerColours = {12632319, 12640511};
    distance.reachableRange = false;
    distance.fillButtons = false;
    distance.statsFirst = 1;
    distance.statsLast = 500;
    distance.archiveDuringRun = false;
    distance.minContestLength = 86;
    // Frequencies, and the delay of a value that never came out, are then based on the archive's
    // contest count instead of the number of lines that gave a value.
    distance.frequencyFromCountedLines = false;
    distance.rowLabels = {"Distanza sul Picchetto"};
    distance.statisticsCaptions = {"Statistiche sulle colonne in archivio"};
    distance.minHeight = 9300;
    distance.minWidth = 12630;
    distance.statsWidth = 12630;
    distance.cells = DistanceCells;
    distance.archiveValue = DistanceArchiveValue;
    k.push_back(distance);

    ValueGridKind delays;
    delays.id = ValueGridId::CondizRitardi;
    delays.window = "CondizRitardi";
    delays.caption = "Ritardi:";
    delays.form = ConditionForm::CondizRitardi;
    delays.conditions = CondizRitardi::kMeasures;
    delays.firstCondition = CondizRitardi::kFirstSlot;
    delays.firstValue = 0;
    delays.lastValue = CondizRitardi::kShownValues - 1;
    delays.gridRows = 8;
    delays.gridCols = 21;
    delays.firstCellValue = 0;
    delays.headerColours = {12632319, 12640511};
    delays.stopButton = true;
    delays.statsFirst = 0;
    delays.statsLast = CondizRitardi::kShownValues - 1;
    delays.statsFollowMatchCount = true;
    delays.rowLabels = {"Ritardo Totale", "Ritardo Segno 1", "Ritardo Segno x", "Ritardo Segno 2"};
    delays.statisticsCaptions = {"Statistiche sulle colonne in archivio", "Statistiche sulle colonne in archivio",
                                 "Statistiche sulle colonne in archivio", "Statistiche sulle colonne in archivio"};
    delays.minHeight = 7900;
    delays.minWidth = 7750;
    delays.statsWidth = 12700;
    delays.cells = DelayCells;
    // This kind sets archiveRows and no archiveValue. Its statistics come from running the delay
    // measure over the archive, so it does not fit ComputeValueGridArchive, which calls
    // archiveValue for its lines.
    delays.archiveRows = DelayArchiveRows;
    delays.kindGridName = "MSFlexGrid4";
    delays.topDelays = true;
    delays.sumHint = true;
    delays.helpTopic = 2108;
    k.push_back(delays);
    return k;
}();

}  // namespace

const std::vector<ValueGridKind>& ValueGridKinds() { return kKinds; }

// Returns a pointer into the constant table, or null for a window that is not a value grid, so the
// result must be tested before use.
const ValueGridKind* ValueGridKindFor(std::string_view window) {
    for (const auto& k : kKinds)
        if (window == k.window) return &k;
    return nullptr;
}

// ---------------------------------------------------------------- session

ValueGridSession::ValueGridSession(Program& program, const ValueGridKind& kind) : program_(program), kind_(kind) {
    // The snapshot is complete before the second loop switches empty conditions on. restore()
    // therefore brings back the flags as they were before the editor opened, not the ones set
    // here.
    auto& s = program_.system;
    for (int c = 0; c < kind_.conditions; ++c) {
        const auto cells = kind_.cells(s, c);
        savedCells_.emplace_back(cells.begin(), cells.end());
        savedLevels_.push_back(s.ConditionLevels[static_cast<std::size_t>(conditionId(c))]);
        savedActive_.push_back(s.ConditionActive[static_cast<std::size_t>(conditionId(c))]);
    }
    // Values entered later take part at once; an empty condition takes no part whatever its box.
    for (int c = kind_.conditions - 1; c >= 0; --c)
        if (!active(c) && !anySet(c)) setActive(c, true);
}

int ValueGridSession::state(int condition, int value) const {
    const auto cells = kind_.cells(program_.system, condition);
    // A value outside the cells reads as rejected instead of failing, so scans may run past a
    // shorter table.
    return value >= 0 && static_cast<std::size_t>(value) < cells.size() ? cells[static_cast<std::size_t>(value)] : 0;
}

void ValueGridSession::setState(int condition, int value, int state) {
    const auto cells = kind_.cells(program_.system, condition);
    // A value without a cell is dropped and does not mark the session as changed. An accepted
    // write does mark it, even when the cell already held that state.
    if (value < 0 || static_cast<std::size_t>(value) >= cells.size()) return;
    cells[static_cast<std::size_t>(value)] = static_cast<uint8_t>(state);
    changed = true;
}

int ValueGridSession::level(int condition) const { return program_.system.ConditionLevels[static_cast<std::size_t>(conditionId(condition))]; }
void ValueGridSession::setLevel(int condition, int level) {
    // Levels are held to 0..40 before the narrowing to a byte. Level 0 means that none has been
    // chosen, which firstMissingLevel() looks for.
    program_.system.ConditionLevels[static_cast<std::size_t>(conditionId(condition))] = static_cast<uint8_t>(std::clamp(level, 0, 40));
    changed = true;
}
// Only a stored 1 counts as active; another nonzero value reads as off.
bool ValueGridSession::active(int condition) const { return program_.system.ConditionActive[static_cast<std::size_t>(conditionId(condition))] == 1; }
void ValueGridSession::setActive(int condition, bool on) {
    // Leaves `changed` alone, unlike setLevel(). The constructor and keep() also call this, and
    // keep() finds a real difference by comparing with the saved flag.
    program_.system.ConditionActive[static_cast<std::size_t>(conditionId(condition))] = on ? 1 : 0;
}

bool ValueGridSession::anySet(int condition) const {
    // Looks at the values the editor shows, not at the whole span: for the sums, a cell set at 900
    // does not make the condition count as filled.
    for (int v = kind_.firstValue; v <= kind_.lastValue; ++v)
        if (state(condition, v) != 0) return true;
    return false;
}
bool ValueGridSession::anyRecovery(int condition) const {
    for (int v = kind_.firstValue; v <= kind_.lastValue; ++v)
        if (state(condition, v) == 2) return true;
    return false;
}

void ValueGridSession::setRange(int lowest, int highest) {
    // The bounds are stored as given. If lowest is above highest, the range test for row clearing
    // in applyToValues() matches no value.
    lowest_ = lowest;
    highest_ = highest;
}

void ValueGridSession::applyToValues(int condition, std::span<const int> values, bool set, bool rowClear) {
    for (int v : values) {
        // Setting, and clearing that is not of a row, follow inScope(). Clearing a row uses a
        // plain range test: with limits 40 and 60 and a scope other than All, clearing a row of
        // 30..50 empties 40..50 and leaves the rest.
        const bool in = set || !rowClear ? inScope(v) : scope == FillScope::All || (v >= lowest_ && v <= highest_);
        if (in) setState(condition, v, set ? newState() : 0);
    }
    // Set even when no value was in scope, so `changed` means that an action was taken, while
    // keep() tells whether the data really differs.
    changed = true;
}

void ValueGridSession::fill(int condition, FillButton button) {
    for (int v = kind_.firstValue; v <= kind_.lastValue; ++v) {
        if (!inScope(v)) continue;
        // Even, Odd and Rest leave the cells they do not pick as they are. Even includes 0 where
        // the grid starts there, and Rest fills only rejected cells, so accepted and recovery
        // cells keep their state.
        switch (button) {
            case FillButton::All: setState(condition, v, newState()); break;
            case FillButton::Clear: setState(condition, v, 0); break;
            case FillButton::Even: if (v % 2 == 0) setState(condition, v, newState()); break;
            case FillButton::Odd: if (v % 2 == 1) setState(condition, v, newState()); break;
            case FillButton::Rest: if (state(condition, v) == 0) setState(condition, v, newState()); break;
        }
    }
    changed = true;
}

void ValueGridSession::clear(int condition) {
    const auto cells = kind_.cells(program_.system, condition);
    // Empties the whole span whatever the scope or range, including cells past the last shown
    // value, and then drops the level.
    std::fill(cells.begin(), cells.end(), uint8_t{0});
    setLevel(condition, 0);
    changed = true;
}

// The search starts after the given condition, so -1 covers them all and passing the last result
// continues from there. A condition is reported when it has recovery cells but level 0.
std::optional<int> ValueGridSession::firstMissingLevel(int after) const {
    for (int c = after + 1; c < kind_.conditions; ++c)
        if (level(c) == 0 && anyRecovery(c)) return c;
    return std::nullopt;
}

// Tidies the conditions before comparing them: one without values becomes inactive, and one
// without recovery cells loses its level. It therefore changes the system as well as returning
// whether the result differs from the snapshot.
bool ValueGridSession::keep() {
    bool differs = false;
    for (int c = 0; c < kind_.conditions; ++c) {
        const bool any = anySet(c);
        if (!any) setActive(c, false);
        // Written directly because setLevel() would mark the session as changed for what is only
        // tidying.
        if (!anyRecovery(c)) program_.system.ConditionLevels[static_cast<std::size_t>(conditionId(c))] = 0;
        const auto cells = kind_.cells(program_.system, c);
        const auto& saved = savedCells_[static_cast<std::size_t>(c)];
        // The three-iterator form needs the snapshot to be at least as long as the cells, which
        // holds because both come from the same kind.cells span.
        differs = differs || !std::equal(cells.begin(), cells.end(), saved.begin());
        differs = differs || level(c) != savedLevels_[static_cast<std::size_t>(c)];
        // The flag of an empty condition is left out: the constructor may have switched it on and
        // keep() has just switched it off, so opening and closing an untouched editor would
        // otherwise look like an edit.
        differs = differs || (any && (active(c) ? 1 : 0) != (savedActive_[static_cast<std::size_t>(c)] == 1 ? 1 : 0));
    }
    return differs;
}

// Puts back the raw saved bytes, without the limits of setLevel(). It does not reset `changed`.
void ValueGridSession::restore() {
    auto& s = program_.system;
    for (int c = 0; c < kind_.conditions; ++c) {
        const auto cells = kind_.cells(s, c);
        std::copy(savedCells_[static_cast<std::size_t>(c)].begin(), savedCells_[static_cast<std::size_t>(c)].end(), cells.begin());
        s.ConditionLevels[static_cast<std::size_t>(conditionId(c))] = savedLevels_[static_cast<std::size_t>(c)];
        s.ConditionActive[static_cast<std::size_t>(conditionId(c))] = savedActive_[static_cast<std::size_t>(c)];
    }
}

// ---------------------------------------------------------------- measures

namespace {
MovimDeiForm::MatchPercentages PercentagesOf(const Picchetto& p, int m) {
    // Matches count from 1 here, while PicchettoValues starts at 0.
    const auto& v = p.PicchettoValues[static_cast<std::size_t>(m - 1)];
    return {text::RoundHalfEven(v[0]), text::RoundHalfEven(v[1]), text::RoundHalfEven(v[2])};
}
// Every code other than 1 and 2 is taken as the third sign, so callers must pass valid codes.
int SignIndexOfBits(uint8_t bits) { return bits == 1 ? 0 : bits == 2 ? 1 : 2; }
}  // namespace

SignOrderTable ReadSignOrder(const std::filesystem::path& rankFile, const Picchetto& picchetto, int matchCount, bool* fromFile,
                             std::string* problem) {
    // Each row holds the sign codes 1, 2 or 4 of one match, in the order base, variant, surprise.
    // Row 0 is unused, and rows that are neither read nor computed stay 0.
    SignOrderTable order{};
    const int n = std::clamp(matchCount, 0, paths::kMaxMatchCount);
    int read = 0;
    if (const auto bytes = files::ReadText(rankFile, files::ReadBounds::RankFile, problem)) {
        text::Reader r(*bytes);
        std::array<uint8_t, 3> codes{};
        // Reads all 13 matches even when fewer are played, since a complete file is what fromFile
        // reports.
        for (int m = 1; m <= 13; ++m) {
            bool ok = true;
            // Numbers are taken as the run takes them; a damaged one ends the file's order as a
            // value that is no sign does.
            for (auto& c : codes) {
                long long v = 0;
                if (ReadRankNumber(r, 255, v) != RankNumberRead::Read || (v != 1 && v != 2 && v != 4)) {
                    ok = false;
                    break;
                }
                c = static_cast<uint8_t>(v);
            }
            if (!ok) break;
            // A match is stored only once its three codes are good, so a file damaged halfway
            // through match 5 leaves matches 1 to 4 from the file and the rest to the picchetto.
            order[static_cast<std::size_t>(m)] = codes;
            read = m;
        }
    }
    if (fromFile) *fromFile = read >= 13;
    // The file orders matches 1 to 13 only: the others (and all of them without the file) are
    // ordered from the picchetto by the file's own rule.
    for (int m = read + 1; m <= n; ++m) {
        // With 14 matches and a complete file, only match 14 is ordered here.
        const auto codes = MovimDeiForm::SignOrder(PercentagesOf(picchetto, m));
        for (int j = 0; j < 3; ++j) order[static_cast<std::size_t>(m)][static_cast<std::size_t>(j)] = static_cast<uint8_t>(codes[static_cast<std::size_t>(j)]);
    }
    return order;
}

SignOrderTable ReadSignOrder(const Program& program, std::string* problem) {
    // The file is looked up in the data folder for the current match count. With null for
    // fromFile, the caller is not told whether the order came from the file.
    return ReadSignOrder(program.PathOf(paths::DataFolderName(program.system.MatchCount) + "/ter.ter"), program.picchetto,
                         program.system.MatchCount, nullptr, problem);
}

// Adds up, over the matches, the percentage of the base sign, of the variant and of the surprise.
// These are the sums of three columns that play the same role at every match, which SumRange()
// uses as limits.
PicchettoSums ExtremeSums(const SignOrderTable& order, const Picchetto& picchetto, int matchCount) {
    double b = 0, v = 0, s = 0;
    for (int m = 1; m <= std::clamp(matchCount, 0, paths::kMaxMatchCount); ++m) {
        const auto& codes = order[static_cast<std::size_t>(m)];
        const auto& p = picchetto.PicchettoValues[static_cast<std::size_t>(m - 1)];
        static constexpr uint8_t kCode[3] = {1, 2, 4};
        for (int k = 0; k < 3; ++k) {
            const double pct = p[static_cast<std::size_t>(k)];
            // A match with 50, 30, 20 and order 1, 4, 2 adds 50 to the base, 20 to the variant and
            // 30 to the surprise. An order row of zeros matches no code and adds nothing.
            if (kCode[k] == codes[0]) b += pct;
            else if (kCode[k] == codes[1]) v += pct;
            else if (kCode[k] == codes[2]) s += pct;
        }
    }
    // Rounding once at the end keeps fractions of a percent from piling up over the matches.
    return {static_cast<int32_t>(text::RoundHalfEven(b)), static_cast<int32_t>(text::RoundHalfEven(v)),
            static_cast<int32_t>(text::RoundHalfEven(s))};
}

std::pair<int, int> SumRange(const PicchettoSums& e, int kind) {
    switch (kind) {
        case 1: return {0, e.Base};
        case 2: return {0, e.Variant};
        case 3: return {0, e.Surprise};
        // The total is lowest when every match plays its surprise and highest when every match
        // plays its base. The three partial sums start at 0 because a column may never play that
        // role.
        case 4: return {e.Surprise, e.Base};
        default: return {0, 779};
    }
}

PicchettoSums ColumnSums(std::span<const uint8_t> signs, const SignOrderTable& order, const Picchetto& picchetto, int matchCount) {
    double sums[3] = {0, 0, 0};
    const int n = std::min<int>(std::clamp(matchCount, 0, paths::kMaxMatchCount), static_cast<int>(signs.size()));
    for (int m = 1; m <= n; ++m) {
        // A sign that is neither 1 nor 2 counts as 4. PicchettoRankSum() differs here, leaving out
        // codes it does not know.
        const uint8_t bits = signs[static_cast<std::size_t>(m - 1)] == 1 ? 1 : signs[static_cast<std::size_t>(m - 1)] == 2 ? 2 : 4;
        const double pct = picchetto.PicchettoValues[static_cast<std::size_t>(m - 1)][static_cast<std::size_t>(SignIndexOfBits(bits))];
        const auto& codes = order[static_cast<std::size_t>(m)];
        // Each match adds the percentage of its played sign to one role: with order 1, 4, 2 and
        // sign 4, it goes to the variant. A code that matches neither of the first two goes to the
        // surprise.
        sums[bits == codes[0] ? 0 : bits == codes[1] ? 1 : 2] += pct;
    }
    return {static_cast<int32_t>(text::RoundHalfEven(sums[0])), static_cast<int32_t>(text::RoundHalfEven(sums[1])),
            static_cast<int32_t>(text::RoundHalfEven(sums[2]))};
}

int32_t PicchettoRankSum(std::span<const uint8_t> signs, const PicchettoRankTable& ranks, int matchCount) {
    int32_t sum = 0;
    const int n = std::min<int>(std::clamp(matchCount, 0, paths::kMaxMatchCount), static_cast<int>(signs.size()));
    for (int m = 1; m <= n; ++m) {
        const uint8_t bits = signs[static_cast<std::size_t>(m - 1)];
        const int s = bits == 1 ? 1 : bits == 2 ? 2 : bits == 4 ? 3 : 0;
        // The rank table is flat and starts at index 1, with three entries a match: sign X of
        // match 2 is at 3 * 1 + 2 = 5.
        if (s > 0) sum += ranks[static_cast<std::size_t>(3 * (m - 1) + s)];
    }
    return sum;
}

std::pair<int, int> RankSumRange(const PicchettoRankTable& ranks, std::span<const ForecastCode> forecast, int matchCount) {
    const int n = std::min<int>(std::clamp(matchCount, 0, paths::kMaxMatchCount), static_cast<int>(forecast.size()));
    int low = 0, high = 0;
    for (int m = 1; m <= n; ++m) {
        std::array<int, 3> r{};
        for (int s = 1; s <= 3; ++s) r[static_cast<std::size_t>(s - 1)] = ranks[static_cast<std::size_t>(3 * (m - 1) + s)];
        bool plays[3] = {true, true, true};
        // Rules out the signs the forecast does not allow, so the range covers only columns that
        // can be played.
        switch (forecast[static_cast<std::size_t>(m - 1)]) {
            case ForecastCode::One: plays[1] = plays[2] = false; break;
            case ForecastCode::Draw: plays[0] = plays[2] = false; break;
            case ForecastCode::Two: plays[0] = plays[1] = false; break;
            case ForecastCode::OneDraw: plays[2] = false; break;
            case ForecastCode::OneTwo: plays[1] = false; break;
            case ForecastCode::DrawTwo: plays[0] = false; break;
            case ForecastCode::Triple: break;
        }
        int best = 0, least = 0;
        for (int s = 0; s < 3; ++s) {
            // A rank of 0 or less means the table has no rank for that sign. That also lets 0
            // stand for "nothing found yet" in best and least.
            if (!plays[s] || r[static_cast<std::size_t>(s)] <= 0) continue;
            if (best == 0 || r[static_cast<std::size_t>(s)] > best) best = r[static_cast<std::size_t>(s)];
            if (least == 0 || r[static_cast<std::size_t>(s)] < least) least = r[static_cast<std::size_t>(s)];
        }
        // Ranks of a match always differ; a table without them cannot give a range.
        if (best == 0) return {1, 500};
        // With ranks 3, 17 and 30 and a forecast of 1X, this match adds 17 to the upper limit and
        // 3 to the lower one.
        high += best;
        low += least;
    }
    // Without matches the full span of the order grid is returned, the same answer as for missing
    // ranks.
    if (n == 0) return {1, 500};
    return {low, high};
}

int32_t MeasurePicchettoDistance(std::span<const uint8_t> signIndex, const PicchettoDeviationTable& table, int matchCount) {
    long long sum = 0;
    const int n = std::min<int>(std::clamp(matchCount, 0, paths::kMaxMatchCount), static_cast<int>(signIndex.size()));
    for (int m = 1; m <= n; ++m) {
        const int k = signIndex[static_cast<std::size_t>(m - 1)];
        // Signs are indexes 1 to 3 here, not bit codes, and the table is indexed by sign first and
        // match second. An index of 0 marks an unknown sign and adds nothing.
        if (k >= 1 && k <= 3) sum += table.PicchettoDeviations[static_cast<std::size_t>(k)][static_cast<std::size_t>(m)];
    }
    return Multiuso::PicchettoDistanceBand(sum, table.PicchettoDeviationTotal);
}

// ---------------------------------------------------------------- statistics

namespace {
// "###0.00": two decimals, no thousands separator, the decimal comma of the display.
std::string Frequency(double value) {
    // Working in whole hundredths keeps both parts consistent: 3.049 becomes 305, then 3 and 5,
    // and the added zero gives "3,05" instead of "3,5".
    const long long cents = text::RoundHalfEven(value * 100.0);
    const long long whole = cents / 100, part = cents % 100;
    return std::to_string(whole) + "," + (part < 10 ? "0" : "") + std::to_string(part);
}
}  // namespace

std::optional<std::vector<ValueStatRow>> ComputeValueGridArchive(std::span<const std::string> lines, const ValueGridKind& kind,
                                                                 int condition, int32_t archiveContestCount) {
    std::vector<int32_t> values;
    values.reserve(lines.size());
    for (const auto& line : lines) {
        if (static_cast<int>(line.size()) < kind.minContestLength) continue;
        const int32_t v = kind.archiveValue(line, condition);
        if (v == kNotContest) continue;
        // One unreadable value refuses the whole archive, because a dropped contest would shift
        // the delays of all the others. Lines that are not contests are simply skipped.
        if (v == kBadValue) return std::nullopt;
        values.push_back(v);
    }
    const auto n = static_cast<int32_t>(values.size());
    const int first = kind.statsFirst, last = kind.statsLast;
    const std::size_t rows = static_cast<std::size_t>(last - first + 1);
    // lastIndex starts at -1 so that the gap before a value's first outing counts too: a first
    // outing at index 4 gives 4 - (-1) - 1 = 4.
    std::vector<int32_t> outings(rows, 0), lastIndex(rows, -1), longest(rows, 0), delay(rows, 0);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t v = values[static_cast<std::size_t>(i)];
        // Such a contest keeps its place in the sequence, so it still lengthens the delays of the
        // values that have a row.
        if (v < first || v > last) continue;  // counted, no row
        const auto r = static_cast<std::size_t>(v - first);
        ++outings[r];
        delay[r] = n - i - 1;
        // For a value out at indexes 0 and 2 of five contests, the delay ends as 5 - 2 - 1 = 2 and
        // the longest as 2 - 0 - 1 = 1. The run still open at the end counts in the delay, not in
        // the longest.
        longest[r] = std::max(longest[r], i - lastIndex[r] - 1);
        lastIndex[r] = i;
    }
    const int32_t counted = kind.frequencyFromCountedLines ? n : archiveContestCount;
    std::vector<ValueStatRow> out(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        ValueStatRow& row = out[r];
        row.Outings = outings[r];
        row.LongestDelay = longest[r];
        if (row.Outings == 0) {
            // A value that never came out is late by all the counted contests, while its longest
            // delay stays 0. Leaving the loop here also avoids dividing by zero outings.
            row.Delay = counted;
            row.Frequency = Frequency(0);
            row.Cycle = FormatRatio(0).substr(0, 4);
            continue;
        }
        row.Delay = delay[r];
        row.Frequency = Frequency(static_cast<double>(counted) / row.Outings);
        // Uses the archive's contest count for every kind, whatever the frequency is based on.
        // With 100 contests and 20 outings the mean cycle is 5, so a delay of 8 gives 1.6.
        const double meanCycle = static_cast<double>(archiveContestCount) / row.Outings;
        const double cycle = meanCycle > 0 ? row.Delay / meanCycle : 0.0;
        row.Cycle = FormatRatio(cycle);
        if (row.Cycle.size() > 4) row.Cycle.resize(4);
        // The colour comes from the full ratio, not from the text cut to four characters.
        row.Colour = CycleColourOf(cycle);
    }
    return out;
}

int32_t SystemColumnValue(const Program& program, const ValueGridKind& kind, int condition, std::span<const uint8_t> signs,
                          const SignOrderTable& order) {
    const int n = program.system.MatchCount;
    switch (kind.id) {
        // Conditions count from 0 here, but the sums and the delay measures number theirs from 1.
        // `order` matters to this kind alone, so the others may pass an empty table.
        case ValueGridId::CondizPicchetto: return ColumnSums(signs, order, program.picchetto, n).Of(condition + 1);
        case ValueGridId::CondizPiccDue: return PicchettoRankSum(signs, program.tables.PicchettoRanks, n);
        case ValueGridId::DistanzaPicchetto: {
            std::array<uint8_t, paths::kMaxMatchCount> index{};
            for (std::size_t m = 0; m < signs.size() && m < index.size(); ++m)
                index[m] = signs[m] == 1 ? 1 : signs[m] == 2 ? 2 : signs[m] == 4 ? 3 : 0;
            return MeasurePicchettoDistance(index, program.engine.PicchettoDeviation, n);
        }
        case ValueGridId::CondizRitardi: {
            std::array<int32_t, paths::kMaxMatchCount + 1> singles{};
            // The delay measure takes its signs from index 1, so each one moves up a place.
            for (std::size_t m = 0; m < signs.size() && m < paths::kMaxMatchCount; ++m) singles[m + 1] = signs[m];
            return CondizRitardi::MeasureDelays(singles, program.tables.SignDelays, condition + 1, n);
        }
    }
    // Reached only for an id outside the four kinds; the counting below treats a negative value as
    // one with no room.
    return -1;
}

std::vector<int32_t> CountSystemColumnValues(const Program& program, const ValueGridKind& kind, int condition) {
    // The extra entry lets a value serve as its own index, up to the larger of the grid's and the
    // statistics' last value.
    std::vector<int32_t> counts(static_cast<std::size_t>(std::max(kind.lastValue, kind.statsLast)) + 1, 0);
    const auto& s = program.system;
    // Reads a file, so it is done once before the loop and only for the kind that uses the order.
    const auto order = kind.id == ValueGridId::CondizPicchetto ? ReadSignOrder(program) : SignOrderTable{};
    const int n = std::clamp(s.MatchCount, 1, paths::kMaxMatchCount);
    // Columns stored with fewer rows than there are matches cannot be read up to row n. A last
    // column of 0 then stops the loop before it starts, and the counts stay 0.
    const std::size_t lastColumn = s.SystemColumns.Rows() >= n ? s.SystemColumns.LastColumn() : 0;
    std::array<uint8_t, paths::kMaxMatchCount> signs{};
    for (int32_t j = 1; j <= s.SystemColumnCount && static_cast<std::size_t>(j) <= lastColumn; ++j) {
        for (int m = 1; m <= n; ++m) signs[static_cast<std::size_t>(m - 1)] = s.SystemColumns.at(m, static_cast<std::size_t>(j));
        const int32_t v = SystemColumnValue(program, kind, condition, std::span<const uint8_t>(signs.data(), static_cast<std::size_t>(n)), order);
        // A value with no room ends the count there; a delay sum past the table is only left out,
        // since 14-match sums pass it easily and the columns after it still belong in the figures.
        if (v < 0 || static_cast<std::size_t>(v) >= counts.size()) {
            if (kind.id == ValueGridId::CondizRitardi) continue;
            break;
        }
        ++counts[static_cast<std::size_t>(v)];
    }
    return counts;
}

// Walks the columns as CountSystemColumnValues() does, but needs no table, so values too large for
// the grid are counted here as well. A value equal to the limit is not above it.
int32_t CountSystemColumnsAbove(const Program& program, const ValueGridKind& kind, int condition, int32_t limit) {
    const auto& s = program.system;
    const auto order = kind.id == ValueGridId::CondizPicchetto ? ReadSignOrder(program) : SignOrderTable{};
    const int n = std::clamp(s.MatchCount, 1, paths::kMaxMatchCount);
    const std::size_t lastColumn = s.SystemColumns.Rows() >= n ? s.SystemColumns.LastColumn() : 0;
    std::array<uint8_t, paths::kMaxMatchCount> signs{};
    int32_t above = 0;
    for (int32_t j = 1; j <= s.SystemColumnCount && static_cast<std::size_t>(j) <= lastColumn; ++j) {
        for (int m = 1; m <= n; ++m) signs[static_cast<std::size_t>(m - 1)] = s.SystemColumns.at(m, static_cast<std::size_t>(j));
        if (SystemColumnValue(program, kind, condition, std::span<const uint8_t>(signs.data(), static_cast<std::size_t>(n)), order) > limit)
            ++above;
    }
    return above;
}

namespace {
[[nodiscard]] std::optional<std::vector<ValueStatRow>> DelayArchiveRows(const Program& program, int condition) {
    // The measure runs on its own register set, built from the current system and tables for this
    // call.
    auto registers = ColumnContextFor(program.system, program.tables);
    WideFigureOptions options;
    options.ValueCount = CondizRitardi::kShownValues;
    options.PlainFrequency = true;
    const auto figures = ComputeArchiveFigures(program, program.tables.ArchiveContestCount, registers,
                                               CondizRitardi::RunningArchiveMeasure(condition + 1), options);
    if (!figures) return std::nullopt;
    std::vector<ValueStatRow> rows;
    rows.reserve(figures->Values.size());
    // The fields are filled by position, so their order must follow the declaration of
    // ValueStatRow.
    for (const auto& f : figures->Values) rows.push_back({f.Outings, f.Frequency, f.Delay, f.LongestDelay, f.Cycle, f.Colour});
    return rows;
}
}  // namespace

std::string PrintDateText(int year, int month, int day) {
    static const char* const kDays[7] = {"domenica", "lunedì", "martedì", "mercoledì", "giovedì", "venerdì", "sabato"};
    static const char* const kMonths[12] = {"gennaio", "febbraio", "marzo",     "aprile",  "maggio",   "giugno",
                                            "luglio",  "agosto",   "settembre", "ottobre", "novembre", "dicembre"};
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    // Tested before the name tables are used, because month 0 would index in front of kMonths. An
    // impossible day such as 30 February gives an empty text.
    if (!date.ok()) return {};
    const std::chrono::weekday weekday{std::chrono::sys_days{date}};
    // c_encoding() counts from Sunday as 0, which is why kDays starts with domenica.
    return std::string(kDays[weekday.c_encoding()]) + " " + std::to_string(day) + " " + kMonths[month - 1] + "  " + std::to_string(year);
}

// ---------------------------------------------------------------- debug column

void LoadDebugColumn(const std::filesystem::path& programFolder, int matchCount, DebugColumn& column, std::string* problem) {
    const auto bytes = files::ReadText(paths::Resolve(programFolder, kDebugColumnFile), files::ReadBounds::SmallState, problem);
    // Without a file the caller's column stays as it was. A file that ends early replaces only the
    // signs read before that point.
    if (!bytes) return;
    text::Reader r(*bytes);
    for (int m = 1; m <= std::clamp(matchCount, 0, paths::kMaxMatchCount); ++m) {
        const auto v = r.Int();
        if (!v) return;
        // Numbers outside 0..3 are pulled to the nearest limit, so 7 loads as 3.
        column[static_cast<std::size_t>(m)] = static_cast<uint8_t>(std::clamp<long long>(*v, 0, 3));
    }
}

bool SaveDebugColumn(const std::filesystem::path& programFolder, const DebugColumn& column) {
    text::LineWriter line;
    // Writes every place up to the largest match count, so signs past the current number of
    // matches are kept in the file too.
    for (int m = 1; m <= paths::kMaxMatchCount; ++m) line.Num(column[static_cast<std::size_t>(m)]);
    const auto file = paths::Resolve(programFolder, kDebugColumnFile);
    return files::WriteAtomicMakingFolder(file, line.str());
}

// Steps 0, 1, 2, 3 and then back to 1, so going forward never returns to the empty sign 0.
uint8_t NextDebugSign(uint8_t sign) { return sign >= 3 ? 1 : static_cast<uint8_t>(sign + 1); }
// Steps 3, 2, 1, 0 and then 3 again, so the empty sign is reached by going backward.
uint8_t PreviousDebugSign(uint8_t sign) { return sign == 0 ? 3 : static_cast<uint8_t>(sign - 1); }

std::string DebugBandText(int32_t distance) { return "Fascia Per%  " + text::Str(static_cast<long long>(distance)); }

}  // namespace core::conditions
