#pragma once
// What the plain and the fast reduction walks share: the hooks they call and the sign statistics of
// a chosen column.
#include <cstdint>

#include "core/shop/SwiluppoRid.h"

namespace core::SwiluppoRid::detail {

inline bool Stopping(const ReductionHooks& h) { return h.Stop && *h.Stop > 0; }
inline void YieldTo(const ReductionHooks& h) {
    if (h.Yield) h.Yield();
}
inline void Show(const ReductionHooks& h, int32_t covered, int32_t reduced, bool countsToo = false) {
    if (h.Progress) h.Progress({covered, reduced, countsToo});
}

// SwiluppoRid.CountChosenColumn over a packed column: X and "2" signs per match, the sign changes
// between neighbouring matches, and the (ones, Xs) mix.
inline void Count(ReductionStatistics& st, uint32_t c, int n) {
    int ones = 0, xs = 0, changes = 0;
    uint32_t previous = 0;
    for (int i = 1; i <= n; ++i) {
        const uint32_t s = (c >> (2 * (i - 1))) & 3u;
        if (s == 2) ++st.XSignCounts[static_cast<std::size_t>(i)], ++xs;
        else if (s != 1) ++st.TwoSignCounts[static_cast<std::size_t>(i)];
        else ++ones;
        if (i >= 2 && s != previous) ++changes;
        previous = s;
    }
    ++st.InterruptionCounts[static_cast<std::size_t>(changes)];
    ++st.SignMixCounts[static_cast<std::size_t>(ones)][static_cast<std::size_t>(xs)];
}

}  // namespace core::SwiluppoRid::detail
