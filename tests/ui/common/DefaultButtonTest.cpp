// Enter on a window's bar, box, list or grid clicks the button the window names its default, and none
// when it names none; a button that holds the focus still takes Enter itself, in every window. The value
// grids take the keys their rules name, by character or by key code; and a list that pops up keeps Tab.
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWindow>

#include "../app/ShellFixture.h"
#include "core/app/PicchettoRanks.h"
#include "core/conditions/ColonneFiltro.h"
#include "core/conditions/GenericEditor.h"
#include "core/system/CaricaSistema.h"
#include "ui/app/GestioneSalva.h"
#include "ui/archive/ColonneUscite.h"
#include "ui/archive/Ricerca.h"
#include "ui/archive/Ricercapersonale.h"
#include "ui/check/Quote.h"
#include "ui/check/Spoglio.h"
#include "ui/columns/ConfrontaColonne.h"
#include "ui/common/Grid.h"
#include "ui/conditions/ColFilPunCol.h"
#include "ui/conditions/ColonneFiltro.h"
#include "ui/conditions/ColonneFiltroUguali.h"
#include "ui/conditions/ColonneOr.h"
#include "ui/conditions/FilterImportDialog.h"
#include "ui/conditions/FilterRangeDialog.h"
#include "ui/conditions/FormuleEscluse.h"
#include "ui/conditions/SignPatternEditor.h"
#include "ui/conditions/Somma91.h"
#include "ui/conditions/FuturoSections.h"
#include "ui/conditions/ConsDifferenziata.h"
#include "ui/conditions/Futuro.h"
#include "ui/conditions/InsCondizione.h"
#include "ui/crossword/Cruciverba.h"
#include "ui/forecast/Pronostico.h"
#include "ui/main/QMRPelvano.h"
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

// A button by its caption, or by its name when it shows a picture only.
QString NameOf(const QPushButton* b) { return b->text().isEmpty() ? b->objectName() : b->text(); }

// Counts the clicks of every push button of `dialog`, which then do nothing else.
QStringList* CountClicks(QWidget& dialog) {
    auto* clicked = new QStringList;
    QObject::connect(&dialog, &QObject::destroyed, [clicked] { delete clicked; });
    for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
        b->disconnect();
        QObject::connect(b, &QPushButton::clicked, [clicked, b] { *clicked << NameOf(b); });
    }
    return clicked;
}

