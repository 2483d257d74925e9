/*
 * Converts picchetto records to and from their line-based text, builds the file names, and moves
 * records into and out of the picchetto in memory. Format and Parse must agree line by line,
 * because the text has no labels and the position alone tells what a line means. Write and Read
 * wrap that pair with file access. LoadInPlay joins the pieces: it starts from the picchetto in
 * memory, lets the file overwrite what it holds, normalises the percentages and stores the result
 * back.
 */
#include "core/forecast/Picchetto.h"

#include <algorithm>

#include "core/app/Files.h"
#include "core/app/ProgramFolders.h"
#include "core/app/Text.h"
#include "core/system/CurrentSystem.h"

namespace core::PicchettoFile {

namespace {

// A number too long for its zone is kept whole, so the next one simply starts further right.
std::string NumberZone(long long value) {
    std::string s = text::Str(value) + " ";
    if (s.size() < 14) s.append(14 - s.size(), ' ');
    return s;
}

}  // namespace

std::string FitName(std::string_view name) { return text::FitChars(name, kNameWidth); }

std::string TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// The lines are one per row of percentages, then the home names, the away names, the contest and
// the date. A record of 9 rows gives 9 + 9 + 9 + 2 = 29 lines, and the 21 formula rows, when
// passed, make it 50.
std::string Format(const Record& record, RowLayout layout, const FormulaRowArray* formulaRows) {
    text::FileWriter out;
    for (const Row& row : record.Values) {
        if (layout == RowLayout::PrintZones) {
            out.Line(NumberZone(row[0]) + NumberZone(row[1]) + text::Str(static_cast<long long>(row[2])) + " ");
        } else {
            out.Line(text::LineWriter().Num(row[0]).Num(row[1]).Num(row[2]));
        }
    }
    for (const auto& name : record.Home) out.Line(FitName(name));
    for (const auto& name : record.Away) out.Line(FitName(name));
    out.Num(record.Contest);
    out.Line(record.Date);
    if (formulaRows)
        for (int16_t v : *formulaRows) out.Num(v);
    return out.Bytes();
}

bool Write(const std::filesystem::path& path, const Record& record, RowLayout layout, const FormulaRowArray* formulaRows,
           std::string* error) {
    return files::WriteAtomic(path, Format(record, layout, formulaRows), error);
}

// The number of rows comes from the size of the record, not from the text, so the caller must size
// the record first. Text that ends early returns at once with complete still false, and the lines
// read up to then have already replaced their values.
ReadOutcome Parse(std::string_view content, Record& record, FormulaRowArray* formulaRows) {
    ReadOutcome outcome;
    outcome.opened = true;
    const auto lines = text::SplitLines(content);
    const std::size_t n = record.Values.size();
    std::size_t at = 0;
    auto have = [&] { return at < lines.size(); };
    for (std::size_t r = 0; r < n; ++r, ++at) {
        if (!have()) return outcome;
        text::Reader line(lines[at]);
        // A figure that does not read keeps the old value. The clamp keeps the later sums and
        // differences of a row well within an int.
        for (int s = 0; s < 3; ++s)
            if (auto v = line.Int()) record.Values[r][s] = static_cast<int>(std::clamp<long long>(*v, -1'000'000, 1'000'000));
    }
    for (auto* names : {&record.Home, &record.Away}) {
        for (std::size_t r = 0; r < n; ++r, ++at) {
            if (!have()) return outcome;
            (*names)[r] = FitName(lines[at]);
        }
    }
    if (!have()) return outcome;
    record.Contest = text::RoundHalfEven(text::Val(lines[at++]));
    if (!have()) return outcome;
    record.Date = lines[at++];
    outcome.complete = true;
    // The record already counts as complete here: text that ends among the formula rows only
    // leaves formulaRowsRead false.
    if (formulaRows) {
        for (std::size_t i = 0; i < formulaRows->size(); ++i, ++at) {
            if (!have()) return outcome;
            (*formulaRows)[i] = text::WholeNumberOf<int16_t>(lines[at]).value_or(0);
        }
        outcome.formulaRowsRead = true;
    }
    return outcome;
}

ReadOutcome Read(const std::filesystem::path& path, Record& record, FormulaRowArray* formulaRows) {
    // A picchetto file is a few hundred bytes; anything far larger is not one.
    ReadOutcome refused;
    const auto content = files::ReadText(path, files::ReadBounds::Picchetto, &refused.problem);
    if (!content) return refused;
    return Parse(*content, record, formulaRows);
}

// The third figure is always recomputed: 70/20 gives 70/20/10, and 0/30 becomes 1/30/69. With
// 70/40 the sum is 110, so the row falls back to 34/33/33. A sum of exactly 100 is kept, with 0
// for the third.
void NormaliseRow(Row& row) {
    row[0] = std::clamp(row[0], 1, 98);
    row[1] = std::clamp(row[1], 1, 98);
    row[2] = 100 - row[0] - row[1];
    const int sum = row[0] + row[1];
    if (sum < 2 || sum > 100) row = {34, 33, 33};
}

// Nothing is clamped here, so 0/30 stays and shows 70 as its third. The sum is taken in long long
// because the figures may be of any size.
void DisplayRule(Row& row) {
    const long long sum = static_cast<long long>(row[0]) + row[1];
    if (sum < 2 || sum > 100) row = {34, 33, 33};
    row[2] = 100 - row[0] - row[1];
}

// Negative contests are not padded: -5 gives "-5-".
std::string ContestPrefix(long long contest) {
    std::string digits = std::to_string(contest < 0 ? -contest : contest);
    if (contest >= 0 && contest <= 9) digits = "00" + digits;
    else if (contest >= 10 && contest <= 99) digits = "0" + digits;
    return (contest < 0 ? "-" : "") + digits + "-";
}

std::optional<std::string> SavedNameFromText(std::string_view chosenText) {
    std::string name = "P" + std::string(chosenText) + ".qm2";
    if (!paths::IsSafeFileName(name) || chosenText.find("..") != std::string_view::npos) return std::nullopt;
    return name;
}

// Contest 7 with date "12-05-2024" gives "P007-12-05-2024.qm2". Only the suffix is trimmed; blanks
// in the date stay.
std::optional<std::string> SavedName(long long contest, std::string_view date, std::string_view suffix) {
    return SavedNameFromText(ContestPrefix(contest) + std::string(date) + TrimBlanks(suffix));
}

// Cuts by position without looking at the separators. A part that starts past the end is empty,
// which also keeps substr from throwing.
DateParts SplitDatePlain(std::string_view date) {
    auto part = [&](std::size_t from, std::size_t len) {
        return from < date.size() ? std::string(date.substr(from, len)) : std::string();
    };
    return {part(0, 2), part(3, 2), part(6, 4)};
}

// 13 is the ten characters of a full date plus the three that are dropped.
DateParts SplitDate(std::string_view date) {
    return SplitDatePlain(date.size() >= 13 ? date.substr(3) : date);
}

// Adds no separator, so the folder must already end in its backslash.
std::string InPlayFile(std::string_view dataFolder) { return std::string(dataFolder) + "picchetto.qmg"; }

// A percentage that yields no int becomes 0, and the row count is held to what the arrays can
// take.
Record FromInPlay(const Picchetto& picchetto, int rows) {
    rows = std::clamp(rows, 0, paths::kMaxMatchCount);
    Record record(rows);
    for (int r = 0; r < rows; ++r) {
        for (int s = 0; s < 3; ++s) record.Values[r][s] = text::WholeNumber<int>(picchetto.PicchettoValues[r][s]).value_or(0);
        record.Home[r] = FitName(picchetto.HomeTeams[r]);
        record.Away[r] = FitName(picchetto.AwayTeams[r]);
    }
    record.Contest = text::RoundHalfEven(text::Val(picchetto.PicchettoContestNumber));
    record.Date = picchetto.PicchettoDate;
    return record;
}

// Rows past the end of the record keep their earlier contents, and rows past the array size are
// dropped.
void ToInPlay(const Record& record, Picchetto& picchetto) {
    const int rows = std::min(record.Rows(), paths::kMaxMatchCount);
    for (int r = 0; r < rows; ++r) {
        for (int s = 0; s < 3; ++s) picchetto.PicchettoValues[r][s] = record.Values[r][s];
        picchetto.HomeTeams[r] = FitName(record.Home[r]);
        picchetto.AwayTeams[r] = FitName(record.Away[r]);
    }
    picchetto.PicchettoContestNumber = std::to_string(record.Contest);
    picchetto.PicchettoDate = record.Date;
}

std::string ContestLabel(const Picchetto& picchetto) {
    return "Schedina del: " + picchetto.PicchettoDate + "  N°" + text::Str(text::RoundHalfEven(text::Val(picchetto.PicchettoContestNumber)));
}

std::string LoadInPlay(const ProgramFolders& folders, const CurrentSystem& system, const ForecastArea& forecast, Picchetto& picchetto) {
    const int n = std::clamp(system.MatchCount, paths::kMinMatchCount, paths::kMaxMatchCount);
    // Seeding the record from memory gives the lines a short file lacks a value to fall back on.
    Record record = FromInPlay(picchetto, n);
    // The slip rows at the end of the file belong to the sign ranking's reading: a system loaded
    // since keeps the rows it was saved with.
    // A file missing or refused leaves the record as the picchetto in memory gives it.
    (void)Read(folders.PathOf(InPlayFile(forecast.DataFolder)), record);
    for (auto& row : record.Values) NormaliseRow(row);
    ToInPlay(record, picchetto);
    return ContestLabel(picchetto);
}

}  // namespace core::PicchettoFile
