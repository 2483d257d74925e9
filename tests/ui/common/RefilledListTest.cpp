// A list refilled while its current row stays: what the window shows and enables for that row is
// what its actions will take from it. Either the window's rule ran for the entry the row now holds
// (choosing the row again changes nothing on the screen), or no row is chosen and the actions wait
// for a click, which the row current before then is.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "../../core/system/SystemFixture.h"
#include "../app/ShellFixture.h"
#include "../shop/ReadyMadePicks.h"
#include "core/app/Files.h"
#include "core/crossword/Cruciverba.h"
#include "ui/archive/Ricercapersonale.h"
#include "ui/common/Grid.h"
#include "ui/conditions/RendimentoCondizioni.h"
#include "ui/crossword/CruciverbaApri.h"
#include "ui/printing/ImpostaStampa.h"
#include "ui/shop/SpemiRidApri.h"
#include "ui/shop/SpemiRiduci.h"
#include "ui/system/GestioneSistemi.h"
#include "ui/system/Importa.h"

namespace {

class RefilledList : public test::ShellFixture {
protected:
    QTemporaryDir emptyDrive;  // a drive that holds no system
    static void TypePick(ui::SpemiRiduci& w, int m, const char* keys) { readymade::TypePick(w, m, keys); }
    // 13 matches, one triple and two doubles: the key "T01D02".
    std::unique_ptr<ui::SpemiRiduci> ReducedOnT01D02() {
        program.system.MatchCount = 13;
        readymade::CopyCatalogue(program.ProgramFolder);
        auto w = std::make_unique<ui::SpemiRiduci>(program);
        w->show();
        // No box fixed, whatever the last opening left.
        for (int m = 1; m <= 13; ++m) w->CheckFisso[static_cast<std::size_t>(m)]->setChecked(false);
        for (int m = 1; m <= 13; ++m) TypePick(*w, m, "1");
        TypePick(*w, 1, "1x2");
        TypePick(*w, 2, "1x");
        TypePick(*w, 3, "12");
        return w;
    }
    static int RowOf(const ui::Grid& g, const QString& entry, int col) {
        for (int r = 0; r < g.rowCount(); ++r)
            if (g.text(r, col) == entry) return r;
        return -1;
    }
    static void ClickCell(ui::Grid& g, int row, int col) {
        ASSERT_GE(row, 0);
        g.scrollToItem(g.item(row, col));
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualItemRect(g.item(row, col)).center());
    }
};

// What a window shows and lets the user press: texts, titles, enabled and visible controls, and
// the cells of its grids.
QStringList ShownTexts(QWidget& window) {
    QStringList seen{window.windowTitle()};
    for (QWidget* w : window.findChildren<QWidget*>()) {
        const QString at = w->objectName() + " ";
        if (auto* label = qobject_cast<QLabel*>(w)) seen << at + label->text();
        if (auto* edit = qobject_cast<QLineEdit*>(w)) seen << at + edit->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            seen << at + QString("%1 %2 %3").arg(button->isEnabled()).arg(button->isVisibleTo(&window)).arg(button->isChecked());
        if (auto* grid = qobject_cast<ui::Grid*>(w))
            for (int r = 0; r < grid->rowCount(); ++r)
                for (int c = 0; c < grid->columnCount(); ++c) seen << at + QString("%1,%2 ").arg(r).arg(c) + grid->text(r, c);
    }
    return seen;
}

