// The documented worked examples, one table per evaluator family.
#include <gtest/gtest.h>

#include "EvaluatorTestSupport.h"

using enginetest::Column;

namespace {

// One worked example: a column as sign text, the slot to measure, its window and the value that
// slot must return. RunCases turns each row into a fresh Column, so a new example needs only a new
// row in a table.
struct SlotCase {
    const char* name;
    const char* signs;
    int slot;
    int passo, da, a;  // a = 0: the whole column
    int32_t expected;
    // Left at 0 the match count is the length of the sign text, which is what the rows in the
    // tables below rely on.
    int matchCount = 0;
};

// Builds a new Column for each row, so registers written by one example can't influence the next.
// EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the name and slot in
// the message identify the row.
void RunCases(const SlotCase* begin, const SlotCase* end) {
    for (const SlotCase* c = begin; c != end; ++c) {
        Column col(c->signs, c->matchCount);
        // The window is set after construction because an open end (a = 0) is resolved from the
        // match count that the constructor has just stored.
        col.Window(c->passo, c->da, c->a > 0 ? c->a : col.r.MatchCount);
        EXPECT_EQ(col.Slot(c->slot), c->expected) << c->name << " (slot " << c->slot << ")";
    }
}

// The first column, 1 1 X 2 2 2 1, splits into runs of 2, 1, 3 and 1. Slot 1 adds the longest run
// of each sign, 2 + 1 + 3 = 6; slot 2 finds one even run and slot 3 three odd ones. Of its six
// neighbouring pairs, 1X, X2 and 21 change sign, so slot 14 gives 3, and the first two follow each
// other, so slot 15 gives 2. Rows marked "n" pass Passo 5: a hit then jumps its whole group, and
// six 1s hold three pairs instead of five.
const SlotCase kRunsAndCounts[] = {
    {"Consec. totali on 1 1 X 2 2 2 1", "11X2221", 1, 1, 1, 0, 6},
    {"Interruzioni on 1 1 X 2 2 2 1", "11X2221", 14, 1, 1, 0, 3},
    {"Interruz. Consec. on 1 1 X 2 2 2 1", "11X2221", 15, 1, 1, 0, 2},
    {"Segni pari on 1 1 X 2 2 2 1", "11X2221", 2, 1, 1, 0, 1},
    {"Segni dispari on 1 1 X 2 2 2 1", "11X2221", 3, 1, 1, 0, 3},
    {"Segni pari, window 2-6", "11X2221", 2, 1, 2, 6, 0},
    {"Segni dispari, window 2-6", "11X2221", 3, 1, 2, 6, 3},
    {"Segni pari ignores Passo", "11X2221", 2, 3, 1, 0, 1},
    {"Segni 1 on X X 2", "XX2", 8, 1, 1, 0, 0},
    {"Segni 1 Consec. on X X 2", "XX2", 9, 1, 1, 0, 0},
    {"Segni 1 Passo 2 on 3..9 counts 3,5,7,9", "XX1X1X1X1XXX", 8, 2, 3, 9, 4},
    {"Segni 1 Consec. Passo 2 on 3..9", "XX1X1X1X1XXX", 9, 2, 3, 9, 4},
    {"Segni 1 on 1 1 X 1 1 1", "11X111", 8, 1, 1, 0, 5},
    {"Segni 1 Consec. on 1 1 X 1 1 1", "11X111", 9, 1, 1, 0, 3},
    {"Consec. totali Passo 2 on 1 X 1 X 1 X 1", "1X1X1X1", 1, 2, 1, 0, 4},
    {"Interruzioni Passo 2 on 1 X X X 1 1", "1XXX11", 14, 2, 1, 0, 1},
    {"Interruzioni Passo 1 on 1 X X X 1 1", "1XXX11", 14, 1, 1, 0, 2},
    {"Interruz. Consec. Passo 1 on 1 X X X 1 1", "1XXX11", 15, 1, 1, 0, 1},
    {"Distanza max x on 1 X X 2 1", "1XX21", 78, 1, 1, 0, 2},
    {"Distanza max 1 on 1 X X 2 1", "1XX21", 77, 1, 1, 0, 3},
    {"Distanza max 2 on 1 X 1 X 1", "1X1X1", 79, 1, 1, 0, 5},
    {"Distanza max 1 on 1 1 1", "111", 77, 1, 1, 0, 0},
    {"Interruzioni del 1 Passo 2 on 1 X X 1 1 X 1", "1XX11X1", 80, 2, 1, 0, 1},
    {"Interruzioni del 1 on 1 X 1 X 1", "1X1X1", 80, 1, 1, 0, 2},
    {"Interruzioni del 1 on X 1 X 1", "X1X1", 80, 1, 1, 0, 2},
    {"Consecutivi 2 on six 1, Passo 1", "111111", 57, 1, 1, 0, 5},
    {"Consec 2 Consec. on six 1, Passo 1", "111111", 58, 1, 1, 0, 5},
    {"Consecutivi 2 on six 1, n", "111111", 57, 5, 1, 0, 3},
    {"Consec 2 Consec. on six 1, n", "111111", 58, 5, 1, 0, 3},
    {"Consecutivi 4 on eight 1, Passo 1", "11111111", 53, 1, 1, 0, 5},
    {"Consecutivi 4 on eight 1, n", "11111111", 53, 5, 1, 0, 2},
    {"Consecutivi 2 on a one-match window", "111111", 57, 1, 3, 3, 0},
    {"Consecutivi 4 on a three-match window", "111111", 53, 1, 2, 4, 0},
    // A 14-match column of one sign is one run of 14, an even run.
    {"Segni pari on fourteen 1", "11111111111111", 2, 1, 1, 0, 1},
    {"Segni dispari on fourteen 1", "11111111111111", 3, 1, 1, 0, 0},
};

TEST(RunEvaluators, DocumentedExamples) { RunCases(std::begin(kRunsAndCounts), std::end(kRunsAndCounts)); }

// Even slots from 16 to 31 return the position where the vortex ends, odd ones its number of arms.
// The parallel and symmetry rows compare the two halves of the column: with 7 matches the
// parallels pair 1-5, 2-6 and 3-7, the mirrored pairs are 1-7, 2-6 and 3-5, and match 4 stays out.
// In 1X112X2 only 2-6 agrees, once each way, hence 1, 1 and a total of 2.
const SlotCase kVortices[] = {
    {"dir. on 1 1 1 1 1", "11111", 16, 1, 1, 0, 3},
    {"dir. arms on 1 1 1 1 1", "11111", 17, 1, 1, 0, 4},
    {"inv. on 1 1 1 1 1", "11111", 24, 1, 1, 0, 3},
    {"inv. arms on 1 1 1 1 1", "11111", 25, 1, 1, 0, 4},
    {"dir. on 1 X 2 1 X", "1X21X", 16, 1, 1, 0, 2},
    {"dir. arms on 1 X 2 1 X", "1X21X", 17, 1, 1, 0, 3},
    {"inv. on 1 X 2 1 X", "1X21X", 24, 1, 1, 0, 4},
    {"inv. arms on 1 X 2 1 X", "1X21X", 25, 1, 1, 0, 3},
    {"dir. on 1 X 2 X 1", "1X2X1", 16, 1, 1, 0, 3},
    {"dir. arms on 1 X 2 X 1", "1X2X1", 17, 1, 1, 0, 4},
    {"dir. on 1 X X 1", "1XX1", 16, 1, 1, 0, 2},
    {"dir. arms on 1 X X 1", "1XX1", 17, 1, 1, 0, 3},
    {"dir. on 1 X 1 X", "1X1X", 16, 1, 1, 0, 2},
    {"dir. arms on 1 X 1 X", "1X1X", 17, 1, 1, 0, 2},
    {"dir. on 1 2 X", "12X", 16, 1, 1, 0, 3},
    {"dir. arms on 1 2 X", "12X", 17, 1, 1, 0, 2},
    {"dir. on the 13-sign column", "1X2211X211X12", 16, 1, 1, 0, 7},
    {"dir. arms on the 13-sign column", "1X2211X211X12", 17, 1, 1, 0, 7},
    {"dir. Par.x on the 13-sign column", "1X2211X211X12", 20, 1, 1, 0, 10},
    {"dir. brac. Par.x on the 13-sign column", "1X2211X211X12", 21, 1, 1, 0, 5},
    {"inv. on the 13-sign column", "1X2211X211X12", 24, 1, 1, 0, 6},
    {"inv. arms on the 13-sign column", "1X2211X211X12", 25, 1, 1, 0, 5},
    {"dir. Par.2 without a 2", "1X1X1", 22, 1, 1, 0, 0},
    {"dir. brac. Par.2 without a 2", "1X1X1", 23, 1, 1, 0, 0},
    {"dir. on a one-match window", "1X21X", 16, 1, 4, 4, 4},
    {"dir. arms on a one-match window", "1X21X", 17, 1, 4, 4, 0},
    {"inv. Par.1 starts at the last 1", "1X2X1X", 26, 1, 1, 0, 3},
    {"Paralleli, N 7, only 2-6 equal", "1X112X2", 5, 1, 1, 0, 1},
    {"Simmetrie dirette, N 7, only 2-6", "1X112X2", 74, 1, 1, 0, 1},
    {"Simmetrie inversa, N 7, only 2-6", "1X112X2", 75, 1, 1, 0, 1},
    {"Simmetrie totale, N 7, only 2-6", "1X112X2", 76, 1, 1, 0, 2},
    {"Simmetrie dirette, N 13, only 1-8", "11111211XX22X", 74, 1, 1, 0, 1},
    {"Simmetrie inversa, N 13, only 1-8", "11111211XX22X", 75, 1, 1, 0, 0},
    {"Simmetrie totale, N 13, only 1-8", "11111211XX22X", 76, 1, 1, 0, 1},
    // 14 matches have halves too (pairs 1-8 .. 7-14); 3 matches have none and measure 0.
    {"Paralleli on fourteen 1", "11111111111111", 5, 1, 1, 0, 7},
    {"Simmetrie totale on fourteen 1", "11111111111111", 76, 1, 1, 0, 14},
    {"Paralleli on 1 X 1", "1X1", 5, 1, 1, 0, 0},
    {"Simmetrie totale on 1 X 1", "1X1", 76, 1, 1, 0, 0},
};

TEST(VortexParallelSymmetryEvaluators, DocumentedExamples) { RunCases(std::begin(kVortices), std::end(kVortices)); }

// A group has to fit inside the window: with Da 3, A 9 and Passo 2, triples start at 3, 5 and 7,
// and the one at 9 is read only once A reaches 11. On 1 X X 1 X X the hits are at 1 and 4; with
// Passo 1 the misses between them keep the longest run at 1, while with Passo 5 the walk jumps
// from 1 straight to 4 and the run is 2.
const SlotCase kGroupPatterns[] = {
    {"SDD on 1 X X 1 X X, Passo 1", "1XX1XX", 32, 1, 1, 0, 2},
    {"SDD Consec. on 1 X X 1 X X, Passo 1", "1XX1XX", 33, 1, 1, 0, 1},
    {"SDD on 1 X X 1 X X, n", "1XX1XX", 32, 5, 1, 0, 2},
    {"SDD Consec. on 1 X X 1 X X, n", "1XX1XX", 33, 5, 1, 0, 2},
    {"SDD Passo 2 on 3..9 never reads the triple at 9", "XXXXXXXX1XX", 32, 2, 3, 9, 0},
    {"SDD Passo 2 on 3..11 reads it", "XXXXXXXX1XX", 32, 2, 3, 11, 1},
    {"Dipoli on 1 X 1, Passo 1", "1X1", 4, 1, 1, 0, 1},
    {"Dipoli on 1 X 1, n", "1X1", 4, 5, 1, 0, 0},
    {"Dipoli on 1 X X 1 2 1", "1XX121", 4, 1, 1, 0, 2},
    {"Coppie diverse on 1 X 1 X 1", "1X1X1", 71, 1, 1, 0, 2},
    {"jj on 1 X 1 X 1 X", "1X1X1X", 83, 1, 1, 0, 3},
    {"jj on six 1, Passo 1", "111111", 83, 1, 1, 0, 5},
    {"jj on six 1, n", "111111", 83, 5, 1, 0, 3},
    {"jjj on 1 X 2 1 X 2", "1X21X2", 84, 1, 1, 0, 2},
    {"jj, all different", "1X2", 83, 1, 1, 0, 1},
    {"jj on an empty walk", "1X2", 83, 1, 2, 2, 0},
    {"Bitermini 3 counts a triple with no result", "10X", 69, 1, 1, 0, 1},
    {"Tritermini 3 does not", "10X", 63, 1, 1, 0, 0},
    {"Tritermini 3 on 1 X 2", "1X2", 63, 1, 1, 0, 1},
    {"Quartine 1 x finds its fourteenth code", "XX11", 47, 1, 1, 0, 1},
    {"Quartine 1 x on 1 X X 1", "1XX1", 47, 1, 1, 0, 1},
    {"Consecutivi 3 on 1 1 1 X X X", "111XXX", 55, 1, 1, 0, 2},
    {"Tritermini 5 on 1 X 2 1 1", "1X211", 59, 1, 1, 0, 1},
    {"Bitermini 5 on 1 X 1 1 X", "1X11X", 65, 1, 1, 0, 1},
    {"Coppie 1x x1 on 1 X 1", "1X1", 38, 1, 1, 0, 2},
    {"Coppie on a one-match window", "1X1", 38, 1, 2, 2, 0},
    {"Terzine diverse on 1 1 1 1 1", "11111", 72, 1, 1, 0, 1},
    {"Quartine diverse on 1 X 2 1 X 2", "1X21X2", 73, 1, 1, 0, 3},
};

TEST(GroupPatternEvaluators, DocumentedExamples) { RunCases(std::begin(kGroupPatterns), std::end(kGroupPatterns)); }

// A figure counts only when its hit stands alone, with no hit on the step before or after. In 1111
// the triple 111 is found at 1 and at 2, a run of two, so the result is 0. In 11X1222X the lone
// signs are the X at 3, the 1 at 4 and the X at 8, which gives the total of 3.
const SlotCase kFigures[] = {
    {"Figura del Segno 1", "11X1222X", 86, 1, 1, 0, 1},
    {"Figura Totale Singolo", "11X1222X", 89, 1, 1, 0, 3},
    {"Figura del Segno 11", "11X1222X", 90, 1, 1, 0, 1},
    {"Figura Totale Doppio", "11X1222X", 93, 1, 1, 0, 1},
    {"Figura del Segno 222", "11X1222X", 96, 1, 1, 0, 1},
    {"Figura del Segno 111 on 1 1 1 1", "1111", 94, 1, 1, 0, 0},
    {"a target alone at the end of the walk", "XX1", 86, 1, 1, 0, 1},
    {"double figure on a one-match window", "1111", 90, 1, 2, 2, 0},
    {"triple figure on a two-match window", "1111", 94, 1, 2, 3, 0},
    {"Passo 2 walks 1, 1, 1", "1X1X1", 86, 2, 1, 0, 0},
};

TEST(SignFigureEvaluators, DocumentedExamples) { RunCases(std::begin(kFigures), std::end(kFigures)); }

TEST(WindowRules, StepIsWrittenAsWalked) {
    Column col("XX1X1X1X1XXX");
    col.Window(2, 3, 9);
    col.Slot(8);
    EXPECT_EQ(col.r.ConditionStep, 2);
    col.Window(5, 1, 6);
    // Slots 32 and 8 share this window on purpose: Passo 5 means "jump past a hit" to a group
    // pattern but is an ordinary stride to a sign count.
    col.Slot(32);
    EXPECT_EQ(col.r.ConditionStep, 1) << "the non-overlapping walk steps by 1";
    col.Slot(8);
    EXPECT_EQ(col.r.ConditionStep, 5) << "a plain step of 5 for the sign count";
}

TEST(WindowRules, RegistersOtherEvaluatorsLeaveAlone) {
    Column col("1X1X1");
    // 77 is longer than any run five matches can hold, so finding it unchanged shows that the slot
    // didn't write the register.
    col.r.ConditionLongestRun = 77;
    col.Slot(38);
    EXPECT_EQ(col.r.ConditionLongestRun, 77) << "pair patterns keep no run";
    col.Slot(86);
    EXPECT_EQ(col.r.ConditionLongestRun, 77) << "figures keep no run";
    // The window's own Passo is 1, so a slot that stored its step would replace the 9.
    col.r.ConditionStep = 9;
    col.Slot(77);
    EXPECT_EQ(col.r.ConditionStep, 9) << "the longest distance walks by 1 and writes no step";
}

TEST(WindowRules, DamagedWindowsStillEnd) {
    // A reset system holds 0 in Passo, Da and A; a damaged file may hold anything.
    for (int slot = 1; slot <= 123; ++slot) {
        if (!core::CondizioniSvil::HasWindowedEvaluator(slot)) continue;
        // The quadruple risk here is an endless walk or a read outside the column: zero and
        // negative steps would not advance if used as given, and the window from -2 to 40 overruns
        // both ends of the 14 matches. Returning at all is therefore part of the check.
        for (auto [passo, da, a] : {std::array{0, 0, 0}, std::array{-3, 1, 14}, std::array{0, 1, 14}, std::array{9, -2, 40}}) {
            Column col("1X21X21X21X21X");
            col.Window(passo, da, a);
            const int32_t v = col.Slot(slot);
            EXPECT_GE(v, 0) << "slot " << slot;
        }
    }
}

TEST(DelaySums, SumsTheDelaysOfThePlayedSigns) {
    Column col("1111111111111");
    // Thirteen 1s with a delay of 2 each give 26 for slot 120, which adds every sign, and for slot
    // 121, which adds only the 1s. Slots 122 and 123 find no X and no 2.
    for (int m = 1; m <= 13; ++m) col.delays[static_cast<int>(core::SignDelayRow::One)][m] = 2;
    col.Window(1, 5, 6);  // the window has no effect
    EXPECT_EQ(col.Slot(120), 26);
    EXPECT_EQ(col.Slot(121), 26);
    EXPECT_EQ(col.Slot(122), 0);
    EXPECT_EQ(col.Slot(123), 0);

    // Rows run 1, 2, X: an X reads row 3, a 2 row 2.
    Column mixed("1X2");
    mixed.delays[1][1] = 5;
    mixed.delays[3][2] = 7;
    mixed.delays[2][3] = 11;
    mixed.delays[2][2] = 1000;  // the "2" row of an X match is never read
    // The 1 at match 1 adds 5, the X at match 2 adds 7 and the 2 at match 3 adds 11, 23 in all;
    // slots 122 and 123 then pick out the X and the 2.
    EXPECT_EQ(mixed.Slot(120), 23);
    EXPECT_EQ(mixed.Slot(122), 7);
    EXPECT_EQ(mixed.Slot(123), 11);
}

TEST(DelaySums, ValuesWithoutACellAreRejected) {
    std::array<uint8_t, 141> cells{};
    // With every cell set to 1, a 0 can only come from the range check. Index 140 is the last
    // cell, so 141 tests the exact edge.
    cells.fill(1);
    EXPECT_EQ(core::engine::CellOf(cells, 140), 1);
    EXPECT_EQ(core::engine::CellOf(cells, 141), 0);
    EXPECT_EQ(core::engine::CellOf(cells, 5000), 0);
    EXPECT_EQ(core::engine::CellOf(cells, -1), 0);
}

}  // namespace
