#include "core/conditions/EditorStatistics.h"

#include <algorithm>
#include <cmath>

#include "core/app/Format.h"
#include "core/app/Program.h"
#include "core/conditions/ConditionKinds.h"
#include "core/app/Text.h"
#include "core/engine/EvaluatorRegisters.h"
#include "core/engine/Evaluators.h"
#include "core/system/CurrentSystem.h"

namespace core::conditions {
namespace {

double RoundTo(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return static_cast<double>(text::RoundHalfEven(value * scale)) / scale;
}

std::string Cut(std::string text, std::size_t length) {
    if (text.size() > length) text.resize(length);
    return text;
}

// The archive line's signs parsed into every group register, as the archive reader hands them.
void LoadArchiveSigns(EvaluatorRegisters& r, const std::string& signs) {
    Multiuso::ParseSinglesFromText(r, signs);
    Multiuso::ParsePairsFromText(r, signs);
    Multiuso::ParseTriplesFromText(r, signs);
    Multiuso::ParseQuadsFromText(r, signs);
    Multiuso::ParseQuintsFromText(r, signs);
    Multiuso::ParseSextetsFromText(r, signs);
}

YearRow CountsRow(const std::string& year, const std::array<int32_t, 15>& counts, int shown) {
    YearRow row{year, {}};
    for (int v = 0; v < shown; ++v) row.Cells[static_cast<std::size_t>(v)] = std::to_string(counts[static_cast<std::size_t>(v)]);
    return row;
}

void LoadSingles(EvaluatorRegisters& r, std::span<const uint8_t> signsByMatch) {
    // signsByMatch[m] is match m; the groups follow from the singles.
    for (int m = 1; m <= paths::kMaxMatchCount; ++m)
        r.ColumnSingles[static_cast<std::size_t>(m)] = static_cast<std::size_t>(m) < signsByMatch.size() ? signsByMatch[static_cast<std::size_t>(m)] : 0;
    Multiuso::BuildSignGroups(r);
}

void Count(std::array<int32_t, 15>& counts, int32_t value) {
    if (value >= 0 && value <= 14) ++counts[static_cast<std::size_t>(value)];
}

}  // namespace

std::string FormatRatio(double value) { return text::FormatItalian(RoundTo(value, 4), 2); }

CycleColour CycleColourOf(double cycle) {
    const double shown = RoundTo(cycle, 2);
    if (shown >= 2.0) return CycleColour::Red;
    if (shown >= 1.0) return CycleColour::Orange;
    return CycleColour::Black;
}

ArchiveFigures ComputeArchiveFigures(Multiuso::ArchiveFile& file, int32_t contestCount, EvaluatorRegisters& registers, int slot) {
    ArchiveFigures out;
    const int shown = ShownValues(registers.MatchCount);
    Multiuso::DelayStats stats;
    stats.Position = contestCount;
    std::array<int32_t, 15> yearCounts{};
    std::string signs, line, year;
    bool yearSeen = false, blankYear = false;
    int32_t counter = 0;
    for (;;) {
        Multiuso::ReadNextArchiveResult(file, signs, line, counter, contestCount);
        if (counter == 0) break;
        LoadArchiveSigns(registers, signs);
        const int32_t m = CondizioniSvil::MeasureSlot(registers, slot);
        // A value with no row cannot be counted; the contest still moves every delay on.
        if (!Multiuso::UpdateDelayStats(stats.Outings, stats.LastPosition, stats.RunningDelay, stats.LongestDelay, stats.Position, m,
                                        shown - 1))
            continue;
        const std::string contestYear = line.size() > 10 ? line.substr(10, 4) : std::string();
        if (yearSeen && contestYear == year) {
            ++yearCounts[static_cast<std::size_t>(m)];
            continue;
        }
        if (yearSeen) out.Years.push_back(CountsRow(year, yearCounts, shown));
        yearCounts = {};
        year = contestYear;
        if (contestYear.find_first_not_of(' ') == std::string::npos) {
            blankYear = true;
            break;
        }
        yearSeen = true;
        ++yearCounts[static_cast<std::size_t>(m)];
    }
    if (yearSeen && !blankYear) {
        out.Years.push_back(CountsRow(year, yearCounts, shown));
        YearRow media{"Media", {}};
        for (int v = 0; v < shown; ++v)
            media.Cells[static_cast<std::size_t>(v)] = Cut(FormatRatio(static_cast<double>(stats.Outings[static_cast<std::size_t>(v)]) / contestCount), 4);
        out.Years.push_back(std::move(media));
    }
    for (int v = 0; v < kMostShownValues; ++v) {  // every row filled, the shown ones read
        const auto i = static_cast<std::size_t>(v);
        ValueFigures& f = out.Values[i];
        f.Outings = stats.Outings[i];
        f.Delay = f.Outings == 0 ? contestCount : stats.LastPosition[i];
        f.LongestDelay = stats.LongestDelay[i];
        if (f.Outings == 0) {
            f.Frequency = FormatRatio(0);
            f.Cycle = Cut(FormatRatio(0), 4);
            continue;
        }
        const double frequency = RoundTo(static_cast<double>(contestCount) / f.Outings, 4);
        const double cycle = f.Delay / frequency;
        f.Frequency = FormatRatio(frequency);
        f.Cycle = Cut(FormatRatio(cycle), 4);
        f.Colour = CycleColourOf(cycle);
    }
    return out;
}

std::optional<ArchiveFigures> ComputeArchiveFigures(const Program& program, int32_t contestCount, EvaluatorRegisters& registers,
                                                    int slot) {
    auto file = Multiuso::OpenArchiveFile(program);
    if (!file) return std::nullopt;
    return ComputeArchiveFigures(*file, contestCount, registers, slot);
}

std::array<int32_t, 15> CountForecastValues(std::span<const Multiuso::SampleRow> sample, int32_t forecastColumnCount,
                                            EvaluatorRegisters& registers, int slot) {
    std::array<int32_t, 15> counts{}, scratch{};
    int32_t row = 0, size = 0;
    for (int32_t index = 1; index <= forecastColumnCount; ++index) {
        if (!Multiuso::StepForecastSampleRow(index, row, size, scratch, counts, sample, forecastColumnCount)) break;
        LoadSingles(registers, sample[static_cast<std::size_t>(row)]);
        Count(counts, CondizioniSvil::MeasureSlot(registers, slot));
    }
    return counts;
}

std::array<int32_t, 15> CountSystemValues(const SystemColumnStore& columns, int32_t columnCount, EvaluatorRegisters& registers,
                                          int slot) {
    std::array<int32_t, 15> counts{};
    const int matches = std::min(columns.Rows(), paths::kMaxMatchCount);
    const auto last = std::min<std::size_t>(static_cast<std::size_t>(std::max(columnCount, 0)), columns.Rows() ? columns.LastColumn() : 0);
    std::array<uint8_t, paths::kMaxMatchCount + 1> signs{};
    for (std::size_t c = 1; c <= last; ++c) {
        const uint32_t packed = columns.Packed(c);
        for (int m = 1; m <= matches; ++m) signs[static_cast<std::size_t>(m)] = SystemColumnStore::UnpackSign(packed, m);
        LoadSingles(registers, signs);
        Count(counts, CondizioniSvil::MeasureSlot(registers, slot));
    }
    return counts;
}

void SortYearTable(std::vector<YearRow>& rows, int column, int16_t& order) {
    order = order < 4 ? 4 : 3;
    if (column < 0 || column > kMostShownValues) return;
    auto key = [column](const YearRow& r) {
        return text::Val(column == 0 ? r.Year : r.Cells[static_cast<std::size_t>(column - 1)]);
    };
    const bool descending = order == 4;
    std::stable_sort(rows.begin(), rows.end(), [&](const YearRow& a, const YearRow& b) {
        return descending ? key(a) > key(b) : key(a) < key(b);
    });
    auto media = std::find_if(rows.begin(), rows.end(), [](const YearRow& r) { return r.Year == "Media"; });
    if (media != rows.end() && media + 1 != rows.end()) {
        YearRow kept = std::move(*media);
        rows.erase(media);
        rows.push_back(std::move(kept));
    }
}

std::string StatisticsCaption(int slot) {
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
