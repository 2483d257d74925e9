#pragma once
// The counter-systems window's rules that need no screen: its forecast groups built from the
// picchetto ranking, and the records of giocate\cprova.txt with the chooser rows of the systems
// it generates (reduced systems, integral systems and single slips).
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/shop/SplitExpansion.h"

namespace core::StampaSingola {

inline constexpr int kFilterColumns = 5;  // "A 1" to "E 5"

// ---- forecast groups from the picchetto ----------------------------------------------------------
// The sign texts of the filter cells: "-" (none), "1", "x", "2", "1x", "12", "x2", "1x2".
std::string_view SignText(uint8_t code);
// The SignBits code of a cell text; 0 for "-" and any text that is not a sign text.
uint8_t SignCode(std::string_view text);
// A text of distinct signs put in the order "1", "x", "2" ("21" -> "12", "x21" -> "1x2"); other texts stay.
std::string InSignOrder(std::string_view text);

// What "Inser. da Picchetto" puts in groups B to E (index 0 to 3): a text per match ("-" where the
// group gets no sign), the sum of the percentages placed in the group, the matches that got a sign,
// and the range of presence counts to accept.
struct PicchettoGroups {
    std::array<std::array<std::string, 14>, 4> Texts;
    std::array<int, 4> Sums{}, Counts{}, From{}, To{};
};
// `percentages`: per match the whole percentages of "1", "X", "2".
PicchettoGroups InsertFromPicchetto(std::span<const std::array<int, 3>> percentages, int matchCount);

// ---- the generated-systems file ------------------------------------------------------------------
inline constexpr std::string_view kReducedKind = "Ridotto Garanzia";
inline constexpr std::string_view kIntegralKind = "Integrale";
inline constexpr std::string_view kSingleKind = "Singole Schedine";

struct GenerationSettings {
    int MatchCount = 14;
    int ColumnsPerSlip = 8;
    int ShopGuarantee = 13;  // 13: one error (MatchCount - 1 points), 12: two errors
    long long QuoteCount = 1;
    int Il9ColumnCount = 0;
    double ColumnPrice = 0.50;
    std::string Date, Time;
};

// A reduced row: the codes of matches 1 to 14 and its flag digit.
using ReducedRow = std::array<uint8_t, 15>;
// One column of an integral system or of a single slip: the codes of matches 1 to 14.
using SlipColumn = std::array<uint8_t, 14>;

// A row of the chooser grid: "Nome S.", "Dop. Triple", "Sch.", "Colonne", "Euro Lire".
using ChooserRow = std::array<std::string, 5>;

struct WrittenEntry {
    SpemiRid2::GeneratedRecord Record;
    ChooserRow Row;
};

// The guarantee points of a guarantee code.
int GuaranteePoints(int shopGuarantee, int matchCount);

// A reduced system of `rows` (its columns applied to the forecast, one per column of the system).
// Only the system's own rows are written, and of them those that play matches 1 and 3; the record,
// its cost and the chooser's row count the rows written, so a ready-made file larger than its
// name is priced, listed and handed over as it is played.
WrittenEntry ReducedEntry(const GenerationSettings& s, int doubles, int triples, std::span<const ReducedRow> rows,
                          std::string_view forecastDigits, long long number);

// An integral system (its forecast in column 1) or a single slip (`columns`: its slip columns,
// `slipColumnTotal` the columns of one slip), kind kIntegralKind or kSingleKind.
WrittenEntry ColumnsEntry(const GenerationSettings& s, std::string_view kind, std::span<const SlipColumn> columns,
                          long long slipColumnTotal, long long number);

// The slip columns in use: the highest column with a sign in matches 1 to matchCount (0 when none).
int ColumnsInUse(std::span<const SlipColumn> columns, int matchCount);

// The digits of a forecast, matches 1 to matchCount.
std::string ForecastDigits(std::span<const uint8_t> codes, int matchCount);

// Writes giocate\cprova.txt (the records) and giocate\prono.txt (one forecast a line) as one group
// with the commit record SpemiRid2::PlayedGroupRecord, creating the folder when it is missing;
// false with `error` when nothing could be written.
[[nodiscard]] bool WriteGeneratedFiles(const std::filesystem::path& programFolder, const std::vector<SpemiRid2::GeneratedRecord>& records,
                         const std::vector<std::string>& forecasts, std::string* error = nullptr, const files::GroupFault& fault = {});

// The slips of a single-slip list handed over at once: the first `played` rows of each of records 1
// to `listed` of giocate\cprova.txt, read in one pass; the gathering stops at a record with fewer
// rows. Nothing, with `problem` set, when a record's rows are refused (SpemiRid2::RecordRowsFault).
struct ListedSlips {
    SpemiRid2::PackedRows rows;
    long long number = 0;   // the last slip's number
    long long columns = 0;  // the columns the rows stand for
};
ListedSlips GatherListedSlips(std::string_view cprova, int listed, int played, std::string* problem);

// The forecast view's lines of list row `row` (1 for the first) in the text of giocate\prono.txt,
// where every list row stands for `linesPerRow` lines (the slip columns of a slip, 1 for a system):
// nothing when the file ends before the row's last line, and then the view stays hidden.
[[nodiscard]] std::optional<std::vector<std::string>> ForecastLinesOfRow(std::string_view prono, int row, int linesPerRow);

}  // namespace core::StampaSingola
