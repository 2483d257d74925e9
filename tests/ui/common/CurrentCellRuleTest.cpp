// Every window whose grid has a rule for a new current cell runs it however the cell moves: by the
// window's own code, by the keys, by Qt, and inside a bulk update once the update ends. A rule bound
// to Qt's signal would miss the window's own moves and the bulk updates.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <fstream>

#include "../../core/system/SystemFixture.h"
#include "../app/ShellFixture.h"
#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/app/Text.h"
#include "core/conditions/ConditionKinds.h"
#include "core/crossword/Cruciverba.h"
#include "core/engine/ArchiveStatistics.h"
#include "core/forecast/PicchettoRankFiles.h"
#include "core/shop/SplitExpansion.h"
#include "core/system/CaricaSistema.h"
#include "ui/common/Grid.h"
#include "ui/conditions/ColFilPunCol.h"
#include "ui/conditions/ColonneFiltro.h"
#include "ui/conditions/ConsDifferenziata.h"
#include "ui/conditions/GenericConditionEditor.h"
#include "ui/conditions/GestioneColFiltro.h"
#include "ui/conditions/InsCondizione.h"
#include "ui/conditions/Links.h"
#include "ui/conditions/RendimentoCondizione.h"
#include "ui/conditions/RendimentoCondizioni.h"
#include "ui/conditions/SignPatternEditor.h"
#include "ui/conditions/StatisticsPanel.h"
#include "ui/conditions/livellazione.h"
#include "ui/crossword/Cruciverba.h"
#include "ui/crossword/CruciverbaApri.h"
#include "ui/forecast/Statist26.h"
#include "ui/shop/DatiClienti.h"
#include "ui/shop/GestRidottiP.h"
#include "ui/shop/SpemiRidApri.h"
#include "ui/shop/SpemiRiduci.h"
#include "ui/shop/StampaSingola.h"
#include "ui/system/GestioneSistemi.h"
#include "ui/system/Importa.h"

namespace {

class CurrentCellRule : public test::ShellFixture {};

// Reads how many receivers a grid's signal has.
struct Receivers : ui::Grid {
    static int Of(const ui::Grid* g, const char* signal) { return static_cast<const Receivers*>(g)->receivers(signal); }
};

struct GridCell {
    int row, col;
};

// The back colours of the two cells: what a rule that marks the current cell shows.
QString MarksOf(ui::Grid& g, GridCell a, GridCell b) { return QString("%1 %2").arg(g.backColour(a.row, a.col)).arg(g.backColour(b.row, b.col)); }

enum class CellMove { Code, Keys, Qt, Bulk };
const char* const kMoveNames[] = {"by code", "by keys", "by Qt", "in a bulk update"};

// A list where every key opens the entry: no key moves its current cell.
constexpr Qt::Key kKeysOpen = Qt::Key_No;

void MoveCurrent(ui::Grid& g, GridCell to, CellMove way, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    switch (way) {
    case CellMove::Code: g.setCurrent(to.row, to.col); break;
    case CellMove::Keys:
        g.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&g, key, modifiers);
        break;
    case CellMove::Qt: g.setCurrentCell(to.row, to.col); break;
    case CellMove::Bulk: {
        const ui::Grid::BulkUpdate hold(g);
        g.setCurrentCell(to.row, to.col);
        break;
    }
    }
}

