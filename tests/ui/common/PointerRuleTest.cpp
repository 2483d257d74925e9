// Every control that its window gives a rule for the pointer moving over it, driven by moves as
// the desktop sends them (with no button, and with a button held during a drag): whether the cell
// under the pointer becomes the current cell, whether the control takes the keys, and what else the
// move does. A grid whose viewport does not hear the pointer with no button held never sees such a
// move at all, as on the desktop.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QTest>
#include <fstream>

#include "../../core/archive/ArchiveTestFolder.h"
#include "../../core/system/SystemFixture.h"
#include "../conditions/TopRanking.h"
#include "../forecast/ForecastFixture.h"
#include "core/conditions/ColonneFiltro.h"
#include "core/conditions/ConditionKinds.h"
#include "core/conditions/ValueGrid.h"
#include "core/engine/ArchiveStatistics.h"
#include "core/forecast/PicchettoRankFiles.h"
#include "core/system/CaricaSistema.h"
#include "ui/archive/ColonneUscite.h"
#include "ui/archive/Ricercapersonale.h"
#include "ui/check/Spoglio.h"
#include "ui/columns/ConfrontaColonne.h"
#include "ui/common/Grid.h"
#include "ui/conditions/ColFilPunCol.h"
#include "ui/conditions/ColonneFiltro.h"
#include "ui/conditions/ColonneOr.h"
#include "ui/conditions/CondizioneSDT.h"
#include "ui/conditions/CondizioniInGioco.h"
#include "ui/conditions/ConsDifferenziata.h"
#include "ui/conditions/Debugg.h"
#include "ui/conditions/FilterImportDialog.h"
#include "ui/conditions/FormuleEscluse.h"
#include "ui/conditions/Futuro.h"
#include "ui/conditions/FuturoSections.h"
#include "ui/conditions/FuturoTre.h"
#include "ui/conditions/GenericConditionEditor.h"
#include "ui/conditions/InsCondizione.h"
#include "ui/conditions/RendimentoCondizioni.h"
#include "ui/conditions/SignPatternEditor.h"
#include "ui/conditions/Somma91.h"
#include "ui/conditions/Top15.h"
#include "ui/conditions/ValueGridEditor.h"
#include "ui/forecast/Pronostico.h"
#include "ui/system/GestioneSistemi.h"
#include "ui/system/Sviluppatore.h"

namespace cc = core::conditions;

namespace {

const char* const kLightCyan = "16776960";  // RGB(0, 255, 255), a drag's accepted or marked cell

struct Cell {
    int row = -1, col = -1;
};

// Moves and keys as the desktop hands them to a grid's viewport: a move with no button reaches only a
// viewport that hears the pointer.
struct Pointer {
    ui::Grid& g;
    QPoint at(Cell c) const {
        const QModelIndex index = g.model()->index(c.row, c.col);
        g.scrollTo(index);
        return g.visualRect(index).center();
    }
    void move(Cell c, Qt::MouseButtons buttons = Qt::NoButton) const {
        const QPoint p = at(c);
        QMouseEvent e(QEvent::MouseMove, p, g.viewport()->mapToGlobal(p), Qt::NoButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(g.viewport(), &e);
    }
    // A key typed to whatever holds the keys.
    static void type(char key) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key);
    }
    QString colour(Cell c) const { return QString::number(g.backColour(c.row, c.col)); }
    QString text(Cell c) const { return g.text(c.row, c.col); }
};

// When the cell under the pointer becomes current, as the Parts word it: never (the window's own rule
// judges), on a move with no button only, or on every move, during a drag too.
enum Follows { kNever = 0, kWithoutButton = 1, kAlways = 3 };
constexpr bool DuringDrag(Follows f) { return f == kAlways; }

using Opener = std::function<std::unique_ptr<QWidget>()>;
using GridOf = std::function<ui::Grid*(QWidget&)>;

