#pragma once
// The shares window's arithmetic: the cost of the system and the cost of one share.
#include <cstdint>
#include <optional>
#include <string>

namespace core::Quote {

// The columns the cost counts: the reduced ones when there are any, else the system's, plus the
// "il 9" columns.
int64_t CostedColumns(int32_t systemColumnCount, int32_t reducedColumnCount, int32_t il9ColumnCount);
// The cost of `columns` at `columnPrice` as currency: ten-thousandths of the currency unit.
int64_t SystemCostUnits(int64_t columns, double columnPrice);
// The share cost text: the cost divided by `shares`, rounded to four decimals, written without
// thousands separators or trailing zeros, "," before the decimals, cut two characters after the
// comma (375, "12,5", "2,14"). nullopt when there is nothing to show (no cost, no shares).
[[nodiscard]] std::optional<std::string> ShareCostText(int64_t systemCostUnits, int64_t shares);
// Only digits and the backspace enter the shares box.
bool AcceptsKey(char key);

}  // namespace core::Quote