TEST_F(RefilledList, EveryRefilledListShowsWhatItsActionsUse) {
    struct Refilled {
        std::unique_ptr<QWidget> window;
        QAbstractItemView* list = nullptr;
        // Set where the list is left with no row chosen: the control that acts on the chosen row,
        // and the row whose click chooses it again.
        QWidget* action = nullptr;
        int row = -1, col = -1;
    };
    // The last entry of a window's saved list deleted, the deletion confirmed.
    const auto lastDeleted = [this](auto w) {
        w->show();
        answers = {1};
        QTest::mouseClick(w->CommGestione, Qt::LeftButton);
        ui::Grid* list = w->MSFGestioneS;
        return Refilled{std::move(w), list};
    };
    const struct {
        const char* member;
        std::function<Refilled()> refill;
    } members[] = {
        {"ready-made reduced systems, a fixed box ticked", [this] {
             auto w = ReducedOnT01D02();
             ClickCell(*w->MSFlexRid2, RowOf(*w->MSFlexRid2, "AT01D02E00N3.cna", 6), 1);
             QTest::mouseClick(w->CheckFisso[2], Qt::LeftButton);
             ui::Grid* list = w->MSFlexRid2;
             return Refilled{std::move(w), list};
         }},
        {"ready-made reduced systems, a pick typed", [this] {
             auto w = ReducedOnT01D02();
             const int row = RowOf(*w->MSFlexRid2, "AT01D02E00N3.cna", 6);
             ClickCell(*w->MSFlexRid2, row, 1);
             TypePick(*w, 2, "x2");  // the same key: the same entries in the same rows
             Refilled r{nullptr, w->MSFlexRid2, w->CommRid[1], row, 1};
             r.window = std::move(w);
             return r;
         }},
        {"crossword schemes, the last one deleted", [this] {
             core::Cruciverba::Scheme scheme;
             scheme.Cells[0][0] = 7;
             EXPECT_TRUE(core::Cruciverba::SaveScheme(program.ProgramFolder, "unico", scheme));
             auto w = std::make_unique<ui::CruciverbaApri>(program);
             w->show();
             test::AnswerStandardBoxes([](const QString&, const QString&) { return 6; });
             QTest::mouseClick(w->CommGestione, Qt::LeftButton);
             test::AnswerStandardBoxes({});
             ui::Grid* list = w->MSFGestioneS;
             return Refilled{std::move(w), list};
         }},
        {"split systems, the last one deleted", [this, &lastDeleted] {
             std::filesystem::create_directories(program.ProgramFolder / "piramide");
             EXPECT_TRUE(core::files::WriteAtomic(program.ProgramFolder / "piramide/unico.ssr", " 5  x \r\n"));
             return lastDeleted(std::make_unique<ui::SpemiRidApri>(program));
         }},
        {"saved systems, the last one deleted", [this, &lastDeleted] {
             systemtest::SaveColumnSystem(program.ProgramFolder, "unico", "Solo", 7);
             return lastDeleted(std::make_unique<ui::GestioneSistemi>(program));
         }},
        {"schede, the last one deleted", [this, &lastDeleted] {
             std::filesystem::create_directories(program.ProgramFolder / "giocate");
             std::ofstream(program.ProgramFolder / "giocate/unica.cne", std::ios::binary) << " 1 \r\n";
             auto w = std::make_unique<ui::GestioneCondiz>(program);
             w->show();
             EXPECT_EQ(w->Text1->text(), "unica");
             return lastDeleted(std::move(w));
         }},
        {"systems to copy, listed for the other direction", [this] {
             systemtest::SaveColumnSystem(program.ProgramFolder, "alfa", "Uno", 7);
             systemtest::SaveColumnSystem(program.ProgramFolder, "beta", "Due", 7);
             auto w = std::make_unique<ui::Importa>(program, nullptr, QStringList{emptyDrive.path()});
             w->show();
             ClickCell(*w->MSFGestioneS, 1, 1);
             EXPECT_EQ(w->Text1->text(), "beta");
             w->Option1[1]->click();
             EXPECT_EQ(w->MSFGestioneS->text(0, 1), "") << "the drive's list holds no name of the folder's";
             EXPECT_EQ(w->Text1->text(), "");
             ui::Grid* list = w->MSFGestioneS;
             return Refilled{std::move(w), list};
         }},
        {"system files of the personal archives, listed again", [this] {
             Touch("qmr/uno.cna");
             auto w = std::make_unique<ui::Ricercapersonale>(program);
             w->show();
             w->ComCreaArchivio->click();
             QListWidget* files = w->File1;
             QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(files->item(0)).center());
             EXPECT_TRUE(w->ComCrea->isVisible());
             w->ComCreaArchivio->click();
             Refilled r{nullptr, files, w->ComCrea, 0, 0};
             r.window = std::move(w);
             return r;
         }},
    };
    for (const auto& m : members) {
        SCOPED_TRACE(m.member);
        Refilled r = m.refill();
        ASSERT_TRUE(r.window && r.list);
        if (!r.action) {
            auto* grid = static_cast<ui::Grid*>(r.list);
            ASSERT_GE(grid->row(), 0);
            const QStringList shown = ShownTexts(*r.window);
            // Choosing the current row again, as its rule would on a move.
            emit grid->currentMoved(grid->row(), grid->col(), grid->row(), grid->col());
            EXPECT_EQ(shown, ShownTexts(*r.window));
            continue;
        }
        const auto usable = [&] { return r.action->isEnabled() && r.action->isVisibleTo(r.window.get()); };
        EXPECT_FALSE(usable()) << "no row is chosen after the refill";
        const QModelIndex at = r.list->model()->index(r.row, r.col);
        QTest::mouseClick(r.list->viewport(), Qt::LeftButton, {}, r.list->visualRect(at).center());
        EXPECT_TRUE(usable()) << "a click chooses the row";
    }
}

