/*
 * Checks the statistics of contests per value and per year, and the value counts taken from a
 * forecast sample or a system's columns. Contests are written as archive text, parsed back by the
 * archive reader and evaluated against a column of thirteen "1" signs. Since the chosen slot
 * counts "1" signs, the index into Values, Cells or counts is the number of ones, so expected
 * figures can be worked out by hand. The colour and sorting checks call their functions directly.
 */
#include "core/conditions/EditorStatistics.h"

#include <gtest/gtest.h>

#include "../engine/EvaluatorTestSupport.h"
#include "core/system/CurrentSystem.h"

namespace {

using core::conditions::ArchiveFigures;
using core::conditions::CycleColour;
using core::conditions::YearRow;

// Slot 8 counts the "1" signs of the window 1..13, so a contest's value is chosen by its signs.
constexpr int kOnesSlot = 8;

// An archive line of the year whose signs hold `ones` signs 1 and then draws.
std::string Contest(int number, const std::string& year, int ones) {
    std::string line = std::to_string(number);
    // The offsets are fixed: 4 characters of number, 10 of date and a blank put the year at offset
    // 10 and the signs at 15.
    line.resize(4, ' ');
    line += "01-01-" + year + " ";
    for (int m = 0; m < 13; ++m) line += m < ones ? '1' : '2';
    return line;
}

struct Archive {
    enginetest::Column column{"1111111111111"};
    ArchiveFigures Run(const std::vector<std::pair<std::string, int>>& contests) {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < contests.size(); ++i) lines.push_back(Contest(static_cast<int>(i + 1), contests[i].first, contests[i].second));
        std::string text;
        for (const auto& l : lines) text += l + "\r\n";
        core::Multiuso::ArchiveFile file(text);
        return core::conditions::ComputeArchiveFigures(file, static_cast<int32_t>(lines.size()), column.r, kOnesSlot);
    }
};

std::vector<std::string> YearsOf(const std::vector<YearRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.Year);
    return out;
}

TEST(EditorStatistics, FiguresPerValueAndPerYear) {
    Archive a;
    // Value 3 comes out in contests 1, 3 and 4: frequency 4 / 3 = 1.33, delay 0, longest delay 1
    // (contest 2).
    const auto f = a.Run({{"2020", 3}, {"2020", 5}, {"2021", 3}, {"2020", 3}});
    const auto& three = f.Values[3];
    EXPECT_EQ(three.Outings, 3);
    EXPECT_EQ(three.Frequency, "1,33");
    EXPECT_EQ(three.Delay, 0);
    EXPECT_EQ(three.LongestDelay, 1);
    EXPECT_EQ(three.Cycle, "0,00");
    // Value 5 comes out in contest 2 alone: frequency 4 / 1, delay 2 for contests 3 and 4, cycle 2
    // / 4 = 0.5. Its longest delay is the gap of 1 before contest 2; the gap of 2 still open at
    // the end is left out.
    const auto& five = f.Values[5];
    EXPECT_EQ(five.Outings, 1);
    EXPECT_EQ(five.Frequency, "4,00");
    EXPECT_EQ(five.Delay, 2);
    EXPECT_EQ(five.LongestDelay, 1);
    EXPECT_EQ(five.Cycle, "0,50");
    EXPECT_EQ(five.Colour, CycleColour::Black);
    // A value that never came out.
    const auto& zero = f.Values[0];
    // With no outing there is nothing to divide by, so frequency and cycle are zero. The delay
    // spans all 4 contests, but no outing closed that gap, so the longest delay stays 0.
    EXPECT_EQ(zero.Outings, 0);
    EXPECT_EQ(zero.Frequency, "0,00");
    EXPECT_EQ(zero.Delay, 4);
    EXPECT_EQ(zero.LongestDelay, 0);
    EXPECT_EQ(zero.Cycle, "0,00");
    // Unsorted years give one row per run of equal years.
    EXPECT_EQ(YearsOf(f.Years), (std::vector<std::string>{"2020", "2021", "2020", "Media"}));
    // The first 2020 run holds contests 1 and 2; merged with the later 2020 contest, value 3 would
    // show "2" here.
    EXPECT_EQ(f.Years[0].Cells[3], "1");
    EXPECT_EQ(f.Years[0].Cells[5], "1");
    EXPECT_EQ(f.Years[1].Cells[3], "1");
    EXPECT_EQ(f.Years[1].Cells[5], "0");
    // The "Media" row divides by 4, not by the three year rows: 3 outings / 4 = 0.75 and 1 / 4 =
    // 0.25.
    EXPECT_EQ(f.Years[3].Cells[3], "0,75");
    EXPECT_EQ(f.Years[3].Cells[5], "0,25");
}

TEST(EditorStatistics, CycleAndItsColour) {
    Archive a;
    // Value 7 four times then six contests without it: frequency 2.5, delay 6, cycle 2.4.
    const auto f = a.Run({{"2020", 7}, {"2020", 7}, {"2020", 7}, {"2020", 7}, {"2020", 3}, {"2020", 3}, {"2020", 3}, {"2020", 3},
                          {"2020", 3}, {"2020", 3}});
    EXPECT_EQ(f.Values[7].Frequency, "2,50");
    EXPECT_EQ(f.Values[7].Cycle, "2,40");
    EXPECT_EQ(f.Values[7].Colour, CycleColour::Red);
    EXPECT_TRUE(f.Values[7].Bold());
    // Value 3 came out last: delay 0; its longest delay is the run before its first outing.
    EXPECT_EQ(f.Values[3].Delay, 0);
    EXPECT_EQ(f.Values[3].LongestDelay, 4);
    EXPECT_EQ(f.Values[3].Colour, CycleColour::Black);

    struct Case { double cycle; CycleColour colour; };
    // The limits sit just below the whole numbers: 0.995 and 1.995, which show as 1.00 and 2.00 at
    // two decimals, already take the next colour, while 0.99 stays black.
    for (const Case c : {Case{0.99, CycleColour::Black}, Case{0.995, CycleColour::Orange}, Case{1.0, CycleColour::Orange},
                         Case{1.5, CycleColour::Orange}, Case{1.995, CycleColour::Red}, Case{2.0, CycleColour::Red},
                         Case{123.45, CycleColour::Red}})
        EXPECT_EQ(core::conditions::CycleColourOf(c.cycle), c.colour) << c.cycle;
    EXPECT_EQ(core::conditions::FormatRatio(123.45).substr(0, 4), "123,");
    EXPECT_EQ(core::conditions::FormatRatio(12345.678), "12.345,68");
}