// A window's grid by its name or its accessor; none in a window of another class.
template <class Window>
GridOf NamedGrid(const char* name) {
    return [name](QWidget& w) { return dynamic_cast<Window*>(&w) ? w.findChild<ui::Grid*>(name) : nullptr; };
}
template <class Window>
GridOf Own(ui::Grid* (Window::*grid)() const) {
    return [grid](QWidget& w) {
        auto* window = dynamic_cast<Window*>(&w);
        return window ? (window->*grid)() : nullptr;
    };
}

struct Member {
    const char* part;  // the Part, the window and the control
    Opener open;
    GridOf grid;
    Cell from, to;
    Follows follows;
    bool takesFocus;
    // What else the Part's rule does, read after the moves below and an optional act of its own.
    const char* expected = nullptr;
    std::function<QString(QWidget&, Pointer&)> effect = {};
    Cell lands = {};                             // the current cell a move over `to` makes; `to` unless said
    std::function<void(QWidget&)> prepare = {};  // what the window needs shown before the moves
    bool immediate = false;                      // opened with immediate calculation on, in forecast mode
};

class PointerRule : public test::ForecastFixture {
protected:
    void SetUp() override {
        ForecastFixture::SetUp();
        for (int m = 0; m < 14; ++m) program.picchetto.PicchettoValues[static_cast<std::size_t>(m)] = {50.0 + m, 30.0 - m, 20.0};
    }
    template <class Window>
    Opener Open() {
        return [this] { return std::make_unique<Window>(program); };
    }
    Opener Generic(int conditionToEdit) {
        return [this, conditionToEdit] { return std::make_unique<ui::GenericConditionEditor>(program, *cc::GenericKindFor(conditionToEdit)); };
    }
    Opener ValueGrid(const char* kind) {
        return [this, kind] { return std::make_unique<ui::ValueGridEditor>(program, *cc::ValueGridKindFor(kind)); };
    }
    // Contests in the archive selection and the personal archive, for the windows that list them.
    void WriteArchive() {
        const std::string lines = archive_test::Line("001", "06-01-2008", "1111111111111") + "  \r\n" +
                                  archive_test::Line("002", "13-01-2008", "1241241241241") + "  \r\n" +
                                  archive_test::Line("003", "20-01-2008", "2222222222222") + "  \r\n";
        std::ofstream(program.ProgramFolder / "enal" / "archivio.cna", std::ios::binary) << lines;
        std::ofstream(program.PathOf(core::Multiuso::kArchiveSelectionFile), std::ios::binary)
            << "   101-01-2020 1111111111111\r\n   201-01-2020 1212121212124\r\n   301-01-2020 2222222222222\r\n";
        program.tables.ArchiveContestCount = 3;
    }
    std::unique_ptr<core::ColonneFiltro::Session> filterTarget;
};

// The window's own focus holder before the pointer comes: any control that takes the keys but the grid.
QWidget* FocusElsewhere(QWidget& window, const ui::Grid& g) {
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (w == &g || g.isAncestorOf(w) || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) continue;
        if (qobject_cast<ui::Grid*>(w) || qobject_cast<QPushButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w)) {
            w->setFocus(Qt::OtherFocusReason);
            if (w->hasFocus()) return w;
        }
    }
    return nullptr;
}

