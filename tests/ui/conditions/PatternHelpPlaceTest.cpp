// The help picture of the formulas and matrices editors stands in one place whether their statistics
// (and the contest selection that comes with them) show or not.
#include <QApplication>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <memory>

#include "../app/ShellFixture.h"
#include "core/system/CaricaSistema.h"
#include "ui/conditions/SignPatternEditor.h"

// Named, as the test files are built together.
namespace pattern_help_test {

class PatternHelpPlace : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        core::CaricaSistema::ResetSystem(program.system);
    }
};

QRect PlaceOf(QWidget& window, QWidget* c) {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    return QRect(c->mapTo(&window, QPoint(0, 0)), c->size());
}

TEST_F(PatternHelpPlace, TheHelpStaysWhereItOpenedWithTheStatisticsShownOrNot) {
    const std::pair<const char*, std::function<std::unique_ptr<ui::SignPatternEditor>()>> editors[] = {
        {"formulas", [this] { return std::make_unique<ui::Matrici>(program); }},
        {"matrices", [this] { return std::make_unique<ui::MatriciDue>(program); }},
    };
    for (const int matches : {3, 13, 14}) {
        for (const auto& [name, open] : editors) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(matches));
            program.system.MatchCount = matches;
            auto w = open();
            w->show();
            auto* help = w->findChild<QToolButton*>("ImageHelp");
            ASSERT_NE(help, nullptr);
            const QRect opening = PlaceOf(*w, help);
            // Shown, hidden, shown: the contest selection beside the help comes and goes with them.
            QPushButton* search = w->button(6);
            bool searchCameAndWent[2] = {false, false};
            for (int click = 0; click < 3; ++click) {
                w->button(2)->click();
                searchCameAndWent[search->isVisibleTo(w.get()) ? 1 : 0] = true;
                EXPECT_EQ(PlaceOf(*w, help), opening) << "after click " << click + 1;
            }
            EXPECT_TRUE(searchCameAndWent[0] && searchCameAndWent[1]);
            w->button(3)->click();
        }
    }
}

}  // namespace pattern_help_test
