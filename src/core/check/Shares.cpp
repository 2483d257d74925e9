/*
 * Works out a system's cost in whole ten-thousandths of the currency, so that splitting it into
 * shares needs no floating point.
 */
#include "core/check/Shares.h"

#include <cmath>

#include "core/app/Text.h"

namespace core::Quote {

int64_t CostedColumns(int32_t systemColumnCount, int32_t reducedColumnCount, int32_t il9ColumnCount) {
    // Widened before the addition, so the sum cannot overflow 32 bits.
    return static_cast<int64_t>(reducedColumnCount > 0 ? reducedColumnCount : systemColumnCount) + il9ColumnCount;
}

int64_t SystemCostUnits(int64_t columns, double columnPrice) {
    return columns * text::RoundHalfEven(columnPrice * 10000.0);
}

std::optional<std::string> ShareCostText(int64_t systemCostUnits, int64_t shares) {
    if (systemCostUnits == 0 || shares <= 0) return std::nullopt;
    // Currency division rounds half to even at the fourth decimal.
    int64_t units = systemCostUnits / shares;
    const int64_t rest = systemCostUnits % shares;
    // A tie goes to the even unit: 10001 / 2 stays 5000, 10003 / 2 becomes 5002.
    if (rest * 2 > shares || (rest * 2 == shares && (units & 1))) ++units;
    std::string text = std::to_string(units / 10000);
    std::string decimals = std::to_string(units % 10000);
    // Restores leading zeros: 10500 units leave "500", padded to "0500", giving "1,05".
    decimals.insert(0, 4 - decimals.size(), '0');
    while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
    if (!decimals.empty()) text += "," + decimals.substr(0, 2);
    return text;
}

bool AcceptsKey(char key) { return (key >= '0' && key <= '9') || key == '\b'; }

}  // namespace core::Quote
