// The bounds typed into the levels window, followed through every reader: the walk, the result
// check, the conditions list, the printed report and the saved system file.
#include <QListWidget>
#include <QPushButton>

#include <sstream>

#include "../app/ShellFixture.h"
#include "core/app/ShellTables.h"
#include "core/check/ConditionCheck.h"
#include "core/conditions/ConditionsRepaint.h"
#include "core/engine/Expansion.h"
#include "core/printing/TabulatoReport.h"
#include "core/system/CaricaSistema.h"
#include "../../core/printing/ReportLines.h"
#include "core/system/SystemFile.h"
#include "ui/common/Grid.h"
#include "ui/conditions/livellazione.h"

namespace {

namespace T = core::StampaTabulato;

using Lines = vrel_test::ReportLines;

std::vector<std::string> Fields(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string f; in >> f;) out.push_back(f);
    return out;
}

class LevelBounds : public test::ShellFixture {
protected:
    static constexpr int kSlots[3] = {8, 10, 12};  // the counts of "1", "X" and "2"
    void SetUp() override {
        ShellFixture::SetUp();
        auto& s = program.system;
        core::CaricaSistema::ResetSystem(s);
        core::Settings::FillLevelLabels(program.tables.LevelLabels);
        s.MatchCount = 5;
        for (int m = 0; m < 5; ++m) s.Forecast[static_cast<std::size_t>(m)] = core::ForecastCode::Triple;
        // Each sign count accepts every value; 1 and 2 are recoveries on level A (six cells).
        for (int slot : kSlots) {
            auto& row = s.ConditionTable[static_cast<std::size_t>(slot)];
            for (int v = 0; v <= 5; ++v) row[static_cast<std::size_t>(v)] = v == 1 || v == 2 ? 2 : 1;
            row[core::kCellPasso] = 1;
            row[core::kCellDa] = 1;
            row[core::kCellA] = 5;
            s.ConditionActive[static_cast<std::size_t>(slot)] = 1;
            s.LinkTable[static_cast<std::size_t>(slot)][1] = s.LinkTable[static_cast<std::size_t>(slot)][2] = 1;
        }
    }
    // Hits on level A: the signs whose count in the column is 1 or 2.
    static int Hits(const std::string& column) {
        int hits = 0;
        for (char sign : {'1', 'X', '2'}) {
            const auto n = std::count(column.begin(), column.end(), sign);
            hits += n == 1 || n == 2;
        }
        return hits;
    }
    void Pick(ui::livellazione& w, int col, int value) {
        w.MSFLivello()->setCurrent(1, col);
        w.enterOnGrid(0);
        w.ListUna()->setCurrentRow(value);
        w.confirmList(0);
    }
};