TEST_F(CurrentCellRule, EveryGridRuleRunsOnEveryMove) {
    // Two of each saved thing the lists show, and a run for the windows that list a run's figures.
    systemtest::SaveColumnSystem(program.ProgramFolder, "alfa", "a", 3);
    systemtest::SaveColumnSystem(program.ProgramFolder, "beta", "b", 3);
    std::filesystem::create_directories(program.ProgramFolder / "giocate");
    for (const char* name : {"giocate/alfa.cne", "giocate/beta.cne"}) std::ofstream(program.ProgramFolder / name) << " 1 \r\n";
    for (const char* name : {"andor/alfa.cac", "andor/beta.cac", "piramide/alfa.ssr", "piramide/beta.ssr"}) Touch(name);
    for (const char* name : {"alfa", "beta"}) ASSERT_TRUE(core::Cruciverba::SaveScheme(program.ProgramFolder, name, {}));
    std::ofstream(program.PathOf(core::Multiuso::kArchiveSelectionFile), std::ios::binary)
        << "   101-01-2020 1111111111111\r\n   201-01-2020 1212121212124\r\n   301-01-2020 2222222222222\r\n";
    program.tables.ArchiveContestCount = 3;
    for (int m = 0; m < 14; ++m) program.picchetto.PicchettoValues[m] = {50.0 + m, 30.0 - m, 20.0};
    // The condition performance replays two rules over the three results.
    auto openPerformance = [this] {
        auto& s = program.system;
        core::CaricaSistema::ResetSystem(s);
        s.MatchCount = 13;
        for (int m = 0; m < 13; ++m) s.Forecast[static_cast<std::size_t>(m)] = core::ForecastCode::One;
        for (auto& row : s.ConditionTable) row[core::kCellPasso] = 1, row[core::kCellDa] = 1, row[core::kCellA] = 13;
        for (const int slot : {8, 10}) {
            s.ConditionActive[static_cast<std::size_t>(slot)] = 1;
            for (int v = 0; v <= 14; ++v) s.ConditionTable[static_cast<std::size_t>(slot)][static_cast<std::size_t>(v)] = v <= 6 ? 1 : 0;
        }
        EXPECT_TRUE(core::MovimDeiForm::BuildPicchettoRankFiles(program, program.picchetto, s.MatchCount));
        return std::make_unique<ui::RendimentoCondizione>(program);
    };
    // The archive profiles rank a scheda over the same selection on their first showing.
    auto openProfiles = [this] {
        {
            std::ofstream f(program.ProgramFolder / "giocate/Scheda.cne", std::ios::binary);
            for (int k = 0; k < 95; ++k) f << " " << (k == 1 || k == 5 ? 0 : 1) << " \r\n";
        }
        return std::make_unique<ui::RendimentoCondizioni>(program);
    };
    const auto valueColumn = [](QWidget& w) { return QString::number(static_cast<ui::SignPatternEditor&>(w).valueGrid()->col()); };
    const auto offValue1 = [](QWidget& w) { static_cast<ui::SignPatternEditor&>(w).valueGrid()->setCurrent(0, 3); };
    const struct {
        const char* window;
        std::function<std::unique_ptr<QWidget>()> open;
        const char* grid;  // by name; empty for the generic editor's, which has none
        GridCell from, to;
        // What the window shows of the rule's work; by default the marks of the two cells.
        std::function<QString(QWidget&)> shown = {};
        std::function<void(QWidget&)> prepare = {};  // what makes the two cells show differently
        Qt::Key key = Qt::Key_unknown;                // from `from` to `to`; by default the arrow between them
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        // What the rule puts right, done before each move, where the rule's work is the same on every cell.
        std::function<void(QWidget&)> disturb = {};
    } cases[] = {
        {"team points", [this] { return std::make_unique<ui::ColFilPunCol>(program); }, "MSFleColFiltro", {1, 1}, {1, 2},
         [](QWidget& w) { return QString::number(static_cast<ui::ColFilPunCol&>(w).levelBox()->currentIndex()); },
         [](QWidget& w) {
             auto& e = static_cast<ui::ColFilPunCol&>(w);
             e.filterGrid()->setCurrent(1, 1);
             e.levelBox()->setCurrentIndex(5);
             emit e.levelBox()->activated(5);
         }},
        {"differentiated runs", [this] { return std::make_unique<ui::ConsDifferenziata>(program); }, "MSFlCondizione", {0, 1}, {1, 1},
         [](QWidget& w) { return static_cast<ui::ConsDifferenziata&>(w).statistics()->caption(); },
         [](QWidget& w) { static_cast<ui::ConsDifferenziata&>(w).toggleStatistics(); }},
        {"levelling, counts", [this] { return std::make_unique<ui::livellazione>(program); }, "MSFLivello", {1, 1}, {2, 1}},
        {"levelling, bounds", [this] { return std::make_unique<ui::livellazione>(program); }, "MSFLiv2", {1, 41}, {2, 41}},
        {"condition list", [this] { return std::make_unique<ui::InsCondizione>(program); }, "MSFLStatistiche", {1, 1}, {2, 1}},
        {"system manager", [this] { return std::make_unique<ui::GestioneSistemi>(program); }, "MSFGestioneS", {0, 1}, {1, 1}},
        {"schede list", [this] { return std::make_unique<ui::GestioneCondiz>(program); }, "MSFGestioneS", {0, 1}, {1, 1}, {}, {}, kKeysOpen},
        {"filter columns",
         [this] {
             // One filter column, its archive statistics in view.
             auto& s = program.system;
             s.FilterColumnCount = 1;
             s.FilterColumns[1][1] = 1;
             s.FilterColumnPointsAccepted[1][1] = 1;
             program.settings.ShowPicchettoMode = 1;
             return std::make_unique<ui::ColonneFiltro>(program);
         },
         "MSFlCondizione", {0, 1}, {1, 1},
         [](QWidget& w) { return static_cast<ui::ColonneFiltro&>(w).columnLabel()->text(); },
         [](QWidget& w) { static_cast<ui::ColonneFiltro&>(w).button(3)->click(); }},
        {"links, first", [this] { return std::make_unique<ui::Links>(program); }, "MSFLink1", {1, 0}, {2, 0}},
        {"links, second", [this] { return std::make_unique<ui::Links>(program); }, "MSFLink2", {1, 0}, {2, 0}},
        // The pattern editors show the values of the pattern in hand afresh, their grid's current cell
        // back on value 1: the matrices edit one pattern from every column, the formulas one a column.
        {"matrices", [this] { return std::make_unique<ui::MatriciDue>(program); }, "MSFlMatriciDue", {1, 1}, {1, 2}, valueColumn, {},
         Qt::Key_unknown, Qt::NoModifier, offValue1},
        {"formulas", [this] { return std::make_unique<ui::Matrici>(program); }, "MSFlMatrici", {1, 1}, {1, 2}, valueColumn, {},
         Qt::Key_unknown, Qt::NoModifier, offValue1},
        {"personal reduced", [this] { return std::make_unique<ui::GestRidottiP>(program); }, "MSFGestioneS", {1, 0}, {2, 0}, {}, {}, kKeysOpen},
        {"open crossword", [this] { return std::make_unique<ui::CruciverbaApri>(program); }, "MSFGestioneS", {0, 1}, {1, 1},
         [](QWidget& w) { return static_cast<ui::CruciverbaApri&>(w).Text1->text(); }, {}, kKeysOpen},
        {"crossword", [this] { return std::make_unique<ui::Cruciverba>(program); }, "MsCruciv", {1, 2}, {1, 3}},
        {"archive profiles, frequencies", openProfiles, "MSFrequenza", {1, 1}, {2, 1}},
        {"archive profiles, selection", openProfiles, "MSFSeleziona", {1, 1}, {2, 1}},
        {"condition performance", openPerformance, "MSFLStatistiche1", {1, 1}, {2, 1}},
        {"generic editor", [this] { return std::make_unique<ui::GenericConditionEditor>(program, *core::conditions::GenericKindFor(8)); }, "",
         {0, 2}, {1, 2}, [](QWidget& w) { return QString::number(static_cast<ui::GenericConditionEditor&>(w).measuredSlot()); }},
        {"import system", [this] { return std::make_unique<ui::Importa>(program, nullptr, QStringList{}); }, "MSFGestioneS", {0, 1}, {1, 1}},
        {"forecast statistics", [this] { return std::make_unique<ui::Statist26>(program, nullptr); }, "MSFSist", {0, 0}, {100, 0},
         [](QWidget& w) {
             auto& s = static_cast<ui::Statist26&>(w);
             return s.Label1->text() + " " + s.MSFlSistPicch->text(15, 2);
         },
         [](QWidget& w) { static_cast<ui::Statist26&>(w).Comman->click(); }, Qt::Key_End, Qt::ControlModifier},
        {"matrix files", [this] { return std::make_unique<ui::GestioneColFiltro>(program, ".cac"); }, "MSFGestioneS", {0, 1}, {1, 1}, {}, {}, kKeysOpen},
        {"participants, register", [this] { return std::make_unique<ui::DatiClienti>(program); }, "MSFlNomiClienti", {1, 1}, {1, 2}},
        {"participants, sheet", [this] { return std::make_unique<ui::DatiClienti>(program); }, "MSFlPartec", {1, 1}, {1, 2}},
        {"open split system", [this] { return std::make_unique<ui::SpemiRidApri>(program); }, "MSFGestioneS", {0, 1}, {1, 1}, {}, {}, kKeysOpen},
        {"immediate reduced", [this] { return std::make_unique<ui::SpemiRiduci>(program); }, "MSFlexRid2", {1, 0}, {1, 1}},
        {"counter slips",
         [this] {
             program.system.MatchCount = 13;
             core::text::FileWriter f;
             for (int m = 0; m < 13; ++m) f.Line(core::text::LineWriter().Num(45).Num(30).Num(25));
             const auto folder = program.ProgramFolder / core::paths::DataFolderName(13);
             std::filesystem::create_directories(folder);
             EXPECT_TRUE(core::files::WriteAtomic(folder / "picchetto.qmg", f.Bytes()));
             auto w = std::make_unique<ui::StampaSingola>(program);
             w->Random = core::SpemiRid2::UniformSource(99);
             return w;
         },
         "MSFGestioneS", {1, 0}, {1, 1}, {},
         [](QWidget& w) {
             // A slip generated: the results list it.
             auto& s = static_cast<ui::StampaSingola&>(w);
             s.TabStrip1->setCurrentIndex(0);
             s.StampaGenera->click();
             for (int i = 0; i < 2000 && s.MSFGestioneS->text(1, 0).isEmpty(); ++i) QApplication::processEvents();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        auto window = c.open();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QApplication::processEvents();
        // Every grid with a rule is in the table, and Qt's signal reaches the rule only through the
        // grid's own report.
        for (const ui::Grid* g : window->findChildren<ui::Grid*>()) {
            EXPECT_EQ(Receivers::Of(g, SIGNAL(currentCellChanged(int, int, int, int))), 1) << g->objectName().toStdString();
            if (Receivers::Of(g, SIGNAL(currentMoved(int, int, int, int))) == 0) continue;
            const auto stem = [](std::string_view window) { return window.substr(0, window.find(',')); };
            EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases),
                                    [&](const auto& other) { return stem(other.window) == stem(c.window) && g->objectName() == other.grid; }))
                << g->objectName().toStdString() << " has a rule and no case";
        }
        // The generic editor's grid has no name of its own.
        auto* generic = qobject_cast<ui::GenericConditionEditor*>(window.get());
        ui::Grid* g = *c.grid || !generic ? window->findChild<ui::Grid*>(c.grid) : generic->grid();
        ASSERT_TRUE(g);
        if (c.prepare) c.prepare(*window);
        EXPECT_TRUE(g->isVisible());
        ASSERT_LT(c.to.row, g->rowCount());
        const auto shown = [&] { return c.shown ? c.shown(*window) : MarksOf(*g, c.from, c.to); };
        const Qt::Key key = c.key != Qt::Key_unknown ? c.key
                            : c.to.row != c.from.row ? (c.to.row > c.from.row ? Qt::Key_Down : Qt::Key_Up)
                                                     : (c.to.col > c.from.col ? Qt::Key_Right : Qt::Key_Left);
        // What Qt's own moves show at each cell, which the rule has always seen.
        const auto arrive = [&](GridCell at) {
            if (g->row() == at.row && g->col() == at.col) g->setCurrentCell(at.row == 0 ? 1 : at.row - 1, at.col);
            g->setCurrentCell(at.row, at.col);
            return shown();
        };
        const auto ready = [&] {
            arrive(c.from);
            if (c.disturb) c.disturb(*window);
            return shown();
        };
        arrive(c.to);  // a rule may mark a cell it leaves apart from one never current
        const QString atFrom = ready(), atTo = arrive(c.to);
        EXPECT_NE(atFrom.toStdString(), atTo.toStdString()) << "the rule shows the move: " << atFrom.toStdString();
        for (const CellMove way : {CellMove::Code, CellMove::Keys, CellMove::Qt, CellMove::Bulk}) {
            if (way == CellMove::Keys && key == kKeysOpen) continue;
            SCOPED_TRACE(kMoveNames[static_cast<int>(way)]);
            EXPECT_EQ(ready().toStdString(), atFrom.toStdString());
            MoveCurrent(*g, c.to, way, key, c.modifiers);
            EXPECT_EQ(g->row(), c.to.row);
            EXPECT_EQ(g->col(), c.to.col);
            EXPECT_EQ(shown().toStdString(), atTo.toStdString());
        }
    }
}

}  // namespace
