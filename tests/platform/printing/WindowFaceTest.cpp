// Every window shows the shipped sans-serif face at the size the windows are laid out for, whatever
// face the machine's font set-up prefers; the test program sets it up as the program does.
#include <QApplication>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <gtest/gtest.h>

#include "platform/printing/PrintFonts.h"

namespace {

TEST(WindowFace, EveryKindOfWidgetShowsTheShippedSansAtTheLayoutSize) {
    platform::printing::UseShippedFaceInWindows();
    QLabel label;
    QMenu menu;
    QTableView table;
    for (const QWidget* w : {static_cast<const QWidget*>(&label), static_cast<const QWidget*>(&menu), static_cast<const QWidget*>(&table),
                             static_cast<const QWidget*>(table.horizontalHeader())}) {
        const QFontInfo info(w->font());
        EXPECT_EQ(info.family(), "Liberation Sans") << w->metaObject()->className();
        EXPECT_EQ(info.pointSize(), platform::printing::kWindowPointSize) << w->metaObject()->className();
        EXPECT_FALSE(info.bold()) << w->metaObject()->className();
    }
}

}  // namespace
