#include "core/app/CostText.h"

#include <gtest/gtest.h>

namespace {
struct CostCase {
    const char* name;
    long long columns;
    double price;
    const char* text;
};
const CostCase kCostCases[] = {
    {"no columns", 0, 0.50, "0"},
    {"one column", 1, 0.50, "0,50"},
    {"three columns", 3, 0.50, "1,50"},
    {"a thousand columns", 1'000, 0.50, "500,00"},
    {"full 13-match system", 1'594'323, 0.50, "797.161,50"},
    {"two million columns", 2'000'000, 0.50, "1.000.000,00"},
    {"a thousand exactly", 1'000, 1.00, "1.000,00"},
    {"just under a million", 99'999'999, 0.01, "999.999,99"},
    {"up to 0.09 as plain text", 1, 0.05, ".05"},
    {"0.09 is still plain", 9, 0.01, ".09"},
    {"0.10 is formatted", 10, 0.01, "0,10"},
    {"above 0.09 by a fraction", 1, 0.0999, "0,09"},
    {"four-decimal price cut, not rounded", 1, 0.3333, "0,33"},
    {"cut again", 1, 2.5678, "2,56"},
    {"eight digits keep the grouping", 20'000'000, 0.50, "10.000.000,00"},
    {"beyond the currency range", 4'000'000'000'000'000LL, 10.0, ""},
};
}  // namespace

TEST(FormatCost, DocumentedExamples) {
    for (const auto& c : kCostCases) EXPECT_EQ(core::Midi::FormatCost(c.columns, c.price), c.text) << c.name;
}
