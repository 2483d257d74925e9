// The condition windows keep the sizes their rules give: the opening size, a width or height that is
// always the same, a floor and a ceiling, each raised only where the window's contents need more.
// A resize attempt, and a statistics panel shown and hidden again, leave those rules and the places of
// the window's controls as they were.
#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <memory>

#include "../app/ShellFixture.h"
#include "../app/StatedSizes.h"
#include "core/conditions/ConditionKinds.h"
#include "core/conditions/ValueGrid.h"
#include "core/system/CaricaSistema.h"
#include "ui/common/Twips.h"
#include "ui/conditions/Accoppiate.h"
#include "ui/conditions/ColonneFiltro.h"
#include "ui/conditions/ColonneOr.h"
#include "ui/conditions/CondizioneSDT.h"
#include "ui/conditions/ConsDifferenziata.h"
#include "ui/conditions/FormuleEscluse.h"
#include "ui/conditions/Futuro.h"
#include "ui/conditions/FuturoTre.h"
#include "ui/conditions/GenericConditionEditor.h"
#include "ui/conditions/RendimentoCondizione.h"
#include "ui/conditions/SignPatternEditor.h"
#include "ui/conditions/Somma91.h"
#include "ui/conditions/ValueGridEditor.h"

namespace {

using ui::Px;

// Twips; 0 where the rule says nothing. A held length is also the opening one.
struct SizeRule {
    int heldWidth = 0, leastWidth = 0, mostWidth = 0;
    int heldHeight = 0, leastHeight = 0;
    int openWidth = 0, openHeight = 0;
    // The panel button, and the least size while its panel shows.
    const char* panelButton = "Cancella2";
    int shownWidth = 0, shownHeight = 0;
    // The least size stays the one without the panel, which gives up its room to a drag (else the
    // shown size is the least one).
    bool panelYields = false;
    // What the contents may add to the opening size at a match count, in pixels; a side below 0 is
    // not held. Without it the window's need passes whatever it is.
    std::function<QSize(int matches)> excess = {};
    // The contents fit the stated width and least height as they open, and the height with the panel
    // shown: the window's own layout adds nothing to them here.
    bool fitsStated = false;
    // The panel's headers, each over its column's designed width: the window with the panel is wider
    // than its rule by what they need more in the font in use.
    std::vector<test::TextRoom> shownTexts = {};
};

struct SizedWindow {
    std::string name;
    std::function<std::unique_ptr<QWidget>()> open;
    SizeRule rule;
};

// What the window's contents need, whatever the platform's fonts.
QSize Need(QWidget& w) {
    w.layout()->activate();
    return w.layout()->totalMinimumSize();
}
int Stated(int twips, int need) { return std::max(Px(twips), need); }

// A grid's headers and their columns' designed widths in twips, from the first column on.
std::vector<test::TextRoom> Headers(const char* grid, std::initializer_list<int> widths) {
    std::vector<test::TextRoom> texts;
    int column = 0;
    for (const int twips : widths) texts.push_back({grid, twips, column++});
    return texts;
}

// Every button in view and where it stands in the window.
std::map<QString, QRect> Places(QWidget& w) {
    std::map<QString, QRect> places;
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(&w) || (!qobject_cast<QPushButton*>(b) && !qobject_cast<QToolButton*>(b))) continue;
        places[b->objectName() + "/" + b->text()] = QRect(b->mapTo(&w, QPoint(0, 0)), b->size());
    }
    return places;
}

