#include "core/check/MergeRows.h"

#include <algorithm>
#include <bit>
#include <memory>

#include "core/app/Paths.h"
#include "core/check/Scoring.h"
#include "core/system/StoreRows.h"
#include "core/system/SystemColumnStore.h"

namespace core::merge {
namespace {

using Packed = uint64_t;  // three bits a match, match m in bits 3(m - 1) .. 3(m - 1) + 2

constexpr bool IsSingle(uint8_t code) { return code == 1 || code == 2 || code == 4; }
constexpr uint8_t Field(Packed row, int p) { return static_cast<uint8_t>((row >> (3 * p)) & 7); }
constexpr Packed WithField(Packed row, int p, uint8_t code) {
    return (row & ~(Packed{7} << (3 * p))) | (static_cast<Packed>(code) << (3 * p));
}
// With the flags joining, the row's flag rides in the bit above the matches: two rows of different
// flags then differ outside every match (never one match apart) and fall under different index keys.
constexpr int kFlagBit = 42;
// The index of an all-pairs pass is built this many rows at a time (a few milliseconds a chunk), and
// the home slots of the row this many rows on are fetched ahead.
constexpr int64_t kIndexChunkRows = 1 << 14;
constexpr int64_t kFetchAhead = 6;
constexpr std::size_t kClearSlots = std::size_t{1} << 22;
// Rows are packed for the merge and written back this many at a time.
constexpr std::size_t kLoadChunkRows = std::size_t{1} << 16;
// Absorbed rows are marked by cell 1 = 0, as in the shared table.
constexpr bool Removed(Packed row) { return (row & 7) == 0; }

// Bit 3p set where the two rows differ at match p + 1.
constexpr Packed DiffBits(Packed a, Packed b, Packed low) {
    const Packed x = a ^ b;
    return (x | (x >> 1) | (x >> 2)) & low;
}

class Merger {
public:
    // The rows to merge in place: `rows` holds them, and holds the outcome.
    Merger(std::vector<MergedRow>& rows, int n, JoinRule rule, const MergeControl& control, FlagRule flags)
        : rows_(rows), n_(n), rule_(rule), control_(control), flags_(flags == FlagRule::JoinEqualOnly) {
        count_ = static_cast<int64_t>(rows.size());
    }
    // The system's columns 1 to `count`, merged into `rows` (empty when cancelled).
    Merger(const SystemColumnStore& columns, int64_t count, std::vector<MergedRow>& rows, int n, JoinRule rule, const MergeControl& control)
        : rows_(rows), n_(n), rule_(rule), control_(control), flags_(false), columns_(&columns) {
        count_ = std::clamp<int64_t>(count, 0, static_cast<int64_t>(columns.Count()));
        rows_.clear();
    }

    MergeResult Run() {
        MergeResult result;
        if (!Load()) {
            // Stopped while the rows were packed: they are left as they came (none, from the columns),
            // for the table holds only the chunks packed before the stop.
            result.RowCount = count_;
            result.Cancelled = true;
            return result;
        }
        // Neighbour passes while a compaction moves a row, then all-pairs passes likewise.
        for (int phase = 0; phase < 2; ++phase) {
            for (;;) {
                if (!PassStart()) return Finish(result, true);
                const bool ok = phase == 0 ? NeighbourPass() : AllPairsPass();
                if (!ok) return Finish(result, true);
                if (!Compact()) break;
            }
        }
        return Finish(result, false);
    }

private:
    // The rows packed, a chunk at a time with the window's turn between the chunks: a full 14-match
    // system is millions of rows. False when a stop was seen there, before any row changed.
    bool Load() {
        for (int p = 0; p < n_; ++p) low_ |= Packed{1} << (3 * p);
        const auto rows = static_cast<std::size_t>(count_);
        // Written a chunk at a time below: not cleared first.
        packed_ = std::make_unique_for_overwrite<Packed[]>(rows + 1);
        packed_[0] = 0;
        for (std::size_t from = 0; from < rows; from += kLoadChunkRows) {
            if (from > 0 && !Between()) return false;
            const std::size_t to = std::min(rows, from + kLoadChunkRows);
            if (columns_) {
                Spoglio::PackColumnsInto(*columns_, from + 1, to - from, n_, packed_.get() + from + 1);
                continue;
            }
            for (std::size_t r = from; r < to; ++r) {
                Packed v = 0;
                for (int p = 0; p < n_; ++p) v |= static_cast<Packed>(rows_[r][static_cast<std::size_t>(p)] & 7) << (3 * p);
                if (flags_ && rows_[r][14] != 0) v |= Packed{1} << kFlagBit;
                packed_[r + 1] = v;
            }
        }
        return true;
    }

