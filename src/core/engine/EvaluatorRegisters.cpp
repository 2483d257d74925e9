#include "core/engine/EvaluatorRegisters.h"

namespace core::Multiuso {
namespace {
constexpr int kLast = paths::kMaxMatchCount;  // registers run to index 14

ColumnRegister& RegisterOf(EvaluatorRegisters& r, int length) {
    switch (length) {
        case 1: return r.ColumnSingles;
        case 2: return r.ColumnPairs;
        case 3: return r.ColumnTriples;
        case 4: return r.ColumnQuads;
        case 5: return r.ColumnQuints;
        default: return r.ColumnSextets;
    }
}

// The number at the start of a window: blanks are skipped, reading stops at the first character
// that is not a digit ("1X" reads 1, "X2" reads 0).
int32_t WindowNumber(std::string_view window) {
    int32_t value = 0;
    for (char c : window) {
        if (c == ' ' || c == '\t') continue;
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
    }
    return value;
}

void ParseGroups(EvaluatorRegisters& r, std::string_view text, int length) {
    ColumnRegister& reg = RegisterOf(r, length);
    for (int k = 1; k <= kLast + 1 - length; ++k) {
        const std::size_t start = static_cast<std::size_t>(k - 1);
        // The group that ends on match 14 is written only by a text that reaches it, so a 13-sign
        // text leaves it as it was.
        if (k == kLast + 1 - length && start >= text.size()) continue;
        reg[k] = start < text.size() ? WindowNumber(text.substr(start, static_cast<std::size_t>(length))) : 0;
    }
}

bool LoadGroups(EvaluatorRegisters& r, std::span<const uint8_t> column, int length) {
    if (column.size() < static_cast<std::size_t>(kLast + 1)) return false;
    ColumnRegister& reg = RegisterOf(r, length);
    for (int k = 1; k <= kLast + 1 - length; ++k) {
        int32_t v = 0;
        for (int j = 0; j < length; ++j) v = v * 10 + column[static_cast<std::size_t>(k + j)];
        reg[k] = v;
    }
    return true;
}
}  // namespace

void BuildSignGroups(EvaluatorRegisters& r) {
    const auto& s = r.ColumnSingles;
    for (int k = 1; k <= kLast - 1; ++k) r.ColumnPairs[k] = s[k] * 10 + s[k + 1];
    for (int k = 1; k <= kLast - 2; ++k) r.ColumnTriples[k] = r.ColumnPairs[k] * 10 + s[k + 2];
    for (int k = 1; k <= kLast - 3; ++k) r.ColumnQuads[k] = r.ColumnTriples[k] * 10 + s[k + 3];
    for (int k = 1; k <= kLast - 4; ++k) r.ColumnQuints[k] = r.ColumnQuads[k] * 10 + s[k + 4];
}

void SetSign(EvaluatorRegisters& r, int match, int32_t signBits) {
    if (match < 1 || match > kLast) return;
    auto& s = r.ColumnSingles;
    s[match] = signBits;
    // Groups of length L that hold match m start at m - L + 1 .. m; each is rebuilt from the
    // group one shorter, so the lengths go up in order.
    for (int k = match > 1 ? match - 1 : 1; k <= match && k <= kLast - 1; ++k) r.ColumnPairs[k] = s[k] * 10 + s[k + 1];
    for (int k = match > 2 ? match - 2 : 1; k <= match && k <= kLast - 2; ++k)
        r.ColumnTriples[k] = r.ColumnPairs[k] * 10 + s[k + 2];
    for (int k = match > 3 ? match - 3 : 1; k <= match && k <= kLast - 3; ++k)
        r.ColumnQuads[k] = r.ColumnTriples[k] * 10 + s[k + 3];
    for (int k = match > 4 ? match - 4 : 1; k <= match && k <= kLast - 4; ++k)
        r.ColumnQuints[k] = r.ColumnQuads[k] * 10 + s[k + 4];
}

void ParseSinglesFromText(EvaluatorRegisters& r, std::string_view text) { ParseGroups(r, text, 1); }
void ParsePairsFromText(EvaluatorRegisters& r, std::string_view text) { ParseGroups(r, text, 2); }
void ParseTriplesFromText(EvaluatorRegisters& r, std::string_view text) { ParseGroups(r, text, 3); }
void ParseQuadsFromText(EvaluatorRegisters& r, std::string_view text) { ParseGroups(r, text, 4); }
void ParseQuintsFromText(EvaluatorRegisters& r, std::string_view text) { ParseGroups(r, text, 5); }
void ParseSextetsFromText(EvaluatorRegisters& r, std::string_view text) { ParseGroups(r, text, 6); }

bool LoadColumnSingles(EvaluatorRegisters& r, std::span<const uint8_t> c) { return LoadGroups(r, c, 1); }
bool LoadColumnPairs(EvaluatorRegisters& r, std::span<const uint8_t> c) { return LoadGroups(r, c, 2); }
bool LoadColumnTriples(EvaluatorRegisters& r, std::span<const uint8_t> c) { return LoadGroups(r, c, 3); }
bool LoadColumnQuads(EvaluatorRegisters& r, std::span<const uint8_t> c) { return LoadGroups(r, c, 4); }
bool LoadColumnQuints(EvaluatorRegisters& r, std::span<const uint8_t> c) { return LoadGroups(r, c, 5); }

}  // namespace core::Multiuso
