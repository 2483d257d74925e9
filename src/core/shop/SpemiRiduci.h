#pragma once
// "Ridotti immediati": a ready-made reduced system of the catalogue laid onto a customer's forecast
// of ordered picks. The picks give the catalogue key, the list of entries that fit it, the fitted
// rows (one multi-sign row per column of the entry, fixed matches played in full), their expansion
// into single columns, and the files the hand-overs write: the window's own settings enal\Rid.txt,
// the slip hand-over file and the contest's register of played systems.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/PerTutti.h"
#include "core/engine/ReducedCatalogue.h"
#include "core/system/CurrentSystem.h"
#include "core/system/SystemColumnStore.h"

namespace core {
struct Program;
}

namespace core::SpemiRiduci {

// One pick row a match the program can play.
inline constexpr int kPickRows = 14;
// The expanded fit lives in a store of this many columns; a larger fit is refused.
inline constexpr long long kMaxExpandedColumns = 518'101;

// Pick code 1..15 of a pick text ("1", "x", "2", "1x", ..., "2x1"); 0 for any other text.
int PickCodeOf(std::string_view text);
// The text of a pick code; empty for 0 and anything out of range.
std::string_view PickText(int code);
// The SignBits of the pick played in full (0, no pick, plays all three signs).
uint8_t FullSignsOfPick(int code);
// The forecast code of a pick (triples and no pick: the triple code).
ForecastCode ForecastOfPick(int code);

struct Picks {
    std::array<int, kPickRows> Codes{};      // match m at m - 1
    std::array<uint8_t, kPickRows> Fixed{};  // 1 = played in full, outside the reduction
};

struct PickCounts {
    int singles = 0, doubles = 0, triples = 0;
    long long fullColumns = 1;
};
PickCounts CountForecastSigns(const Picks& picks, int matchCount);

// "T" + triples + "D" + doubles, two digits each, over the doubles and triples that are not fixed.
std::string CatalogueKey(const Picks& picks, int matchCount);

// One row of the list: "Garanzia", "Doppie", "Triple", "Errori", "Colonne", "Euro", file name.
using ListRow = std::array<std::string, 7>;
// The catalogue entries (slots 1 to 985) whose characters 2 to 7 equal the key, in catalogue order.
// "Colonne" and "Euro" count the columns of the entry's file below `programFolder`, which may hold
// more than its name says; an entry whose file cannot be read shows the count of its name.
std::vector<ListRow> FillSystemList(const std::filesystem::path& programFolder, std::string_view key, int matchCount,
                                    double columnPrice);
// The guarantee of a row on the 13-match scale: 12 for one error, 11 for two.
int GuaranteeCodeOf(const ListRow& row, int matchCount);

// The fitted rows, one per ready column: cells 0..13 the SignBits of matches 1..14, cell 14 0.
using FittedRow = PerTutti::StoreRow;
std::vector<FittedRow> FitToForecast(const ReadyReducedSystem& ready, int readyColumns, const Picks& picks, int matchCount);

// The single columns the fitted rows cover: the sum over the rows of the products of their cells' signs.
long long ExpandedCount(std::span<const FittedRow> rows, int matchCount);
// Replaces `store` by the expanded columns, each fitted row in its place with its first signs and
// the split-off columns after the last row in the order they were split off. False, and the store
// untouched, when they would pass kMaxExpandedColumns.
[[nodiscard]] bool ExpandFittedRows(std::span<const FittedRow> rows, int matchCount, SystemColumnStore& store);

// ---- enal\Rid.txt ----------------------------------------------------------------------------
// Lines 1-13 the codes of matches 1-13, 14-26 their fixed flags, 27-28 code and flag of match 14.
// A code of 0 is a pick never entered. A code out of 0..15 voids every code, a flag above 1 every flag.
struct StoredPicks {
    std::array<int, kPickRows> Codes{};
    std::array<uint8_t, kPickRows> Fixed{};
};
// Nothing stored when enal\Rid.txt is missing, or refused (`problem`, when given, then says why).
StoredPicks LoadForecastSettings(const std::filesystem::path& programFolder, std::string* problem = nullptr);
[[nodiscard]] bool SaveForecastSettings(const std::filesystem::path& programFolder, const StoredPicks& picks);

// ---- hand-over files ------------------------------------------------------------------------------
struct PlayedSystem {
    std::string Digits;        // one slip digit per pick box
    std::string Description;   // "Ridotto Garanzia 13" or "Ridotto Garanzia 12"
    std::string CostText;
    std::string Date, Time;    // empty: now
    long long Doubles = 0, Triples = 0, Columns = 0;
    int GuaranteeNumber = 0;   // receipt item 5: 13 or 12; register item 5: the guarantee code 12 or 11
    int NameNumber = 0;        // k of "N" + k
    int Shares = 1;
    int Il9ColumnCount = 0;
};
// The slip digits of the pick texts ("1x" gives "3", any triple "7"; an empty text nothing).
std::string SlipDigitsOfPicks(std::span<const std::string> pickTexts);
// The description of a list row by its guarantee code.
std::string_view DescriptionOf(int guaranteeCode);
// giocate\cedolina.txt, created anew.
[[nodiscard]] bool WriteSlipOrderFile(const std::filesystem::path& programFolder, const PlayedSystem& played);
// Appends the block "***", the seven receipt lines and one line of sign digits per column (at
// least 13 digits, 0 beyond the match count) to giocate\c<contest>.cna, without reading the
// register. A register is never let grow past the bound its readers take (PlayedRegister): that
// block is refused, the register stays as it was and `error` says why; so does a failed write.
[[nodiscard]] bool AppendToPlayedRegister(const std::filesystem::path& programFolder, long long contest, const PlayedSystem& played,
                            const SystemColumnStore& columns, int matchCount, std::string* error = nullptr);
// Whether the shop name "N" + number is in use: a saved system (qmr\N<k>.sse) or merged rows
// (qmr\N<k>.ss2, a print's fitted rows or a system's) are on disk under it.
bool NameNumberTaken(const std::filesystem::path& programFolder, int number);
// The name number a look at the fitted system (analyses, listing) stands in under: the one the
// contest's next print would take, read without storing the counter, passed over while qmr\N<k>.sse
// or qmr\N<k>.ss2 is on disk, since those are the user's.
int ViewNameNumber(const std::filesystem::path& programFolder, long long contest);

// ---- adopting ----------------------------------------------------------------------------------
// Makes the fitted system, already expanded into the current system's columns, the current system:
// the forecast of matches 1..MatchCount from the picks (a match without a pick keeps its own), the
// guarantee (code 12: ExpansionMode 2, one error; 11: 3, two errors), the full and reduced counts,
// the description "Sistema Cond. + Rid.", the marks of a modified, unsaved system, the shares and the
// cost. Returns the status text "Colonne finali = " with the count and the "il 9" columns.
std::string AdoptAsCurrentSystem(Program& program, const Picks& picks, int guaranteeCode, int shares);

}  // namespace core::SpemiRiduci
