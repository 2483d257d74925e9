#include "core/archive/Ricerca.h"

#include <gtest/gtest.h>

#include "ArchiveTestFolder.h"
#include "core/archive/ArchiveFiles.h"

namespace R = core::Ricerca;
using archive_test::Line;

namespace {
const std::string kFull = "1111111111111";
// Sundays of 2008 unless stated.
std::vector<std::string> Archive() {
    return {
        Line("001", "06-01-2008", kFull),        // 1 January, 1st of month
        Line("002", "13-01-2008", kFull),        // 2 January, 2nd
        Line("003", "20-01-2008", "1111101111111"),  // 3 a "0" among the 13 signs
        Line("004", "03-02-2008", kFull + "0"),  // 4 February; only the 14th sign is 0
        Line("005", "10-02-2008", kFull),        // 5
        Line("006", "31-02-2008", kFull),        // 6 no calendar date
        Line("007", "04-02-2009", kFull),        // 7 February again, a year later, a Wednesday
    };
}
std::vector<std::size_t> Picked(const std::vector<std::string>& records, const R::SearchSettings& s) {
    return R::Select(records, s).Indices;
}
}  // namespace

TEST(Ricerca, FiltersAndRange) {
    const auto records = Archive();
    R::SearchSettings all;
    all.To = 99;
    EXPECT_EQ(Picked(records, all), (std::vector<std::size_t>{0, 1, 3, 4, 5, 6})) << "a 0 in 16-28 excludes, in 29 not";
    all.From = 1;
    EXPECT_EQ(Picked(records, all), Picked(records, R::SearchSettings(all))) << "initial 0 and 1 alike";

    struct Case { const char* name; long long from, to; int nthOff, monthOff, weekdayOff; std::vector<std::size_t> expected; };
    const std::vector<Case> cases = {
        {"range starting mid-month: its first record is 1st of month", 2, 2, 2, 0, 0, {1}},
        {"same month characters in another year continue the month", 5, 7, 3, 0, 0, {4, 5}},
        {"2nd contests off", 0, 99, 2, 0, 0, {0, 3, 5, 6}},
        {"February off; invalid date 31-02 still has month 02", 0, 99, 0, 2, 0, {0, 1}},
        {"Sundays off; the invalid date passes", 0, 99, 0, 0, 7, {5, 6}},
        {"final below initial", 5, 4, 0, 0, 0, {}},
    };
    for (const auto& c : cases) {
        R::SearchSettings s;
        s.From = c.from;
        s.To = c.to;
        if (c.nthOff) s.Nth[static_cast<std::size_t>(c.nthOff - 1)] = 0;
        if (c.monthOff) s.Months[static_cast<std::size_t>(c.monthOff - 1)] = 0;
        if (c.weekdayOff) s.Weekdays[static_cast<std::size_t>(c.weekdayOff - 1)] = 0;
        EXPECT_EQ(Picked(records, s), c.expected) << c.name;
    }

    std::vector<std::string> long_month;
    for (int d = 1; d <= 16; ++d) long_month.push_back(Line("0", (d < 10 ? "0" : "") + std::to_string(d) + "-03-2008", kFull));
    R::SearchSettings nth;
    nth.To = 16;
    nth.Nth.fill(0);
    EXPECT_EQ(Picked(long_month, nth), (std::vector<std::size_t>{14, 15})) << "positions from 15 on always pass";

    R::SearchSettings labels;
    labels.From = 2;
    labels.To = 50;
    const auto sel = R::Select(records, labels);
    EXPECT_EQ(sel.FirstDate, "13-01-2008");
    EXPECT_EQ(sel.LastDate, "04-02-2009") << "beyond the end: the last record";
}

TEST(Ricerca, WeekdaysAndRangeLabels) {
    EXPECT_EQ(R::Weekday(14, 9, 2008), 7);
    EXPECT_EQ(R::Weekday(1, 1, 2024), 1);
    EXPECT_EQ(R::Weekday(29, 2, 2024), 4);
    EXPECT_EQ(R::Weekday(29, 2, 2023), 0);
    EXPECT_EQ(R::Weekday(0, 0, 0), 0);

    const std::vector<std::string> years = {"2007", "2007", "2008", "2008", "2008"};
    EXPECT_EQ(R::RangeLabel(years, 2).Position, 2);
    EXPECT_EQ(R::RangeLabel(years, 4).Year, "2008");
    EXPECT_EQ(R::RangeLabel(years, 4).Position, 2);
    EXPECT_EQ(R::RangeLabel(years, 0).Year, "");
    EXPECT_EQ(R::RangeLabel(years, 0).Position, 0);
}

TEST(Ricerca, WritersSetTheCountAndSettingsRoundTrip) {
    archive_test::Folder f;
    auto& program = f.program;
    program.settings.ArchiveName = "mio";
    EXPECT_TRUE(core::archive::WriteArchive(f.Path("enal/mio.cna"), Archive()));
    R::SearchSettings s;
    s.To = 99;
    s.Months[1] = 0;
    s.SelectedContests = -1;
    ASSERT_TRUE(R::SelectContests(program, program.settings, program.tables, s));
    EXPECT_EQ(program.tables.ArchiveContestCount, 2);
    EXPECT_EQ(f.Read("enal/archivio2.cn2"), Archive()[0] + "\r\n" + Archive()[1] + "\r\n");
    ASSERT_TRUE(R::CopyAllContests(program, program.settings, program.tables));
    EXPECT_EQ(program.tables.ArchiveContestCount, 7);
    ASSERT_TRUE(R::ChangeArchive(program, program.tables, "../../etc/passwd"));
    EXPECT_EQ(program.tables.ArchiveContestCount, 0) << "a name that leaves enal\\ reads nothing";

    ASSERT_TRUE(R::SaveSearchSettings(R::SettingsPath(program, program.settings), s));
    EXPECT_EQ(f.Read("enal/mio.txt").substr(0, 8), " 1 \r\n 0 ") ;
    R::SearchSettings back;
    R::LoadSearchSettings(R::SettingsPath(program, program.settings), back);
    EXPECT_EQ(back.Months, s.Months);
    EXPECT_EQ(back.To, 99);
    EXPECT_FALSE(back.UsesAllContests());

    f.Write("enal/mio.txt", " 0 \r\n 0 \r\n");
    R::SearchSettings partial;
    R::LoadSearchSettings(R::SettingsPath(program, program.settings), partial);
    EXPECT_EQ(partial.Months[1], 0);
    EXPECT_EQ(partial.Months[2], 1) << "values after the end keep their state";
    EXPECT_TRUE(partial.UsesAllContests());
}
