#include "core/conditions/Formula13.h"

#include <gtest/gtest.h>

#include "../app/TempProgram.h"
#include "core/conditions/ColonneFiltro.h"
#include "core/conditions/ColonneOr.h"
#include "core/system/CaricaSistema.h"

namespace {

namespace f13 = core::Formula13;

// Thirteen matches with distinct leaders, two ties of 70 and 60, and three matches led by "X".
const std::vector<std::array<int, 3>> kPercent = {
    {70, 20, 10}, {60, 25, 15}, {50, 30, 20}, {45, 35, 20}, {40, 35, 25}, {38, 32, 30}, {36, 34, 30},
    {20, 30, 50}, {15, 25, 60}, {10, 20, 70}, {33, 34, 33}, {25, 50, 25}, {30, 40, 30},
};
// Match 10 has no result.
const std::vector<std::string> kWinning = {"1", "X", "1", "2", "1", "X", "1", "2", "2", "0", "X", "X", "1"};

f13::Inputs FormulaInputs(std::vector<std::string> winning = kWinning) {
    f13::Inputs in;
    in.percent = kPercent;
    for (int m = 1; m <= 13; ++m) {
        in.home.push_back("Casa" + std::to_string(m) + "   ");
        in.away.push_back("Ospite" + std::to_string(m));
    }
    in.winning = std::move(winning);
    return in;
}

// The cells of one formula column, match 1 first.
std::vector<std::string> GridColumn(const f13::FormulaGrid& g, int c) {
    std::vector<std::string> out;
    for (int m = 1; m <= g.matches; ++m) out.push_back(g.at(m, c).text);
    return out;
}

using Texts = std::vector<std::string>;

TEST(Formula13, RanksPutEqualPercentagesInTheOrder1X2) {
    const auto r = f13::RankMatchSigns({{20, 50, 30}, {33, 34, 33}, {0, 0, 0}, {40, 40, 20}, {10, 45, 45}});
    EXPECT_EQ(r[0], (std::array<int, 3>{2, 4, 1}));
    EXPECT_EQ(r[1], (std::array<int, 3>{2, 1, 4}));
    EXPECT_EQ(r[2], (std::array<int, 3>{1, 2, 4}));
    EXPECT_EQ(r[3], (std::array<int, 3>{1, 2, 4}));
    EXPECT_EQ(r[4], (std::array<int, 3>{2, 4, 1}));
}

TEST(Formula13, EveryFormulaOfTheFixtureWithItsHitsAndScore) {
    const f13::FormulaGrid g = f13::Compute(FormulaInputs());
    ASSERT_EQ(g.RowCount(), 18);
    EXPECT_EQ(g.at(1, 0).text, "1");
    EXPECT_EQ(g.at(1, 1).text, "Casa1");
    EXPECT_EQ(g.at(10, 3).text, "0");
    EXPECT_EQ(g.at(12, 5).text, "50");

    // BVS: base, variant, surprise; a hit of B whitens %1 too, whatever sign B is.
    EXPECT_EQ(GridColumn(g, 7), (Texts{"1", "1", "1", "1", "1", "1", "1", "2", "2", "2", "X", "X", "X"}));
    EXPECT_EQ(GridColumn(g, 8), (Texts{"X", "X", "X", "X", "X", "X", "X", "X", "X", "X", "1", "1", "1"}));
    EXPECT_TRUE(g.at(8, 7).white);
    EXPECT_TRUE(g.at(8, 4).white);
    EXPECT_FALSE(g.at(10, 7).white);  // no result is never a hit
    EXPECT_EQ(g.at(15, 7).text, "8");
    EXPECT_EQ(g.at(15, 8).text, "3");
    EXPECT_EQ(g.at(15, 9).text, "1");
    EXPECT_EQ(g.at(15, 4).text, "5");  // results "1", "X", "2"
    EXPECT_EQ(g.at(15, 5).text, "4");
    EXPECT_EQ(g.at(15, 6).text, "3");
    EXPECT_EQ(g.at(14, 7).text, "5-7");
    EXPECT_EQ(g.at(17, 8).text, "11");  // 6 + 7 + 5 - 7

    // Master_QMR: eight picks alternate between C_1 and C_2, five fill C_3; ties go to the
    // earlier match, and every match stands in exactly one column.
    EXPECT_EQ(GridColumn(g, 13), (Texts{"1", "1", "1", "", "", "", "", "", "", "", "", "X", ""}));
    EXPECT_EQ(GridColumn(g, 14), (Texts{"", "", "", "1", "", "", "", "2", "2", "2", "", "", ""}));
    EXPECT_EQ(GridColumn(g, 15), (Texts{"", "", "", "", "1", "1", "1", "", "", "", "X", "", "X"}));
    EXPECT_EQ(g.at(17, 14).text, "13");
    EXPECT_TRUE(g.at(17, 14).red);

    // Fasce: at most two signs in Fs1, the five lowest singles in Fs3, the rest in Fs2.
    EXPECT_EQ(GridColumn(g, 10), (Texts{"1", "1", "1X", "1X", "1X", "1X", "1X", "2", "2", "2", "X1", "X", "X"}));
    EXPECT_EQ(GridColumn(g, 12), (Texts{"2", "2", "2", "", "", "", "", "", "1", "1", "", "", ""}));
    EXPECT_EQ(GridColumn(g, 11), (Texts{"X", "X", "", "2", "2", "2", "2", "X1", "X", "X", "2", "12", "12"}));
    EXPECT_EQ(g.at(15, 10).text, "9");
    EXPECT_EQ(g.at(14, 10).text, "7-10");
    EXPECT_EQ(g.at(17, 11).text, "13");  // 7 + 8 + 3 = 18

    // Prono_QMR: three singles, then doubles without the lowest sign in C_3 and C_2.
    EXPECT_EQ(GridColumn(g, 16), (Texts{"1", "1", "", "", "", "", "", "", "", "2", "", "", ""}));
    EXPECT_EQ(GridColumn(g, 18), (Texts{"", "", "1X", "1X", "1X", "", "", "X2", "X2", "", "", "X2", ""}));
    EXPECT_EQ(GridColumn(g, 17), (Texts{"", "", "", "", "", "1X", "1X", "", "", "", "X2", "", "X2"}));
    EXPECT_EQ(g.at(17, 17).text, "12");  // 2 + 6 + 4
    EXPECT_TRUE(g.at(1, 19).white);

    // Bumba_QMR: Prono's C_1 copied, then doubles alternating between C_2 and C_3.
    EXPECT_EQ(GridColumn(g, 19), GridColumn(g, 16));
    EXPECT_EQ(GridColumn(g, 20), (Texts{"", "", "", "1X", "1X", "1X", "", "", "X2", "", "", "", "X2"}));
    EXPECT_EQ(GridColumn(g, 21), (Texts{"", "", "1X", "", "", "", "1X", "X2", "", "", "X2", "X2", ""}));
    EXPECT_EQ(g.at(15, 19).text, "1");
    EXPECT_EQ(g.at(17, 20).text, "12");  // 5 + 5 + 2

    // Sist.: every sign above 24.
    EXPECT_EQ(GridColumn(g, 22), (Texts{"1", "1X", "1X", "1X", "1X2", "1X2", "1X2", "X2", "X2", "2", "1X2", "1X2", "1X2"}));
    EXPECT_EQ(g.at(15, 22).text, "11");
    EXPECT_EQ(g.at(17, 22).text, "11");
    EXPECT_FALSE(g.at(17, 22).red);
}

TEST(Formula13, SistWithTwelveHitsShowsThirteenAndNoArchiveMeansNoHits) {
    auto winning = kWinning;
    winning[3] = "1";
    const f13::FormulaGrid twelve = f13::Compute(FormulaInputs(winning));
    EXPECT_EQ(twelve.at(15, 22).text, "12");
    EXPECT_EQ(twelve.at(17, 22).text, "13");
    EXPECT_TRUE(twelve.at(17, 22).red);

    const f13::FormulaGrid none = f13::Compute(FormulaInputs(std::vector<std::string>(13)));
    for (int c = 7; c <= 22; ++c) EXPECT_TRUE(none.at(15, c).text == "0" || none.at(15, c).text.empty()) << c;
    EXPECT_EQ(none.at(17, 8).text, "5");    // 2 + 6 + 4 - 7
    EXPECT_EQ(none.at(17, 14).text, "11");  // 3 + 3 + 5
}

TEST(Formula13, FewMatchesLeavePicksEmptyAndNoPercentagesLeaveEveryFormulaEmpty) {
    f13::Inputs in = FormulaInputs();
    in.percent.resize(5);
    in.winning.resize(5);
    const f13::FormulaGrid g = f13::Compute(in);
    ASSERT_EQ(g.RowCount(), 10);
    EXPECT_EQ(g.at(6, 22).text, "12-13");  // the band row follows the last match
    int master = 0;
    for (int c = 13; c <= 15; ++c)
        for (const auto& t : GridColumn(g, c)) master += t.empty() ? 0 : 1;
    EXPECT_EQ(master, 5);

    f13::Inputs zero = FormulaInputs();
    for (auto& p : zero.percent) p = {0, 0, 0};
    const f13::FormulaGrid empty = f13::Compute(zero);
    for (int c = 10; c <= 22; ++c)
        for (const auto& t : GridColumn(empty, c)) EXPECT_TRUE(t.empty()) << c;
}

TEST(Formula13, SeasonsAndPicchettiOfTheFolderInUse) {
    vrel_test::TempProgram t("formula13_lists");
    t.program.system.MatchCount = 9;
    const auto folder = f13::PicchettoFolder(t.program);
    EXPECT_EQ(folder.filename(), "Picchetto9");
    for (const char* name : {"P005-13-08-2023.qm2", "P004-06-08-2023b.qm2", "P001-20-08-2022.qm2", "PN001-01-01-2021.qm2",
                             "P007-27-08-2023.QM2", "picchetto.qmg", "P002-01-01-1800.qm2"})
        t.Write("Picchetto9/" + std::string(name), "x");
    EXPECT_EQ(f13::ListSeasons(folder), (std::vector<int>{2021, 2022, 2023}));
    EXPECT_EQ(f13::ListSeasonPicchetti(folder, "2023"), (std::vector<std::string>{"004-06-08-2023b", "005-13-08-2023", "007-27-08-2023"}));
    EXPECT_TRUE(f13::ListSeasonPicchetti(folder, "2021").empty());
    EXPECT_EQ(f13::ContestTitle("005-13-08-2023"), "Concorso  005  13-08-2023");
}

TEST(Formula13, PicchettoLoadKeepsItsContestToItselfAndWinningSignsConvertOnce) {
    vrel_test::TempProgram t("formula13_load");
    const auto folder = t.program.PathOf("Picchetto13");
    core::PicchettoFile::Record r(13);
    for (int m = 0; m < 13; ++m) {
        r.Values[static_cast<std::size_t>(m)] = {50, 30, 20};
        r.Home[static_cast<std::size_t>(m)] = "H" + std::to_string(m + 1);
    }
    r.Contest = 5;
    r.Date = "13-08-2023";
    ASSERT_TRUE(core::PicchettoFile::Write(folder / "P005-13-08-2023.qm2", r));
    t.program.picchetto.PicchettoContestNumber = "41";

    f13::LoadedPicchetto p(13);
    p.ContestDate = "005-13-08-2023";
    ASSERT_EQ(f13::LoadPicchetto(folder, p), f13::PicchettoLoad::Loaded);
    EXPECT_EQ(p.ContestDate, "13-08-2023");
    EXPECT_EQ(p.ContestNumberPrefix, "005-");
    EXPECT_EQ(p.record.Values[12][1], 30);
    EXPECT_EQ(t.program.picchetto.PicchettoContestNumber, "41");

    // A file that ends early keeps the contest and date of the last full load.
    t.Write("Picchetto13/P006-20-08-2023.qm2", core::PicchettoFile::Format(r).substr(0, 13 * 12));
    p.ContestDate = "006-20-08-2023";
    EXPECT_EQ(f13::LoadPicchetto(folder, p), f13::PicchettoLoad::Loaded);
    EXPECT_EQ(p.ContestNumberPrefix, "005-");
    p.ContestDate = "../x";
    EXPECT_EQ(f13::LoadPicchetto(folder, p), f13::PicchettoLoad::Missing);

    t.WriteLines("enal/mio.cna", {"000406-08-2023 1111111111111  a", "000513-08-2023 1240124012421  b", "000513-08-2023 4444444444444"});
    const auto signs = f13::LoadWinningColumn(t.program.PathOf("enal/mio.cna"), "13-08-2023", 13);
    EXPECT_EQ(signs, (Texts{"1", "X", "2", "0", "1", "X", "2", "0", "1", "X", "2", "X", "1"}));
    EXPECT_EQ(f13::LoadWinningColumn(t.program.PathOf("enal/mio.cna"), "01-01-2000", 13), Texts(13));
    EXPECT_EQ(f13::LoadWinningColumn(t.program.PathOf("enal/none.cna"), "13-08-2023", 3), Texts(3));
}

TEST(Formula13, BandsAndFormulaCells) {
    struct BandCase { const char* band; int low, high; };
    for (const BandCase& c : {BandCase{"789A", 7, 10}, {"012", 0, 2}, {"567", 5, 7}, {"123456", 1, 6}, {"", 12, 13}}) {
        EXPECT_EQ(f13::ReadBand(c.band).low, c.low) << c.band;
        EXPECT_EQ(f13::ReadBand(c.band).high, c.high) << c.band;
    }
    struct CellCase { const char* text; int code; };
    for (const CellCase& c : {CellCase{"1", 1}, {" X ", 2}, {"2", 3}, {"X1", 4}, {"21", 5}, {"2X", 6}, {"X21", 7}, {"12X", 7}, {"x", -1},
                              {"", -1}, {"11", -1}, {"1XX", -1}}) {
        const auto code = f13::CodeOfFormulaCell(c.text);
        EXPECT_EQ(code ? *code : -1, c.code) << c.text;
    }
}

struct TransferFixture {
    explicit TransferFixture(int matches) : temp("formula13_transfer") {
        core::CaricaSistema::ResetSystem(temp.program.system);
        temp.program.system.MatchCount = matches;
    }
    vrel_test::TempProgram temp;
};

TEST(Formula13, TransferIntoABoxFollowsTheGridAndStopsAtFiveHundred) {
    TransferFixture f(13);
    core::ColonneOr::Session box(f.temp.program);
    const f13::FormulaGrid g = f13::Compute(FormulaInputs());
    box.setCellAt(1, 1, 1);
    box.setCellAt(3, 1, 1);  // a column beyond a gap does not count
    box.toggleAccepted(2, 5);  // stale points of the place the formula takes
    // Fasce: Fs1 takes place 2; the column typed beyond the gap then counts, so Fs2 and Fs3
    // follow it.
    const auto out = f13::Transfer(g, 1, box);
    EXPECT_EQ(out.written, 3);
    EXPECT_FALSE(out.limitReached);
    EXPECT_EQ(box.count(), 5);
    EXPECT_EQ(box.cell(2, 3), 4);   // "1X"
    EXPECT_EQ(box.cell(2, 11), 4);  // "X1" reads as "1x"
    EXPECT_EQ(box.cell(4, 8), 4);
    EXPECT_EQ(box.cell(5, 9), 1);
    for (int v = 0; v <= 14; ++v) EXPECT_EQ(box.accepted(2, v), v >= 7 && v <= 10 ? 1 : 0) << v;
    for (int v = 0; v <= 14; ++v) EXPECT_EQ(box.accepted(5, v), v <= 2 ? 1 : 0) << v;

    // "Sist." adds one column accepting 12 and 13.
    EXPECT_EQ(f13::Transfer(g, 5, box).written, 1);
    EXPECT_EQ(box.accepted(6, 12) + box.accepted(6, 13), 2);

    // 499 columns: BVS writes its B column as column 500 and says the rest did not fit.
    for (int c = 7; c <= 499; ++c) box.setCellAt(c, 1, 1);
    const auto full = f13::Transfer(g, 0, box);
    EXPECT_EQ(full.written, 1);
    EXPECT_TRUE(full.limitReached);
    EXPECT_EQ(full.wanted, 502);
    EXPECT_EQ(box.cell(500, 1), 1);
    EXPECT_EQ(box.accepted(500, 5), 1);
}

TEST(Formula13, TransferIntoFilterColumnsAtEveryMatchCount) {
    for (int n : {3, 7, 13, 14}) {
        TransferFixture f(n);
        core::ColonneFiltro::Session filter(f.temp.program);
        f13::Inputs in = FormulaInputs();
        // The picchetto of the folder in use has as many matches as are in play.
        in.percent.resize(static_cast<std::size_t>(n), {34, 33, 33});
        in.winning.resize(static_cast<std::size_t>(n));
        const f13::FormulaGrid g = f13::Compute(in);
        const auto out = f13::Transfer(g, 1, filter);
        // Three matches leave nothing for Fs2 once Fs1 and Fs3 took their signs.
        const int columns = n == 3 ? 2 : 3;
        EXPECT_EQ(out.written, columns) << n;
        EXPECT_EQ(filter.count(), columns) << n;
        EXPECT_NE(filter.cell(1, n), 0) << n;
        auto& s = f.temp.program.system;
        // Fs1's band 7..10 keeps what the match count allows.
        EXPECT_EQ(s.FilterColumnPointsAccepted[1][std::min(n, 7)], 1) << n;
        EXPECT_EQ(s.FilterColumnPointsAccepted[1][std::min(n, 10)], 1) << n;
        s.ColumnsPresent = true;
        f13::MarkTransferred(f.temp.program, out, true);
        EXPECT_EQ(s.ConditionActive[100], 1);
        EXPECT_TRUE(s.SystemModified);
        EXPECT_EQ(s.ConditionsModified, 1);
    }
}

TEST(Formula13, EmptyFormulaColumnsTakeNoPlaceAndChangeNoFlag) {
    TransferFixture f(13);
    core::ColonneOr::Session box(f.temp.program);
    f13::Inputs in = FormulaInputs();
    for (auto& p : in.percent) p = {0, 0, 0};
    const f13::FormulaGrid g = f13::Compute(in);
    const auto out = f13::Transfer(g, 3, box);
    EXPECT_EQ(out.written, 0);
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.accepted(1, 2), 0);
    f13::MarkTransferred(f.temp.program, out, false);
    EXPECT_FALSE(f.temp.program.system.SystemModified);
    EXPECT_EQ(f.temp.program.system.ConditionActive[100], 0);
}

}  // namespace