    // The first `rows` rows of the table back into their cells, the window's turn between the chunks.
    void Unload(std::size_t rows) {
        for (std::size_t from = 0; from < rows; from += kLoadChunkRows) {
            if (from > 0 && control_.between) control_.between();
            for (std::size_t r = from, to = std::min(rows, from + kLoadChunkRows); r < to; ++r) {
                for (int p = 0; p < n_; ++p) rows_[r][static_cast<std::size_t>(p)] = Field(packed_[r + 1], p);
                if (flags_) rows_[r][14] = static_cast<uint8_t>((packed_[r + 1] >> kFlagBit) & 1);
            }
        }
    }

    MergeResult Finish(MergeResult result, bool cancelled) {
        result.RowCount = count_;
        result.Passes = pass_;
        result.Cancelled = cancelled;
        if (columns_) {
            // Merged from the columns: the merged rows, or none at all after a cancel.
            if (!cancelled) {
                rows_.assign(static_cast<std::size_t>(count_), MergedRow{});
                Unload(static_cast<std::size_t>(count_));
            }
            return result;
        }
        // A cancel leaves the whole table in mid-pass; a completed merge, exactly the merged rows.
        if (cancelled) {
            Unload(rows_.size());
        } else {
            Unload(static_cast<std::size_t>(count_));
            rows_.resize(static_cast<std::size_t>(count_));
        }
        return result;
    }

    // Between two chunks of a phase that has no progress point of its own.
    bool Between() {
        if (control_.between) control_.between();
        return !(control_.stop && control_.stop->load(std::memory_order_relaxed));
    }
    bool Yield(const MergeProgress& progress) {
        if (control_.yield) control_.yield(progress);
        return !(control_.stop && control_.stop->load(std::memory_order_relaxed));
    }
    bool PassStart() {
        ++pass_;
        return Yield({pass_, 1, count_ + 2});
    }
    // After every row examined; every 26th yields with the row reached.
    bool Examined(int64_t row) {
        if (++progress_ <= 25) return true;
        progress_ = 0;
        return Yield({pass_, row, count_ + 2});
    }

    // Whether a cell of the earlier row can absorb any sign at all under the rule.
    bool MayGrow(uint8_t code) const { return IsSingle(code) || (rule_ == JoinRule::DoublesAndTriples && code != 7); }

    uint8_t Join(Packed a, Packed b, int& at) const {
        if (((a ^ b) >> kFlagBit) & 1) return 0;
        const Packed d = DiffBits(a, b, low_);
        if (std::popcount(d) != 1) return 0;
        at = std::countr_zero(d) / 3;
        return JoinCode(Field(a, at), Field(b, at), rule_);
    }

    bool NeighbourPass() {
        const int64_t last = count_;
        for (int64_t k = 1; k < last; ++k) {
            while (Removed(packed_[static_cast<std::size_t>(k)])) {
                if (++k >= last) return true;
            }
            int at = 0;
            const uint8_t code = Join(packed_[static_cast<std::size_t>(k)], packed_[static_cast<std::size_t>(k + 1)], at);
            if (code) {
                packed_[static_cast<std::size_t>(k)] = WithField(packed_[static_cast<std::size_t>(k)], at, code);
                packed_[static_cast<std::size_t>(k + 1)] &= ~Packed{7};
            }
            if (!Examined(k)) return false;
            if (code) ++k;  // the absorbed row is not examined
        }
        return true;
    }

    // ---- the index of rows with one match masked --------------------------------------------
    // Entry e stands for row e / n + 1 with match e % n masked; the entries of one key are chained
    // in rising row order. A slot of the table holds the first entry of a key (plus one; 0 is
    // empty) in its low bits and, in the bits the entries leave free, a few bits of the key's hash,
    // so that a probe past another key's slot rarely has to read that key's row. At a full 14-match
    // system the index holds some 45 million entries, whose memory is what the build costs: the
    // table is sized to the entries and built in chunks of rows, with the window's turn between them.
    Packed KeyOf(Packed row, int p) const { return (row & ~(Packed{7} << (3 * p))) | (static_cast<Packed>(p) << 58); }
    static uint64_t HashOf(Packed key) { return key * 0x9E3779B97F4A7C15ull; }
    std::size_t HomeOf(uint64_t hash) const { return static_cast<std::size_t>(hash >> (64 - bits_)); }
    uint32_t TagOf(uint64_t hash) const { return tagBits_ ? static_cast<uint32_t>((hash << bits_) >> (64 - tagBits_)) << entryBits_ : 0; }

