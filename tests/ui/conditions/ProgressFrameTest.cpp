// The condition editors' shared progress panel: it paints only the runs of its own window, on a bar
// as wide as that window's panel, and hands every other window's progress back along the chain.
#include <gtest/gtest.h>

#include <QLabel>
#include <vector>

#include "core/program/Program.h"
#include "core/engine/RunEnd.h"
#include "ui/common/Twips.h"
#include "ui/conditions/ProgressFrame.h"

namespace {

using core::ConditionForm;

core::WindowProgress Progress(ConditionForm form, float bar, bool known, const std::string& count) {
    core::WindowProgress w;
    w.form = form;
    w.barWidth = bar;
    w.barKnown = known;
    w.countText = count;
    return w;
}

TEST(ProgressFrame, PaintsItsOwnRunsAndPassesOthersOnUntilItCloses) {
    core::Program program;
    std::vector<ConditionForm> before;
    program.engine.Hooks.ConditionWindowProgress = [&](const core::WindowProgress& w) { before.push_back(w.form); };
    auto* frame = new ui::ProgressFrame(program, ConditionForm::Links, nullptr, 1780);
    auto& hook = program.engine.Hooks.ConditionWindowProgress;

    hook(Progress(ConditionForm::Links, 900, true, "Sistema 12"));
    EXPECT_EQ(frame->bar()->width(), ui::Px(900));
    EXPECT_EQ(frame->countLabel()->text(), "Sistema 12");
    hook(Progress(ConditionForm::Links, 5000, true, "Sistema 30"));
    EXPECT_EQ(frame->bar()->width(), ui::Px(1780));  // the narrower panel's end, not the editors' usual one
    hook(Progress(ConditionForm::Links, 0, false, "Sistema 31"));
    EXPECT_EQ(frame->bar()->width(), ui::Px(1780));  // nothing to scale by: the bar stays
    EXPECT_EQ(frame->countLabel()->text(), "Sistema 31");
    frame->resetBar();
    EXPECT_EQ(frame->bar()->width(), ui::Px(30));

    hook(Progress(ConditionForm::LinksPunti, 100, true, "Sistema 1"));
    EXPECT_EQ(before, std::vector<ConditionForm>{ConditionForm::LinksPunti});
    EXPECT_EQ(frame->countLabel()->text(), "Sistema 31");

    delete frame;
    program.engine.Hooks.ConditionWindowProgress(Progress(ConditionForm::Links, 100, true, "Sistema 2"));
    EXPECT_EQ(before, (std::vector<ConditionForm>{ConditionForm::LinksPunti, ConditionForm::Links}));
}

// The frame is as large as its design (2515 x 855 twips for the editors' bar) and its bands stand where
// the design puts them, one pixel apart, so that no margin makes the windows that hold it taller.
TEST(ProgressFrame, IsItsDesignedSizeWithTheBandsInTheirPlaces) {
    core::Program program;
    for (const int full : {ui::ProgressFrame::kBarFull, 1780}) {
        ui::ProgressFrame frame(program, ConditionForm::Links, nullptr, full);
        frame.show();
        EXPECT_EQ(frame.size(), ui::PxSize(full + 115, 855)) << full;
        const struct { const char* name; int top, height; } bands[] = {
            {"LabelCalcolo", 150, 160}, {"LabSegno", 330, 230}, {"LabSegno9Piu", 580, 230}};
        for (const auto& b : bands) {
            const auto* band = frame.findChild<QLabel*>(b.name);
            ASSERT_TRUE(band) << b.name;
            EXPECT_EQ(band->geometry(), ui::PxRect(60, b.top, full, b.height)) << b.name << " " << full;
        }
    }
}

}  // namespace
