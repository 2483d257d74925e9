// A box that takes only some characters holds its rule whichever way text enters it: typed keys,
// the context menu's "Paste", a drop, an input method's committed text, or code setting a
// value read from a file. A refused entry leaves the box as it was; an admitted one enters as the
// rule maps it, as a typed key does.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "../app/ShellFixture.h"
#include "core/system/CaricaSistema.h"
#include "ui/app/GestioneSalva.h"
#include "ui/archive/Ricerca.h"
#include "ui/check/Quote.h"
#include "ui/columns/ColumnFileWindows.h"
#include "ui/columns/ConfrontaColonne.h"
#include "ui/conditions/ColonneFiltroUguali.h"
#include "ui/printing/F_Anteprima.h"
#include "ui/printing/F_SelPagine.h"
#include "ui/shop/SpemiRiduci.h"
#include "ui/system/Sviluppatore.h"

namespace {

enum class Way { Typed, MenuPaste, Drop, InputMethod, Code };
const char* Name(Way way) {
    static const char* const names[] = {"typed", "menu paste", "drop", "input method", "code"};
    return names[static_cast<int>(way)];
}

// Enters the text at the end of what the box holds.
void Enter(QLineEdit* box, Way way, const QString& text) {
    ASSERT_TRUE(box->isEnabled() && !box->isReadOnly());
    box->setFocus();
    box->deselect();
    box->end(false);
    switch (way) {
    case Way::Typed: QTest::keyClicks(box, text); break;
    case Way::MenuPaste: {
        QApplication::clipboard()->setText(text);
        const std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
        QAction* paste = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().startsWith("&Paste")) paste = a;
        ASSERT_NE(paste, nullptr);
        ASSERT_TRUE(paste->isEnabled());
        paste->trigger();
        break;
    }
    case Way::Drop: {
        QMimeData data;
        data.setText(text);
        const QPointF end(box->width() - 2, box->height() / 2.0);
        QDragEnterEvent enter(end.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &drop);
        break;
    }
    case Way::InputMethod: {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(box, &commit);
        break;
    }
    case Way::Code: box->setText(box->text() + text); break;
    }
    QApplication::processEvents();
}

struct Entry {
    QString text;
    QString held;                  // what the box then holds
    std::optional<QString> typed = std::nullopt;  // what it holds when typed, where keys enter one by one
};

struct Box {
    const char* window;
    // Opens the window and hands back it and its box, ready for text.
    std::function<std::pair<std::unique_ptr<QWidget>, QLineEdit*>(core::Program&)> open;
    std::vector<Way> ways;  // the ways text reaches this box
    std::vector<Entry> entries;
};

template <class W> std::pair<std::unique_ptr<QWidget>, QLineEdit*> Shown(std::unique_ptr<W> w, QLineEdit* box) {
    w->show();
    QApplication::processEvents();
    return {std::move(w), box};
}

class EnteringText : public test::ShellFixture {};

TEST_F(EnteringText, RestrictedBoxesHoldTheirRuleHoweverTextEnters) {
    // Ctrl+V reaches none of these boxes: their key filters drop the key's control character.
    const std::vector<Way> all = {Way::Typed, Way::MenuPaste, Way::Drop, Way::InputMethod};
    auto withCode = all;
    withCode.push_back(Way::Code);
    const Box boxes[] = {
        // A pick: "1", "2" and "x", each once; its box opens on "1" and the picks file may set it.
        {"Ridotti immediati",
         [](core::Program& p) {
             auto w = std::make_unique<ui::SpemiRiduci>(p);
             QLineEdit* box = w->TexPicche[1];
             box->setText("1");  // over the picks the last row's window stored
             return Shown(std::move(w), box);
         },
         withCode,
         {{"abc", "1"}, {"7", "1"}, {"1", "1"}, {"x1", "1", "1x"}, {"X", "1x"}}},
        // The coverage: digits and "." ("," enters as "."); the loaded system sets it.
        {"Imposta sistema",
         [](core::Program& p) {
             p.system.MatchCount = 14;
             core::CaricaSistema::ResetSystem(p.system);
             auto w = std::make_unique<ui::Sviluppatore>(p);
             w->Option1[1]->click();  // a guarantee: the coverage box takes text
             QLineEdit* box = w->Text1;
             return Shown(std::move(w), box);
         },
         withCode,
         {{"-5x", "100", "1005"}, {"OK", "100"}, {",", "100."}}},
        // A name: small letters, digits and the blank (capitals enter small). The box offers no menu
        // and takes no drop.
        {"Salva col nome:",
         [](core::Program&) {
             auto w = std::make_unique<ui::GestioneSalva>("proposta");
             QLineEdit* box = w->TextNome;
             return Shown(std::move(w), box);
         },
         {Way::Typed, Way::InputMethod},
         {{"AB/../c", "proposta", "propostaabc"}, {"AB", "propostaab"}}},
        // Page numbers: digits.
        {"Selezione pagine",
         [](core::Program&) {
             auto w = std::make_unique<ui::F_SelPagine>();
             QLineEdit* box = w->Text1[0];
             return Shown(std::move(w), box);
         },
         all,
         {{"-5x", "", "5"}, {"uno", ""}}},
        {"Anteprima",
         [](core::Program&) {
             auto w = std::make_unique<ui::F_Anteprima>();
             QLineEdit* box = w->TxtPag;
             return Shown(std::move(w), box);
         },
         all,
         {{"-5x", "0", "05"}, {"uno", "0"}}},
    };
    for (const Box& b : boxes)
        for (const Way way : b.ways)
            for (const Entry& e : b.entries) {
                auto [window, box] = b.open(program);
                ASSERT_NE(box, nullptr) << b.window;
                Enter(box, way, e.text);
                EXPECT_EQ(box->text(), way == Way::Typed && e.typed ? *e.typed : e.held) << b.window << ", " << Name(way) << " \"" << e.text.toStdString() << "\"";
            }
}

