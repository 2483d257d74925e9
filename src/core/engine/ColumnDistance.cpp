/*
 * Keeps, in the order offered, the columns that differ enough from those already kept. Offer picks
 * the cheaper of two equivalent tests: looking up the near variants of a column in a hash table,
 * or comparing it with each kept column. The constructor fixes the radius and the neighbour count
 * on which that choice rests. Kept columns live both in kept_, for order and comparison, and in
 * table_, for look-up. ApplyColumnDistanceLiterally states the same rule without the table.
 */
#include "core/engine/ColumnDistance.h"

#include <algorithm>

#include "core/engine/Expansion.h"

namespace core {
namespace {

constexpr uint32_t kEmpty = 0xFFFFFFFFu;  // no packed column sets bits 28..31

// Multiplicative hash with 32-bit wrap-around; the mask works as a remainder only while the table
// size is a power of two.
inline std::size_t Slot(uint32_t packed, std::size_t mask) {
    return static_cast<std::size_t>((packed * 0x9E3779B1u) >> 4) & mask;
}

}  // namespace

ColumnDistanceFilter::ColumnDistanceFilter(int n, int allowance, const std::array<std::array<uint8_t, 3>, 15>& signs,
                                           const std::array<uint8_t, 15>& signCount)
    : n_(std::clamp(n, 0, 14)), allowance_(allowance) {
    // With 14 matches and an allowance of 12 the radius is 1: a single changed sign leaves 13
    // agreements, one too many.
    radius_ = std::max(n_ - allowance_ - 1, 0);
    for (int m = 1; m <= n_; ++m) {
        const int count = std::clamp<int>(signCount[static_cast<std::size_t>(m)], 0, 3);
        auto& codes = codes_[static_cast<std::size_t>(m - 1)];
        for (int j = 0; j < count; ++j) codes[static_cast<std::size_t>(j)] = static_cast<uint8_t>(PackSign(signs[static_cast<std::size_t>(m)][static_cast<std::size_t>(j)]));
        codeCount_[static_cast<std::size_t>(m - 1)] = static_cast<uint8_t>(count);
    }
    // Columns within `radius_` changes: the sums of the products of (codes - 1) over every choice of
    // up to radius_ matches.
    std::array<long double, 15> within{};
    within[0] = 1;
    for (int m = 0; m < n_; ++m) {
        const long double others = std::max(codeCount_[static_cast<std::size_t>(m)] - 1, 0);
        // Runs k downwards so within[k - 1] still excludes match m; upwards, one match could be
        // changed twice.
        for (int k = std::min(radius_, m + 1); k >= 1; --k) within[static_cast<std::size_t>(k)] += within[static_cast<std::size_t>(k - 1)] * others;
    }
    // Includes k = 0, the column itself. Three codes at each of 14 matches and radius 1 give 1 +
    // 14 * 2 = 29.
    for (int k = 0; k <= radius_; ++k) neighbours_ += within[static_cast<std::size_t>(k)];
    table_.assign(1024, kEmpty);
}

bool ColumnDistanceFilter::Contains(uint32_t packed) const {
    const std::size_t mask = table_.size() - 1;
    // Nothing is ever removed and at least half the slots stay free, so the probe meets an empty
    // slot, and that slot proves absence.
    for (std::size_t i = Slot(packed, mask);; i = (i + 1) & mask) {
        if (table_[i] == packed) return true;
        if (table_[i] == kEmpty) return false;
    }
}

void ColumnDistanceFilter::Insert(uint32_t packed) {
    if (2 * (used_ + 1) > table_.size()) {
        std::vector<uint32_t> old(table_.size() * 2, kEmpty);
        old.swap(table_);
        // The nested inserts count the columns again; their slots change with the larger mask, so
        // each must be placed anew.
        used_ = 0;
        for (uint32_t v : old)
            if (v != kEmpty) Insert(v);
    }
    const std::size_t mask = table_.size() - 1;
    std::size_t i = Slot(packed, mask);
    while (table_[i] != kEmpty) {
        if (table_[i] == packed) return;
        i = (i + 1) & mask;
    }
    table_[i] = packed;
    ++used_;
}

// Changes matches from `from` onwards only, so a set of changed matches is tried in one order.
// Kept columns must carry codes listed in codes_, or they would not be found.
bool ColumnDistanceFilter::AnyNeighbourKept(uint32_t packed, int from, int changesLeft, int64_t& probes) const {
    for (int m = from; m < n_; ++m) {
        const int shift = 2 * m;
        const uint32_t own = (packed >> shift) & 3u;
        const auto& codes = codes_[static_cast<std::size_t>(m)];
        for (int j = 0; j < codeCount_[static_cast<std::size_t>(m)]; ++j) {
            const uint32_t code = codes[static_cast<std::size_t>(j)];
            if (code == own) continue;
            // Clears the match's two bits and writes the new code: for m = 1, binary 0101 with
            // code 3 becomes 1101.
            const uint32_t changed = (packed & ~(3u << shift)) | (code << shift);
            ++probes;
            if (Contains(changed)) return true;
            if (changesLeft > 1 && AnyNeighbourKept(changed, m + 1, changesLeft - 1, probes)) return true;
        }
    }
    return false;
}

bool ColumnDistanceFilter::Offer(uint32_t packed, int64_t& work) {
    bool rejected;
    if (neighbours_ <= static_cast<long double>(kept_.Count())) {
        int64_t probes = 1;
        rejected = Contains(packed) || (radius_ > 0 && AnyNeighbourKept(packed, 0, radius_, probes));
        work += probes;
    } else {
        rejected = false;
        std::size_t c = 0;
        for (uint32_t k : kept_) {
            ++c;
            if (PackedAgreement(packed, k, n_) > allowance_) {
                rejected = true;
                break;
            }
        }
        work += static_cast<int64_t>(c);
    }
    if (rejected) return false;
    // Both stores are filled whichever test was used, because later offers may switch to look-ups.
    kept_.Append(packed);
    Insert(packed);
    return true;
}

std::vector<uint32_t> ApplyColumnDistanceLiterally(std::span<const uint32_t> accepted, int n, int allowance) {
    std::vector<uint32_t> kept;
    for (uint32_t column : accepted) {
        bool rejected = false;
        for (uint32_t k : kept) {
            int same = 0;
            for (int m = 1; m <= n; ++m) same += UnpackSign(column, m) == UnpackSign(k, m);
            if (same > allowance) {
                rejected = true;
                break;
            }
        }
        if (!rejected) kept.push_back(column);
    }
    return kept;
}

}  // namespace core
