#pragma once
// The cost of a number of columns as the windows, receipts and listings show it (SystemCostText):
// thousands grouped by ".", "," and two decimals cut (not rounded); costs up to 0.09 as plain text
// (".05"); no currency name.
#include <string>

namespace core::Midi {
// `columnPrice` is taken to four decimals, as the currency setting holds it.
std::string FormatCost(long long columns, double columnPrice);
}  // namespace core::Midi
