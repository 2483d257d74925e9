// Enter on a dialog's bar, box, list or grid clicks the button the window names its default, and none
// when it names none; a button that holds the focus still takes Enter itself.
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "../app/ShellFixture.h"
#include "ui/app/GestioneSalva.h"
#include "ui/archive/Ricerca.h"
#include "ui/archive/Ricercapersonale.h"
#include "ui/check/Spoglio.h"
#include "ui/columns/ConfrontaColonne.h"
#include "ui/conditions/ColFilPunCol.h"
#include "ui/conditions/ColonneFiltroUguali.h"
#include "ui/conditions/InsCondizione.h"
#include "ui/crossword/Cruciverba.h"
#include "ui/printing/ImpostaStampa.h"
#include "ui/printing/StampaTabulato.h"
#include "ui/shop/DatiClienti.h"
#include "ui/shop/SpemiRid2.h"
#include "ui/shop/SpemiRiduci.h"
#include "ui/shop/StampaSingola.h"
#include "ui/system/GestioneSistemi.h"
#include "ui/system/Sviluppatore.h"

namespace {

class DefaultButtons : public test::ShellFixture {};

// Counts the clicks of every push button of `dialog`, which then do nothing else.
QStringList* CountClicks(QWidget& dialog) {
    auto* clicked = new QStringList;
    QObject::connect(&dialog, &QObject::destroyed, [clicked] { delete clicked; });
    for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
        b->disconnect();
        QObject::connect(b, &QPushButton::clicked, [clicked, b] { *clicked << b->text(); });
    }
    return clicked;
}

TEST_F(DefaultButtons, EnterOffTheButtonsClicksOnlyTheNamedDefault) {
    program.settings.ArchiveName = "archivio";
    std::ofstream(program.ProgramFolder / "enal/archivio.cna", std::ios::binary)
        << "001 06-01-2008 1111111111111  \r\n002 13-01-2008 1111111111111  \r\n";
    const struct {
        const char* window;
        std::function<std::unique_ptr<QWidget>()> open;
        QStringList named;  // the default the window names
    } dialogs[] = {
        {"slip printing", [this] { return std::make_unique<ui::ImpostaStampa>(program); }, {}},
        {"contest selection",
         [this] {
             auto w = std::make_unique<ui::Ricerca>(program);
             w->OptEsaminare[2]->setChecked(true);  // the range is in use
             return w;
         },
         {}},
        {"personal archives", [this] { return std::make_unique<ui::Ricercapersonale>(program); }, {}},
        {"system settings", [this] { return std::make_unique<ui::Sviluppatore>(program); }, {}},
        {"system manager", [this] { return std::make_unique<ui::GestioneSistemi>(program); }, {}},
        {"column comparison", [this] { return std::make_unique<ui::ConfrontaColonne>(program); }, {}},
        {"split system", [this] { return std::make_unique<ui::SpemiRid2>(program); }, {}},
        {"immediate reduced", [this] { return std::make_unique<ui::SpemiRiduci>(program); }, {}},
        {"counter slips", [this] { return std::make_unique<ui::StampaSingola>(program); }, {}},
        {"participants", [this] { return std::make_unique<ui::DatiClienti>(program); }, {}},
        {"listing", [this] { return std::make_unique<ui::StampaTabulato>(program); }, {}},
        {"result check", [this] { return std::make_unique<ui::Spoglio>(program); }, {}},
        {"crossword", [this] { return std::make_unique<ui::Cruciverba>(program); }, {}},
        {"condition list", [this] { return std::make_unique<ui::InsCondizione>(program); }, {}},
        {"equal filter columns", [this] { return std::make_unique<ui::ColonneFiltroUguali>(program); }, {}},
        {"save as", [] { return std::make_unique<ui::GestioneSalva>("prova"); }, {"OK"}},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.window);
        auto dialog = d.open();
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        QStringList* clicked = CountClicks(*dialog);
        int controls = 0;
        bool sawNamed = false;
        for (QWidget* w : dialog->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QAbstractSlider*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                                 qobject_cast<QAbstractSpinBox*>(w);
            if (!control || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) continue;
            w->setFocus(Qt::TabFocusReason);
            if (!w->hasFocus()) continue;
            ++controls;
            clicked->clear();
            QTest::keyClick(w, Qt::Key_Return);
            // A control that takes Enter itself (a grid's editor) is no concern here.
            if (!w->isVisible()) break;
            sawNamed = sawNamed || (!d.named.isEmpty() && *clicked == d.named);
            // Nor does any other button look the default.
            QCoreApplication::processEvents();
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->window() == dialog.get() && b->isVisible() && b->isDefault())
                    EXPECT_TRUE(d.named.contains(b->text())) << b->text().toStdString() << " marked the default";
            EXPECT_TRUE(clicked->isEmpty() || *clicked == d.named) << w->metaObject()->className() << " " << w->objectName().toStdString() << ": "
                                                                   << clicked->join(", ").toStdString();
        }
        EXPECT_GT(controls, 0);
        EXPECT_TRUE(d.named.isEmpty() || sawNamed) << "Enter off the buttons clicks the named default";
    }
}