// The issue's own case: at 13 matches a ticked fixed box refills the list under a chosen row; the
// receipt printed afterwards is that of the entry the window shows.
// Any key that comes up in a pick box, whether or not it changes the pick, leaves the actions off
// until a row of the list is chosen again, the row current before included.
TEST_F(RefilledList, AnyKeyInAPickBoxWaitsForARowAgain) {
    const struct {
        const char* what;
        int box;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"an arrow along the text", 2, Qt::Key_Left, Qt::NoModifier},
        {"Home", 2, Qt::Key_Home, Qt::NoModifier},
        {"a sign the box already holds", 2, Qt::Key_1, Qt::NoModifier},
        {"a key the box refuses", 2, Qt::Key_7, Qt::NoModifier},
        {"Shift alone", 2, Qt::Key_Shift, Qt::ShiftModifier},
        {"Down to the next box", 2, Qt::Key_Down, Qt::NoModifier},
    };
    auto w = ReducedOnT01D02();
    ui::Grid& list = *w->MSFlexRid2;
    const int row = RowOf(list, "AT01D02E00N3.cna", 6);
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        ClickCell(list, row, 1);
        ASSERT_TRUE(w->CommRid[1]->isEnabled());
        auto* box = w->TexPicche[static_cast<std::size_t>(k.box)];
        box->setFocus();
        const QString before = box->text();
        QTest::keyClick(box, k.key, k.modifiers);
        EXPECT_EQ(box->text(), before);
        EXPECT_FALSE(w->CommRid[1]->isEnabled());
        EXPECT_FALSE(w->ComTabulato->isEnabled());
        ClickCell(list, row, 1);
        EXPECT_TRUE(w->CommRid[1]->isEnabled()) << "a click on the same row chooses it again";
    }
}

TEST_F(RefilledList, ReadyMadeSystemPrintsTheEntryItShows) {
    program.picchetto.PicchettoContestNumber = "21";
    auto w = ReducedOnT01D02();
    ui::Grid& list = *w->MSFlexRid2;
    ClickCell(list, RowOf(list, "AT01D02E00N3.cna", 6), 1);
    ASSERT_EQ(w->Labba[1]->text(), "3");
    QTest::mouseClick(w->CheckFisso[2], Qt::LeftButton);
    ASSERT_EQ(list.row(), 1);
    ASSERT_EQ(list.text(1, 6), "AT01D01E00N2.cna");
    const QString columns = w->Labba[1]->text(), cost = w->Labba[2]->text();
    EXPECT_EQ(columns, "4") << "two fitted rows, the fixed double played in full";
    ASSERT_TRUE(w->CommRid[0]->isEnabled());

    w->ConfirmDiscard = [] { return true; };
    w->PrepareSlipPrinting = [](ui::ImpostaStampa& dialog) {
        // The dialog is closed as soon as it shows: the receipt's order is written before it.
        auto* timer = new QTimer(&dialog);
        QObject::connect(timer, &QTimer::timeout, &dialog, [&dialog] {
            if (dialog.isVisible()) static_cast<QDialog&>(dialog).reject();
        });
        timer->start(10);
    };
    QTest::mouseClick(w->CommRid[0], Qt::LeftButton);
    const auto receipt = core::files::ReadText(program.PathOf("giocate/cedolina.txt"), core::files::ReadBounds::PlayedRegister);
    ASSERT_TRUE(receipt);
    const int guarantee = w->GuaranteeCode();
    // The same entry chosen by a click, in the window opened again on the same picks.
    w->close();
    w.reset();
    ui::SpemiRiduci clicked(program);
    clicked.show();
    ClickCell(*clicked.MSFlexRid2, RowOf(*clicked.MSFlexRid2, "AT01D01E00N2.cna", 6), 1);
    EXPECT_EQ(clicked.Labba[1]->text(), columns);
    EXPECT_EQ(clicked.Labba[2]->text(), cost);
    EXPECT_EQ(clicked.GuaranteeCode(), guarantee);
    EXPECT_NE(receipt->find("\r\nRidotto Garanzia 13\r\n"), std::string::npos) << *receipt;
    EXPECT_NE(receipt->find(cost.toStdString()), std::string::npos) << *receipt;
}

}  // namespace
