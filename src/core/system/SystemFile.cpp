/*
 * Writes a system as the text of its file and reads it back. The format has no tags: a value is
 * known by its position alone, so Write and Read must walk the same blocks in the same order and
 * with the same counts. The header comes first because its counts set the length of later blocks.
 * Items carries the reading position and remembers the end of the text, after which fields keep
 * what the caller put in them. The And/Or filters have their own pair of functions inside the
 * sequence, and ReadSummary stops after the description.
 */
#include "core/system/SystemFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/system/CurrentSystem.h"

namespace core {
namespace {

using text::FileWriter;
using text::LineWriter;

// Currency values keep four decimals.
double RoundCurrency(double v) { return std::nearbyint(v * 10000.0) / 10000.0; }

// Writes values[from] to values[to], both ends included, as one line.
template <class Range>
void LineOf(FileWriter& out, const Range& values, std::size_t from, std::size_t to) {
    LineWriter line;
    for (std::size_t i = from; i <= to; ++i) line.Num(values[i]);
    out.Line(line);
}

// The items of a file in order, each read into a variable of its documented width. The end of the
// text leaves every later variable as it was; a value that does not fit its variable is skipped.
class Items {
public:
    // Holds a reference, so the reader must outlive it. The position lives in the reader: a second
    // Items on the same reader carries on where the first stopped, but starts with its own ended_
    // flag.
    explicit Items(text::Reader& reader) : reader_(reader) {}
    // True once a read has come back with nothing; AtEnd also answers true when the text is used
    // up but no read has failed yet.
    bool ended() const { return ended_; }
    bool AtEnd() const { return ended_ || reader_.AtEnd(); }

