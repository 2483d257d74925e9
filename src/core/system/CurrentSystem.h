#pragma once
// The one system held in memory: forecast, columns, counts, name, settings and condition tables.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/app/Paths.h"

namespace core {

// The forecast of one match: 0 triple "1X2", 1 "1", 2 "X", 3 "2", 4 "1X", 5 "12", 6 "X2".
enum class ForecastCode : uint8_t { Triple = 0, One = 1, Draw = 2, Two = 3, OneDraw = 4, OneTwo = 5, DrawTwo = 6 };

// The sign(s) of one match in a column as bits: 1 "1", 2 "X", 4 "2"; several signs hold their OR.
enum class SignBits : uint8_t { None = 0, One = 1, Draw = 2, OneDraw = 3, Two = 4, OneTwo = 5, DrawTwo = 6, All = 7 };

// The expanded columns, match by column: element (m, c) is the SignBits byte of match m (1..Rows())
// in column c (0..LastColumn(); column 0 is unused). The signs of one column lie side by side, so a
// column is a span of Rows() bytes.
class SystemColumnStore {
public:
    SystemColumnStore() = default;
    // Re-dimensions to rows 1..rows and columns 0..lastColumn, every element 0.
    void Redim(int rows, std::size_t lastColumn) {
        rows_ = rows;
        data_.assign(static_cast<std::size_t>(rows) * (lastColumn + 1), 0);
    }
    int Rows() const { return rows_; }
    std::size_t LastColumn() const { return rows_ ? data_.size() / static_cast<std::size_t>(rows_) - 1 : 0; }
    uint8_t& at(int match, std::size_t column) { return data_[column * static_cast<std::size_t>(rows_) + static_cast<std::size_t>(match - 1)]; }
    uint8_t at(int match, std::size_t column) const { return data_[column * static_cast<std::size_t>(rows_) + static_cast<std::size_t>(match - 1)]; }
    std::span<const uint8_t> Column(std::size_t column) const { return {data_.data() + column * static_cast<std::size_t>(rows_), static_cast<std::size_t>(rows_)}; }
private:
    int rows_ = 0;
    std::vector<uint8_t> data_;
};

// Only the members the windows built so far use; the rest of the system joins here.
struct CurrentSystem {
    int32_t MatchCount = paths::kDefaultMatchCount;
    std::string SystemName;
    std::string SystemDescription;
    // Match m (1..14) is Forecast[m - 1]: the documents number the matches from 1.
    std::array<ForecastCode, paths::kMaxMatchCount> Forecast{};
    SystemColumnStore SystemColumns;
    int32_t SystemColumnCount = 0;
    int32_t ReducedColumnCount = 0;
    int32_t ShareCount = 1;
    int32_t Il9ColumnCount = 0;
    bool SystemModified = false;

    // ---- merged rows ---------------------------------------------------------------------------
    std::vector<uint8_t> MergedRows;  // one element 0 after a reset; the merge owns its layout
    int32_t MergedRowCount = 0;
    int32_t StoredMergedRowCount = 0;
    uint8_t UseMergedRows = 0;

    // ---- statistics of the expanded columns ----------------------------------------------------
    std::array<int32_t, 15> InterruptionCounts{};
    std::array<int32_t, 15> XSignCounts{};
    std::array<int32_t, 15> TwoSignCounts{};
    std::array<std::array<int32_t, 15>, 15> SignMixCounts{};

    // ---- links and points frames ---------------------------------------------------------------
    std::array<std::array<int16_t, 301>, 16> LinkConditions{};  // (1..15, 0..300)
    std::array<uint8_t, 101> PointFrameOfCondition{};
    std::array<std::array<int16_t, 101>, 16> PointFramePoints{};  // (1..15, 0..100)

    // ---- no part of the system, but cleared by its reset ---------------------------------------
    int32_t PrintResult = 0;
};

}  // namespace core