TEST_F(LevelBounds, MinTwoMaxFiveReadAlikeEverywhere) {
    auto& s = program.system;
    {
        ui::livellazione w(program);
        w.show();
        Pick(w, 2, 5);  // the Max first, then the Min
        Pick(w, 1, 2);
        EXPECT_EQ(w.MSFLivello()->text(1, 1), " 2");
        EXPECT_EQ(w.MSFLivello()->text(1, 2), " 5");
        w.ComButt(1)->click();
    }
    EXPECT_EQ(s.LevelMinima[1], 2);
    EXPECT_EQ(s.LevelMaxima[1], 5);

    // The walk keeps exactly the columns with 2 to 5 hits.
    const auto out = core::FastExpand(core::BuildExpansionInputs(s, {}), {}, nullptr);
    std::vector<std::string> kept, expected;
    for (uint32_t c : out.Kept) {
        std::string t;
        for (int m = 1; m <= 5; ++m) t += "01X02"[core::UnpackSign(c, m)];
        kept.push_back(t);
    }
    for (int i = 0; i < 243; ++i) {
        std::string t;
        for (int m = 4, n = i; m >= 0; --m, n /= 3) t.insert(t.begin(), "1X2"[n % 3]);
        if (Hits(t) >= 2) expected.push_back(t);
    }
    EXPECT_EQ(kept, expected);
    ASSERT_FALSE(expected.empty());

    // The result check fails the level row below the Min only.
    for (const auto& [column, fails] : {std::pair{std::string("11111"), true}, {"11XX2", false}}) {
        ASSERT_EQ(Hits(column), fails ? 0 : 3);
        core::Spoglio::ConditionCheckInput in;
        in.System = &s;
        for (int m = 0; m < 5; ++m) in.WinningBits[static_cast<std::size_t>(m + 1)] = column[static_cast<std::size_t>(m)] == '1' ? 1 : column[static_cast<std::size_t>(m)] == 'X' ? 2 : 4;
        in.LevelLabels = &program.tables.LevelLabels;
        const auto result = core::Spoglio::CheckConditions(in);
        const auto row = std::find_if(result.Rows.begin(), result.Rows.end(), [](const auto& r) { return r.Caption.rfind("Livello A", 0) == 0; });
        ASSERT_NE(row, result.Rows.end()) << column;
        EXPECT_EQ(row->Failed, fails) << column;
    }

    // The conditions list: a level with a Min is grey.
    EXPECT_EQ(core::conditions::RepaintConditionsList(s).cell[22][1], core::conditions::kGrey);

    // The report prints what was typed under "Min." and "Max.".
    {
        Lines canvas;
        T::ReportState state;
        T::ReportContext context;
        state.ReportPreview = &canvas;
        state.SectionChosen[3] = 1;
        EXPECT_EQ(T::PrintSystemReport(state, program, context), 0);
        const auto h = std::find(canvas.texts.begin(), canvas.texts.end(), "<<--  IMPOSTAZIONE LIVELLI  -->>");
        ASSERT_NE(h, canvas.texts.end());
        EXPECT_EQ(*(h + 1), std::string(20, ' ') + "Min.  Max.   Ins.");
        EXPECT_EQ(*(h + 2), "            Liv. A   2     5      6");
    }

    // The file keeps its layout: the level's line holds the Max, then the Min.
    const std::string text = core::SystemFile::Write(s, false);
    std::vector<std::string> lines;
    {
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
    }
    std::size_t first = 0;  // level 1 follows the line of the 51 whole-condition levels
    for (std::size_t i = 0; i + 1 < lines.size() && !first; ++i)
        if (Fields(lines[i]).size() == 51 && Fields(lines[i + 1]).size() == 4) first = i + 1;
    ASSERT_NE(first, 0u);
    EXPECT_EQ(Fields(lines[first]), (std::vector<std::string>{"5", "2", "0", "0"}));
    core::CurrentSystem back;
    core::CaricaSistema::ResetSystem(back);
    ASSERT_FALSE(core::SystemFile::Read(text, back, 0).refused);
    EXPECT_EQ(back.LevelMinima[1], 2);
    EXPECT_EQ(back.LevelMaxima[1], 5);

    // A Min back at 0: the list paints the level white, as a level that asks for nothing.
    {
        ui::livellazione w(program);
        w.show();
        Pick(w, 1, 0);
        w.ComButt(1)->click();
    }
    EXPECT_EQ(core::conditions::RepaintConditionsList(s).cell[22][1], core::conditions::kWhite);
}

TEST_F(LevelBounds, OkDropsTheMarksOfAZeroBoundedRowSoTheWalkKeepsItsColumns) {
    auto& s = program.system;
    s.LevelMaxima[1] = 6;
    s.LevelSumMatrix[1][1] = 1;  // a mixed-level row bounded 0..0: only columns without hits pass
    auto kept = [&] { return core::FastExpand(core::BuildExpansionInputs(s, {}), {}, nullptr).Kept.size(); };
    EXPECT_LT(kept(), 243u);
    ui::livellazione w(program);
    w.show();
    Pick(w, 2, 5);  // an edit that leaves every column in
    w.ComButt(1)->click();
    EXPECT_EQ(s.LevelSumMatrix[1][1], 0);
    EXPECT_EQ(kept(), 243u);
}

}  // namespace