// The slip print's range bar: Enter neither prints nor opens the printer's page setup, and a button
// tabbed to takes Enter itself.
TEST_F(DefaultButtons, EnterOnTheSlipRangeBarClicksNothing) {
    ui::ImpostaStampa dialog(program);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QStringList& clicked = *CountClicks(dialog);
    dialog.HScrollOrizz[5]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dialog.HScrollOrizz[5], Qt::Key_Return);
    QTest::keyClick(dialog.HScrollOrizz[5], Qt::Key_Enter);
    EXPECT_EQ(clicked, QStringList{});
    QPushButton* some = dialog.findChildren<QPushButton*>().value(0);
    ASSERT_NE(some, nullptr);
    some->setFocus(Qt::TabFocusReason);
    QTest::keyClick(some, Qt::Key_Return);
    EXPECT_EQ(clicked, QStringList{some->text()});
}

// A button tabbed to takes Enter itself, also one the window makes never a default beside the one it
// names; and a plain dialog the program builds names none, so Enter on one of its options clicks nothing.
TEST_F(DefaultButtons, AFocusedButtonTakesEnterAndAPlainDialogNamesNone) {
    const auto activate = [](QWidget& w) {
        w.show();
        w.activateWindow();
        return QTest::qWaitForWindowActive(&w);
    };
    {
        ui::ColFilPunCol w(program);
        ASSERT_TRUE(activate(w));
        QStringList& clicked = *CountClicks(w);
        int buttons = 0;
        for (QPushButton* b : w.findChildren<QPushButton*>()) {
            if (b->window() != &w || !b->isVisible() || !b->isEnabled()) continue;
            b->setFocus(Qt::TabFocusReason);
            if (!b->hasFocus()) continue;
            ++buttons;
            clicked.clear();
            QTest::keyClick(b, Qt::Key_Return);
            EXPECT_EQ(clicked, QStringList{b->text()}) << "Enter on " << b->text().toStdString();
        }
        EXPECT_GT(buttons, 1);
    }
    QDialog chooser;
    auto* option = new QRadioButton("Matrici", &chooser);
    auto* row = new QHBoxLayout(&chooser);
    row->addWidget(option);
    row->addWidget(new QPushButton("OK", &chooser));
    row->addWidget(new QPushButton("Annulla", &chooser));
    ASSERT_TRUE(activate(chooser));
    QStringList& clicked = *CountClicks(chooser);
    option->setFocus(Qt::TabFocusReason);
    QTest::keyClick(option, Qt::Key_Return);
    EXPECT_EQ(clicked, QStringList{});
}

}  // namespace
