// The Top Picchetti notice of the condition editors ("Parametri colonna modificati.! ..."): it reads
// whole, and nothing else in the window moves or resizes when it comes and goes. Every window that
// holds the panel, at the match counts the program serves.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

#include "../app/ShellFixture.h"
#include "../common/RunWatch.h"
#include "core/conditions/ConditionKinds.h"
#include "core/conditions/TopPicchetti.h"
#include "core/engine/EvaluatorRegisters.h"
#include "core/system/CaricaSistema.h"
#include "ui/common/Grid.h"
#include "ui/conditions/CondizioneSDT.h"
#include "ui/conditions/GenericConditionEditor.h"
#include "ui/conditions/TopPicchettiPanel.h"

namespace cc = core::conditions;

// Named, as the test files are built together.
namespace top_notice_test {

const QString kNotice =
    "Parametri colonna modificati.! Per poter avere la \"Tot Picchetti\" con questi parametri premere il Tasto \"Top Picchetti\"";

void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Every control in view and where it stands in the window.
std::map<QWidget*, QRect> Places(QWidget& window) {
    std::map<QWidget*, QRect> places;
    for (QWidget* c : window.findChildren<QWidget*>())
        if (c->isVisibleTo(&window)) places[c] = QRect(c->mapTo(&window, QPoint(0, 0)), c->size());
    return places;
}

QRect PlaceIn(QWidget& window, QWidget* c) { return QRect(c->mapTo(&window, QPoint(0, 0)), c->size()); }

// The controls that stood in view before and stand elsewhere, or at another size, now.
QStringList Moved(QWidget& window, const std::map<QWidget*, QRect>& before) {
    QStringList moved;
    for (const auto& [c, place] : before) {
        if (!c->isVisibleTo(&window)) continue;
        const QRect now = PlaceIn(window, c);
        if (now != place)
            moved << QString("%1 '%2' %3,%4 %5x%6 -> %7,%8 %9x%10")
                         .arg(c->metaObject()->className(), c->objectName())
                         .arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height())
                         .arg(now.x()).arg(now.y()).arg(now.width()).arg(now.height());
    }
    return moved;
}

struct PanelWindow {
    QString name;
    std::unique_ptr<QWidget> window;
    ui::TopPicchettiPanel* top = nullptr;
    // "Passo" of the rule on display; nullptr where the kind keeps the window of positions fixed.
    QComboBox* passo = nullptr;
    int slot = 0;
};

class TopPicchettiNotice : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        core::CaricaSistema::ResetSystem(program.system);
    }

    // Every window the program builds around the Top Picchetti panel: each kind of the generic editor
    // and the sign figures.
    std::vector<std::pair<QString, std::function<PanelWindow()>>> Windows() {
        std::vector<std::pair<QString, std::function<PanelWindow()>>> windows;
        for (const auto& kind : cc::GenericKinds())
            windows.push_back({kind.caption, [this, &kind] {
                                   auto w = std::make_unique<ui::GenericConditionEditor>(program, kind);
                                   PanelWindow p{kind.caption, nullptr, w->topPicchetti(), w->windowBox(0, 0), w->measuredSlot()};
                                   p.window = std::move(w);
                                   return p;
                               }});
        windows.push_back({"CondizioneSDT", [this] {
                               auto w = std::make_unique<ui::CondizioneSDT>(program);
                               PanelWindow p{"CondizioneSDT", nullptr, w->topPicchetti(), w->windowBox(0, 0), w->topPicchetti()->slot()};
                               p.window = std::move(w);
                               return p;
                           }});
        return windows;
    }
};

// Chooses a Passo entry as a user does; where the kind holds Passo fixed, its slot takes the window
// in the tables and the panel is brought up to it, as after any change of rule.
void ChoosePasso(PanelWindow& p, core::Program& program, int entry) {
    if (p.passo && p.passo->isEnabled()) {
        p.passo->setCurrentIndex(entry);
        emit p.passo->activated(entry);
    } else {
        program.system.ConditionTable[static_cast<std::size_t>(p.slot)][core::kCellPasso] = entry + 1;
        p.top->RefreshTopPicchetti();
    }
    Settle();
}