void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// The limits after attempts to make the window far larger and far smaller; `mostNeed`, when given,
// is what the fonts need of the widest window (a panel in view).
// `grown`: what the window may rise above its least height for a table whose rows the font makes taller.
void ExpectLimitsHold(QWidget& w, const SizeRule& r, int mostNeed = 0, int grown = 0) {
    const QSize need = Need(w);
    for (const QSize attempt : {QSize(1260, 790), QSize(40, 40)}) {
        SCOPED_TRACE(attempt.width());
        w.resize(attempt);
        Settle();
        if (r.heldWidth) { EXPECT_EQ(w.width(), Stated(r.heldWidth, need.width())); }
        if (r.leastWidth) { EXPECT_GE(w.width(), Stated(r.leastWidth, need.width())); }
        if (r.mostWidth) { EXPECT_LE(w.width(), Stated(r.mostWidth, std::max(need.width(), mostNeed))); }
        if (r.heldHeight) { EXPECT_EQ(w.height(), Stated(r.heldHeight, need.height())); }
        if (r.leastHeight) { EXPECT_GE(w.height(), Stated(r.leastHeight, need.height())); }
        if (attempt.width() < 100) {
            if (r.leastWidth) { EXPECT_EQ(w.width(), Stated(r.leastWidth, need.width())); }
            if (r.leastHeight) {
                EXPECT_GE(w.height(), Stated(r.leastHeight, need.height()));
                EXPECT_LE(w.height(), Stated(r.leastHeight, need.height()) + grown);
            }
        }
    }
}

class WindowSizeRules : public test::ShellFixture {
protected:
    std::vector<SizedWindow> Windows() {
        namespace cc = core::conditions;
        std::vector<SizedWindow> all;
        // The generic editors: a width always the same, a least height, a taller one with the statistics.
        for (const auto& kind : cc::GenericKinds()) {
            struct Heights {
                int width, least, shown;
            };
            const Heights h = kind.form == core::ConditionForm::Condizione        ? Heights{13275, 5280, 9360}
                              : kind.form == core::ConditionForm::CondizioneDue    ? Heights{13440, 5000, 8910}
                              : kind.form == core::ConditionForm::CondizioneDoppio ? Heights{13635, 5500, 9420}
                              : kind.form == core::ConditionForm::CondiziVortice   ? Heights{13635, 5480, 9360}
                                                                                   : Heights{13410, 5205, 9060};
            SizeRule r{.heldWidth = h.width, .leastHeight = h.least, .openHeight = h.least, .shownHeight = h.shown, .fitsStated = true};
            all.push_back({std::string("generic ") + kind.caption, [this, &kind] { return std::make_unique<ui::GenericConditionEditor>(program, kind); }, r});
        }
        all.push_back({"sign figures", [this] { return std::make_unique<ui::CondizioneSDT>(program); },
                       {.heldWidth = 13830, .leastHeight = 7470, .openHeight = 7470, .shownHeight = 9750, .fitsStated = true}});
        const auto grid = [this](const char* name) {
            return [this, name] { return std::make_unique<ui::ValueGridEditor>(program, *cc::ValueGridKindFor(name)); };
        };
        // Exactly their stated sizes, with this platform's fonts too.
        const auto exact = [](int) { return QSize(0, 0); };
        all.push_back({"delays", grid("CondizRitardi"),
                       {.leastWidth = 7750, .leastHeight = 7900, .openWidth = 7750, .openHeight = 7900, .shownWidth = 12700, .shownHeight = 7900,
                        .excess = exact}});
        all.push_back({"picchetto sums", grid("CondizPicchetto"),
                       {.leastWidth = 9780, .leastHeight = 8670, .openWidth = 9780, .openHeight = 8670, .shownWidth = 14655, .excess = exact}});
        all.push_back({"picchetto order", grid("CondizPiccDue"),
                       {.leastWidth = 9810, .leastHeight = 10305, .openWidth = 9810, .openHeight = 10305, .shownWidth = 14580, .excess = exact}});
        all.push_back({"picchetto distance", grid("DistanzaPicchetto"),
                       {.leastWidth = 12630, .leastHeight = 9300, .openWidth = 12630, .openHeight = 9300, .shownWidth = 12630, .shownHeight = 9300, .excess = exact}});
        all.push_back({"excluded formulas", [this] { return std::make_unique<ui::FormuleEscluse>(program); },
                       {.leastWidth = 7455, .leastHeight = 9375, .openWidth = 7455, .openHeight = 9375, .shownWidth = 13170, .shownHeight = 9375, .panelYields = true,
                        .excess = exact, .shownTexts = Headers("MSFlexGrid1", {800, 450, 700, 750, 850, 650, 650, 450})}});
        all.push_back({"differentiated runs", [this] { return std::make_unique<ui::ConsDifferenziata>(program); },
                       {.heldWidth = 13320, .leastHeight = 5010, .openHeight = 5010, .shownHeight = 8895, .panelYields = true}});
        all.push_back({"sum 91", [this] { return std::make_unique<ui::Somma91>(program); },
                       {.heldWidth = 11445, .leastHeight = 6525, .openHeight = 6525, .shownHeight = 9840, .panelYields = true,
                        // At 14 matches the sums 92 to 105 take a fifth row of cells in each kind.
                        .excess = [](int matches) { return QSize(0, matches == 14 ? 3 * Px(300) : 0); }}});
        all.push_back({"matrices", [this] { return std::make_unique<ui::MatriciDue>(program); },
                       {.heldWidth = 13455, .leastHeight = 5205, .openHeight = 5205, .shownHeight = 9165}});
        all.push_back({"personal formulas", [this] { return std::make_unique<ui::Matrici>(program); },
                       {.heldWidth = 13455, .leastHeight = 5205, .openHeight = 5205, .shownHeight = 9165, .panelYields = true}});
        all.push_back({"filter columns", [this] { return std::make_unique<ui::ColonneFiltro>(program); },
                       {.leastWidth = 11850, .heldHeight = 9645, .openWidth = 12400, .panelButton = nullptr, .excess = exact}});
        all.push_back({"pairs", [this] { return std::make_unique<ui::Accoppiate>(program); },
                       {.leastWidth = 12600, .leastHeight = 10830, .openWidth = 12600, .openHeight = 10830, .panelButton = nullptr, .excess = exact}});
        // The statistics stand over the last filter columns.
        all.push_back({"AND/OR boxes", [this] { return std::make_unique<ui::ColonneOr>(program); },
                       {.leastWidth = 12105, .heldHeight = 9300, .openWidth = 12105, .shownWidth = 12105, .shownHeight = 9300, .excess = exact}});
        all.push_back({"condition performance", [this] { return std::make_unique<ui::RendimentoCondizione>(program); },
                       {.heldWidth = 9735, .leastHeight = 7110, .openHeight = 7110, .panelButton = nullptr}});
        all.push_back({"futuro", [this] { return std::make_unique<ui::Futuro>(program); },
                       {.leastWidth = 11370, .mostWidth = 15440, .leastHeight = 8475, .panelButton = "Command2", .shownWidth = 15440, .panelYields = true,
                        .fitsStated = true, .shownTexts = Headers("MSFLStatistiche", {420, 500, 840, 600, 600, 550})}});
        if (program.system.MatchCount >= 12) {
            all.push_back({"condizione futuro", [this] { return std::make_unique<ui::FuturoTre>(program); },
                           {.leastWidth = 14865, .heldHeight = 9960, .openWidth = 14865, .panelButton = nullptr, .excess = exact}});
        }
        return all;
    }
};

