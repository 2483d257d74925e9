#pragma once
// The column under test and everything an evaluator reads or writes. One value per thread: a
// walker owns its registers, fills the singles (or sets one match at a time) and runs the
// evaluators of CondizioniSvil on them; nothing here touches program state.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/app/Paths.h"
#include "core/app/SignDelays.h"
#include "core/system/CurrentSystem.h"

namespace core {

// One ConditionRow per slot 0..150: cells 0..14 the measured values (0 reject, 1 accept, 2 accept
// and count on the slot's level), 15 Passo, 16 Da, 17 A.
inline constexpr int kConditionSlotCount = 151;
inline constexpr int kConditionRowCells = 18;
inline constexpr int kCellPasso = 15;
inline constexpr int kCellDa = 16;
inline constexpr int kCellA = 17;
using ConditionRow = std::array<int32_t, kConditionRowCells>;
using ConditionTableRows = std::array<ConditionRow, kConditionSlotCount>;

// The SignDelays row of a played sign; 0 for anything that is not a single sign.
constexpr int SignDelayRowOf(int32_t signBits) {
    switch (signBits) {
        case static_cast<int32_t>(SignBits::One): return static_cast<int>(SignDelayRow::One);
        case static_cast<int32_t>(SignBits::Draw): return static_cast<int>(SignDelayRow::Draw);
        case static_cast<int32_t>(SignBits::Two): return static_cast<int>(SignDelayRow::Two);
        default: return 0;
    }
}

// What the composite tests leave in ConditionVerdict: 1000 rejects the column, except after the
// pairing tests (TestPairingGroups, TestPairingSums), where 1000 means the column held and 0 that
// it failed. The quadruple-pattern count reads the same register as its fourteenth target code, so
// a caller sets it before that count (MeasureSlot does).
inline constexpr int32_t kVerdictMarker = 1000;

// A column register: index k holds the group that starts at match k (index 0 unused).
using ColumnRegister = std::array<int32_t, paths::kMaxMatchCount + 1>;

struct EvaluatorRegisters {
    // ---- the column (SignGroupCode of the groups starting at each match) ----
    ColumnRegister ColumnSingles{};
    ColumnRegister ColumnPairs{};
    ColumnRegister ColumnTriples{};
    ColumnRegister ColumnQuads{};
    ColumnRegister ColumnQuints{};
    ColumnRegister ColumnSextets{};  // filled only from a text

    // ---- what the caller hands in ----
    int32_t CurrentConditionSlot = 0;
    int32_t ConditionSign = 0;
    // ConditionPattern1..ConditionPattern13 at indices 1..13.
    std::array<int32_t, 14> ConditionPattern{};
    // Also read as the fourteenth target code of the quadruple patterns; the composite tests put
    // 1000 here to reject a column (after the pairing tests 1000 means the column held).
    int32_t ConditionVerdict = 0;

    // ---- what the evaluators hand back ----
    int32_t ConditionMeasure = 0;
    int32_t ConditionLongestRun = 0;
    // The step the evaluator walked with (written by the evaluator, never handed in).
    int32_t ConditionStep = 0;

    // ---- the slot settings: fixed for a run ----
    int MatchCount = paths::kDefaultMatchCount;
    const ConditionTableRows* ConditionTable = nullptr;
    const SignDelayTable* SignDelays = nullptr;
};

namespace Multiuso {

// Rebuilds every pair, triple, quadruple and quintuple from the singles, over all 14 positions
// (pairs 1..13, triples 1..12, quadruples 1..11, quintuples 1..10), so a 14-match column is
// covered to its last match. Sextets are left alone.
void BuildSignGroups(EvaluatorRegisters& r);

// Sets match m's sign and refreshes only the groups that contain match m: the walker's way of
// moving from one column to the next.
void SetSign(EvaluatorRegisters& r, int match, int32_t signBits);

// Fill one register from a text of sign digits: index k reads the `length` characters from
// character k as one decimal number (blanks skipped, stops at the first non-digit, 0 when none).
// Filled for k = 1..14 - length; the group ending on match 14 (k = 15 - length) only when the
// text reaches it, so a 14-character text covers match 14 and a 13-character one leaves it alone.
void ParseSinglesFromText(EvaluatorRegisters& r, std::string_view text);
void ParsePairsFromText(EvaluatorRegisters& r, std::string_view text);
void ParseTriplesFromText(EvaluatorRegisters& r, std::string_view text);
void ParseQuadsFromText(EvaluatorRegisters& r, std::string_view text);
void ParseQuintsFromText(EvaluatorRegisters& r, std::string_view text);
void ParseSextetsFromText(EvaluatorRegisters& r, std::string_view text);

// Fill one register from a column of a byte matrix (index m = match m, index 0 unused), for
// k = 1..15 - length. A column with fewer than 15 entries is refused (false) and nothing is
// written. The sample loaders read a row of ForecastSampleColumns, the column loaders a column of
// SystemColumns; both take the column as a span.
bool LoadColumnSingles(EvaluatorRegisters& r, std::span<const uint8_t> column);
bool LoadColumnPairs(EvaluatorRegisters& r, std::span<const uint8_t> column);
bool LoadColumnTriples(EvaluatorRegisters& r, std::span<const uint8_t> column);
bool LoadColumnQuads(EvaluatorRegisters& r, std::span<const uint8_t> column);
bool LoadColumnQuints(EvaluatorRegisters& r, std::span<const uint8_t> column);
inline bool LoadSampleSingles(EvaluatorRegisters& r, std::span<const uint8_t> row) { return LoadColumnSingles(r, row); }
inline bool LoadSamplePairs(EvaluatorRegisters& r, std::span<const uint8_t> row) { return LoadColumnPairs(r, row); }
inline bool LoadSampleTriples(EvaluatorRegisters& r, std::span<const uint8_t> row) { return LoadColumnTriples(r, row); }
inline bool LoadSampleQuads(EvaluatorRegisters& r, std::span<const uint8_t> row) { return LoadColumnQuads(r, row); }
inline bool LoadSampleQuints(EvaluatorRegisters& r, std::span<const uint8_t> row) { return LoadColumnQuints(r, row); }

}  // namespace Multiuso
}  // namespace core
