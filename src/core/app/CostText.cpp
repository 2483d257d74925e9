#include "core/app/CostText.h"

#include <cmath>

#include "core/app/Format.h"
#include "core/app/Text.h"

namespace core::Midi {

std::string FormatCost(long long columns, double columnPrice) {
    // The cost is exact in ten-thousandths, as the currency type holds it.
    if (!std::isfinite(columnPrice) || std::fabs(columnPrice) > 9.2e14) return {};
    const long long price = text::RoundHalfEven(columnPrice * 10000.0);
    long long cost = 0;
    // Beyond the currency's range (about 9.2e14) the product overflows and nothing is shown.
    if (__builtin_mul_overflow(columns, price, &cost)) return {};

    const bool negative = cost < 0;
    const unsigned long long magnitude =
        negative ? static_cast<unsigned long long>(-(cost + 1)) + 1ULL : static_cast<unsigned long long>(cost);
    const unsigned long long integer = magnitude / 10000;
    std::string decimals = std::to_string(magnitude % 10000 + 10000).substr(1);
    while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();

    // At most 0.09: the plain form, no zero before the point (".05", "0").
    if (cost <= 900) {
        if (cost == 0) return "0";
        std::string plain = negative ? "-" : "";
        if (integer > 0) plain += std::to_string(integer);
        if (!decimals.empty()) plain += "." + decimals;
        return plain;
    }
    std::string cents = decimals.substr(0, 2);
    cents.resize(2, '0');
    // Integer parts of eight digits and more keep the grouping in threes.
    return text::GroupThousands(static_cast<long long>(integer)) + "," + cents;
}

}  // namespace core::Midi