    // The slot of `key`'s chain, or the empty slot where it would go.
    std::size_t SlotOf(Packed key) const {
        const uint64_t hash = HashOf(key);
        const uint32_t tag = TagOf(hash);
        const std::size_t mask = (std::size_t{1} << bits_) - 1;
        std::size_t s = HomeOf(hash);
        for (uint32_t v; (v = table_[s]) != 0; s = (s + 1) & mask)
            if ((v & ~entryMask_) == tag && EntryKey((v & entryMask_) - 1) == key) break;
        return s;
    }
    uint32_t HeadOf(Packed key) const { return table_[SlotOf(key)] & entryMask_; }

    // False when a stop was seen between two chunks: the rows are still as the pass found them.
    bool BuildIndex(int64_t last) {
        const std::size_t entries = static_cast<std::size_t>(last) * static_cast<std::size_t>(n_);
        // Linear probing wants a table at most two thirds full.
        bits_ = 4;
        while ((std::size_t{1} << bits_) * 2 < entries * 3) ++bits_;
        entryBits_ = std::bit_width(entries);
        entryMask_ = entryBits_ >= 32 ? ~uint32_t{0} : (uint32_t{1} << entryBits_) - 1;
        tagBits_ = std::clamp(32 - entryBits_, 0, 64 - bits_);
        const std::size_t size = std::size_t{1} << bits_;
        // Every entry's link is written as it is put: only the table is cleared, a part at a time.
        if (size > tableCapacity_) {
            table_ = std::make_unique_for_overwrite<uint32_t[]>(size);
            tableCapacity_ = size;
        }
        if (entries > nextCapacity_) {
            next_ = std::make_unique_for_overwrite<uint32_t[]>(entries);
            nextCapacity_ = entries;
        }
        for (std::size_t from = 0; from < size; from += kClearSlots) {
            std::fill_n(table_.get() + from, std::min(kClearSlots, size - from), 0u);
            if (!Between()) return false;
        }
        base_.assign(packed_.get(), packed_.get() + last + 1);
        // Rows from the last to the first, each entry put at the head of its chain: chains rise. The
        // home slots of a row a few rows ahead are fetched while this one is put.
        for (int64_t high = last; high >= 1; high -= kIndexChunkRows) {
            const int64_t low = std::max<int64_t>(1, high - kIndexChunkRows + 1);
            for (int64_t r = high; r >= low; --r) {
                if (r > kFetchAhead) {
                    const Packed ahead = base_[static_cast<std::size_t>(r - kFetchAhead)];
                    for (int p = 0; p < n_; ++p) __builtin_prefetch(&table_[HomeOf(HashOf(KeyOf(ahead, p)))], 1);
                }
                const Packed row = base_[static_cast<std::size_t>(r)];
                for (int p = 0; p < n_; ++p) {
                    const Packed key = KeyOf(row, p);
                    const std::size_t s = SlotOf(key);
                    const auto e = static_cast<uint32_t>((r - 1) * n_ + p);
                    next_[e] = table_[s] & entryMask_;
                    table_[s] = TagOf(HashOf(key)) | (e + 1);
                }
            }
            if (!Between()) return false;
        }
        return true;
    }
    Packed EntryKey(uint32_t e) const {
        const int64_t row = e / static_cast<uint32_t>(n_) + 1;
        return KeyOf(base_[static_cast<std::size_t>(row)], static_cast<int>(e % static_cast<uint32_t>(n_)));
    }

    // The first row after `after` that differs from `current` at match p + 1 only and joins it.
    int64_t FirstPartner(Packed current, int p, int64_t after) const {
        for (uint32_t e1 = HeadOf(KeyOf(current, p)); e1 != 0; e1 = next_[e1 - 1]) {
            const int64_t m = (e1 - 1) / static_cast<uint32_t>(n_) + 1;
            if (m <= after) continue;
            if (Removed(packed_[static_cast<std::size_t>(m)])) continue;
            // Rows after the absorbing one never change within a pass: the snapshot holds them.
            const Packed row = base_[static_cast<std::size_t>(m)];
            if (Field(row, p) == Field(current, p)) continue;
            if (JoinCode(Field(current, p), Field(row, p), rule_)) return m;
        }
        return 0;
    }