// The controls of `window` that the keyboard reaches, buttons apart.
QList<QWidget*> KeyControls(QWidget& window) {
    QList<QWidget*> controls;
    for (QWidget* w : window.findChildren<QWidget*>())
        if (!qobject_cast<QPushButton*>(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
            !qobject_cast<QAbstractItemView*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
            controls << w;
    return controls;
}

bool Activate(QWidget& w) {
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(w.window());
}

// A table's window shown and active, owned here unless a window of the program holds it, with the
// clicks of its buttons counted (none when it did not become active).
struct CountedShow {
    std::unique_ptr<QWidget> owned;
    QStringList* clicked = nullptr;
};
CountedShow ShowCounting(QWidget* w) {
    CountedShow shown{std::unique_ptr<QWidget>(w->parentWidget() ? nullptr : w)};
    if (Activate(*w)) shown.clicked = CountClicks(*w);
    return shown;
}

TEST_F(DefaultButtons, EnterOffTheButtonsClicksOnlyTheNamedDefault) {
    program.settings.ArchiveName = "archivio";
    std::ofstream(program.ProgramFolder / "enal/archivio.cna", std::ios::binary)
        << "001 06-01-2008 1111111111111  \r\n002 13-01-2008 1111111111111  \r\n";
    core::ColonneFiltro::Session session(program);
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
        // Their rules name no default: Enter on the sign grid, the boxes or the bar neither keeps nor closes.
        {"filter columns", [this] { return std::make_unique<ui::ColonneFiltro>(program); }, {}},
        {"AND/OR boxes", [this] { return std::make_unique<ui::ColonneOr>(program); }, {}},
        {"delete filter columns", [&] { return std::make_unique<ui::FilterRangeDialog>(program, ui::FilterRangeDialog::Kind::Delete, session); }, {}},
        {"change signs", [&] { return std::make_unique<ui::FilterRangeDialog>(program, ui::FilterRangeDialog::Kind::Change, session); }, {}},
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
                if (b->window() == dialog.get() && b->isVisible() && b->isDefault()) {
                    EXPECT_TRUE(d.named.contains(b->text())) << b->text().toStdString() << " marked the default";
                }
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

// Every window that names a default, in the state that names it: Enter on each of its controls clicks
// that default, before the control sees the key, except on the controls whose rules give Enter a
// meaning of their own (the forecast window's sign grid toggles a sign with it, its tune list plays).
TEST_F(DefaultButtons, EnterReachesTheNamedDefaultFromEveryControl) {
    program.system.MatchCount = 13;
    ui::QMRPelvano main(program);
    main.show();
    main.startUp();
    core::ColonneFiltro::Session session(program);
    const struct {
        const char* window;
        std::function<QWidget*()> open;  // the window, in the state that names its default
        QString named;
        QStringList keeping;  // the controls that keep Enter
    } windows[] = {
        {"forecast window after an edit",
         [&]() -> QWidget* {
             ui::Pronostico* w = main.forecastWindow();
             w->MSFlPicchetto->setCurrent(0, 1);
             w->MSFlPicchetto->setFocus();
             QTest::keyClick(w->MSFlPicchetto, Qt::Key_Space);
             return w;
         },
         "Sviluppo",
         {"MSFlPicchetto", "MSFGestioneS"}},
        {"archive editor after a sign",
         [this]() -> QWidget* {
             auto* w = new ui::ColonneUscite(program, [] {});
             w->show();
             w->MSFlPicchetto->setFocus();
             QTest::keyClick(w->MSFlPicchetto, '1');
             return w;
         },
         "Inserisci",
         {}},
        {"archive editor after an insert",
         [this]() -> QWidget* {
             auto* w = new ui::ColonneUscite(program, [] {});
             w->show();
             w->TastiColViveo[3]->click();
             return w;
         },
         "OK",
         {}},
        {"team points", [this]() -> QWidget* { return new ui::ColFilPunCol(program); }, "OK", {}},
        {"random filter columns", [&]() -> QWidget* { return new ui::FilterImportDialog(program, ui::FilterImportDialog::Kind::Random, session); }, "OK", {}},
        {"save as", []() -> QWidget* { return new ui::GestioneSalva("prova"); }, "OK", {}},
    };
    for (const auto& d : windows) {
        SCOPED_TRACE(d.window);
        QWidget* w = d.open();
        const CountedShow shown = ShowCounting(w);
        ASSERT_NE(shown.clicked, nullptr) << "not active";
        QStringList& clicked = *shown.clicked;
        int reached = 0;
        for (QWidget* control : KeyControls(*w)) {
            control->setFocus(Qt::TabFocusReason);
            if (!control->hasFocus()) continue;
            clicked.clear();
            QTest::keyClick(control, Qt::Key_Return);
            const bool keeps = d.keeping.contains(control->objectName());
            EXPECT_EQ(clicked, keeps ? QStringList{} : QStringList{d.named}) << control->metaObject()->className() << " " << control->objectName().toStdString();
            reached += keeps ? 0 : 1;
        }
        EXPECT_GT(reached, 0);
    }
}

// A button tabbed to takes Enter itself in every window: a dialog, the forecast window among the main
// window's children (named default or not), a window of its own.
TEST_F(DefaultButtons, AFocusedButtonTakesEnterInEveryWindow) {
    ui::QMRPelvano main(program);
    main.show();
    main.startUp();
    const struct {
        const char* window;
        std::function<QWidget*()> open;
    } windows[] = {
        {"team points (a dialog)", [this]() -> QWidget* { return new ui::ColFilPunCol(program); }},
        {"forecast window", [&]() -> QWidget* { return main.forecastWindow(); }},
        {"forecast window after an edit",
         [&]() -> QWidget* {
             ui::Pronostico* w = main.forecastWindow();
             w->MSFlPicchetto_Click();
             return w;
         }},
        {"shares", [this]() -> QWidget* { return new ui::Quote(program); }},
    };
    for (const auto& d : windows) {
        SCOPED_TRACE(d.window);
        QWidget* w = d.open();
        const CountedShow shown = ShowCounting(w);
        ASSERT_NE(shown.clicked, nullptr) << "not active";
        QStringList& clicked = *shown.clicked;
        int buttons = 0;
        for (QPushButton* b : w->findChildren<QPushButton*>()) {
            if (!b->isVisible() || !b->isEnabled()) continue;
            b->setFocus(Qt::TabFocusReason);
            if (!b->hasFocus()) continue;
            ++buttons;
            clicked.clear();
            QTest::keyClick(b, Qt::Key_Return);
            EXPECT_EQ(clicked, QStringList{NameOf(b)}) << "Enter on " << NameOf(b).toStdString();
        }
        EXPECT_GT(buttons, 1);
    }
}

// An Enter that closes a window comes up in the window below, where the forecast window's sign grid
// takes a released Enter for a toggle: the release counts only in the window the key went down in.
TEST_F(DefaultButtons, AnEnterThatClosesAWindowTogglesNothingBelow) {
    ui::QMRPelvano main(program);
    main.show();
    main.startUp();
    ui::Pronostico* forecast = main.forecastWindow();
    ui::Grid* signs = forecast->MSFlPicchetto;
    ASSERT_TRUE(Activate(*forecast));
    signs->setCurrent(0, 1);
    signs->setFocus();
    const int before = signs->backColour(0, 1);
    QTest::keyClick(signs, Qt::Key_Return);
    ASSERT_NE(signs->backColour(0, 1), before) << "Enter on the grid toggles the sign";
    const int shown = signs->backColour(0, 1);
    ui::GestioneSalva name("prova");
    ASSERT_TRUE(Activate(name));
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_FALSE(name.isVisible()) << "Enter clicked \"OK\"";
    ASSERT_TRUE(Activate(main));
    ASSERT_EQ(QApplication::focusWidget(), signs);
    QTest::keyRelease(signs, Qt::Key_Return);
    EXPECT_EQ(signs->backColour(0, 1), shown);
}

// Each value grid takes the keys its rule names: the Futuro grid by the codes of the released keys
// (Insert, pad 3, Execute, F4, F3 among them; "-" and "+" are keys of no code there), the others by the
// characters typed (where Insert, F3, F4 and Execute type none). A key of a group gives the cell the
// state the group's first key gives it; a key of no effect leaves every state as it is.
TEST_F(DefaultButtons, EachValueGridTakesTheKeysItsRuleNames) {
    core::CaricaSistema::ResetSystem(program.system);
    program.system.MatchCount = 13;
    std::array<core::MovimDeiForm::MatchPercentages, 14> p{};
    for (auto& m : p) m = {50, 30, 20};
    ASSERT_TRUE(core::MovimDeiForm::BuildPicchettoRankFiles(program.ProgramFolder / core::paths::DataFolderName(13), p, 13));
    core::ColonneFiltro::Session session(program);
    struct Key {
        int key;
        Qt::KeyboardModifiers modifiers = {};
    };
    using Keys = std::vector<Key>;
    using Opened = std::pair<std::unique_ptr<QWidget>, ui::Grid*>;
    const auto of = [](auto window, auto grid) -> std::function<Opened()> {
        return [window, grid] {
            std::unique_ptr<QWidget> w = window();
            ui::Grid* g = grid(*w);
            return Opened{std::move(w), g};
        };
    };
    const Keys typedClear{{Qt::Key_Backspace}, {Qt::Key_Minus}, {Qt::Key_C}}, typedAccept{{Qt::Key_Space}, {Qt::Key_Plus}, {Qt::Key_S}};
    const Keys noCharacter{{Qt::Key_Insert}, {Qt::Key_F4}, {Qt::Key_F3}, {Qt::Key_Execute}};
    Keys noCharacterNorR = noCharacter;
    noCharacterNorR.push_back({Qt::Key_R});
    const struct {
        const char* grid;
        std::function<Opened()> open;
        int row, col;
        Keys clear, accept, recovery, none;
    } grids[] = {
        {"Futuro", of([&] { return std::make_unique<ui::Futuro>(program); }, [](QWidget& w) { return static_cast<ui::Futuro&>(w).grid(); }), 1, 1,
         {{Qt::Key_Backspace}, {Qt::Key_Insert}, {Qt::Key_C}, {Qt::Key_3, Qt::KeypadModifier}},
         {{Qt::Key_Space}, {Qt::Key_Execute}, {Qt::Key_S}, {Qt::Key_F4}},
         {{Qt::Key_R}, {Qt::Key_F3}},
         {{Qt::Key_Minus}, {Qt::Key_Plus}, {Qt::Key_Plus, Qt::KeypadModifier}, {Qt::Key_3}, {Qt::Key_F2}}},
        {"excluded formulas", of([&] { return std::make_unique<ui::FormuleEscluse>(program); }, [](QWidget& w) { return static_cast<ui::FormuleEscluse&>(w).grid(); }),
         1, 1, typedClear, typedAccept, {{Qt::Key_R}}, noCharacter},
        {"differentiated runs", of([&] { return std::make_unique<ui::ConsDifferenziata>(program); }, [](QWidget& w) { return static_cast<ui::ConsDifferenziata&>(w).grid(); }),
         0, 1, typedClear, typedAccept, {{Qt::Key_R}}, noCharacter},
        {"Futuro sections", of([&] { return std::make_unique<ui::FuturoTre2>(program); }, [](QWidget& w) { return static_cast<ui::FuturoTre2&>(w).grid(1); }),
         0, 1, typedClear, typedAccept, {{Qt::Key_R}}, noCharacter},
        {"team points values", of([&] { return std::make_unique<ui::ColFilPunCol>(program); }, [](QWidget& w) { return static_cast<ui::ColFilPunCol&>(w).valueGrid(); }),
         0, 1, typedClear, typedAccept, {{Qt::Key_R}}, noCharacter},
        {"filter columns' values", of([&] { return std::make_unique<ui::ColonneFiltro>(program); }, [](QWidget& w) { return static_cast<ui::ColonneFiltro&>(w).acceptanceGrid(); }),
         0, 1, typedClear, typedAccept, {{Qt::Key_R}}, noCharacter},
        {"random filter columns' values",
         of([&] { return std::make_unique<ui::FilterImportDialog>(program, ui::FilterImportDialog::Kind::Random, session); },
            [](QWidget& w) { return static_cast<ui::FilterImportDialog&>(w).grid(); }),
         0, 1, typedClear, typedAccept, {{Qt::Key_R}}, noCharacter},
        {"AND/OR points", of([&] { return std::make_unique<ui::ColonneOr>(program); }, [](QWidget& w) { return static_cast<ui::ColonneOr&>(w).pointsStrip(); }),
         0, 1, typedClear, typedAccept, {}, noCharacterNorR},
        {"sign sums", of([&] { return std::make_unique<ui::Somma91>(program); }, [](QWidget& w) { return w.findChild<ui::Grid*>("MS911"); }),
         0, 1, typedClear, typedAccept, {}, noCharacterNorR},
        {"matrices' values", of([&] { return std::make_unique<ui::MatriciDue>(program); }, [](QWidget& w) { return static_cast<ui::MatriciDue&>(w).valueGrid(); }),
         0, 1, typedClear, typedAccept, {}, noCharacter},
    };
    for (const auto& g : grids) {
        SCOPED_TRACE(g.grid);
        auto [window, grid] = g.open();
        ASSERT_TRUE(Activate(*window));
        grid->setFocus();
        const auto colourAfter = [&](const Key& k) {
            grid->setCurrent(g.row, g.col);
            // As the desktop sends it: the character a key types, none for Execute or the F keys.
            const int key = k.key;
            const QString text = key == Qt::Key_Backspace ? QString("\b") : key >= 0x20 && key < 0x7f ? QString(QChar(key)).toLower() : QString();
            QKeyEvent down(QEvent::KeyPress, key, k.modifiers, text), up(QEvent::KeyRelease, key, k.modifiers, text);
            QApplication::sendEvent(grid, &down);
            QApplication::sendEvent(grid, &up);
            return grid->backColour(g.row, g.col);
        };
        const auto name = [](const Key& k) { return QKeySequence(k.key | k.modifiers).toString().toStdString(); };
        const int cleared = colourAfter(g.clear[0]), accepted = colourAfter(g.accept[0]);
        ASSERT_NE(cleared, accepted);
        const int recovered = g.recovery.empty() ? accepted : colourAfter(g.recovery[0]);
        if (!g.recovery.empty()) {
            ASSERT_NE(recovered, accepted);
        }
        const struct {
            const Keys& keys;
            const Key& from;  // a key that gives the state the group's keys change
            int colour;
        } groups[] = {{g.clear, g.accept[0], cleared}, {g.accept, g.clear[0], accepted}, {g.recovery, g.accept[0], recovered}};
        for (const auto& group : groups)
            for (const Key& k : group.keys) {
                colourAfter(group.from);
                EXPECT_EQ(colourAfter(k), group.colour) << name(k);
            }
        for (const Key& k : g.none)
            for (const Key* from : {&g.clear[0], &g.accept[0], g.recovery.empty() ? &g.accept[0] : &g.recovery[0]}) {
                const int before = colourAfter(*from);
                EXPECT_EQ(colourAfter(k), before) << name(k) << " after " << name(*from);
            }
    }
}

// Tab in a list that pops up under a name box completes the name and moves on: in the file chooser
// the program shows and in a box of its own with a completion list.
TEST_F(DefaultButtons, TabInACompletionListCompletesTheName) {
    QDir(dir.path()).mkpath("scelta/Immagini");
    QDir(dir.path()).mkpath("scelta/Imposte");
    const struct {
        const char* window;
        std::function<std::pair<std::unique_ptr<QWidget>, QLineEdit*>()> open;
    } boxes[] = {
        {"file chooser",
         [this] {
             auto d = std::make_unique<QFileDialog>(nullptr, "Apri", dir.filePath("scelta"));
             d->setOption(QFileDialog::DontUseNativeDialog);
             QLineEdit* name = d->findChild<QLineEdit*>("fileNameEdit");
             return std::pair<std::unique_ptr<QWidget>, QLineEdit*>{std::move(d), name};
         }},
        {"a box of the program's",
         [] {
             auto d = std::make_unique<QDialog>();
             auto* row = new QHBoxLayout(d.get());
             auto* name = new QLineEdit(d.get());
             name->setCompleter(new QCompleter(QStringList{"Immagini", "Imposte"}, name));
             row->addWidget(name);
             row->addWidget(new QLineEdit(d.get()));
             return std::pair<std::unique_ptr<QWidget>, QLineEdit*>{std::move(d), name};
         }},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.window);
        auto [window, name] = b.open();
        ASSERT_NE(name, nullptr);
        ASSERT_TRUE(Activate(*window));
        name->setFocus();
        QTest::keyClicks(name, "Im");
        QAbstractItemView* list = name->completer()->popup();
        QTRY_VERIFY(list->isVisible());
        // The keys go where the desktop sends them while the list is up: to the window it pops up in.
        QWindow* popup = list->window()->windowHandle();
        QTest::keyClick(popup, Qt::Key_Down);
        EXPECT_EQ(name->text(), "Immagini");
        QTest::keyClick(popup, Qt::Key_Tab);
        EXPECT_FALSE(list->isVisible());
        EXPECT_TRUE(name->text().startsWith("Immagini")) << name->text().toStdString();
    }
}

}  // namespace