// The other restricted boxes hold their rule by a validator, which Qt asks about every way but
// code: a paste, a drop and an input method's text it refuses leave them as they were.
TEST_F(EnteringText, BoxesWithTheirOwnValidatorRefuseWhatTheyDoNotTake) {
    struct Window {
        const char* name;
        std::function<std::unique_ptr<QWidget>(core::Program&)> make;
        std::vector<std::pair<const char*, QString>> boxes;  // a box and a text it refuses
    };
    const Window windows[] = {
        {"Quote", [](core::Program& p) { return std::make_unique<ui::Quote>(p); }, {{"Quotes", "x"}}},
        {"Ricerca",
         [](core::Program& p) {
             std::ofstream(p.PathOf("enal/archivio.cna")) << "001 06-01-2008 1111111111111  \r\n";  // without it the window stays closed
             auto w = std::make_unique<ui::Ricerca>(p);
             w->OptEsaminare[2]->click();  // "Selezione dei concorsi": the range boxes take text
             return w;
         },
         {{"TextColUsc_0", "1x"}, {"TextColUsc_1", "-"}}},
        {"ColonneFiltroUguali", [](core::Program& p) { return std::make_unique<ui::ColonneFiltroUguali>(p); },
         {{"TexPicche1", "x"}, {"TexPiccheQua13", "-1"}}},
        {"ConfrontaColonne", [](core::Program& p) { return std::make_unique<ui::ConfrontaColonne>(p); },
         {{"Text2", "../a"}, {"TextColUsc_0", "x"}, {"Tex1_1", "7"}, {"TexPicche_1", "1e3"}, {"TexCons1_1", "z"}}},
        {"Unibet", [](core::Program& p) { return std::make_unique<ui::Unibet>(p); }, {{"Text2", "a/b"}}},
    };
    for (const auto& w : windows) {
        auto window = w.make(program);
        window->show();
        QApplication::processEvents();
        for (const auto& [name, refused] : w.boxes) {
            auto* box = window->findChild<QLineEdit*>(name);
            ASSERT_NE(box, nullptr) << w.name << " " << name;
            for (const Way way : {Way::MenuPaste, Way::Drop, Way::InputMethod}) {
                SCOPED_TRACE(std::string(w.name) + " " + name + ", " + Name(way));
                const QString before = box->text();
                Enter(box, way, refused);
                EXPECT_EQ(box->text(), before) << w.name << " " << name << ", " << Name(way) << " \"" << refused.toStdString() << "\"";
            }
        }
    }
}

// As a user meets it: a refused paste leaves the picks' counts as they were,
// and a refused coverage never turns into 100 at "OK".
TEST_F(EnteringText, ARefusedEntryChangesNothingTheWindowShowsOrApplies) {
    {
        ui::SpemiRiduci w(program);
        w.show();
        const QString counts = w.Labba[0]->text() + "/" + w.Labba[5]->text() + "/" + w.Labba[6]->text();
        Enter(w.TexPicche[1], Way::MenuPaste, "abc");
        Enter(w.TexPicche[2], Way::Drop, "1x1");
        Enter(w.TexPicche[3], Way::InputMethod, "7");
        EXPECT_EQ(w.Labba[0]->text() + "/" + w.Labba[5]->text() + "/" + w.Labba[6]->text(), counts);
    }
    program.system.MatchCount = 14;
    core::CaricaSistema::ResetSystem(program.system);
    ui::Sviluppatore dialog(program);
    dialog.show();
    dialog.Option1[1]->click();
    dialog.Text1->selectAll();
    QTest::keyClicks(dialog.Text1, "95");
    Enter(dialog.Text1, Way::MenuPaste, "-5x");
    EXPECT_EQ(dialog.Text1->text(), "95");
    EXPECT_EQ(dialog.HScroll1->value(), 950) << "the bar follows the box's text";
    dialog.Text1->setText("5x");  // put back to "95" before the box's own handler reads it
    EXPECT_EQ(dialog.Text1->text(), "95");
    EXPECT_EQ(dialog.HScroll1->value(), 950);
}

}  // namespace