TEST_F(TopPicchettiNotice, ReadsWholeOverTheRankingAndMovesNothing) {
    for (const int matches : {3, 13, 14}) {
        for (auto& [name, open] : Windows()) {
            SCOPED_TRACE((name + QString(" at %1 matches").arg(matches)).toStdString());
            core::CaricaSistema::ResetSystem(program.system);
            program.system.MatchCount = matches;
            PanelWindow p = open();
            QWidget& w = *p.window;
            w.show();
            Settle();
            QPushButton* notice = p.top->changedNotice();
            ASSERT_FALSE(notice->isVisibleTo(&w));
            const QSize size = w.size();
            const auto opening = Places(w);

            ChoosePasso(p, program, 1);  // " 2": a window with no ranking elaborated
            ASSERT_TRUE(notice->isVisibleTo(&w));
            EXPECT_EQ(Moved(w, opening).join("\n").toStdString(), "");
            EXPECT_EQ(w.size(), size);

            // Its caption whole, over as many lines as the ranking's width asks.
            auto* text = notice->findChild<QLabel*>();
            EXPECT_NE(text, nullptr);
            if (text) {
                EXPECT_EQ(text->text(), kNotice);
                EXPECT_TRUE(text->wordWrap());
                EXPECT_TRUE(text->isVisibleTo(&w));
                EXPECT_GE(text->height(), text->heightForWidth(text->width()));
                EXPECT_TRUE(notice->rect().contains(QRect(text->mapTo(notice, QPoint(0, 0)), text->size())));
            }
            // In the ranking's place, as wide as it, and within the panel.
            const QRect ranking = PlaceIn(w, p.top->grid());
            const QRect place = PlaceIn(w, notice);
            EXPECT_EQ(place.topLeft(), ranking.topLeft());
            EXPECT_EQ(place.width(), ranking.width());
            EXPECT_GE(place.height(), ranking.height());
            EXPECT_TRUE(PlaceIn(w, p.top).contains(place));

            ChoosePasso(p, program, 0);  // back to the default window: the ranking again
            EXPECT_FALSE(notice->isVisibleTo(&w));
            EXPECT_EQ(Moved(w, opening).join("\n").toStdString(), "");
            EXPECT_EQ(w.size(), size);
        }
    }
}

// While a ranking is elaborated the wait sign and its progress stand in the ranking's place too.
TEST_F(TopPicchettiNotice, TheWaitSignStandsInTheRankingsPlace) {
    program.system.MatchCount = 13;
    for (auto& m : program.settings.PicchettoPercentages) m = {0.5f, 0.25f, 0.25f};
    ui::GenericConditionEditor ed(program, *cc::GenericKindFor(1));
    ed.show();
    Settle();
    auto* top = ed.topPicchetti();
    const QSize size = ed.size();
    const auto opening = Places(ed);
    emit ed.windowBox(0, 0)->activated(1);
    Settle();
    ASSERT_TRUE(top->computeButton()->isVisibleTo(&ed));

    bool seen = false;
    QStringList moved;
    // The ranking of this small picchetto takes less than the time between two yields: every report
    // yields, so that the look below is taken during the run, and never after the test.
    const test::EveryReportYields yields;
    QTimer::singleShot(0, &ed, [&] {
        seen = top->waitNotice()->isVisibleTo(&ed) && top->progress()->isVisibleTo(&ed);
        const QRect ranking = PlaceIn(ed, top->grid());
        seen = seen && ranking.contains(PlaceIn(ed, top->waitNotice())) && ranking.contains(PlaceIn(ed, top->progress()));
        moved = Moved(ed, opening);
        EXPECT_EQ(ed.size(), size);
    });
    top->computeButton()->click();
    EXPECT_TRUE(seen);
    EXPECT_EQ(moved.join("\n").toStdString(), "");
    EXPECT_FALSE(top->waitNotice()->isVisibleTo(&ed));
    EXPECT_EQ(Moved(ed, opening).join("\n").toStdString(), "");
    ed.button(3)->click();
}

}  // namespace top_notice_test
