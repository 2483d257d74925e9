// A window stands whole on the screen: as it opens and after it grows on a click it moves left or up by
// what it lacks, never past the screen's left or top edge, and a window that narrows stays where it is.
#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <gtest/gtest.h>

#include "ui/common/OnScreen.h"

TEST(OnScreen, AWindowMovesLeftAndUpByWhatItLacks) {
    const QRect screen(0, 0, 1280, 800);
    const struct {
        QRect frame;
        QPoint at;
    } cases[] = {
        {{251, 78, 777, 500}, {251, 78}},    // whole: stays
        {{251, 78, 1067, 500}, {213, 78}},   // widened past the right edge by 38
        {{100, 500, 600, 400}, {100, 400}},  // heightened past the bottom
        {{900, 700, 500, 200}, {780, 600}},  // both
        {{100, 50, 1400, 900}, {0, 0}},      // larger than the screen: its top left corner in sight
        {{-30, -10, 300, 200}, {0, 0}},      // past the left and top edges
    };
    for (const auto& c : cases) EXPECT_EQ(ui::PlaceOnScreen(c.frame, screen), c.at) << c.frame.x() << "," << c.frame.y();
}

TEST(OnScreen, AWindowThatGrowsPastTheScreenMovesBackOnIt) {
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    QDialog window;
    window.resize(700, 400);
    window.move(screen.right() - 720, screen.top() + 100);
    window.show();
    QApplication::processEvents();
    const QPoint opened = window.frameGeometry().topLeft();
    // Widened on a click: it moves left by what it lacks, and keeps its height's place.
    window.resize(900, 400);
    QApplication::processEvents();
    EXPECT_EQ(window.frameGeometry().right(), screen.right());
    EXPECT_EQ(window.frameGeometry().top(), opened.y());
    // Narrowed again: it stays where it went.
    const QPoint moved = window.pos();
    window.resize(700, 400);
    QApplication::processEvents();
    EXPECT_EQ(window.pos(), moved);
    // Heightened past the bottom: it moves up.
    window.resize(700, screen.height() - 50);
    QApplication::processEvents();
    EXPECT_LE(window.frameGeometry().bottom(), screen.bottom());
    EXPECT_TRUE(screen.contains(window.frameGeometry()));
}
