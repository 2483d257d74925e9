/*
 * Counts how often each value of a measure comes out in the archive, in a forecast sample and in
 * the columns of a system, and derives the delays, frequencies and cycles shown for the archive.
 * Each source is loaded sign by sign into the caller's registers, a ColumnMeasure turns them into
 * one number, and numbers within range are tallied. The overloads that take a slot wrap that
 * slot's measure and use the same loops. The registers must carry the match count beforehand, and
 * each pass overwrites their signs.
 */
#include "core/conditions/EditorStatistics.h"

#include <algorithm>
#include <cmath>

#include "core/app/Format.h"
#include "core/program/Program.h"
#include "core/conditions/ConditionKinds.h"
#include "core/app/Text.h"
#include "core/engine/EvaluatorRegisters.h"
#include "core/engine/Evaluators.h"
#include "core/system/CurrentSystem.h"

namespace core::conditions {
namespace {

// Halves go to the even digit: 0.125 at two decimals becomes 12.5, then 12, and so 0.12.
double RoundTo(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return static_cast<double>(text::RoundHalfEven(value * scale)) / scale;
}

// Shortens without rounding: "12,39" cut to 4 characters is "12,3".
std::string Cut(std::string text, std::size_t length) {
    if (text.size() > length) text.resize(length);
    return text;
}

// The archive line's signs parsed into every group register, as the archive reader hands them; a
// match the text does not reach, or past the match count, holds no sign.
void LoadArchiveSigns(EvaluatorRegisters& r, const std::string& signs) {
    Multiuso::ParseSinglesFromText(r, signs);
    Multiuso::ParsePairsFromText(r, signs);
    Multiuso::ParseTriplesFromText(r, signs);
    Multiuso::ParseQuadsFromText(r, signs);
    Multiuso::ParseQuintsFromText(r, signs);
    Multiuso::ParseSextetsFromText(r, signs);
    const int last = std::min<int>(r.MatchCount, static_cast<int>(signs.size()));
    // The registers are reused from one contest to the next, so a short line would otherwise keep
    // the previous contest's signs in its last matches.
    for (int m = std::max(last, 0) + 1; m <= paths::kMaxMatchCount; ++m) r.ColumnSingles[static_cast<std::size_t>(m)] = 0;
}

// Places beyond the counted values are filled with "0", so a row can show more values than the
// measure has.
YearRow CountsRow(const std::string& year, const std::vector<int32_t>& counts, int shown) {
    YearRow row{year, {}};
    for (int v = 0; v < shown; ++v)
        row.Cells[static_cast<std::size_t>(v)] = std::to_string(static_cast<std::size_t>(v) < counts.size() ? counts[static_cast<std::size_t>(v)] : 0);
    return row;
}

// Writes each match, with 0 past the match count or the end of the span, so nothing of the
// previous column remains when the groups are built.
void LoadSingles(EvaluatorRegisters& r, std::span<const uint8_t> signsByMatch) {
    // signsByMatch[m] is match m; the groups follow from the singles.
    for (int m = 1; m <= paths::kMaxMatchCount; ++m)
        r.ColumnSingles[static_cast<std::size_t>(m)] =
            m <= r.MatchCount && static_cast<std::size_t>(m) < signsByMatch.size() ? signsByMatch[static_cast<std::size_t>(m)] : 0;
    Multiuso::BuildSignGroups(r);
}

// Guards the use of a measure as an index: negative values and those at or above the count are
// left out of the tallies.
bool Counted(int32_t value, int valueCount) { return value >= 0 && value < valueCount; }

// The slot is captured by value, so the returned measure stays valid after this call ends.
ColumnMeasure SlotMeasure(int slot) {
    return [slot](EvaluatorRegisters& r) { return CondizioniSvil::MeasureSlot(r, slot); };
}

// A slot's measure runs 0..14; the tables show 0..13, and 14 at 14 matches.
constexpr int kSlotValues = kMostShownValues;

template <std::size_t N>
std::array<int32_t, N> ToArray(const std::vector<int32_t>& v) {
    std::array<int32_t, N> a{};
    std::copy_n(v.begin(), std::min(v.size(), N), a.begin());
    return a;
}

}  // namespace

std::string FormatRatio(double value) { return text::FormatItalian(RoundTo(value, 4), 2); }

// Drops the dots that separate thousands and keeps the decimal comma: "1.234,50" becomes
// "1234,50".
std::string FormatRatioPlain(double value) {
    std::string t = FormatRatio(value);
    std::erase(t, '.');
    return t;
}

// The colour is chosen on the cycle rounded to two decimals, so 1.996 counts as 2.00 and is red,
// while 1.994 is still orange.
CycleColour CycleColourOf(double cycle) {
    const double shown = RoundTo(cycle, 2);
    if (shown >= 2.0) return CycleColour::Red;
    if (shown >= 1.0) return CycleColour::Orange;
    return CycleColour::Black;
}

// Reads from the file's current position until the reader sets the counter to 0, so the file
// should be freshly opened. A contest whose value is out of range is skipped entirely: it moves
// neither the delays nor the year counts.
ArchiveFigures ComputeArchiveFigures(Multiuso::ArchiveFile& file, int32_t contestCount, EvaluatorRegisters& registers,
                                     const ColumnMeasure& measure, const WideFigureOptions& options) {
    const int values = std::max(options.ValueCount, 1);
    const auto size = static_cast<std::size_t>(values);
    ArchiveFigures out;
    const int shown = std::clamp(options.YearValues, 0, kMostShownValues);
    std::vector<int32_t> outings(size), lastPosition(size), running(size), longest(size), yearCounts(size);
    // Counts down by one for each counted contest, so the number stored for a value is how many
    // contests are left after it. With 10 contests, a value last seen in the seventh stores 3,
    // which becomes its delay.
    int32_t position = contestCount;
    std::string signs, line, year;
    bool yearSeen = false, blankYear = false;
    int32_t counter = 0;
    for (;;) {
        Multiuso::ReadNextArchiveResult(file, signs, line, counter, contestCount);
        if (counter == 0) break;
        LoadArchiveSigns(registers, signs);
        const int32_t m = measure(registers);
        // A value with no row cannot be counted.
        if (!Counted(m, values)) continue;
        const auto i = static_cast<std::size_t>(m);
        ++outings[i];
        lastPosition[i] = --position;
        // Each value that did not come out waits one contest longer. The wait is compared with the
        // longest only when the value comes out, so a wait still open at the end is not part of
        // it. A value out in contests 2 and 6 has waits of 1 and 3, and its longest is 3.
        for (std::size_t u = 0; u < size; ++u)
            if (u != i) ++running[u];
        longest[i] = std::max(longest[i], running[i]);
        running[i] = 0;
        if (!options.Years) continue;
        const std::string contestYear = line.size() > 10 ? line.substr(10, 4) : std::string();
        // A contest is compared only with the year before it, so a row covers one unbroken stretch
        // of contests. A year that returned after another would get a second row.
        if (yearSeen && contestYear == year) {
            ++yearCounts[i];
            continue;
        }
        if (yearSeen) out.Years.push_back(CountsRow(year, yearCounts, shown));
        std::fill(yearCounts.begin(), yearCounts.end(), 0);
        year = contestYear;
        // A blank year ends the whole reading, not just the year table. The contest already counts
        // in the outings, and the previous year's row was stored just above, which is why the
        // closing rows are skipped afterwards.
        if (contestYear.find_first_not_of(' ') == std::string::npos) {
            blankYear = true;
            break;
        }
        yearSeen = true;
        ++yearCounts[i];
    }
    if (yearSeen && !blankYear) {
        out.Years.push_back(CountsRow(year, yearCounts, shown));
        YearRow media{"Media", {}};
        for (int v = 0; v < shown; ++v) {
            const int32_t o = v < values ? outings[static_cast<std::size_t>(v)] : 0;
            // The divisor is the number of contests, not of years: 25 outings in 100 contests give
            // 0.25.
            media.Cells[static_cast<std::size_t>(v)] = Cut(FormatRatio(static_cast<double>(o) / contestCount), 4);
        }
        out.Years.push_back(std::move(media));
    }
    out.Values.resize(size);
    // A value that never came out has no last position, so its delay is the contest count divided
    // by the option's divisor, which is taken as at least 1. 1000 contests and a divisor of 3 give
    // 333.
    const auto neverSeenDelay =
        static_cast<int32_t>(text::RoundHalfEven(static_cast<double>(contestCount) / std::max(options.NeverSeenDivisor, 1)));
    for (std::size_t i = 0; i < size; ++i) {
        ValueFigures& f = out.Values[i];
        f.Outings = outings[i];
        f.Delay = f.Outings == 0 ? neverSeenDelay : lastPosition[i];
        f.LongestDelay = longest[i];
        const auto format = options.PlainFrequency ? FormatRatioPlain : FormatRatio;
        // Without outings the division below would be by zero, so the ratios are shown as 0 and
        // the colour keeps its default.
        if (f.Outings == 0) {
            f.Frequency = format(0);
            f.Cycle = Cut(FormatRatio(0), 4);
            continue;
        }
        // The frequency is the average number of contests per outing, and the cycle is the delay
        // measured in that unit. With 300 outings in 1000 contests it is 3.3333, and a delay of 5
        // gives a cycle of about 1.5, shown orange.
        const double frequency = RoundTo(static_cast<double>(contestCount) / f.Outings, 4);
        const double cycle = f.Delay / frequency;
        f.Frequency = format(frequency);
        f.Cycle = Cut(FormatRatio(cycle), 4);
        f.Colour = CycleColourOf(cycle);
    }
    return out;
}

std::optional<ArchiveFigures> ComputeArchiveFigures(const Program& program, int32_t contestCount, EvaluatorRegisters& registers,
                                                    const ColumnMeasure& measure, const WideFigureOptions& options) {
    auto file = Multiuso::OpenArchiveFile(program);
    // An archive that cannot be opened gives no figures at all, which callers can tell apart from
    // figures that are all zero.
    if (!file) return std::nullopt;
    return ComputeArchiveFigures(*file, contestCount, registers, measure, options);
}

// Gives the counts as if the sample were repeated until forecastColumnCount columns were reached.
// Row 0 is not used, and the first row without a sign in match 1 ends the sample.
std::vector<int32_t> CountForecastValues(std::span<const Multiuso::SampleRow> sample, int32_t forecastColumnCount,
                                         EvaluatorRegisters& registers, const ColumnMeasure& measure, int valueCount) {
    std::vector<int32_t> counts(static_cast<std::size_t>(std::max(valueCount, 1)));
    std::size_t size = 0;  // rows 1..size hold the sample
    while (size + 1 < sample.size() && sample[size + 1][1] != 0) ++size;
    if (size == 0 || forecastColumnCount <= 0) return counts;
    const auto wanted = static_cast<std::size_t>(forecastColumnCount);
    // Each sample row is measured once: whole passes are multiples of the first.
    std::vector<int32_t> pass(counts.size()), head(counts.size());
    // The rows of the last, incomplete pass. For 10 columns from a sample of 4 there are 2 whole
    // passes and a rest of 2, so rows 1 and 2 count three times and rows 3 and 4 twice.
    const std::size_t rest = wanted % size;
    for (std::size_t row = 1; row <= std::min(size, wanted); ++row) {
        LoadSingles(registers, sample[row]);
        const int32_t v = measure(registers);
        if (!Counted(v, valueCount)) continue;
        ++pass[static_cast<std::size_t>(v)];
        if (row <= rest) ++head[static_cast<std::size_t>(v)];
    }
    const auto passes = static_cast<int32_t>(wanted / size);
    // When fewer columns are wanted than the sample holds, there is no whole pass; the loop
    // stopped at the wanted row, so its tally is already the answer.
    for (std::size_t v = 0; v < counts.size(); ++v) counts[v] = passes * pass[v] + (passes > 0 ? head[v] : pass[v]);
    return counts;
}

std::vector<int32_t> CountSystemValues(const SystemColumnStore& columns, int32_t columnCount, EvaluatorRegisters& registers,
                                       const ColumnMeasure& measure, int valueCount) {
    std::vector<int32_t> counts(static_cast<std::size_t>(std::max(valueCount, 1)));
    const int matches = std::min(columns.Rows(), paths::kMaxMatchCount);
    // The requested count is limited to the columns the store holds, a negative one counts as 0,
    // and a store without rows gives none.
    const auto last = std::min<std::size_t>(static_cast<std::size_t>(std::max(columnCount, 0)), columns.Rows() ? columns.LastColumn() : 0);
    std::array<uint8_t, paths::kMaxMatchCount + 1> signs{};
    for (std::size_t c = 1; c <= last; ++c) {
        const uint32_t packed = columns.Packed(c);
        for (int m = 1; m <= matches; ++m) signs[static_cast<std::size_t>(m)] = SystemColumnStore::UnpackSign(packed, m);
        LoadSingles(registers, signs);
        const int32_t v = measure(registers);
        if (Counted(v, valueCount)) ++counts[static_cast<std::size_t>(v)];
    }
    return counts;
}

// The number of values shown per year follows from the registers' match count, so that must be set
// before the call.
ArchiveFigures ComputeArchiveFigures(Multiuso::ArchiveFile& file, int32_t contestCount, EvaluatorRegisters& registers, int slot) {
    // The tables show 0..13, and 14 at 14 matches; every value is counted.
    return ComputeArchiveFigures(file, contestCount, registers, SlotMeasure(slot),
                                 {kSlotValues, true, false, ShownValues(registers.MatchCount)});
}

std::optional<ArchiveFigures> ComputeArchiveFigures(const Program& program, int32_t contestCount, EvaluatorRegisters& registers,
                                                    int slot) {
    auto file = Multiuso::OpenArchiveFile(program);
    if (!file) return std::nullopt;
    return ComputeArchiveFigures(*file, contestCount, registers, slot);
}

std::array<int32_t, 15> CountForecastValues(std::span<const Multiuso::SampleRow> sample, int32_t forecastColumnCount,
                                            EvaluatorRegisters& registers, int slot) {
    return ToArray<15>(CountForecastValues(sample, forecastColumnCount, registers, SlotMeasure(slot), kSlotValues));
}

std::array<int32_t, 15> CountSystemValues(const SystemColumnStore& columns, int32_t columnCount, EvaluatorRegisters& registers,
                                          int slot) {
    return ToArray<15>(CountSystemValues(columns, columnCount, registers, SlotMeasure(slot), kSlotValues));
}

void SortYearTable(std::vector<YearRow>& rows, int column, int16_t& order) {
    // Each call flips the direction: 4 is descending and 3 ascending, so an order that starts
    // below 4 sorts descending first. It flips even when the column is out of range and nothing is
    // sorted.
    order = order < 4 ? 4 : 3;
    if (column < 0 || column > kMostShownValues) return;
    // Column 0 is the year and column c is cell c - 1. Keys are compared as numbers, since as text
    // "10" would come before "9".
    auto key = [column](const YearRow& r) {
        return text::Val(column == 0 ? r.Year : r.Cells[static_cast<std::size_t>(column - 1)]);
    };
    const bool descending = order == 4;
    // The sort is stable, so rows with equal keys keep the order of the previous sort.
    std::stable_sort(rows.begin(), rows.end(), [&](const YearRow& a, const YearRow& b) {
        return descending ? key(a) > key(b) : key(a) < key(b);
    });
    // The average row is sorted with the others and then moved back to the end, where it belongs
    // whatever the column or direction.
    auto media = std::find_if(rows.begin(), rows.end(), [](const YearRow& r) { return r.Year == "Media"; });
    if (media != rows.end() && media + 1 != rows.end()) {
        YearRow kept = std::move(*media);
        rows.erase(media);
        rows.push_back(std::move(kept));
    }
}

std::string StatisticsCaption(int slot) {
    // Kinds with several sub-rules carry their own captions, indexed by the slot's distance from
    // the first one. Other slots go on to the list below, and one that is not listed gets an empty
    // caption.
    if (const auto* kind = GenericKindOfSlot(slot); kind && kind->subRules > 1)
        return kind->statisticsCaptions[static_cast<std::size_t>(slot - kind->firstSlot)];
    switch (slot) {
        case 1: return "Consecutivi Totali";
        case 2: return "Segni pari";
        case 3: return "Segni dispari";
        case 4: return "Dipoli";
        case 5: return "Paralleli";
        case 14: return "Interruzioni";
        case 15: return "Interruzioni Consecutivi";
        // The sign figures.
        case 86: return "Singola Segno 1";
        case 87: return "Singola Segno X";
        case 88: return "Singola Segno 2";
        case 89: return "Totali Figure 1 X 2";
        case 90: return "Doppia Segno 11";
        case 91: return "Doppia Segno XX";
        case 92: return "Doppia Segno 22";
        case 93: return "Totale Doppia 1 X 2";
        case 94: return "Tripla Segno 111";
        case 95: return "Tripla Segno XXX";
        case 96: return "Tripla Segno 222";
        case 97: return "Tolale Tripla 1 X 2";
        default: return {};
    }
}

}  // namespace core::conditions
