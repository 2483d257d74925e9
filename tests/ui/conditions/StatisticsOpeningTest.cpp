// The condition editors that open with their statistics when the system holds columns: hiding the
// panel gives the window and its buttons exactly as they open without it, and showing it again the
// opening back; the panel adds only its own room.
#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <map>
#include <memory>

#include "../app/ShellFixture.h"
#include "../app/StatedSizes.h"
#include "core/system/CaricaSistema.h"
#include <QLayout>
#include "ui/common/Twips.h"
#include "ui/conditions/ConsDifferenziata.h"
#include "ui/conditions/FormuleEscluse.h"
#include "ui/conditions/SignPatternEditor.h"
#include "ui/conditions/Somma91.h"

namespace {

using ui::Px;

struct PanelFrame {
    QSize size, least;
    std::map<QString, QRect> places;  // every button in view
};

PanelFrame MeasureFrame(QWidget& w) {
    PanelFrame o{w.size(), w.minimumSize(), {}};
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
        if (b->isVisibleTo(&w) && (qobject_cast<QPushButton*>(b) || qobject_cast<QToolButton*>(b)))
            o.places[b->objectName() + "/" + b->text()] = QRect(b->mapTo(&w, QPoint(0, 0)), b->size());
    return o;
}

void SettleShown() {
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
}

struct PanelWindow {
    const char* name;
    std::function<std::unique_ptr<QWidget>(core::Program&)> open;
    QSize leastTwips, shownTwips;  // without and with the statistics
    // The statistics headers, each over its column's designed width: the window with them is wider by
    // what they need more in the font in use.
    std::vector<test::TextRoom> headers = {};
};

class StatisticsOpening : public test::ShellFixture {
protected:
    void SetColumns(int count) {
        auto& sys = program.system;
        sys.SystemColumns.Redim(sys.MatchCount, count + 1);
        for (int c = 1; c <= count; ++c)
            for (int m = 1; m <= sys.MatchCount; ++m) sys.SystemColumns.Set(m, c, 1);
        sys.SystemColumnCount = count;
    }
};

TEST_F(StatisticsOpening, HidingThePanelGivesTheWindowAsItOpensWithoutIt) {
    const std::vector<PanelWindow> windows = {
        {"excluded formulas", [](core::Program& p) { return std::make_unique<ui::FormuleEscluse>(p); }, {7455, 9375}, {13170, 9375}, [] {
             std::vector<test::TextRoom> texts;
             const int widths[] = {800, 450, 700, 750, 850, 650, 650, 450};
             for (int c = 0; c < 8; ++c) texts.push_back({"MSFlexGrid1", widths[c], c});
             return texts;
         }()},
        {"sum 91", [](core::Program& p) { return std::make_unique<ui::Somma91>(p); }, {11445, 6525}, {11445, 9840}},
        {"differentiated runs", [](core::Program& p) { return std::make_unique<ui::ConsDifferenziata>(p); }, {13320, 5010}, {13320, 8895}},
        {"matrices", [](core::Program& p) { return std::make_unique<ui::MatriciDue>(p); }, {13455, 5205}, {13455, 9165}},
        {"personal formulas", [](core::Program& p) { return std::make_unique<ui::Matrici>(p); }, {13455, 5205}, {13455, 9165}},
    };
    for (const int matches : {3, 13, 14}) {
        for (const PanelWindow& entry : windows) {
            SCOPED_TRACE(std::string(entry.name) + " at " + std::to_string(matches));
            core::CaricaSistema::ResetSystem(program.system);
            program.system.MatchCount = matches;
            auto plain = entry.open(program);
            plain->show();
            SettleShown();
            const PanelFrame without = MeasureFrame(*plain);
            plain->close();

            SetColumns(2);
            auto w = entry.open(program);
            w->show();
            SettleShown();
            auto* toggle = w->findChild<QPushButton*>("Cancella2");
            ASSERT_NE(toggle, nullptr);
            ASSERT_TRUE(w->findChild<QWidget*>("Frame1")->isVisibleTo(w.get())) << "opens with its statistics";
            const PanelFrame with = MeasureFrame(*w);
            // The least size is the one without the panel (the matrices are held at least as high as the
            // panel makes them while it shows); the panel has the room its window gains, beyond what the
            // fonts added to the window without it.
            const QSize over = without.least - QSize(Px(entry.leastTwips.width()), Px(entry.leastTwips.height()));
            // The matrices rise by what their values table lacks where the font makes its rows taller
            // than drawn, and no more: the table then ends at its frame's inner edge.
            auto* values = w->findChild<QWidget*>("MSFlexGrid2");
            const int rise = with.size.height() - std::max(without.size.height(), Px(entry.shownTwips.height()) + over.height());
            if (rise > 0) {
                ASSERT_TRUE(values) << "only the pattern windows rise for their table";
                const QWidget* frame = values->parentWidget();
                EXPECT_EQ(values->geometry().bottom() + 1 + frame->layout()->contentsMargins().bottom(), frame->height());
            }
            if (std::string_view(entry.name) == "matrices")
                EXPECT_EQ(with.least, QSize(without.least.width(), Px(entry.shownTwips.height()) + over.height() + std::max(0, rise)));
            else
                EXPECT_EQ(with.least, without.least);
            EXPECT_LE(with.size.width(), std::max(without.size.width(), Px(entry.shownTwips.width()) + over.width() + test::TextsOverRoom(*w, entry.headers)));
            EXPECT_GE(with.size.height(), std::max(without.size.height(), Px(entry.shownTwips.height()) + over.height()));
            // Every row of the values table shows inside its frame.
            if (values) { EXPECT_TRUE(values->parentWidget()->rect().contains(values->geometry())); }

            toggle->click();
            SettleShown();
            const PanelFrame hidden = MeasureFrame(*w);
            EXPECT_EQ(hidden.size, without.size);
            EXPECT_EQ(hidden.least, without.least);
            for (const auto& [name, place] : without.places)
                if (hidden.places.count(name)) { EXPECT_EQ(hidden.places.at(name), place) << name.toStdString(); }

            toggle->click();
            SettleShown();
            const PanelFrame again = MeasureFrame(*w);
            EXPECT_EQ(again.size, with.size);
            EXPECT_EQ(again.least, with.least);
            EXPECT_EQ(again.places, with.places);
            w->close();
        }
    }
}

}  // namespace
