// The walk keeps the measure of each open list from step to step: whatever changes what the list shows
// or the room it opens with is measured again, and reads as a fresh measure does.
#include <QApplication>
#include <QComboBox>
#include <QStringListModel>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

#include "ListsFit.h"

namespace {

TEST(ListMeasures, EveryChangeToABoxOrItsEntriesIsMeasuredAgain) {
    QWidget w;
    w.setFixedSize(400, 300);
    auto* box = new QComboBox(&w);
    box->setObjectName("Lista");
    box->addItems({"1", "2", "3"});
    box->setGeometry(10, 10, 60, 22);
    w.show();
    QApplication::processEvents();
    // The list widens for its entries as far as the list itself may: its limit is the room here.
    box->view()->setMaximumWidth(120);
    const QString wide = "Sistema condizionato con le colonne filtro";
    test::ListMeasures kept;
    const struct {
        const char* what;
        std::function<void()> change;
        bool cut;
    } steps[] = {
        {"as it opens", [] {}, false},
        {"an entry wider than the list", [&] { box->addItem(wide); }, true},
        {"nothing changed", [] {}, true},
        {"the list let wider", [&] { box->view()->setMaximumWidth(400); }, false},
        {"a larger face in the list", [&] {
             QFont f = box->font();
             f.setPointSize(f.pointSize() * 2);
             box->view()->setFont(f);
         }, true},
        {"the face back", [&] { box->view()->setFont(box->font()); }, false},
        {"an entry rewritten in place", [&] { box->setItemText(0, wide + " " + wide); }, true},
        {"the same entry short again", [&] { box->setItemText(0, "1"); }, false},
        {"the wide entry chosen", [&] { box->setCurrentIndex(box->count() - 1); }, false},
        {"a box made anew in its place", [&] {
             delete box;
             box = new QComboBox(&w);
             box->setObjectName("Lista");
             box->addItems({"1", wide});
             box->setGeometry(10, 10, 60, 22);
             box->view()->setMaximumWidth(120);
             box->show();
         }, true},
        {"the wide entry taken away", [&] { box->removeItem(1); }, false},
        {"the entries of another model", [&] { box->setModel(new QStringListModel({"1", wide}, box)); }, true},
        {"that model's wide entry rewritten short", [&] { box->setItemText(1, "2"); }, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        QApplication::processEvents();
        const QStringList fresh = test::ListsCutShort(w);
        EXPECT_EQ(kept.CutShort(w), fresh);
        EXPECT_EQ(kept.ClosedCutShort(w), test::ClosedListsCutShort(w));
        EXPECT_EQ(!fresh.isEmpty(), step.cut) << fresh.join("\n").toStdString();
    }
}

}  // namespace