TEST_F(PointerRule, EveryControlWithAMoveRuleFollowsTakesTheKeysAndActsAsItsPartSays) {
    WriteArchive();
    test::WriteTopRanking(program.ProgramFolder);  // the ranking that "Top 5+5" opens on
    ASSERT_TRUE(core::MovimDeiForm::BuildPicchettoRankFiles(program, program.picchetto, program.system.MatchCount));
    Touch("midi/a.mid");
    Touch("midi/b.mid");
    {
        std::ofstream f(program.ProgramFolder / "giocate/Scheda.cne", std::ios::binary);
        for (int k = 0; k < 95; ++k) f << " " << (k == 1 || k == 5 ? 0 : 1) << " \r\n";
    }
    auto& s = program.system;
    s.FilterColumnCount = 1;
    s.FilterColumns[1][1] = 1;
    s.FilterColumnPointsAccepted[1][1] = 1;
    filterTarget = std::make_unique<core::ColonneFiltro::Session>(program);

    const auto colourAt = [](Cell c) { return [c](QWidget&, Pointer& p) { return p.colour(c); }; };
    const auto typed = [](char key, Cell c) {
        return [key, c](QWidget&, Pointer& p) {
            Pointer::type(key);
            return p.text(c).trimmed();
        };
    };
    const auto kind = [](QWidget& w, Pointer&) { return QString::number(static_cast<ui::Somma91&>(w).statisticsKind()); };
    const Member members[] = {
        // Forecast window.
        {"3.101 Pronostico MSFlPicchetto", Open<ui::Pronostico>(), NamedGrid<ui::Pronostico>("MSFlPicchetto"), {0, 0}, {1, 1}, kAlways, false,
         "0",  // a right drag over a green sign clears it
         [](QWidget&, Pointer& p) {
             p.move({2, 2}, Qt::RightButton);
             return p.colour({2, 2});
         }},
        {"3.104 Pronostico MSFGestioneS", Open<ui::Pronostico>(), NamedGrid<ui::Pronostico>("MSFGestioneS"), {0, 0}, {1, 0}, kAlways, false, nullptr,
         {}, {}, [](QWidget& w) { static_cast<ui::Pronostico&>(w).CalcSviluppo[11]->click(); }},
        {"6.101 CondizioniInGioco MSFlexGrid3", Open<ui::CondizioniInGioco>(), Own(&ui::CondizioniInGioco::grid), {1, 0}, {2, 1}, kAlways, false},
        // The generic editors: the current cell follows a drag, which paints the cells it passes.
        {"6.103 Condizione (Interruzioni)", Generic(14), Own(&ui::GenericConditionEditor::grid), {0, 1}, {1, 3}, kAlways, false, kLightCyan,
         colourAt({1, 3})},
        {"6.105 CondizioneUno (Consecutivi Totali)", Generic(1), Own(&ui::GenericConditionEditor::grid), {0, 1}, {0, 3}, kAlways, false, kLightCyan,
         colourAt({0, 3})},
        {"13.101 CondizioneDue (Coppie)", Generic(38), Own(&ui::GenericConditionEditor::grid), {0, 1}, {0, 3}, kAlways, false, kLightCyan,
         colourAt({0, 3})},
        {"13.103 CondizioneDoppio (Segni)", Generic(8), Own(&ui::GenericConditionEditor::grid), {0, 1}, {1, 3}, kAlways, false, kLightCyan,
         colourAt({1, 3})},
        {"13.104 CondiziVortice", Generic(16), Own(&ui::GenericConditionEditor::grid), {0, 1}, {1, 3}, kAlways, false, kLightCyan,
         colourAt({1, 3})},
        // Archive.
        {"7.102 ColonneUscite MSFlPicchetto", [this] { return std::make_unique<ui::ColonneUscite>(program, [] {}); },
         NamedGrid<ui::ColonneUscite>("MSFlPicchetto"), {0, 0}, {3, 0}, kAlways, true, "1", typed('1', {3, 0})},
        {"7.108 Ricercapersonale MSFlColVinc", Open<ui::Ricercapersonale>(), NamedGrid<ui::Ricercapersonale>("MSFlColVinc"), {1, 1}, {2, 2}, kAlways,
         false},
        {"7.108 Ricercapersonale MSFlCondizione", Open<ui::Ricercapersonale>(), NamedGrid<ui::Ricercapersonale>("MSFlCondizione"), {0, 1}, {1, 3},
         kAlways, false, kLightCyan, colourAt({1, 3})},
        // Result check.
        {"8.101 Spoglio MSFlPicchetto", Open<ui::Spoglio>(), NamedGrid<ui::Spoglio>("MSFlPicchetto"), {0, 0}, {3, 0}, kAlways, true},
        {"8.111 Spoglio MSFlCondizion", Open<ui::Spoglio>(), NamedGrid<ui::Spoglio>("MSFlCondizion"), {0, 0}, {1, 1}, kAlways, true, nullptr, {}, {},
         [](QWidget& w) {
             auto& g = *static_cast<ui::Spoglio&>(w).MSFlCondizion;
             g.setRowCount(2);
             g.setText(0, 0, "Pronostico");
             g.setText(1, 0, "Vortice");
         }},
        // Condition editors.
        {"14.101 ColFilPunCol MSFlCondizione", Open<ui::ColFilPunCol>(), Own(&ui::ColFilPunCol::valueGrid), {0, 1}, {0, 3}, kAlways, false,
         kLightCyan, colourAt({0, 3})},
        {"14.103 ConsDifferenziata MSFlCondizione", Open<ui::ConsDifferenziata>(), Own(&ui::ConsDifferenziata::grid), {0, 1}, {1, 2}, kAlways,
         false, "0",  // a move with no button over column 0 runs the pending recalculation
         [](QWidget& w, Pointer& p) {
             p.move({1, 0});
             return QString::number(static_cast<ui::ConsDifferenziata&>(w).session().pending);
         },
         {}, {}, true},
        {"14.105 FormuleEscluse MSFlCondizione", Open<ui::FormuleEscluse>(), Own(&ui::FormuleEscluse::grid), {0, 1}, {1, 2}, kAlways, false,
         kLightCyan, colourAt({1, 2})},
        // A move with no button over a kind's grid switches the statistics to that kind.
        {"14.107 Somma91 MS911", Open<ui::Somma91>(), NamedGrid<ui::Somma91>("MS911"), {0, 1}, {1, 2}, kAlways, false, "1", kind},
        {"14.107 Somma91 MS912", Open<ui::Somma91>(), NamedGrid<ui::Somma91>("MS912"), {0, 1}, {1, 2}, kAlways, false, "2", kind},
        {"14.107 Somma91 MS913", Open<ui::Somma91>(), NamedGrid<ui::Somma91>("MS913"), {0, 1}, {1, 2}, kAlways, false, "3", kind},
        {"14.201 CondizRitardi MSFlexGrid5", ValueGrid("CondizRitardi"), Own(&ui::ValueGridEditor::valueGrid), {1, 1}, {2, 2}, kAlways, false,
         "0",  // the drag's change runs once the pointer moves on over a header, button held or not
         [](QWidget& w, Pointer& p) {
             p.move({0, 1}, Qt::LeftButton);
             return QString::number(static_cast<ui::ValueGridEditor&>(w).session().changed);
         },
         {}, {}, true},
        {"15.106 Debugg MSFlPicchetto", Open<ui::Debugg>(), NamedGrid<ui::Debugg>("MSFlPicchetto"), {0, 0}, {3, 0}, kAlways, true},
        {"16.107 ColonneFiltro MSFlCondizione", Open<ui::ColonneFiltro>(), Own(&ui::ColonneFiltro::acceptanceGrid), {0, 1}, {1, 3}, kAlways,
         false, kLightCyan, colourAt({1, 3})},
        {"16.113 FilterImportDialog MSFColFilRis",
         [this] { return std::make_unique<ui::FilterImportDialog>(program, ui::FilterImportDialog::Kind::Random, *filterTarget); },
         Own(&ui::FilterImportDialog::grid), {0, 1}, {0, 3}, kAlways, false, kLightCyan, colourAt({0, 3})},
        {"17.104 ColonneOr MSFlQuadri", Open<ui::ColonneOr>(), Own(&ui::ColonneOr::quadroList), {0, 1}, {0, 3}, kAlways, true,
         "1",  // moving alone does not switch the quadro
         [](QWidget& w, Pointer&) { return QString::number(static_cast<ui::ColonneOr&>(w).session().activeQuadro()); }},
        {"17.106 ColonneOr MSFlCondizione", Open<ui::ColonneOr>(), Own(&ui::ColonneOr::pointsStrip), {0, 1}, {0, 3}, kAlways, false, kLightCyan,
         colourAt({0, 3})},
        {"18.102 MatriciDue MSFlMatriciDue", Open<ui::MatriciDue>(), Own(&ui::SignPatternEditor::patternGrid), {1, 1}, {2, 2}, kNever, false},
        {"18.102 MatriciDue MSFlCondizione", Open<ui::MatriciDue>(), Own(&ui::SignPatternEditor::valueGrid), {0, 1}, {0, 3}, kAlways, false,
         kLightCyan, colourAt({0, 3})},
        {"18.202 Matrici MSFlMatrici", Open<ui::Matrici>(), Own(&ui::SignPatternEditor::patternGrid), {1, 1}, {2, 2}, kAlways, false},
        {"18.202 Matrici MSFlCondizione", Open<ui::Matrici>(), Own(&ui::SignPatternEditor::valueGrid), {0, 1}, {0, 3}, kAlways, false, kLightCyan,
         colourAt({0, 3})},
        {"19.101 CondizPicchetto MSFlexGrid5", ValueGrid("CondizPicchetto"), Own(&ui::ValueGridEditor::valueGrid), {1, 1}, {2, 2}, kAlways,
         false},
        {"19.105 DistanzaPicchetto MSFlPicchetto", ValueGrid("DistanzaPicchetto"), Own(&ui::ValueGridEditor::debugGrid), {0, 0}, {3, 0},
         kAlways, true},
        {"19.106 CondizioneSDT MSFlCondizione", Open<ui::CondizioneSDT>(), Own(&ui::CondizioneSDT::grid), {0, 1}, {1, 3}, kAlways, false,
         kLightCyan, colourAt({1, 3})},
        {"19.114 Top15 MSFlPicchetto", Open<ui::Top15>(), Own(&ui::Top15::columnGrid), {0, 0}, {4, 0}, kAlways, true,
         "2",  // with the keys on "Totale" Min:, "2" typed after the move sets match 5
         typed('2', {4, 0}), {}, [](QWidget& w) { w.findChild<QComboBox*>("Combo1_0")->setFocus(); }},
        {"20.101 Futuro MSFuturo1", Open<ui::Futuro>(), Own(&ui::Futuro::grid), {1, 1}, {2, 1}, kAlways, true, kLightCyan, colourAt({2, 1})},
        // With no button the share of the column under the pointer; with one, nothing.
        {"20.111 FuturoTre MSFl1", Open<ui::FuturoTre>(), NamedGrid<ui::FuturoTre>("MSFl1"), {1, 1}, {2, 3}, kWithoutButton, true, "%",
         [](QWidget&, Pointer& p) { return p.g.toolTip().left(1); }, {},
         [](QWidget& w) {
             for (int pos : {1, 2, 3}) static_cast<ui::FuturoTre&>(w).positionBox(pos)->click();
         }},
        {"20.121 FuturoTre2 MSFlCondizione1", Open<ui::FuturoTre2>(), NamedGrid<ui::FuturoTre2>("MSFlCondizione1"), {0, 1}, {0, 3}, kAlways, false,
         kLightCyan, colourAt({0, 3})},
        // The pointer on the titles makes the first row of its column current.
        {"22.106 InsCondizione MSFLStatistiche",
         [this] {
             // A system of one column: the window's run at opening expands it.
             for (auto& sign : program.system.Forecast) sign = core::ForecastCode::One;
             return std::make_unique<ui::InsCondizione>(program);
         },
         NamedGrid<ui::InsCondizione>("MSFLStatistiche"), {2, 1}, {0, 2}, kAlways, false, nullptr, {}, {1, 2}},
        {"22.108 RendimentoCondizioni MSFrequenza", Open<ui::RendimentoCondizioni>(), NamedGrid<ui::RendimentoCondizioni>("MSFrequenza"), {2, 1},
         {0, 2}, kAlways, false, nullptr, {}, {1, 2}},
        {"29.109 ConfrontaColonne MSFlCondizione", Open<ui::ConfrontaColonne>(), NamedGrid<ui::ConfrontaColonne>("MSFlCondizione"), {0, 1}, {0, 3},
         kAlways, false, kLightCyan, colourAt({0, 3})},
        {"29.109 ConfrontaColonne MSFInterruzioni", Open<ui::ConfrontaColonne>(), NamedGrid<ui::ConfrontaColonne>("MSFInterruzioni"), {0, 1}, {0, 3},
         kAlways, false, kLightCyan, colourAt({0, 3})},
    };
    // Every grid of a window with a rule for the pointer has its row; a row stands for its whole
    // control array (`MS91`(k), the sections' grids).
    const auto listed = [&](QWidget& window, const ui::Grid& grid) {
        const auto array = [](const ui::Grid& g) { return g.objectName().remove(QRegularExpression("[0-9]+$")); };
        return std::any_of(std::begin(members), std::end(members), [&](const Member& k) {
            const ui::Grid* row = k.grid(window);
            return row == &grid || (row && !grid.objectName().isEmpty() && array(*row) == array(grid));
        });
    };
    const auto drive = [&](const Member& m) {
        SCOPED_TRACE(m.part);
        auto& settings = program.settings;
        const auto kept = std::pair(settings.ImmediateCalculation, settings.RecalcMode);
        if (m.immediate) settings.ImmediateCalculation = 1, settings.RecalcMode = 2;
        auto window = m.open();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        if (m.prepare) m.prepare(*window);
        QApplication::processEvents();
        ui::Grid* g = m.grid(*window);
        ASSERT_NE(g, nullptr);
        for (const ui::Grid* other : window->findChildren<ui::Grid*>()) {
            if (other->pointerRule()) {
                EXPECT_TRUE(listed(*window, *other)) << other->objectName().toStdString() << " has a pointer rule and no row";
            }
        }
        ASSERT_TRUE(g->isVisible());
        ASSERT_LT(std::max(m.from.row, m.to.row), g->rowCount());
        ASSERT_LT(std::max(m.from.col, m.to.col), g->columnCount());
        Pointer p{*g};
        const Cell lands = m.lands.row >= 0 ? m.lands : m.to;
        const auto at = [&] { return QString("%1,%2").arg(g->row()).arg(g->col()).toStdString(); };
        const auto cell = [](Cell c) { return QString("%1,%2").arg(c.row).arg(c.col).toStdString(); };

        // With no button held.
        g->setCurrent(m.from.row, m.from.col);
        ASSERT_EQ(at(), cell(m.from));
        // The keys elsewhere in the window, or nowhere where the grid is its only control that takes them.
        if (!QApplication::focusWidget() || g->hasFocus()) {
            if (!FocusElsewhere(*window, *g)) g->clearFocus();
        }
        ASSERT_FALSE(g->hasFocus());
        p.move(m.to);
        EXPECT_EQ(at(), cell(m.follows & kWithoutButton ? lands : m.from)) << "a move with no button";
        EXPECT_EQ(g->hasFocus(), m.takesFocus) << "the keys with the pointer";

        // During a drag.
        g->setCurrent(m.from.row, m.from.col);
        p.move(m.to, Qt::LeftButton);
        EXPECT_EQ(at(), cell(DuringDrag(m.follows) ? lands : m.from)) << "a drag";
        if (m.effect) {
            EXPECT_EQ(m.effect(*window, p).toStdString(), m.expected);
        }
        window->close();
        std::tie(settings.ImmediateCalculation, settings.RecalcMode) = kept;
    };
    for (const Member& m : members) drive(m);
}

