#include <gtest/gtest.h>

#include <algorithm>

#include "../engine/ExpansionTestSupport.h"
#include "core/conditions/KindNames.h"
#include "core/conditions/LinkFrames.h"
#include "core/system/CaricaSistema.h"

namespace lf = core::LinkFrames;

namespace {

TEST(KindNames, KeepTheirLettersAndTheirGaps) {
    const auto& n = core::Links::KindNames();
    const struct { int number; const char* name; } cases[] = {
        {2, "Segni pari "}, {34, "SDS "}, {20, "Vortice. dir. Par.x"}, {21, "Vor.dir.brac Par.x"},
        {75, "Simmetrie inversa"}, {115, "Futuro   Totale"}, {117, "Somma91  1"}, {151, "Consecutivita  2"},
        {123, "Ritardo 2"}, {86, "Figura del Segno 1"}, {7, "Figure dei Segni"},
        {0, ""}, {6, ""}, {98, ""}, {100, ""}, {124, ""}, {149, ""}, {160, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(n[static_cast<std::size_t>(c.number)], c.name) << c.number;
    EXPECT_EQ(std::count_if(n.begin(), n.end(), [](const std::string& s) { return !s.empty(); }), 130);  // 131 set, 6 empty

    const auto& p = core::LinksPunti::KindNames();
    EXPECT_EQ(p[7], " ");
    EXPECT_EQ(p[86], "Figure Singoli 1");
    EXPECT_EQ(p[97], "Figure Totali Triple");
    EXPECT_EQ(p[85], "jjjj");
    EXPECT_EQ(p[98], "");
}

struct LinkFrames : ::testing::Test {
    core::CurrentSystem s;
    void SetUp() override {
        core::CaricaSistema::ResetSystem(s);
        s.MatchCount = 13;
    }
    void On(std::initializer_list<int> ids) {
        for (int id : ids) s.ConditionActive[static_cast<std::size_t>(id)] = 1;
    }
    static std::vector<int> Entries(const std::vector<lf::ListEntry>& list) {
        std::vector<int> v;
        for (const auto& e : list) v.push_back(e.entry);
        return v;
    }
};

TEST_F(LinkFrames, LinksListOnlyNamedActiveConditionsAndTheirOwnExtraEntries) {
    On({6, 7, 2, 117, 148, 101, 106});
    s.TeamPointsColumnCount = 2;
    s.PersonalFormulaKinds[0] = 1;
    s.LinkConditions[1][2] = 2;
    s.LinkConditions[1][152] = 152;
    lf::Session links(s, lf::Kind::Links);
    const auto l = links.Fill(1);
    // 6 has no name, 117 is not offered by the links window.
    EXPECT_EQ(Entries(l.inPlay), (std::vector<int>{7, 148, 151, 261}));
    EXPECT_EQ(Entries(l.members), (std::vector<int>{2, 152}));
    EXPECT_EQ(l.members[1].name, "Punti Squadra N° 2");
    EXPECT_EQ(l.inPlay[3].name, "Formule Personali N° 1");
    EXPECT_EQ(l.memberCount, 2);

    lf::Session frames(s, lf::Kind::Frames);
    const auto f = frames.Fill(1);
    EXPECT_EQ(Entries(f.inPlay), (std::vector<int>{2, 7}));  // slot 7 offered under a blank name
    EXPECT_EQ(f.inPlay[1].name, " ");
}

TEST_F(LinkFrames, FillClampsTheShownLinkToItsMembers) {
    On({1, 2});
    s.LinkConditions[1][1] = 1;
    s.LinkConditions[1][2] = 2;
    s.LinkErrorLimits[0][1] = 3;
    s.LinkErrorLimits[1][1] = 4;
    lf::Session links(s, lf::Kind::Links);
    const auto l = links.Fill(1);
    EXPECT_EQ(l.highest, 2);
    EXPECT_EQ(s.LinkErrorLimits[0][1], 2);
    EXPECT_EQ(s.LinkErrorLimits[1][1], 2);
}

TEST_F(LinkFrames, PackDropsSwitchedOffConditionsAndMovesUsedGroupsDownWithTheirLimits) {
    On({1, 3});
    s.LinkConditions[1][2] = 2;  // slot 2 is off: link 1 empties
    s.LinkConditions[2][1] = 1;
    s.LinkConditions[3][3] = 3;
    s.LinkConditions[3][261] = 261;  // a personal formula stays whatever its kind
    s.LinkErrorLimits[1][2] = 1;
    s.LinkErrorLimits[1][3] = 2;
    lf::Session links(s, lf::Kind::Links);
    EXPECT_TRUE(links.Pack());
    EXPECT_EQ(s.LinkConditions[1][1], 1);
    EXPECT_EQ(s.LinkConditions[2][3], 3);
    EXPECT_EQ(s.LinkConditions[2][261], 261);
    EXPECT_EQ(s.LinkConditions[3][3], 0);
    EXPECT_EQ(s.LinkErrorLimits[1][1], 1);
    EXPECT_EQ(s.LinkErrorLimits[1][2], 2);
    EXPECT_EQ(s.LinkErrorLimits[1][3], 0);
    EXPECT_EQ(s.LinkActive[1] + s.LinkActive[2] + s.LinkActive[3], 2);
    EXPECT_EQ(s.LinkOfCondition[261], 2);

    links.DeleteGroup(1);  // the former link 2 becomes link 1
    EXPECT_EQ(s.LinkConditions[1][3], 3);
    EXPECT_EQ(s.LinkErrorLimits[1][1], 2);
    EXPECT_EQ(s.LinkActive[2], 0);
}

TEST_F(LinkFrames, OkMarksOnlyRealChangesAndCountsTheOverallRanges) {
    On({1});
    s.LinkConditions[1][1] = 1;
    s.LinkOfCondition[1] = 1;
    s.LinkActive[1] = 1;
    {
        lf::Session links(s, lf::Kind::Links);
        links.Fill(1);
        EXPECT_FALSE(links.Keep());
    }
    {
        lf::Session links(s, lf::Kind::Links);
        links.wrongMax() = 3;  // only an overall range
        EXPECT_TRUE(links.Keep());
    }
    {
        lf::Session frames(s, lf::Kind::Frames);
        frames.wrongMax() = 2;
        EXPECT_TRUE(frames.Keep());
    }
}

TEST_F(LinkFrames, AnyOtherCloseRestoresGroupsAndAnnullaTheOverallRanges) {
    On({1, 2});
    s.LinkConditions[1][1] = 1;
    s.LinkOfCondition[1] = 1;
    s.LinkActive[1] = 1;
    s.WrongLinksMax = 1;
    s.LinkTotalErrorsMax = 5;
    lf::Session links(s, lf::Kind::Links);
    links.Add(1, 2);
    links.Remove(1, 1);
    links.wrongMax() = 4;
    links.totalMax() = 9;
    links.limit(1, 1) = 1;
    links.Pack();
    links.Restore();
    EXPECT_EQ(s.LinkConditions[1][1], 1);
    EXPECT_EQ(s.LinkConditions[1][2], 0);
    EXPECT_EQ(s.LinkOfCondition[2], 0);
    EXPECT_EQ(s.LinkErrorLimits[1][1], 0);
    // The overall ranges stay as chosen unless "Annulla" puts them back.
    EXPECT_EQ(s.WrongLinksMax, 4);
    EXPECT_EQ(s.LinkTotalErrorsMax, 9);
    links.RestoreOverallRanges();
    EXPECT_EQ(s.WrongLinksMax, 1);
    EXPECT_EQ(s.LinkTotalErrorsMax, 5);
    s.WrongPointFramesMax = 2;
    lf::Session frames(s, lf::Kind::Frames);
    frames.wrongMax() = 6;
    frames.Restore();
    EXPECT_EQ(s.WrongPointFramesMax, 6);
    frames.RestoreOverallRanges();
    EXPECT_EQ(s.WrongPointFramesMax, 2);
}

TEST_F(LinkFrames, AFrameOffersItsReachablePointsAndClampsItsLimits) {
    On({1, 2});
    for (int c : {2, 3, 5}) s.ConditionTable[1][static_cast<std::size_t>(c)] = 1;
    for (int c : {0, 3}) s.ConditionTable[2][static_cast<std::size_t>(c)] = 2;
    s.PointFramePoints[1][1] = 1;
    s.PointFramePoints[1][2] = 2;
    lf::Session frames(s, lf::Kind::Frames);
    const auto f = frames.Fill(1);
    EXPECT_EQ(f.lowest, 2);
    EXPECT_EQ(f.highest, 8);
    EXPECT_EQ(s.PointFrameLimits[0][1], 2);  // 0 and 0 become the lowest
    EXPECT_EQ(s.PointFrameLimits[1][1], 2);
    frames.Remove(1, 1);
    frames.Remove(1, 2);
    EXPECT_EQ(frames.RefreshRange(1), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(s.PointFrameLimits[0][1], 0);
}

TEST(LinkEditors, EachEntryOpensItsKindOnItsOwnRow) {
    const struct { int entry; const char* window; int toEdit; int row; } cases[] = {
        {3, "CondizioneUno", 3, 0},     {6, "CondizioneUno", 5, 0},     {9, "CondizioneDoppio", 8, 0},
        {11, "CondizioneDoppio", 8, 1}, {15, "Condizione", 14, 0},      {23, "CondiziVortice", 16, 3},
        {39, "CondizioneDue", 38, 1},   {76, "CondizioneDue", 74, 2},   {91, "CondizioneSDT", 86, 1},
        {104, "ConsDifferenziata", 103, 1}, {113, "Futuro", 111, 0},   {160, "ColFilPunCol", 101, 0},
        {280, "Matrici", 106, 0},
    };
    for (const auto& c : cases) {
        const auto h = lf::EditorForEntry(c.entry);
        ASSERT_TRUE(h) << c.entry;
        EXPECT_STREQ(h->window, c.window) << c.entry;
        EXPECT_EQ(h->conditionToEdit, c.toEdit) << c.entry;
        EXPECT_EQ(h->firstRow, c.row) << c.entry;
    }
    for (int none : {0, 106, 117, 148, 150, 166, 260}) EXPECT_FALSE(lf::EditorForEntry(none)) << none;
}

// Three conditions that each accept no sign of their own at 3 matches: every column fails some.
struct LinkedExpansion : LinkFrames {
    void SetUp() override {
        LinkFrames::SetUp();
        expansiontest::SetTriples(s, 3);
        expansiontest::OpenWindows(s);
        expansiontest::AcceptOnly(s, 8, {0});
        expansiontest::AcceptOnly(s, 10, {0});
        expansiontest::AcceptOnly(s, 12, {0});
    }
    bool Kept(const std::string& column) {
        const auto kept = expansiontest::KeptText(expansiontest::Reference(s), 3);
        return std::find(kept.begin(), kept.end(), column) != kept.end();
    }
};

TEST_F(LinkedExpansion, ALinkToleratesItsErrorsAndRejectsOneMore) {
    lf::Session links(s, lf::Kind::Links);
    for (int slot : {8, 10, 12}) links.Add(1, slot);
    links.limit(1, 1) = 2;
    links.Keep();
    EXPECT_TRUE(Kept("11X"));   // two conditions fail
    EXPECT_FALSE(Kept("1X2"));  // three fail
}

TEST_F(LinkedExpansion, AUsedLinkAboveAnEmptiedOneIsPackedAndTested) {
    lf::Session links(s, lf::Kind::Links);
    links.Add(1, 12);
    for (int slot : {8, 10, 12}) links.Add(2, slot);
    links.limit(1, 2) = 2;
    links.Remove(1, 12);  // link 1 emptied by "<>"
    links.Keep();
    EXPECT_EQ(s.LinkConditions[1][8], 8);
    EXPECT_TRUE(Kept("11X"));
    EXPECT_FALSE(Kept("1X2"));
}

}  // namespace
