// Every window whose grid has a rule for a new current cell binds it to the grid's own report of the
// move, which the window's own moves make too; a rule bound to Qt's signal would miss them.
#include <QTest>

#include "../app/ShellFixture.h"
#include "core/conditions/ConditionKinds.h"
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

TEST_F(CurrentCellRule, EveryGridRuleRunsOnEveryMove) {
    const struct {
        const char* window;
        std::function<std::unique_ptr<QWidget>()> open;
        int bound;  // grids whose window has a rule for the current cell
    } windows[] = {
        {"team points", [this] { return std::make_unique<ui::ColFilPunCol>(program); }, 1},
        {"differentiated runs", [this] { return std::make_unique<ui::ConsDifferenziata>(program); }, 1},
        {"levelling", [this] { return std::make_unique<ui::livellazione>(program); }, 2},
        {"condition list", [this] { return std::make_unique<ui::InsCondizione>(program); }, 1},
        {"system manager", [this] { return std::make_unique<ui::GestioneSistemi>(program); }, 1},
        {"schede list", [this] { return std::make_unique<ui::GestioneCondiz>(program); }, 1},
        {"filter columns", [this] { return std::make_unique<ui::ColonneFiltro>(program); }, 1},
        {"links", [this] { return std::make_unique<ui::Links>(program); }, 2},
        {"matrices", [this] { return std::make_unique<ui::MatriciDue>(program); }, 1},
        {"personal reduced", [this] { return std::make_unique<ui::GestRidottiP>(program); }, 1},
        {"open crossword", [this] { return std::make_unique<ui::CruciverbaApri>(program); }, 1},
        {"crossword", [this] { return std::make_unique<ui::Cruciverba>(program); }, 1},
        {"archive profiles", [this] { return std::make_unique<ui::RendimentoCondizioni>(program); }, 2},
        {"condition performance", [this] { return std::make_unique<ui::RendimentoCondizione>(program); }, 1},
        {"generic editor", [this] { return std::make_unique<ui::GenericConditionEditor>(program, *core::conditions::GenericKindFor(2)); }, 1},
        {"import system", [this] { return std::make_unique<ui::Importa>(program, nullptr, QStringList{}); }, 1},
        {"forecast statistics", [this] { return std::make_unique<ui::Statist26>(program, nullptr); }, 1},
        {"matrix files", [this] { return std::make_unique<ui::GestioneColFiltro>(program, ".cac"); }, 1},
        {"participants", [this] { return std::make_unique<ui::DatiClienti>(program); }, 2},
        {"open split system", [this] { return std::make_unique<ui::SpemiRidApri>(program); }, 1},
        {"immediate reduced", [this] { return std::make_unique<ui::SpemiRiduci>(program); }, 1},
        {"counter slips", [this] { return std::make_unique<ui::StampaSingola>(program); }, 1},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        auto window = w.open();
        int bound = 0;
        for (const ui::Grid* g : window->findChildren<ui::Grid*>()) {
            // The grid's own forwarding is the one receiver of Qt's signal.
            EXPECT_EQ(Receivers::Of(g, SIGNAL(currentCellChanged(int, int, int, int))), 1) << g->objectName().toStdString();
            bound += Receivers::Of(g, SIGNAL(currentMoved(int, int, int, int))) > 0;
        }
        EXPECT_EQ(bound, w.bound);
    }
}

}  // namespace