// A slider dragged by its handle, as the pointer does: pressed, moved with the button held, let go.
void DragSlider(QSlider& slider, int dx) {
    struct Options : QSlider {
        static QStyleOptionSlider Of(const QSlider& s) {
            QStyleOptionSlider o;
            static_cast<const Options&>(s).initStyleOption(&o);
            return o;
        }
    };
    const QStyleOptionSlider o = Options::Of(slider);
    const QPoint handle = slider.style()->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle, &slider).center();
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, slider.mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&slider, &e);
    };
    send(QEvent::MouseButtonPress, handle, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, handle + QPoint(dx, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, handle + QPoint(dx, 0), Qt::LeftButton, Qt::NoButton);
}

// The controls beside the grids that the Parts give a rule for the pointer: sliders whose drag
// places what they steer as it goes, and windows whose pointer shows a run in progress.
TEST_F(PointerRule, SlidersFollowTheirDragAndARunsPointerLeavesItsStopButtonTheArrow) {
    // 3.104 the volume slider: `Text1` shows the value the drag leaves.
    {
        ui::Pronostico w(program);
        w.show();
        w.CalcSviluppo[11]->click();
        const int before = w.Slider1->value();
        DragSlider(*w.Slider1, 40);
        EXPECT_GT(w.Slider1->value(), before);
        EXPECT_EQ(w.Text1->text(), QString::number(w.Slider1->value()));
    }
    // 16.101 and 17.101 the strip's slider: the sign strip stands where the drag leaves it.
    const struct {
        const char* part;
        std::function<std::unique_ptr<QWidget>()> open;
        const char* strip;
    } strips[] = {
        {"16.101 ColonneFiltro Slider1", [this] { return std::make_unique<ui::ColonneFiltro>(program); }, "Frame3"},
        {"17.101 ColonneOr Slider1", [this] { return std::make_unique<ui::ColonneOr>(program); }, "Frame5"},
    };
    for (const auto& c : strips) {
        SCOPED_TRACE(c.part);
        auto w = c.open();
        w->show();
        auto* slider = w->findChild<QSlider*>("Slider1");
        auto* strip = w->findChild<QWidget*>(c.strip);
        ASSERT_TRUE(slider && strip);
        slider->setValue(1000);
        const int left = strip->x();
        DragSlider(*slider, 60);
        EXPECT_GT(slider->value(), 1000);
        EXPECT_TRUE(strip->isVisible());
        EXPECT_GT(strip->x(), left);
    }
    // 2.110 "Imposta sistema": the hourglass over the dialog while an expansion runs.
    {
        program.flags.ExpansionRunning = 1;
        ui::Sviluppatore w(program);
        w.show();
        QMouseEvent move(QEvent::MouseMove, QPoint(2, 2), w.mapToGlobal(QPoint(2, 2)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &move);
        EXPECT_EQ(w.cursor().shape(), Qt::WaitCursor);
        program.flags.ExpansionRunning = 0;
        QApplication::sendEvent(&w, &move);
        EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
    }
    // 2.109 the system manager while a system loads: the hourglass over `Frame1`, the arrow over
    // "Annulla", the only button that acts then, and over "Chiudi"; and nothing of it once loaded.
    {
        systemtest::SaveColumnSystem(program.ProgramFolder, "grande", "g", 5000);
        ui::GestioneSistemi w(program);
        w.show();
        auto* frame = w.findChild<QWidget*>("Frame1");
        ASSERT_NE(frame, nullptr);
        struct Seen {
            bool loading = false;
            Qt::CursorShape frame = Qt::ArrowCursor, stop = Qt::WaitCursor, close = Qt::WaitCursor;
            bool overAll = true;
        } seen;
        QTimer::singleShot(0, &w, [&] {
            seen = {w.CommAnnCaric->isVisible(), frame->cursor().shape(), w.CommAnnCaric->cursor().shape(), w.CommApriEsci->cursor().shape(),
                    QApplication::overrideCursor() != nullptr};
        });
        if (w.CheckAprChiudi->isChecked()) w.CheckAprChiudi->click();
        w.CommApri->click();
        ASSERT_TRUE(seen.loading) << "the load yields while it runs";
        EXPECT_EQ(seen.frame, Qt::WaitCursor);
        EXPECT_EQ(seen.stop, Qt::ArrowCursor);
        EXPECT_EQ(seen.close, Qt::ArrowCursor);
        EXPECT_FALSE(seen.overAll);
        EXPECT_EQ(frame->cursor().shape(), Qt::ArrowCursor);
    }
}

}  // namespace