TEST(EditorStatistics, EmptySelectionAndBlankYear) {
    Archive a;
    const auto empty = a.Run({});
    EXPECT_TRUE(empty.Years.empty());
    for (const auto& v : empty.Values) {
        EXPECT_EQ(v.Outings, 0);
        EXPECT_EQ(v.Delay, 0);
        EXPECT_EQ(v.LongestDelay, 0);
        EXPECT_EQ(v.Frequency, "0,00");
        EXPECT_EQ(v.Cycle, "0,00");
    }
    // A blank year ends the reading: earlier years stay, no row for it and no "Media"; the
    // contest itself is counted.
    const auto blank = a.Run({{"2019", 2}, {"2020", 2}, {"    ", 4}, {"2020", 6}});
    EXPECT_EQ(YearsOf(blank.Years), (std::vector<std::string>{"2019", "2020"}));
    EXPECT_EQ(blank.Values[4].Outings, 1);
    EXPECT_EQ(blank.Values[6].Outings, 0);
}

TEST(EditorStatistics, ForecastCountsCoverExactlyTheForecastColumns) {
    enginetest::Column c{"1111111111111"};
    // Row 1 all ones (value 13), row 2 all draws (value 0), row 3 ends the sample.
    std::vector<core::Multiuso::SampleRow> sample(4);
    // Rows and matches count from 1. Match 14 is filled too, but lies outside the window, so row 1
    // gives 13.
    for (int m = 1; m <= 14; ++m) {
        sample[1][static_cast<std::size_t>(m)] = 1;
        sample[2][static_cast<std::size_t>(m)] = 2;
    }
    struct Case { int32_t forecast; int32_t thirteens, zeros; };
    // The forecast goes round the two rows: 5 columns visit rows 1, 2, 1, 2, 1, giving 3 thirteens
    // and 2 zeros.
    for (const Case k : {Case{1, 1, 0}, Case{5, 3, 2}, Case{2, 1, 1}, Case{0, 0, 0}}) {
        const auto counts = core::conditions::CountForecastValues(sample, k.forecast, c.r, kOnesSlot);
        EXPECT_EQ(counts[13], k.thirteens) << k.forecast;
        EXPECT_EQ(counts[0], k.zeros) << k.forecast;
    }
    // No sample row at all: nothing counted and no endless stepping.
    const std::vector<core::Multiuso::SampleRow> none(3);
    const auto counts = core::conditions::CountForecastValues(none, 10, c.r, kOnesSlot);
    for (int32_t n : counts) EXPECT_EQ(n, 0);
}

TEST(EditorStatistics, SystemCountsEveryColumn) {
    enginetest::Column c{"1111111111111"};
    core::SystemColumnStore store;
    store.Redim(14, 3);
    const int ones[] = {0, 13, 4, 4};
    for (std::size_t col = 1; col <= 3; ++col)
        for (int m = 1; m <= 14; ++m) store.Set(m, col, m <= ones[col] ? 1 : 4);
    const auto counts = core::conditions::CountSystemValues(store, 3, c.r, kOnesSlot);
    EXPECT_EQ(counts[13], 1);
    EXPECT_EQ(counts[4], 2);
    // The count passed in limits the reading, not the store's size: with 1, both columns of value
    // 4 drop out.
    EXPECT_EQ(core::conditions::CountSystemValues(store, 1, c.r, kOnesSlot)[4], 0);
}

TEST(EditorStatistics, HeaderClicksSortDescendingThenAscendingWithMediaLast) {
    auto row = [](std::string year, std::string zero) {
        YearRow r{std::move(year), {}};
        r.Cells[0] = std::move(zero);
        return r;
    };
    std::vector<YearRow> rows{row("2020", "5"), row("2021", "1"), row("2019", "3"), row("Media", "3,00")};
    int16_t order = 0;
    // Column 0 sorts by year, column 1 by Cells[0]. The order goes in and out of the call, 0 to 4
    // (descending) and then 4 to 3 (ascending), so a caller must keep it between clicks.
    core::conditions::SortYearTable(rows, 0, order);
    EXPECT_EQ(order, 4);
    EXPECT_EQ(YearsOf(rows), (std::vector<std::string>{"2021", "2020", "2019", "Media"}));
    core::conditions::SortYearTable(rows, 0, order);
    EXPECT_EQ(order, 3);
    EXPECT_EQ(YearsOf(rows), (std::vector<std::string>{"2019", "2020", "2021", "Media"}));
    // Coming from order 3, this sort is descending: 5, 3, 1. "Media" holds 3,00 and would land
    // beside 2019 if it took part.
    core::conditions::SortYearTable(rows, 1, order);
    EXPECT_EQ(YearsOf(rows), (std::vector<std::string>{"2020", "2019", "2021", "Media"}));
}

}  // namespace
