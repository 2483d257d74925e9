#pragma once
// The column-distance rule ("Differenza tra Colonne") over the accepted columns in walk order: a
// column is kept when it agrees with every column kept before it in at most `allowance` of the
// positions 1..n, that is when no kept column lies within n - allowance - 1 changed signs of it.
//
// The kept columns are held in a hash set, and a column looks up only its few neighbours within
// that distance (29 at 14 matches and distance 2) instead of comparing with every kept column;
// while there are fewer kept columns than neighbours it compares with each of them instead.
// Either way the kept columns are exactly those of the literal rule.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/system/SystemColumnStore.h"

namespace core {

class ColumnDistanceFilter {
public:
    // `signs[m]` the packed sign codes (1 "1", 2 "X", 3 "2") that match m (1..n) can carry, as the
    // forecast gives them; `signCount[m]` how many.
    ColumnDistanceFilter(int n, int allowance, const std::array<std::array<uint8_t, 3>, 15>& signs,
                         const std::array<uint8_t, 15>& signCount);

    // Offers the next accepted column (packed, every match 1..n signed); true when it is kept.
    // `work` grows by the comparisons or look-ups made.
    bool Offer(uint32_t packed, int64_t& work);
    const SystemColumnStore& Kept() const { return kept_; }
    SystemColumnStore TakeKept() { return std::move(kept_); }

private:
    bool Contains(uint32_t packed) const;
    void Insert(uint32_t packed);
    bool AnyNeighbourKept(uint32_t packed, int from, int changesLeft, int64_t& probes) const;

    int n_ = 0;
    int allowance_ = 0;
    int radius_ = 0;  // most changed signs that still reject
    std::array<std::array<uint8_t, 2>, 14> alternatives_{};  // codes besides the one in the column
    std::array<std::array<uint8_t, 4>, 14> codes_{};         // codes a match can carry
    std::array<uint8_t, 14> codeCount_{};
    long double neighbours_ = 0;  // look-ups one column needs at most
    SystemColumnStore kept_;
    std::vector<uint32_t> table_;  // open addressing, kEmpty where free
    std::size_t used_ = 0;
};

// The rule as the documents state it, every accepted column compared with every kept one: for
// tests and benchmarks.
std::vector<uint32_t> ApplyColumnDistanceLiterally(std::span<const uint32_t> accepted, int n, int allowance);

}  // namespace core