TEST_F(WindowSizeRules, OpenAtTheirSizeKeepTheirLimitsAndBringBackThePanelsPlaces) {
    for (const int matches : {3, 13, 14}) {
        core::CaricaSistema::ResetSystem(program.system);
        program.system.MatchCount = matches;
        for (const SizedWindow& entry : Windows()) {
            SCOPED_TRACE(entry.name + " at " + std::to_string(matches));
            const SizeRule& r = entry.rule;
            auto w = entry.open();
            w->show();
            Settle();
            const QSize need = Need(*w);
            if (r.fitsStated) {
                if (const int width = r.heldWidth ? r.heldWidth : r.leastWidth) { EXPECT_LE(need.width(), Px(width)); }
                if (r.leastHeight) { EXPECT_LE(need.height(), Px(r.leastHeight)); }
            }
            const int openWidth = r.heldWidth ? r.heldWidth : r.openWidth;
            const int openHeight = r.heldHeight ? r.heldHeight : r.openHeight;
            if (openWidth) { EXPECT_EQ(w->width(), Stated(openWidth, need.width())); }
            if (openHeight) { EXPECT_EQ(w->height(), Stated(openHeight, need.height())); }
            if (r.excess) {
                const QSize allowed = r.excess(matches);
                if (openWidth && allowed.width() >= 0) { EXPECT_LE(w->width(), Px(openWidth) + allowed.width()) << "wider than stated"; }
                if (openHeight && allowed.height() >= 0) { EXPECT_LE(w->height(), Px(openHeight) + allowed.height()) << "higher than stated"; }
            }
            const QSize opening = w->size();
            const QSize leastHidden = w->minimumSize();
            const auto places = Places(*w);

            if (r.panelButton) {
                auto* panel = w->findChild<QPushButton*>(r.panelButton);
                ASSERT_NE(panel, nullptr);
                panel->click();
                Settle();
                const QSize shownNeed = Need(*w).expandedTo(w->minimumSizeHint());
                if (r.shownWidth) { EXPECT_GE(w->width(), Stated(r.shownWidth, shownNeed.width())); }
                if (r.shownHeight) { EXPECT_GE(w->height(), Stated(r.shownHeight, shownNeed.height())); }
                // The panel takes the room the window gains with it, and no more.
                if (r.fitsStated && r.shownHeight) { EXPECT_EQ(w->height(), Px(r.shownHeight)) << "shown"; }
                if (r.mostWidth) { EXPECT_LE(w->width(), Stated(r.mostWidth, w->width())); }
                if (r.heldWidth) { EXPECT_EQ(w->width(), opening.width()); }
                if (r.panelYields) {
                    // Shown, the window keeps the rules of its resize against a drag too: its least size is
                    // the one without the panel, which gives up its room.
                    EXPECT_EQ(w->minimumSize(), leastHidden);
                    // The panel has the room the window gains by its rule, beyond what the fonts added
                    // to the window without it.
                    const int narrow = r.heldWidth ? r.heldWidth : r.leastWidth;
                    if (r.shownWidth > narrow) {
                        EXPECT_LE(w->width(), Px(r.shownWidth) + leastHidden.width() - Px(narrow) + test::TextsOverRoom(*w, r.shownTexts));
                    }
                    // More only where a values table whose rows the font makes taller lacks room: by what
                    // it lacks, so that it then ends at its frame's inner edge.
                    const int stated = Px(r.shownHeight) + leastHidden.height() - Px(r.leastHeight);
                    if (r.shownHeight > r.leastHeight && w->height() > stated) {
                        auto* values = w->findChild<QWidget*>("MSFlexGrid2");
                        ASSERT_TRUE(values) << "higher than stated";
                        const QWidget* frame = values->parentWidget();
                        EXPECT_EQ(values->geometry().bottom() + 1 + frame->layout()->contentsMargins().bottom(), frame->height()) << "no more than it lacks";
                    }
                    ExpectLimitsHold(*w, {.heldWidth = r.heldWidth, .mostWidth = r.mostWidth}, w->width());
                    w->resize(40, 40);
                    Settle();
                    EXPECT_EQ(w->size(), leastHidden);
                } else {
                    // The matrices rise by what their values table lacks where the font makes its rows
                    // taller than drawn: their least height is the one they rose to with the panel.
                    const int grown = std::max(0, w->minimumHeight() - Stated(r.shownHeight, Need(*w).height()));
                    if (auto* values = w->findChild<QWidget*>("MSFlexGrid2"); values && grown > 0) {
                        const QWidget* frame = values->parentWidget();
                        EXPECT_EQ(values->geometry().bottom() + 1 + frame->layout()->contentsMargins().bottom(), frame->height()) << "no more than it lacks";
                    }
                    ExpectLimitsHold(*w, {.heldWidth = r.heldWidth, .mostWidth = r.mostWidth, .leastHeight = r.shownHeight}, 0, grown);
                }
                panel->click();
                Settle();
                EXPECT_EQ(w->size(), opening);
                // The buttons in view both before and after stand where they stood.
                for (const auto& [name, place] : Places(*w))
                    if (places.count(name)) { EXPECT_EQ(place, places.at(name)) << name.toStdString(); }
                // Shown once more, the window takes the same size as the first time.
                panel->click();
                Settle();
                const QSize again = w->size();
                panel->click();
                Settle();
                panel->click();
                Settle();
                EXPECT_EQ(w->size(), again);
                panel->click();
                Settle();
            }
            ExpectLimitsHold(*w, r);
            w->close();
        }
    }
}

}  // namespace
