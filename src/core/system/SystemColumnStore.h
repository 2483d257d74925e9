#pragma once
// The expanded columns of the system, packed four bytes a column.
//
// A column is one uint32_t: two bits a match, match 1 in the lowest bits (0 none, 1 "1", 2 "X",
// 3 "2", the expansion's own packing), and bit 28 the "plays" mark that the reduced systems keep
// in their 15th row. Columns are numbered 1..Count() as the documents number them. They live in
// fixed blocks, so an append never moves what is stored and a store filled from the walk's parts
// reuses the blocks the parts give back: a full 14-match system of 4,782,969 columns takes 19 MB.
//
// Only single signs are stored: a cell holding several signs (a reduced row before it is split)
// lives in the caller's own rows, never here; such a value, and any other that is no sign, reads
// back as 0.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace core {

class SystemColumnStore {
public:
    using Signs = std::array<uint8_t, 14>;  // SignBits of matches 1..14
    static constexpr int kMaxMatches = 14;
    static constexpr int kMarkRow = 15;
    static constexpr uint32_t kMarkBit = 1u << 28;
    static constexpr std::size_t kBlockShift = 12;
    static constexpr std::size_t kBlockColumns = std::size_t{1} << kBlockShift;  // 16 KB a block

    static constexpr uint32_t PackSign(uint8_t signBits) { return signBits == 1 ? 1u : signBits == 2 ? 2u : signBits == 4 ? 3u : 0u; }
    static constexpr uint8_t UnpackSign(uint32_t packed, int match) {
        constexpr uint8_t kBits[4] = {0, 1, 2, 4};
        return kBits[(packed >> (2 * (match - 1))) & 3u];
    }
    static uint32_t Pack(std::span<const uint8_t> signs);  // signs of matches 1..size (at most 14)
    static Signs Unpack(uint32_t packed);

    SystemColumnStore() = default;
    SystemColumnStore(SystemColumnStore&&) noexcept = default;
    SystemColumnStore& operator=(SystemColumnStore&&) noexcept = default;
    SystemColumnStore(const SystemColumnStore& other);
    SystemColumnStore& operator=(const SystemColumnStore& other);

    // Match rows the store was dimensioned with (the system's matches, 15 where the mark is kept):
    // how many signs a column file gets. Every column holds 14 matches and the mark whatever it is.
    int Rows() const { return rows_; }
    void SetRows(int rows) { rows_ = rows < 1 ? 1 : rows; }
    // Re-dimensions to rows 1..rows and columns 1..lastColumn, every column empty.
    void Redim(int rows, std::size_t lastColumn);
    // Columns 1..lastColumn keeping the content: a shorter store is cut, a longer one gets empty columns.
    void RedimPreserve(std::size_t lastColumn);

    std::size_t Count() const { return count_; }
    std::size_t LastColumn() const { return count_; }  // the documents' upper bound of the column index
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    // Column c, 1..Count().
    uint32_t Packed(std::size_t c) const { return Slot(c - 1); }
    void SetPacked(std::size_t c, uint32_t packed) { Slot(c - 1) = packed; }
    Signs Column(std::size_t c) const { return Unpack(Packed(c)); }
    void SetColumn(std::size_t c, std::span<const uint8_t> signs) { SetPacked(c, (Packed(c) & kMarkBit) | Pack(signs)); }
    // The SignBits of match m (1..14) of column c; row 15 is the mark, 0 or 1.
    uint8_t at(int match, std::size_t c) const;
    void Set(int match, std::size_t c, uint8_t value);

    void Append(uint32_t packed);
    void AppendColumn(std::span<const uint8_t> signs) { Append(Pack(signs)); }
    // Moves every column of `other` to the end of this store, giving `other`'s blocks back as they
    // are emptied; `other` ends empty.
    void AppendFrom(SystemColumnStore&& other);
    void Truncate(std::size_t count);
    void Clear() { Truncate(0); }

    // Calls f(c, packed) for c = 1..Count() in order.
    template <class F> void ForEach(F&& f) const {
        std::size_t c = 0;
        for (const auto& block : blocks_) {
            const std::size_t n = std::min(kBlockColumns, count_ - c);
            for (std::size_t i = 0; i < n; ++i) f(++c, block[i]);
            if (c == count_) break;
        }
    }
    // The stored blocks, each kBlockColumns long except that the last is used up to Count().
    std::span<const std::unique_ptr<uint32_t[]>> Blocks() const { return blocks_; }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = uint32_t;
        using difference_type = std::ptrdiff_t;
        using pointer = const uint32_t*;
        using reference = uint32_t;
        const_iterator() = default;
        const_iterator(const SystemColumnStore* store, std::size_t index) : store_(store), index_(index) {}
        uint32_t operator*() const { return store_->Slot(index_); }
        const_iterator& operator++() { ++index_; return *this; }
        const_iterator operator++(int) { auto old = *this; ++index_; return old; }
        bool operator==(const const_iterator& o) const { return index_ == o.index_; }
    private:
        const SystemColumnStore* store_ = nullptr;
        std::size_t index_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, count_}; }

    // Same columns in the same order (the dimensioned rows are not compared).
    bool operator==(const SystemColumnStore& other) const;

private:
    uint32_t& Slot(std::size_t i) { return blocks_[i >> kBlockShift][i & (kBlockColumns - 1)]; }
    uint32_t Slot(std::size_t i) const { return blocks_[i >> kBlockShift][i & (kBlockColumns - 1)]; }
    void Reserve(std::size_t count);

    int rows_ = 0;
    std::size_t count_ = 0;
    std::vector<std::unique_ptr<uint32_t[]>> blocks_;
};

}  // namespace core