    bool AllPairsPass() {
        const int64_t last = count_;
        if (last >= 2 && !BuildIndex(last)) return false;
        for (int64_t k = 1; k < last; ++k) {
            while (Removed(packed_[static_cast<std::size_t>(k)])) {
                if (++k >= last) return true;
            }
            // The rows after k are as they stood at the pass start (only the absorbing row changes),
            // so the index built then finds every later partner of the row as it grows.
            Packed current = packed_[static_cast<std::size_t>(k)];
            int64_t after = k;
            for (;;) {
                int64_t best = 0;
                int bestAt = 0;
                // A match whose sign joins nothing (a triple; a double where only singles grow) has
                // no partner to look up; the others' slots are fetched before the first is read.
                uint32_t open = 0;
                for (int p = 0; p < n_; ++p) {
                    if (!MayGrow(Field(current, p))) continue;
                    open |= 1u << p;
                    __builtin_prefetch(&table_[HomeOf(HashOf(KeyOf(current, p)))]);
                }
                for (; open; open &= open - 1) {
                    const int p = std::countr_zero(open);
                    const int64_t m = FirstPartner(current, p, after);
                    if (m && (!best || m < best)) best = m, bestAt = p;
                }
                if (!best) break;
                current = WithField(current, bestAt,
                                    JoinCode(Field(current, bestAt), Field(base_[static_cast<std::size_t>(best)], bestAt), rule_));
                packed_[static_cast<std::size_t>(best)] &= ~Packed{7};
                after = best;
            }
            packed_[static_cast<std::size_t>(k)] = current;
            if (!Examined(k)) return false;
        }
        return true;
    }

    // Squeezes out the absorbed rows, moving the rows in use down in order; true when a row moved.
    bool Compact() {
        const int64_t last = count_;
        int64_t to = 1;
        while (to <= last && !Removed(packed_[static_cast<std::size_t>(to)])) ++to;
        if (to > last) return false;
        bool moved = false;
        for (int64_t m = to + 1; m <= last; ++m) {
            Packed& row = packed_[static_cast<std::size_t>(m)];
            if (Removed(row)) continue;
            packed_[static_cast<std::size_t>(to)] = row;
            row &= ~Packed{7};
            ++to;
            moved = true;
        }
        count_ = to - 1;
        return moved;
    }

    std::vector<MergedRow>& rows_;
    const int n_;
    const JoinRule rule_;
    const MergeControl& control_;
    const bool flags_;
    const SystemColumnStore* columns_ = nullptr;  // merging the system's columns rather than given rows
    Packed low_ = 0;
    std::unique_ptr<Packed[]> packed_;  // index 0 unused
    int64_t count_ = 0;
    int pass_ = 0;
    int progress_ = 0;
    std::vector<Packed> base_;  // the rows as the all-pairs pass found them
    std::unique_ptr<uint32_t[]> table_;
    std::unique_ptr<uint32_t[]> next_;
    std::size_t tableCapacity_ = 0, nextCapacity_ = 0;
    int bits_ = 4, entryBits_ = 0, tagBits_ = 0;
    uint32_t entryMask_ = 0;
};

}  // namespace

uint8_t JoinCode(uint8_t a, uint8_t b, JoinRule rule) {
    if (IsSingle(a)) return static_cast<uint8_t>(a | b);
    if (rule == JoinRule::DoublesAndTriples && ((a == 3 && b == 4) || (a == 5 && b == 2) || (a == 6 && b == 1))) return 7;
    return 0;
}

MergeResult MergeRows(std::vector<MergedRow>& rows, int matchCount, JoinRule rule, const MergeControl& control, FlagRule flags) {
    const int n = std::clamp(matchCount, 1, paths::kMaxMatchCount);
    Merger merger(rows, n, rule, control, flags);
    return merger.Run();
}

std::vector<MergedRow> RowsFromColumns(const SystemColumnStore& columns, int64_t columnCount, int matchCount) {
    auto rows = PerTutti::RowsOfColumns(columns, columnCount, std::min({matchCount, columns.Rows(), paths::kMaxMatchCount}));
    rows.resize(static_cast<std::size_t>(std::max<int64_t>(columnCount, 0)));
    return rows;
}

MergedColumns MergeColumns(const SystemColumnStore& columns, int64_t columnCount, int matchCount, JoinRule rule, const MergeControl& control) {
    MergedColumns out;
    const int n = std::clamp(std::min(matchCount, columns.Rows()), 1, paths::kMaxMatchCount);
    Merger merger(columns, columnCount, out.Rows, n, rule, control);
    out.Result = merger.Run();
    return out;
}

std::vector<MergedRow> RowsOfTable(const std::vector<uint8_t>& table, int64_t rowCount) {
    std::vector<MergedRow> rows;
    for (int64_t r = 1; r <= rowCount; ++r) {
        const std::size_t base = static_cast<std::size_t>(r) * 15;
        if (base + 15 > table.size()) break;
        MergedRow row{};
        std::copy_n(table.begin() + static_cast<std::ptrdiff_t>(base), 15, row.begin());
        rows.push_back(row);
    }
    return rows;
}

void StoreRowsInTable(std::vector<uint8_t>& table, std::span<const MergedRow> rows) {
    table.assign((rows.size() + 2) * 15, 0);
    for (std::size_t r = 0; r < rows.size(); ++r) std::copy(rows[r].begin(), rows[r].end(), table.begin() + static_cast<std::ptrdiff_t>((r + 1) * 15));
}

}  // namespace core::merge
