/*
 * Keeps the packed columns in fixed blocks of 4096, addressed through a running count. The count
 * alone says which slots are valid: a cut or an append may leave old or unset values behind it in
 * the last block, and RedimPreserve clears them before they become columns.
 */
#include "core/system/SystemColumnStore.h"

#include <algorithm>
#include <cstring>

namespace core {

uint32_t SystemColumnStore::Pack(std::span<const uint8_t> signs) {
    uint32_t packed = 0;
    // Signs past the fourteenth are dropped, so they cannot spill into the mark bit. The signs {1,
    // 4} pack to 1 + (3 << 2) = 13.
    const std::size_t n = std::min<std::size_t>(signs.size(), kMaxMatches);
    for (std::size_t m = 0; m < n; ++m) packed |= PackSign(signs[m]) << (2 * m);
    return packed;
}

SystemColumnStore::Signs SystemColumnStore::Unpack(uint32_t packed) {
    Signs signs{};
    for (int m = 1; m <= kMaxMatches; ++m) signs[static_cast<std::size_t>(m - 1)] = UnpackSign(packed, m);
    return signs;
}

SystemColumnStore::SystemColumnStore(const SystemColumnStore& other) : rows_(other.rows_) {
    Reserve(other.count_);
    for (std::size_t b = 0; b < blocks_.size(); ++b)
        std::memcpy(blocks_[b].get(), other.blocks_[b].get(), kBlockColumns * sizeof(uint32_t));
    count_ = other.count_;
}

SystemColumnStore& SystemColumnStore::operator=(const SystemColumnStore& other) {
    if (this != &other) {
        // The copy is built in full before the move, so a failed allocation leaves this store as
        // it was.
        SystemColumnStore copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void SystemColumnStore::Reserve(std::size_t count) {
    // Rounds up to whole blocks: 4097 columns need 2. The count is left to the caller.
    const std::size_t blocks = (count + kBlockColumns - 1) >> kBlockShift;
    while (blocks_.size() < blocks) blocks_.push_back(std::make_unique<uint32_t[]>(kBlockColumns));  // zeroed
}

void SystemColumnStore::Redim(int rows, std::size_t lastColumn) {
    rows_ = rows < 1 ? 1 : rows;
    blocks_.clear();
    // Must be 0 along with the cleared blocks, or RedimPreserve would look for a last block that
    // is gone.
    count_ = 0;
    RedimPreserve(lastColumn);
}

void SystemColumnStore::RedimPreserve(std::size_t lastColumn) {
    if (rows_ == 0) rows_ = 1;
    if (lastColumn < count_) {
        Truncate(lastColumn);
        return;
    }
    // Appended blocks are not cleared beforehand: the part past the count becomes empty columns.
    if (const std::size_t used = count_ & (kBlockColumns - 1); used != 0)
        std::fill(blocks_.back().get() + used, blocks_.back().get() + kBlockColumns, 0u);
    Reserve(lastColumn);
    count_ = lastColumn;
}

void SystemColumnStore::Truncate(std::size_t count) {
    if (count >= count_) return;
    const std::size_t keep = (count + kBlockColumns - 1) >> kBlockShift;
    blocks_.resize(keep);
    count_ = count;
}

uint8_t SystemColumnStore::at(int match, std::size_t c) const {
    if (c < 1 || c > count_ || match < 1 || match > kMarkRow) return 0;
    const uint32_t packed = Packed(c);
    if (match == kMarkRow) return (packed & kMarkBit) ? 1 : 0;
    return UnpackSign(packed, match);
}

void SystemColumnStore::Set(int match, std::size_t c, uint8_t value) {
    if (c < 1 || c > count_ || match < 1 || match > kMarkRow) return;
    uint32_t& slot = Slot(c - 1);
    if (match == kMarkRow) {
        slot = value ? (slot | kMarkBit) : (slot & ~kMarkBit);
        return;
    }
    const int shift = 2 * (match - 1);
    // The old pair is cleared before the new one goes in. A value that is no single sign packs to
    // 0 and so empties the cell.
    slot = (slot & ~(3u << shift)) | (PackSign(value) << shift);
}

void SystemColumnStore::Append(uint32_t packed) {
    // The new block is not zeroed, because the slot is written at once and the count hides the
    // rest.
    if ((count_ & (kBlockColumns - 1)) == 0 && (count_ >> kBlockShift) == blocks_.size())
        blocks_.push_back(std::make_unique_for_overwrite<uint32_t[]>(kBlockColumns));
    Slot(count_++) = packed;
}

void SystemColumnStore::AppendFrom(SystemColumnStore&& other) {
    if (rows_ == 0) rows_ = other.rows_;
    std::size_t left = other.count_;
    for (auto& block : other.blocks_) {
        if (left == 0) break;
        const std::size_t n = std::min(left, kBlockColumns);
        // Appending 5000 columns to an empty store moves one block and copies the other 904. Off a
        // boundary, columns are copied one by one. The two stores must differ, since blocks_ grows
        // while other's blocks are walked.
        if ((count_ & (kBlockColumns - 1)) == 0 && n == kBlockColumns && (count_ >> kBlockShift) == blocks_.size()) {
            blocks_.push_back(std::move(block));  // a whole block at a block boundary moves as it is
            count_ += n;
        } else {
            for (std::size_t i = 0; i < n; ++i) Append(block[i]);
            block.reset();
        }
        left -= n;
    }
    other.blocks_.clear();
    other.count_ = 0;
}

bool SystemColumnStore::operator==(const SystemColumnStore& other) const {
    if (count_ != other.count_) return false;
    for (std::size_t i = 0; i < count_; ++i)
        if (Slot(i) != other.Slot(i)) return false;
    return true;
}

}  // namespace core