    // Gives the next item as a whole number, or nothing from the first failed read on. Callers
    // that must check a value before storing it use this instead of Get.
    std::optional<long long> Next() {
        if (ended_) return std::nullopt;
        auto v = reader_.Real();
        if (!v) { ended_ = true; return std::nullopt; }
        return text::RoundHalfEven(*v);
    }
    // Floating targets are rounded to four decimals, so 1.23456 is stored as 1.2346; the others go
    // through WholeNumber. An item that does not fit is still consumed, which keeps the following
    // items in their places.
    template <class T> void Get(T& target) {
        if constexpr (std::is_floating_point_v<T>) {
            if (ended_) return;
            auto v = reader_.Real();
            if (!v) { ended_ = true; return; }
            // A value that T does not hold keeps the reset value, as a whole number that does not fit does.
            const double rounded = RoundCurrency(*v);
            // The finite test drops NaN and infinities, and the size test keeps the cast below
            // within the range of T.
            if (std::isfinite(rounded) && std::fabs(rounded) <= static_cast<double>(std::numeric_limits<T>::max()))
                target = static_cast<T>(rounded);
        } else {
            if (ended_) return;
            auto v = reader_.Real();
            if (!v) { ended_ = true; return; }
            if (const auto whole = text::WholeNumber<T>(*v)) target = *whole;
        }
    }
    // Unlike the template, this overload turns an out-of-range code into 0 instead of keeping the
    // old one, and CountForecast counts 0 as a triple. At the end of the text the target is left
    // alone.
    void Get(ForecastCode& target) {
        uint8_t code = 0;
        auto v = Next();
        if (!v) return;
        if (*v >= 0 && *v <= 6) code = static_cast<uint8_t>(*v);
        target = static_cast<ForecastCode>(code);
    }
    void Skip() { Next(); }
    std::optional<std::string> Line() {
        if (ended_) return std::nullopt;
        auto line = reader_.Line();
        if (!line) ended_ = true;
        return line;
    }

private:
    text::Reader& reader_;
    bool ended_ = false;
};

std::string Trim(std::string s) {
    const auto first = s.find_first_not_of(" \t");
    // Without this return, a text of blanks alone would pass npos to substr as its start, which
    // throws.
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// The coverage as the file keeps it: its decimal text, "100" outside 1..100.
std::string CoverageText(float coverage) {
    // Written as a negated range so that NaN, which fails both comparisons, also becomes "100".
    if (!(coverage >= 1.0f && coverage <= 100.0f)) return "100";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(coverage));
    return buf;
}

// Str puts the sign blank before the number itself, which is why the literals before it end
// without a space.
std::string Refusal(std::string_view what, long long value, long long most) {
    return "Il file del sistema non è valido: " + std::string(what) + " =" + text::Str(value) + " (ammessi da 0 a" + text::Str(most) + ").";
}

}  // namespace

namespace SystemFile {

// A count outside the allowed range is replaced by the default, not moved to the nearest bound.
int32_t LoadedMatchCount(long long stored) {
    if (stored >= paths::kMinMatchCount && stored <= paths::kMaxMatchCount) return static_cast<int32_t>(stored);
    return paths::kDefaultMatchCount;
}

// The counts are first cut to what the tables hold, and those same local values go into the header
// and drive the loops, so the header cannot announce rows that do not follow. With saveColumns
// false the reduced and stored counts are written as 0 but the accepted count stays, and
// MissingColumnCount falls back on that one.
std::string Write(const CurrentSystem& s, bool saveColumns) {
    FileWriter out;
    const int32_t filterCount = std::clamp(s.FilterColumnCount, 0, limits::kMaxFilterColumns);
    const int teamCount = std::min<int>(s.TeamPointsColumnCount, limits::kMaxTeamPointsColumns);
    // Row 0 is not written, so a vector of 11 elements holds 10 formulas. The empty case is split
    // off because a size of 0 less 1 would give the clamp an upper bound below its lower one.
    const int32_t excludedCount = std::clamp<int32_t>(s.ExcludedFormulaCount, 0, s.ExcludedFormulas.empty() ? 0 : static_cast<int32_t>(s.ExcludedFormulas.size()) - 1);
    // Element 0 of the kinds holds the number of formulas and the kinds themselves start at 1.
    // MatrixRowKinds below works the same way.
    const int formulaCount = std::min<int>(s.PersonalFormulaKinds[0], limits::kMaxPersonalFormulas);
    const int matrixCount = std::min<int>(s.MatrixRowKinds[0], limits::kMaxMatrixRows);
    // The header never counts more columns than the store holds, which is all the column file gets.
    const int32_t heldColumns = s.SystemColumns.Rows() ? static_cast<int32_t>(std::min<std::size_t>(s.SystemColumns.LastColumn(), kMaxSystemColumns)) : 0;
    // A SystemColumnCount above what the store holds is lowered: 500 recorded with 300 held is
    // written as 300.
    const int32_t columnCount = std::clamp(s.SystemColumnCount, 0, heldColumns);

    // 1: the header.
    out.Line(LineWriter()
                 .Num(s.GuaranteePoints).Num(filterCount).Num(teamCount).Num(s.ExpansionMode).Num(s.ShareCount)
                 .Num(excludedCount).Num(formulaCount).Num(saveColumns ? s.ReducedColumnCount : 0)
                 .Num(saveColumns ? columnCount : 0).Num(s.OptimizedReduction).Num(s.AcceptedColumnCount)
                 .Num(s.RepresentedColumnCount).Num(s.StoredMergedRowCount).Num(s.Il9Participation)
                 .Num(s.Il9OncePerEqualColumns).Num(s.Il9ColumnCount).Num(matrixCount).Num(s.MatchCount).Num(0).Num(0));
    // 2: the forecast of matches 1..14.
    {
        // Goes out in full whatever the match count is, since Read takes a fixed number of codes
        // before it looks for the description.
        LineWriter line;
        for (auto code : s.Forecast) line.Num(static_cast<int>(code));
        out.Line(line);
    }
    // 3: the description; a line end inside it would shift every later line.
    {
        // Works on a copy, because the system is const and keeps its own line ends.
        std::string description = s.SystemDescription;
        std::replace(description.begin(), description.end(), '\r', ' ');
        std::replace(description.begin(), description.end(), '\n', ' ');
        out.Line(description);
    }
    out.Num(s.ConditionsModified);                                                              // 4
    for (int slot = 1; slot <= limits::kConditionSlots; ++slot) LineOf(out, s.ConditionTable[slot], 0, 17);  // 5-154
    // Needs a line of its own, as Read takes it back as a line of text and not as an item.
    out.Line(CoverageText(s.CoveragePercent));                                                  // 155
    // The line runs over the first index: entry j of the 15 links stands side by side. Read has to
    // nest its loops in the same way, j outside and k inside.
    for (int j = 1; j <= 300; ++j) {                                                            // 156-455
        LineWriter line;
        for (int k = 1; k <= 15; ++k) line.Num(s.LinkConditions[k][j]);
        out.Line(line);
    }
    LineOf(out, s.LinkActive, 1, 15);                                                           // 456
    LineOf(out, s.LinkErrorLimits[0], 1, 15);                                                   // 457
    LineOf(out, s.LinkErrorLimits[1], 1, 15);                                                   // 458
    LineOf(out, s.LinkOfCondition, 1, 300);                                                     // 459
    // Turned round like the link conditions: one line a slot, with the 15 frames across it.
    for (int slot = 1; slot <= 100; ++slot) {                                                   // 460-559
        LineWriter line;
        for (int f = 1; f <= 15; ++f) line.Num(s.PointFramePoints[f][slot]);
        out.Line(line);
    }
    LineOf(out, s.PointFrameActive, 1, 15);                                                     // 560
    LineOf(out, s.PointFrameLimits[0], 1, 15);                                                  // 561
    LineOf(out, s.PointFrameLimits[1], 1, 15);                                                  // 562
    LineOf(out, s.PointFrameOfCondition, 1, 100);                                               // 563
    for (int k = 1; k <= 4; ++k) LineOf(out, s.DelayConditionCells[k], 0, 140);                 // 564-567
    {                                                                                           // 568
        // The marks of the filter columns share one line, closed by four zeros that Read skips.
        // Two columns give 28 + 4 = 32 values; with no columns the zeros are still written.
        LineWriter line;
        for (int c = 1; c <= filterCount; ++c)
            for (int m = 1; m <= 14; ++m) line.Num(s.FilterColumns[c][m]);
        line.Num(0).Num(0).Num(0).Num(0);
        out.Line(line);
    }
    // Block 1: the accepted values and levels of each filter column.
    for (int c = 1; c <= filterCount; ++c) {
        // The four tables are interleaved value by value. Values 0 to 13 give 56 numbers and value
        // 14 adds two more here, while its two levels go on the next line. Read takes the 60 in a
        // row.
        LineWriter line;
        for (int v = 0; v <= 13; ++v)
            line.Num(s.FilterColumnPointsAccepted[c][v]).Num(s.FilterColumnRunsAccepted[c][v])
                .Num(s.FilterColumnValueLevels[c][0][v]).Num(s.FilterColumnValueLevels[c][1][v]);
        line.Num(s.FilterColumnPointsAccepted[c][14]).Num(s.FilterColumnRunsAccepted[c][14]);
        out.Line(line);
        out.Line(LineWriter().Num(s.FilterColumnValueLevels[c][0][14]).Num(s.FilterColumnValueLevels[c][1][14]));
    }
    // Block 2: the team-points marks run straight into the accepted values of column 1.
    if (teamCount > 0) {
        // Collects the marks of every team column before the first accepted value. With two
        // columns the first line holds 28 marks and then the 29 accepted values of column 1.
        LineWriter first;
        for (int c = 1; c <= teamCount; ++c)
            for (int m = 1; m <= 14; ++m) first.Num(s.TeamPointsMarks[c][m]);
        for (int c = 1; c <= teamCount; ++c) {
            // Column 1 carries on the line of marks; each later column starts a new one.
            LineWriter line = c == 1 ? first : LineWriter();
            for (int v = 0; v <= 28; ++v) line.Num(s.TeamPointsAccepted[c][v]);
            out.Line(line);
            out.Num(s.TeamPointsLevels[c]);
        }
    }
    for (int r = 1; r <= excludedCount; ++r) LineOf(out, s.ExcludedFormulas[r], 0, 2);         // block 3
    for (int k = 1; k <= formulaCount; ++k) {                                                   // block 4
        LineWriter line;
        // The kind leads the line, followed by its six pattern cells; the 15 levels have a line to
        // themselves.
        line.Num(s.PersonalFormulaKinds[k]);
        for (int i = 1; i <= 6; ++i) line.Num(s.PersonalFormulaPatterns[k][i]);
        out.Line(line);
        LineOf(out, s.PersonalFormulaLevels[k], 0, 14);
    }
    for (int a = 0; a <= 2; ++a)                                                                // block 5
        for (int b = 1; b <= 10; ++b) {
            // Here b picks the line and i runs along it from 2 to 10, nine values, although i is
            // the earlier index of the table.
            LineWriter line;
            for (int i = 2; i <= 10; ++i) line.Num(s.DifferentiatedRunCells[a][i][b]);
            out.Line(line);
        }
    for (int k = 1; k <= 4; ++k)                                                                // block 6
        for (int v = 0; v <= 780; ++v) out.Num(s.PicchettoSumTable[k][v]);
    LineOf(out, s.FuturoCells4, 1, 243);                                                        // block 7
    for (int i = 1; i <= 27; ++i) out.Line(LineWriter().Num(s.FuturoCells1[i]).Num(s.FuturoCells2[i]).Num(s.FuturoCells3[i]));  // 8
    out.Line(LineWriter().Num(s.FuturoChoice1).Num(s.FuturoChoice2));                          // block 9
    for (int k = 1; k <= 3; ++k) {                                                              // block 10
        // One line for each k, with the 106 values of v across it, the reverse of the table's
        // index order.
        LineWriter line;
        for (int v = 0; v <= 105; ++v) line.Num(s.Sum91Cells[v][k]);
        out.Line(line);
    }
    // Starts at 105 because cells 1 to 104 go into the closing lines at the end of the file.
    for (int v = 105; v <= 500; ++v) out.Num(s.PicchettoOrderCells[v]);                        // block 11
    // Has to stand between the order cells and the active conditions, where Read calls
    // ReadAndOrFilters.
    Avvio::WriteAndOrFilters(out, s);                                                           // block 12
    LineOf(out, s.ConditionActive, 0, 150);                                                     // block 13
    for (int slot = 0; slot <= 99; ++slot) LineOf(out, s.LinkTable[slot], 0, 14);              // block 14
    LineOf(out, s.ConditionLevels, 100, 150);                                                   // block 15
    for (int i = 1; i <= 40; ++i)                                                               // block 16
        out.Line(LineWriter().Num(s.LevelMaxima[i]).Num(s.LevelMinima[i]).Num(s.LevelSumMaxima[i]).Num(s.LevelSumMinima[i]));
    for (int a = 1; a <= 40; ++a) LineOf(out, s.LevelSumMatrix[a], 1, 40);                     // block 17
    out.Line(LineWriter().Num(s.LinkTotalErrorsMin).Num(s.LinkTotalErrorsMax).Num(s.WrongLinksMin)
                 .Num(s.WrongLinksMax).Num(s.WrongPointFramesMin).Num(s.WrongPointFramesMax));  // block 18
    // Element [0][0] of a list is its size and the pairs start at 1. The size is cut to the rows
    // really there, so a list of 4 elements gives at most 3 pairs and the loop of block 20 stays
    // inside it.
    std::array<int32_t, 6> listSizes{};
    for (int k = 1; k <= 5; ++k) {
        const auto& list = s.FuturoTreLists[k];
        const int32_t held = list.empty() ? 0 : static_cast<int32_t>(list.size()) - 1;
        listSizes[k] = list.empty() ? 0 : std::clamp(list[0][0], 0, std::min(held, limits::kMaxFuturoTreListSize));
    }
    LineOf(out, listSizes, 1, 5);                                                               // block 19
    for (int k = 1; k <= 5; ++k)                                                                // block 20
        for (int i = 1; i <= listSizes[k]; ++i) out.Line(LineWriter().Num(s.FuturoTreLists[k][i][0]).Num(s.FuturoTreLists[k][i][1]));
    for (int a = 0; a <= 5; ++a)                                                                // block 21
        for (int b = 0; b <= 5; ++b) out.Num(s.FuturoTreLimits[a][b]);
    for (int k = 1; k <= 5; ++k)                                                                // block 22
        for (int v = 1; v <= 243; ++v) out.Num(s.FuturoTreCells[k][v]);
    for (int i = 1; i <= 20; ++i) out.Line(LineWriter().Num(s.SectionMinima[i]).Num(s.SectionMaxima[i]));  // 23
    for (int a = 1; a <= 4; ++a) LineOf(out, s.SectionTable[a], 0, 5);                        // block 24
    for (int i = 1; i <= 20; ++i) out.Num(s.PositionSumValues[i]);                             // block 25
    for (int i = 1; i <= 8; ++i) out.Line(LineWriter().Num(s.PositionSumMinima[i]).Num(s.PositionSumMaxima[i]));  // 26
    for (int m = 1; m <= 14; ++m) out.Num(s.FuturoTreMatchFlags[m]);                           // block 27
    out.Num(s.FuturoTreReserved);                                                               // block 28
    for (int i = 0; i <= 14; ++i)                                                               // block 29
        out.Line(LineWriter().Num(s.EqualPointsTable1[i]).Num(s.EqualPointsTable2[i]).Num(s.EqualPointsTable3[i]).Num(s.EqualPointsTable4[i]));
    LineOf(out, s.FuturoTreOptions, 1, 10);                                                     // block 30
    out.Line(LineWriter().Num(s.TopFivePlusFiveActive).Num(s.TopFivePlusFiveTotalMin).Num(s.TopFivePlusFiveTotalMax));  // 31
    {                                                                                           // block 32
        LineWriter line;
        for (int i = 1; i <= 10; ++i) line.Num(s.TopFivePlusFiveRankMin[i]).Num(s.TopFivePlusFiveRankMax[i]);
        out.Line(line);
    }
    LineOf(out, s.TopFivePlusFiveSelected, 1, 101);                                             // block 33
    for (int f = 1; f <= 101; ++f) LineOf(out, s.TopFivePlusFiveRanks[f], 1, 10);              // block 34
    LineOf(out, s.PicchettoDistanceAccepted, 0, 500);                                           // block 35
    // Rounded to four decimals on the way out as well, the precision that Items gives a floating
    // field when it is read.
    for (int i = 1; i <= 4; ++i)                                                                // block 36
        out.Line(LineWriter().Real(RoundCurrency(s.PositionSumLow[i])).Real(RoundCurrency(s.PositionSumHigh[i])));
    for (int k = 1; k <= matrixCount; ++k) {                                                    // block 37
        LineWriter line;
        line.Num(s.MatrixRowKinds[k]);
        for (int i = 1; i <= 6; ++i) line.Num(s.SignMatrices[k][i]);
        out.Line(line);
    }
    for (int i = 0; i <= 16; ++i)                                                               // block 38
        out.Line(LineWriter().Num(s.TripletRankMin[i]).Num(s.TripletRankMax[i]).Num(s.QuadrupletRankMin[i]).Num(s.QuadrupletRankMax[i]));
    for (int a = 1; a <= 4; ++a) LineOf(out, s.PairingLimits[a], 1, 12);                       // block 39
    for (int p = 1; p <= 63; ++p) LineOf(out, s.PairingMembership[p], 1, 13);                  // block 40
    for (int k = 1; k <= 9; ++k) LineOf(out, s.PairingSumTable[k], 1, 13);                     // block 41
    for (int i = 0; i <= 20; ++i) out.Num(s.FormulaRows[i]);                                    // block 42
    // Placeholder lines of three zeros. Read skips three items for each, so their number must
    // change in both functions together.
    for (int i = 0; i < kClosingLines - kLowOrderCellLines; ++i) out.Line(" 0  0  0 ");      // block 43
    for (int i = 0; i < kLowOrderCellLines; ++i) {
        LineWriter line;
        for (int j = 1; j <= 3; ++j) {
            // Cells are laid out three a line: i = 0 covers 1, 2, 3 and i = 34 covers 103, 104,
            // 105. The last of these is written as 0, as block 11 already holds cell 105.
            const int v = 3 * i + j;
            line.Num(v <= 104 ? s.PicchettoOrderCells[static_cast<std::size_t>(v)] : 0);
        }
        out.Line(line);
    }
    return out.Bytes();
}

// Fills the system from a file's text. Mode 1 stops after the description and drops the
// conditions; from mode 10 up the file must match the system's match count. Where the text ends
// early the remaining fields keep their values, so the caller should hand in a reset system. A
// refusal for a bad header count comes before the system is touched, but later refusals leave it
// partly filled.
ReadResult Read(std::string text, CurrentSystem& s, int mode) {
    ReadResult result;
    text::Reader reader(std::move(text));
    // An empty text is reported apart from a refused one and changes nothing in the system.
    if (reader.AtEnd()) { result.empty = true; return result; }
    Items in(reader);
    auto refuse = [&](std::string message) {
        result.refused = true;
        result.message = std::move(message);
        return result;
    };

    // The header; counts that size a table are checked before anything is sized from them.
    std::array<std::optional<long long>, 20> h;
    // Items missing from a short header stay unset, so the checks and assignments below can tell
    // them from a stored 0. The 20 items match the 20 that Write puts out.
    for (auto& item : h) item = in.Next();
    // Earlier versions let a minus sign into the shares box and saved what it held: such a count
    // reads as no count, which the shares window raises to 1 when it opens.
    if (h[4] && *h[4] < 0) h[4] = 0;
    // The index is the item's place in the header, counted from 0 in the order Write uses.
    struct Bound { int index; const char* name; long long most; };
    const Bound bounds[] = {
        {1, "FilterColumnCount", limits::kMaxFilterColumns},
        {2, "TeamPointsColumnCount", limits::kMaxTeamPointsColumns},
        {4, "ShareCount", limits::kMaxShareCount},
        {5, "ExcludedFormulaCount", limits::kMaxExcludedFormulas},
        {6, "PersonalFormulaKinds(0)", limits::kMaxPersonalFormulas},
        {8, "SystemColumnCount", kMaxSystemColumns},
        {16, "MatrixRowKinds(0)", limits::kMaxMatrixRows},
    };
    // A bad count is refused and not cut down: these counts say how many items follow, so a
    // changed one would shift the reading of everything after it.
    for (const auto& b : bounds)
        if (h[b.index] && (*h[b.index] < 0 || *h[b.index] > b.most)) return refuse(Refusal(b.name, *h[b.index], b.most));
    // Assigns a header item only if it is there and fits the type of its target; otherwise the
    // target keeps its value.
    auto take = [&](int index, auto& target) {
        using T = std::remove_reference_t<decltype(target)>;
        if (h[index] && *h[index] >= std::numeric_limits<T>::min() && *h[index] <= std::numeric_limits<T>::max())
            target = static_cast<T>(*h[index]);
    };
    take(0, s.GuaranteePoints);
    take(1, s.FilterColumnCount);
    take(2, s.TeamPointsColumnCount);
    take(3, s.ExpansionMode);
    take(4, s.ShareCount);
    take(5, s.ExcludedFormulaCount);
    take(6, s.PersonalFormulaKinds[0]);
    take(7, s.ReducedColumnCount);
    take(8, s.SystemColumnCount);
    take(9, s.OptimizedReduction);
    take(10, s.AcceptedColumnCount);
    take(11, s.RepresentedColumnCount);
    take(12, s.StoredMergedRowCount);
    take(13, s.Il9Participation);
    take(14, s.Il9OncePerEqualColumns);
    take(15, s.Il9ColumnCount);
    take(16, s.MatrixRowKinds[0]);
    s.MergedRowCount = s.StoredMergedRowCount;
    // Hands back the file's own count, held between -1 and 99, even where LoadedMatchCount puts
    // the default in the system. A header without it reports 0.
    result.storedMatchCount = h[17] ? static_cast<int32_t>(std::clamp<long long>(*h[17], -1, 99)) : 0;
    // The conditions of another system go over the columns in memory: a system of another match
    // count would cut those columns (and the column file they are re-read from) to its own count.
    if (mode >= 10 && h[17] && LoadedMatchCount(*h[17]) != s.MatchCount)
        return refuse("le sue condizioni sono per " + std::to_string(LoadedMatchCount(*h[17])) + " partite, il sistema colonnare per " +
                      std::to_string(s.MatchCount) + ".");
    // A header cut before the match count leaves the count in play, as the header check does.
    if (h[17]) s.MatchCount = LoadedMatchCount(*h[17]);

    // Takes kMaxMatchCount codes whatever MatchCount says, as the codes of unused matches are in
    // the file too.
    for (int m = 0; m < paths::kMaxMatchCount; ++m) in.Get(s.Forecast[m]);
    // A text that stops after the forecast is no error: the system keeps its description and the
    // result carries no flag.
    if (in.AtEnd()) return result;
    if (auto line = in.Line()) s.SystemDescription = Trim(*line);

    // The header's counts are already in the system at this point while the tables they size will
    // not be read. They are set back to 0 so that no later step looks for those rows.
    if (mode == 1) {
        // Re-working a column system: its conditions are not taken.
        s.ShareCount = 1;
        s.ExpansionMode = s.GuaranteePoints = s.OrthogonalMode = s.RepresentedColumnCount = 0;
        s.FilterColumnCount = 0;
        s.TeamPointsColumnCount = 0;
        s.ExcludedFormulaCount = 0;
        s.PersonalFormulaKinds[0] = 0;
        s.MatrixRowKinds[0] = 0;
        s.OptimizedReduction = 0;
        s.StoredMergedRowCount = 0;
        return result;
    }
    if (in.AtEnd()) return result;

    in.Get(s.ConditionsModified);
    for (int slot = 1; slot <= limits::kConditionSlots; ++slot) {
        // Tested before each slot. If the text stops here, the slots already read are cleared as
        // well, together with the link table, so that no half-read set of conditions stays in
        // force.
        if (in.AtEnd()) {
            for (auto& row : s.ConditionTable) row.fill(0);
            for (auto& row : s.LinkTable) row.fill(0);
            return result;
        }
        for (int i = 0; i <= 17; ++i) in.Get(s.ConditionTable[slot][i]);
    }
    if (auto line = in.Line()) {
        // A percentage outside what a float holds is no percentage: the reset value stays.
        const double percent = text::Val(Trim(*line));
        if (std::isfinite(percent) && std::abs(percent) <= std::numeric_limits<float>::max()) s.CoveragePercent = static_cast<float>(percent);
    }
    // j is the outer loop because each line of the file holds entry j of the 15 links.
    for (int j = 1; j <= 300; ++j)
        for (int k = 1; k <= 15; ++k) in.Get(s.LinkConditions[k][j]);
    for (int k = 1; k <= 15; ++k) in.Get(s.LinkActive[k]);
    for (int a = 0; a <= 1; ++a)
        for (int k = 1; k <= 15; ++k) in.Get(s.LinkErrorLimits[a][k]);
    for (int e = 1; e <= 300; ++e) in.Get(s.LinkOfCondition[e]);
    for (int slot = 1; slot <= 100; ++slot)
        for (int f = 1; f <= 15; ++f) in.Get(s.PointFramePoints[f][slot]);
    for (int f = 1; f <= 15; ++f) in.Get(s.PointFrameActive[f]);
    for (int a = 0; a <= 1; ++a)
        for (int f = 1; f <= 15; ++f) in.Get(s.PointFrameLimits[a][f]);
    for (int slot = 1; slot <= 100; ++slot) in.Get(s.PointFrameOfCondition[slot]);
    for (int k = 1; k <= 4; ++k)
        for (int v = 0; v <= 140; ++v) in.Get(s.DelayConditionCells[k][v]);

    // Cleared first, because the loops below fill no more rows than the file has columns; rows
    // past that count would keep old marks.
    for (auto& row : s.FilterColumns) row.fill(0);
    for (auto& row : s.FilterColumnPointsAccepted) row.fill(0);
    for (auto& row : s.FilterColumnRunsAccepted) row.fill(0);
    const int filterCount = std::clamp(s.FilterColumnCount, 0, limits::kMaxFilterColumns);
    for (int c = 1; c <= filterCount; ++c)
        for (int m = 1; m <= 14; ++m) in.Get(s.FilterColumns[c][m]);
    // Steps over the four zeros that close the line of filter marks. Without it the accepted
    // values would be read four places off.
    for (int i = 0; i < 4; ++i) in.Skip();
    // Same interleaving as in Write: points, runs and two levels for each value. Line ends do not
    // matter here, so value 14 simply follows.
    for (int c = 1; c <= filterCount; ++c) {
        for (int v = 0; v <= 13; ++v) {
            in.Get(s.FilterColumnPointsAccepted[c][v]);
            in.Get(s.FilterColumnRunsAccepted[c][v]);
            in.Get(s.FilterColumnValueLevels[c][0][v]);
            in.Get(s.FilterColumnValueLevels[c][1][v]);
        }
        in.Get(s.FilterColumnPointsAccepted[c][14]);
        in.Get(s.FilterColumnRunsAccepted[c][14]);
        in.Get(s.FilterColumnValueLevels[c][0][14]);
        in.Get(s.FilterColumnValueLevels[c][1][14]);
    }

    for (auto& row : s.TeamPointsMarks) row.fill(0);
    for (auto& row : s.TeamPointsAccepted) row.fill(0);
    s.TeamPointsLevels.fill(0);
    const int teamCount = std::min<int>(s.TeamPointsColumnCount, limits::kMaxTeamPointsColumns);
    // The marks of all the team columns come first and the accepted values after them, so the two
    // loops cannot be merged into one.
    for (int c = 1; c <= teamCount; ++c)
        for (int m = 1; m <= 14; ++m) in.Get(s.TeamPointsMarks[c][m]);
    for (int c = 1; c <= teamCount; ++c) {
        for (int v = 0; v <= 28; ++v) in.Get(s.TeamPointsAccepted[c][v]);
        in.Get(s.TeamPointsLevels[c]);
    }

    const int excludedCount = std::clamp(s.ExcludedFormulaCount, 0, limits::kMaxExcludedFormulas);
    // One element more than the count, since row 0 is not stored in the file. With a count of 0
    // the vector is left as it is.
    if (excludedCount > 0) s.ExcludedFormulas.assign(static_cast<std::size_t>(excludedCount) + 1, {});
    for (int r = 1; r <= excludedCount; ++r)
        for (int i = 0; i <= 2; ++i) in.Get(s.ExcludedFormulas[r][i]);

    const int formulaCount = std::min<int>(s.PersonalFormulaKinds[0], limits::kMaxPersonalFormulas);
    // Starts at 1: element 0 holds the count taken from the header and must survive the loop.
    for (int k = 1; k <= formulaCount; ++k) {
        in.Get(s.PersonalFormulaKinds[k]);
        for (int i = 1; i <= 6; ++i) in.Get(s.PersonalFormulaPatterns[k][i]);
        for (int v = 0; v <= 14; ++v) in.Get(s.PersonalFormulaLevels[k][v]);
    }
    // Nested as the file is laid out, with b outside i; following the table's index order would
    // mix up the cells.
    for (int a = 0; a <= 2; ++a)
        for (int b = 1; b <= 10; ++b)
            for (int i = 2; i <= 10; ++i) in.Get(s.DifferentiatedRunCells[a][i][b]);
    for (int k = 1; k <= 4; ++k)
        for (int v = 0; v <= 780; ++v) in.Get(s.PicchettoSumTable[k][v]);
    for (int i = 1; i <= 243; ++i) in.Get(s.FuturoCells4[i]);
    for (int i = 1; i <= 27; ++i) {
        in.Get(s.FuturoCells1[i]);
        in.Get(s.FuturoCells2[i]);
        in.Get(s.FuturoCells3[i]);
    }
    in.Get(s.FuturoChoice1);
    in.Get(s.FuturoChoice2);
    for (int k = 1; k <= 3; ++k)
        for (int v = 0; v <= 105; ++v) in.Get(s.Sum91Cells[v][k]);
    for (int v = 105; v <= 500; ++v) in.Get(s.PicchettoOrderCells[v]);

    // Skipped once the text has ended, so that block is then left as it was. The function reads
    // from the same reader through its own Items, and in carries on after it.
    if (!in.ended()) {
        std::string message;
        // Only a refusal stops the reading. If the block merely ended early, the next Get on in
        // finds the end by itself and the later fields keep their values.
        if (Avvio::ReadAndOrFilters(reader, s, &message) == Avvio::BlockRead::Refused) return refuse(message);
    }

    for (int id = 0; id <= 150; ++id) in.Get(s.ConditionActive[id]);
    for (int slot = 0; slot <= 99; ++slot)
        for (int i = 0; i <= 14; ++i) in.Get(s.LinkTable[slot][i]);
    for (int kind = 100; kind <= 150; ++kind) in.Get(s.ConditionLevels[kind]);
    for (int i = 1; i <= 40; ++i) {
        // Tested before each level, so a text that ends here leaves the remaining levels untouched
        // and unswapped.
        if (in.AtEnd()) return result;
        in.Get(s.LevelMaxima[i]);
        in.Get(s.LevelMinima[i]);
        in.Get(s.LevelSumMaxima[i]);
        in.Get(s.LevelSumMinima[i]);
        // Earlier versions of this program stored the lower bound first; the levels window never
        // keeps a minimum above its maximum, so such a pair is one of those files.
        if (s.LevelMinima[i] > s.LevelMaxima[i]) std::swap(s.LevelMinima[i], s.LevelMaxima[i]);
        // A pair stored as 3, 8 is read as maximum 3 and minimum 8, and leaves here as maximum 8
        // and minimum 3. Equal values stay as they are.
        if (s.LevelSumMinima[i] > s.LevelSumMaxima[i]) std::swap(s.LevelSumMinima[i], s.LevelSumMaxima[i]);
    }
    for (int a = 1; a <= 40; ++a)
        for (int b = 1; b <= 40; ++b) in.Get(s.LevelSumMatrix[a][b]);
    in.Get(s.LinkTotalErrorsMin);
    in.Get(s.LinkTotalErrorsMax);
    in.Get(s.WrongLinksMin);
    in.Get(s.WrongLinksMax);
    in.Get(s.WrongPointFramesMin);
    in.Get(s.WrongPointFramesMax);
    // The five sizes are read and checked before a list is resized. A size missing at the end of
    // the text counts as 0.
    std::array<int32_t, 6> sizes{};
    for (int k = 1; k <= 5; ++k) {
        auto v = in.Next();
        if (!v) continue;
        if (*v < 0 || *v > limits::kMaxFuturoTreListSize)
            return refuse(Refusal("FuturoTreLists" + std::to_string(k) + "(0, 0)", *v, limits::kMaxFuturoTreListSize));
        sizes[k] = static_cast<int32_t>(*v);
    }
    for (int k = 1; k <= 5; ++k) {
        // Even a list of size 0 gets its element 0, which carries the size that Write looks up.
        s.FuturoTreLists[k].assign(static_cast<std::size_t>(sizes[k]) + 1, {});
        s.FuturoTreLists[k][0][0] = sizes[k];
    }
    for (int k = 1; k <= 5; ++k)
        for (int i = 1; i <= sizes[k]; ++i) {
            in.Get(s.FuturoTreLists[k][i][0]);
            in.Get(s.FuturoTreLists[k][i][1]);
        }
    for (int a = 0; a <= 5; ++a)
        for (int b = 0; b <= 5; ++b) in.Get(s.FuturoTreLimits[a][b]);
    for (int k = 1; k <= 5; ++k)
        for (int v = 1; v <= 243; ++v) in.Get(s.FuturoTreCells[k][v]);
    for (int i = 1; i <= 20; ++i) {
        in.Get(s.SectionMinima[i]);
        in.Get(s.SectionMaxima[i]);
    }
    for (int a = 1; a <= 4; ++a)
        for (int b = 0; b <= 5; ++b) in.Get(s.SectionTable[a][b]);
    for (int i = 1; i <= 20; ++i) in.Get(s.PositionSumValues[i]);
    for (int i = 1; i <= 8; ++i) {
        in.Get(s.PositionSumMinima[i]);
        in.Get(s.PositionSumMaxima[i]);
    }
    for (int m = 1; m <= 14; ++m) in.Get(s.FuturoTreMatchFlags[m]);
    in.Get(s.FuturoTreReserved);
    for (int i = 0; i <= 14; ++i) {
        in.Get(s.EqualPointsTable1[i]);
        in.Get(s.EqualPointsTable2[i]);
        in.Get(s.EqualPointsTable3[i]);
        in.Get(s.EqualPointsTable4[i]);
    }
    OpenUnsetEqualPointsMaxima(s);
    for (int i = 1; i <= 10; ++i) in.Get(s.FuturoTreOptions[i]);
    in.Get(s.TopFivePlusFiveActive);
    in.Get(s.TopFivePlusFiveTotalMin);
    in.Get(s.TopFivePlusFiveTotalMax);
    for (int i = 1; i <= 10; ++i) {
        in.Get(s.TopFivePlusFiveRankMin[i]);
        in.Get(s.TopFivePlusFiveRankMax[i]);
    }
    for (int f = 1; f <= 101; ++f) in.Get(s.TopFivePlusFiveSelected[f]);
    for (int f = 1; f <= 101; ++f)
        for (int r = 1; r <= 10; ++r) in.Get(s.TopFivePlusFiveRanks[f][r]);
    for (int v = 0; v <= 500; ++v) in.Get(s.PicchettoDistanceAccepted[v]);
    for (int i = 1; i <= 4; ++i) {
        in.Get(s.PositionSumLow[i]);
        in.Get(s.PositionSumHigh[i]);
    }
    const int matrixCount = std::min<int>(s.MatrixRowKinds[0], limits::kMaxMatrixRows);
    // The number of rows comes from element 0, set by the header; each row is its kind and then
    // six cells.
    for (int k = 1; k <= matrixCount; ++k) {
        in.Get(s.MatrixRowKinds[k]);
        for (int i = 1; i <= 6; ++i) in.Get(s.SignMatrices[k][i]);
    }
    for (int i = 0; i <= 16; ++i) {
        in.Get(s.TripletRankMin[i]);
        in.Get(s.TripletRankMax[i]);
        in.Get(s.QuadrupletRankMin[i]);
        in.Get(s.QuadrupletRankMax[i]);
    }
    for (int a = 1; a <= 4; ++a)
        for (int g = 1; g <= 12; ++g) in.Get(s.PairingLimits[a][g]);
    for (int p = 1; p <= 63; ++p)
        for (int m = 1; m <= 13; ++m) in.Get(s.PairingMembership[p][m]);
    for (int k = 1; k <= 9; ++k)
        for (int m = 1; m <= 13; ++m) in.Get(s.PairingSumTable[k][m]);
    for (int i = 0; i <= 20; ++i) in.Get(s.FormulaRows[i]);
    // Passes over the placeholder lines, three items each, to reach the cells 1 to 104 stored
    // behind them.
    for (int i = 0; i < 3 * (kClosingLines - kLowOrderCellLines); ++i) in.Next();
    for (int v = 1; v <= 3 * kLowOrderCellLines; ++v) {
        const auto cell = in.Next();
        if (!cell) break;
        // Values past cell 104 are read and dropped, since the later cells came with block 11.
        // Out-of-range values are pulled to the nearest bound here, so 300 becomes 255, where Get
        // would have skipped them.
        if (v <= 104) s.PicchettoOrderCells[static_cast<std::size_t>(v)] = static_cast<uint8_t>(std::clamp<long long>(*cell, 0, 255));
    }
    return result;
}

// Reads the start of a file without needing a system. If the text stops early, the header items
// read so far are kept and complete stays false.
Summary ReadSummary(std::string_view text) {
    Summary summary;
    text::Reader reader{std::string(text)};
    Items in(reader);
    for (auto& value : summary.header) {
        auto v = in.Next();
        if (!v) return summary;
        value = *v;
    }
    // The codes are read only to move past them, as the description comes right after.
    for (int m = 0; m < paths::kMaxMatchCount; ++m) {
        if (!in.Next()) return summary;
    }
    auto line = in.Line();
    if (!line) return summary;
    summary.description = Trim(*line);
    summary.complete = true;
    return summary;
}

}  // namespace SystemFile

namespace Avvio {

// Writes the filter block in the order ReadAndOrFilters expects: two lines for the whole set, one
// line of limits for each box, then each box's column count followed by its columns.
void WriteAndOrFilters(text::FileWriter& out, const CurrentSystem& s) {
    LineOf(out, s.QuadroActive, 1, 20);
    LineOf(out, s.QuadriToGuessAccepted, 0, 20);
    for (int q = 1; q <= limits::kQuadroCount; ++q)
        out.Line(LineWriter().Num(s.QuadroLogic[q]).Num(s.QuadroGuessedMin[q]).Num(s.QuadroGuessedMax[q])
                     .Num(s.QuadroPointsMin[q]).Num(s.QuadroPointsMax[q]));
    for (int q = 1; q <= limits::kQuadroCount; ++q) {
        // Never more filter columns than the box holds rows for.
        const auto& rows = s.QuadroColumns[q];
        // Row 0 is not counted, so a vector of 5 rows holds 4 columns; an empty one gives 0 and
        // not -1.
        const int held = rows.empty() ? 0 : static_cast<int>(rows.size()) - 1;
        const int count = std::clamp(s.QuadroColumnCount[q], 0, std::min(held, limits::kMaxQuadroColumns));
        out.Num(count);
        for (int c = 1; c <= count; ++c) {
            LineWriter line;
            // Signs and accepted marks alternate, 28 values for 14 matches, and the accepted mark
            // of index 0 closes the line as the 29th.
            for (int m = 1; m <= 14; ++m) line.Num(rows[c][m]).Num(s.QuadroPointsAccepted[q][c][m]);
            line.Num(s.QuadroPointsAccepted[q][c][0]);
            out.Line(line);
        }
    }
}

// Reads the block from wherever the reader stands and leaves the reader just behind it. Ended
// means that the text ran out and the remaining fields were kept; Refused means a column count out
// of range. The message pointer may be null.
BlockRead ReadAndOrFilters(text::Reader& reader, CurrentSystem& s, std::string* message) {
    Items in(reader);
    for (int q = 1; q <= 20; ++q) in.Get(s.QuadroActive[q]);
    for (int n = 0; n <= 20; ++n) in.Get(s.QuadriToGuessAccepted[n]);
    for (int q = 1; q <= 20; ++q) {
        in.Get(s.QuadroLogic[q]);
        in.Get(s.QuadroGuessedMin[q]);
        in.Get(s.QuadroGuessedMax[q]);
        in.Get(s.QuadroPointsMin[q]);
        in.Get(s.QuadroPointsMax[q]);
    }
    for (int q = 1; q <= limits::kQuadroCount; ++q) {
        auto count = in.Next();
        if (!count) return BlockRead::Ended;
        // Checked before the count sizes a vector. The boxes already read stay in the system when
        // a later one is refused.
        if (*count < 0 || *count > limits::kMaxQuadroColumns) {
            if (message) *message = Refusal("QuadroColumnCount(" + std::to_string(q) + ")", *count, limits::kMaxQuadroColumns);
            return BlockRead::Refused;
        }
        s.QuadroColumnCount[q] = static_cast<int32_t>(*count);
        // A box with no columns keeps its old rows, so QuadroColumnCount, and not the size of the
        // vector, says how many are valid.
        if (*count > 0) s.QuadroColumns[q].assign(static_cast<std::size_t>(*count) + 1, {});
        for (int c = 1; c <= *count; ++c) {
            for (int m = 1; m <= 14; ++m) {
                in.Get(s.QuadroColumns[q][c][m]);
                in.Get(s.QuadroPointsAccepted[q][c][m]);
            }
            in.Get(s.QuadroPointsAccepted[q][c][0]);
        }
    }
    // Also tells a text that stopped in the middle of the last box from a complete block, as a
    // failed Get raises the flag without returning anything.
    return in.ended() ? BlockRead::Ended : BlockRead::Complete;
}

}  // namespace Avvio
}  // namespace core
