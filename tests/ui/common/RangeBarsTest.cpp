// Every range of two bars in the program keeps its order on leaving, however the bar was moved: arrow
// clicks, keys; and a box that stands for a bar leaves as the bar does.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

#include "../../core/archive/ArchiveTestFolder.h"
#include "../../core/system/SystemFixture.h"
#include "../app/ShellFixture.h"
#include "ui/archive/Ricerca.h"
#include "ui/columns/ConfrontaColonne.h"
#include "ui/common/Handlers.h"
#include "ui/printing/ImpostaStampa.h"
#include "ui/shop/SpemiRid2.h"
#include "ui/shop/StampaSingola.h"

namespace {

class RangeBars : public test::ShellFixture {};

// Brings the page holding `w` to the front of every stack above it.
void Reveal(QWidget* w) {
    for (QWidget* child = w, *parent = w->parentWidget(); parent; child = parent, parent = parent->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(parent)) stack->setCurrentWidget(child);
}

enum class BarWay { Arrows, Keys };

// Moves `bar` by `steps` (positive: right) the way given, leaving it holding the focus.
void Move(QScrollBar* bar, int steps, BarWay way) {
    if (way == BarWay::Keys) {
        bar->setFocus(Qt::TabFocusReason);
        for (int k = 0; k < std::abs(steps); ++k) QTest::keyClick(bar, steps > 0 ? Qt::Key_Right : Qt::Key_Left);
        return;
    }
    const QPoint arrow(steps > 0 ? bar->width() - 4 : 4, bar->height() / 2);
    for (int k = 0; k < std::abs(steps); ++k) QTest::mouseClick(bar, Qt::LeftButton, {}, arrow);
}

TEST_F(RangeBars, LeavingEitherEndByAnyWayPutsTheRangeInOrder) {
    // Enough slips, archive records and columns for every bar to reach 7.
    program.settings.ArchiveName = "archivio";
    std::ofstream(program.ProgramFolder / "enal/archivio.cna", std::ios::binary) << archive_test::Contests(1, 20);
    program.settings.ColumnsPerSlip = 1;
    auto& sys = program.system;
    sys.MatchCount = 14;
    sys.SystemColumns.Redim(14, 11);
    for (std::size_t c = 1; c <= 10; ++c)
        for (int m = 1; m <= 14; ++m) sys.SystemColumns.Set(m, c, 1);
    sys.SystemColumnCount = 10;
    systemtest::SaveColumnSystem(program.ProgramFolder, "uno", "b", 30);

    struct Pair {
        const char *start, *end;
        const char* endBox;  // the box a click leaves the start for, when the end has one
    };
    const struct {
        const char* window;
        std::function<std::unique_ptr<QWidget>()> open;
        std::vector<Pair> pairs;
        // Brings the pair with this index into use, when the window shows it only for some work.
        std::function<void(QWidget&, std::size_t)> use = {};
    } windows[] = {
        {"contest selection",
         [this] {
             auto w = std::make_unique<ui::Ricerca>(program);
             w->OptEsaminare[2]->setChecked(true);  // the range is in use
             return w;
         },
         {{"Scrol1_0", "Scrol1_1", "TextColUsc_1"}}},
        {"slip printing",
         [this] {
             auto w = std::make_unique<ui::ImpostaStampa>(program);
             for (int k : {5, 6}) w->HScrollOrizz[k]->setRange(1, 10);  // as for ten slips
             return w;
         },
         {{"HScrollOrizz_5", "HScrollOrizz_6", nullptr}}},
        {"column comparison", [this] { return std::make_unique<ui::ConfrontaColonne>(program); },
         {{"Scrol1_0", "Scrol1_1", "TextColUsc_1"}, {"Scrol1_2", "Scrol1_3", "TextColUsc_3"}},
         [](QWidget& w, std::size_t pair) {
             auto& c = static_cast<ui::ConfrontaColonne&>(w);
             c.ComboS1[3]->setCurrentIndex(c.ComboS1[3]->findText(pair == 0 ? "Spezza Colonne" : "Sostituzione di Segni", Qt::MatchStartsWith));
         }},
        {"split system", [this] { return std::make_unique<ui::SpemiRid2>(program); },
         {{"HScrDoppiaR_0", "HScrDoppiaR_1", nullptr}, {"HScrTriplaR_0", "HScrTriplaR_1", nullptr}}},
        {"counter slips", [this] { return std::make_unique<ui::StampaSingola>(program); },
         {{"HScrDoppiaR_0", "HScrDoppiaR_1", nullptr},
          {"HScrTriplaR_0", "HScrTriplaR_1", nullptr},
          {"HScrDoppiaI_0", "HScrDoppiaI_1", nullptr},
          {"HScrTriplaI_0", "HScrTriplaI_1", nullptr}}},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        auto window = w.open();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        int bound = 0;
        for (auto* bar : window->findChildren<QAbstractSlider*>()) bound += ui::RangeEndOf(bar) != nullptr;
        EXPECT_EQ(bound, static_cast<int>(w.pairs.size())) << "every range of the window is in the table";
        for (std::size_t pair = 0; pair < w.pairs.size(); ++pair)
            for (const BarWay way : {BarWay::Arrows, BarWay::Keys})
                for (const bool moveStart : {true, false}) {
                    const Pair& p = w.pairs[pair];
                    if (w.use) w.use(*window, pair);
                    SCOPED_TRACE(testing::Message() << p.start << (way == BarWay::Keys ? " keys" : " arrows") << (moveStart ? " start" : " end"));
                    auto* start = window->findChild<QScrollBar*>(p.start);
                    auto* end = window->findChild<QScrollBar*>(p.end);
                    ASSERT_TRUE(start && end);
                    ASSERT_EQ(ui::RangeEndOf(start), end);
                    Reveal(start);
                    ASSERT_TRUE(start->isVisible() && end->isVisible());
                    window->setFocus();
                    end->setValue(4);
                    start->setValue(2);
                    ASSERT_EQ(start->value(), 2);
                    ASSERT_EQ(end->value(), 4);
                    // Start 2 to 7 past the end, or end 4 to 1 below the start; then the focus goes on.
                    QScrollBar* moved = moveStart ? start : end;
                    Move(moved, moveStart ? 5 : -3, way);
                    ASSERT_TRUE(moved->hasFocus());
                    ASSERT_EQ(moved->value(), moveStart ? 7 : 1);
                    EXPECT_EQ((moveStart ? end : start)->value(), moveStart ? 4 : 2) << "nothing moves while the bar keeps the focus";
                    QWidget* next = p.endBox && moveStart ? window->findChild<QLineEdit*>(p.endBox) : static_cast<QWidget*>(moveStart ? end : start);
                    if (auto* box = qobject_cast<QLineEdit*>(next)) QTest::mouseClick(box, Qt::LeftButton);
                    else next->setFocus(Qt::MouseFocusReason);
                    ASSERT_FALSE(moved->hasFocus());
                    EXPECT_EQ(start->value(), moveStart ? 7 : 1);
                    EXPECT_EQ(end->value(), moveStart ? 7 : 1);
                }
    }
}

// The contest selection from its boxes: a box typed, then the other end's bar moved past it by its
// arrows, then the box clicked again. The box never lost the focus to the bar's arrows before the
// bars took the focus, so only the bar's leaving puts the range in order here.
TEST_F(RangeBars, ContestSelectionBoxesFollowTheOrder) {
    program.settings.ArchiveName = "archivio";
    std::ofstream(program.ProgramFolder / "enal/archivio.cna", std::ios::binary) << archive_test::Contests(1, 20);
    const struct {
        const char* way;
        int firstBox, firstValue, secondBox, secondValue;  // typed in this order
        int bar, steps;                                      // then this bar moved by its arrows
        int clickedBox;                                      // then this box clicked
        const char* from;                                    // the range shown
        const char* to;
    } cases[] = {
        // Start 3, end 5, five clicks on the start's right arrow, a click in the end box: 8 to 8.
        {"start past the end", 0, 3, 1, 5, 0, 5, 1, "8", "8"},
        // End 5, start 3, three clicks on the end's left arrow, a click in the start box: 2 to 2.
        {"end below the start", 1, 5, 0, 3, 1, -3, 0, "2", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        ui::Ricerca w(program);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.OptEsaminare[2]->setChecked(true);
        for (const auto& [box, value] : {std::pair{c.firstBox, c.firstValue}, std::pair{c.secondBox, c.secondValue}}) {
            QTest::mouseClick(w.TextColUsc[box], Qt::LeftButton);
            w.TextColUsc[box]->selectAll();
            QTest::keyClicks(w.TextColUsc[box], QString::number(value));
        }
        ASSERT_EQ(w.Scrol1[0]->value(), 3);
        ASSERT_EQ(w.Scrol1[1]->value(), 5);
        Move(w.Scrol1[c.bar], c.steps, BarWay::Arrows);
        QTest::mouseClick(w.TextColUsc[c.clickedBox], Qt::LeftButton);
        EXPECT_EQ(w.TextColUsc[0]->text().toStdString(), c.from);
        EXPECT_EQ(w.TextColUsc[1]->text().toStdString(), c.to);
        EXPECT_EQ(w.LabelEstrazioni[2]->text().toStdString(), " 1");
        w.Cancella[0]->click();  // "OK"
        EXPECT_EQ(program.tables.ArchiveContestCount, 1);
    }
}

}  // namespace
