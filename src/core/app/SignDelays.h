#pragma once
// SignDelays: per match and sign the contests read since the sign last came out on that match.
#include <array>
#include <cstdint>

#include "core/app/Paths.h"

namespace core {

// SignDelays rows run 1, 2, X (unlike PicchettoValues, which run 1, X, 2).
enum class SignDelayRow : uint8_t { One = 1, Two = 2, Draw = 3 };
// Indexed [row 0..3][match 0..14]; row 0 and match 0 are unused.
using SignDelayTable = std::array<std::array<int32_t, paths::kMaxMatchCount + 1>, 4>;

inline int32_t& DelayOf(SignDelayTable& table, SignDelayRow row, int match) {
    return table[static_cast<std::size_t>(row)][static_cast<std::size_t>(match)];
}
inline int32_t DelayOf(const SignDelayTable& table, SignDelayRow row, int match) {
    return table[static_cast<std::size_t>(row)][static_cast<std::size_t>(match)];
}

}  // namespace core
