// The main window driven on the offscreen platform: its command surface, the start-up caption and
// the exit sequence with the save question answered by the test.
#include <QAction>
#include <functional>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>

#include "../app/ShellFixture.h"
#include "core/app/Files.h"
#include "platform/UserSettings.h"
#include "ui/app/HelpKey.h"
#include "ui/main/APartenza.h"
#include "ui/main/Forum.h"
#include "ui/main/QMRPelvano.h"

using Menu = ui::QMRPelvano::Menu;

namespace {
class MainWindow : public test::ShellFixture {
protected:
    void Start() {
        window = std::make_unique<ui::QMRPelvano>(program);
        window->show();
        window->startUp();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    std::unique_ptr<ui::QMRPelvano> window;
};
}  // namespace

TEST_F(MainWindow, MenusCarryTheirCaptionsKeysAndOnlyWiredItemsWork) {
    Start();
    struct Case { Menu menu; int index; const char* caption; const char* key; bool enabled; };
    const Case cases[] = {
        {Menu::MenuFile, 1, "Nuovo", "", true},
        {Menu::MenuFile, 2, "Apri", "F3", true},
        {Menu::MenuFile, 5, "Import\\Export", "", true},
        {Menu::MenuFile, 11, "Esci", "F2", true},
        {Menu::Condizioni, 1, "Imposta sistema", "F11", true},
        {Menu::Condizioni, 3, "Sviluppo", "F5", true},
        {Menu::Condizioni, 4, "Picchetto sul sistema", "", false},
        {Menu::Condizioni, 5, "Cruciverba", "F12", false},
        {Menu::Condizioni, 9, "Inserimento squadre picchetto", "", true},
        {Menu::ColonneSistema, 1, "Colonne sul video", "F6", false},
        {Menu::ColonneSistema, 2, "Spoglio", "F7", false},
        {Menu::ColonneSistema, 4, "Distribuzione vincite", "F4", false},
        {Menu::MenuColVincenti, 2, "Inserisci sfondo", "", true},
        {Menu::MenuColVincenti, 4, "Musica midi", "", true},
        {Menu::MenuColVincenti, 7, "Confronta Colonne", "", true},
        {Menu::MenuFile, 8, "Importa colonne formato TXT,ASC,NTP", "", true},
        {Menu::ElabCondiz, 5, "Elabora Top Picchetti", "", true},  // the Top Picchetti selection
        {Menu::MenuArchivio, 1, "Aggiornamento archivio", "F9", true},
        {Menu::MenuArchivio, 4, "Bakup Archivio", "", true},
        {Menu::MenuStampa, 2, "Stampa schedine", "F8", false},
        {Menu::Ricevitoria, 1, "Ridotti immediati", "Ctrl+A", false},
        {Menu::Ricevitoria, 2, "Schedine da banco", "Ctrl+B", false},
        {Menu::Ricevitoria, 4, "Scomponi Sistema  ", "", false},
        {Menu::MenHelp, 1, "Help", "", true},
        {Menu::MenHelp, 2, "Controlla aggiornamento Programma", "", true},
        {Menu::MenHelp, 6, "Informazioni su: QMR-Morvellina", "", true},
    };
    for (const auto& c : cases) {
        QAction* a = window->menuItem(c.menu, c.index);
        ASSERT_NE(a, nullptr) << c.caption;
        EXPECT_EQ(a->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(c.key))) << c.caption;
        EXPECT_EQ(a->isEnabled(), c.enabled) << c.caption;
    }
    const char* tops[] = {"&File", "&Impostazione generale", "A&nalizza sistema", "&Utilità", "Elabora Condi&zioni",
                          "&Archivio", "&Stampa", "&Ricevitoria", "&Help"};
    for (int m = 0; m < 9; ++m) EXPECT_EQ(window->topMenu(static_cast<Menu>(m))->title(), QString::fromUtf8(tops[m]));
    EXPECT_EQ(window->topMenu(Menu::MenuFile)->actions().size(), 11);  // separators included

    // Wiring a handler is what enables an item and the buttons that repeat it.
    EXPECT_FALSE(window->toolButton("Spoglio")->isEnabled());
    int runs = 0;
    window->setMenuHandler(Menu::ColonneSistema, 2, [&] { ++runs; });
    EXPECT_TRUE(window->menuItem(Menu::ColonneSistema, 2)->isEnabled());
    window->toolButton("Spoglio")->trigger();
    QTest::keyClick(window.get(), Qt::Key_F7);
    EXPECT_EQ(runs, 2);
}

TEST_F(MainWindow, ToolbarAndStatusBar) {
    Start();
    const char* keys[] = {"Nuovo", "Apri", "Salva", nullptr, "ColonneVideo", "SistemiPicchetto", "Probabilita", "DistVincite",
                          "Spoglio", nullptr, "InserisciSqu", "Sviluppo", "Videos", "Cruciverba", "ScheDaBanco", "Ridotti",
                          "StampaSchedine", "StampaTabulato", "Archivio", "CruciverbaS", nullptr, "EMAIL", "Quote", "Collegamen", "Chiudi"};
    for (int n = 1; n <= 25; ++n) {
        QAction* b = window->toolButton(n);
        ASSERT_NE(b, nullptr) << n;
        if (!keys[n - 1]) {
            EXPECT_TRUE(b->isSeparator()) << n;
        } else {
            EXPECT_EQ(b->objectName(), keys[n - 1]) << n;
        }
    }
    EXPECT_EQ(window->toolButton("Sviluppo")->toolTip(), "  Avvio Sviluppo  ");
    EXPECT_FALSE(window->toolButton("Videos")->isEnabled());
    EXPECT_FALSE(window->toolButton("Cruciverba")->isVisible());
    EXPECT_TRUE(window->toolButton("Chiudi")->isEnabled());
    EXPECT_TRUE(window->toolButton("EMAIL")->isEnabled());
    EXPECT_EQ(window->statusPanel(1)->text(), "Previsione Colonne =");
    EXPECT_EQ(window->statusPanel(1)->toolTip(), "Previsine Colonne Stimate");
    EXPECT_EQ(window->statusPanel(2)->objectName(), "InsColonne");

    // Below 13 matches the crossword item and its button go together.
    EXPECT_TRUE(window->toolButton("CruciverbaS")->isVisible());
    window->setCrosswordVisible(false);
    EXPECT_FALSE(window->menuItem(Menu::Condizioni, 5)->isVisible());
    EXPECT_FALSE(window->toolButton("CruciverbaS")->isVisible());
    // "Picchetto sul sistema" and "Videos" follow one rule on top of their handler.
    window->setMenuHandler(Menu::Condizioni, 4, [] {});
    EXPECT_FALSE(window->toolButton("Videos")->isEnabled());  // ShowPicchettoMode 0 at start-up
    window->setMenuAllowed(Menu::Condizioni, 4, true);
    EXPECT_TRUE(window->menuItem(Menu::Condizioni, 4)->isEnabled());
    EXPECT_TRUE(window->toolButton("Videos")->isEnabled());
}

TEST_F(MainWindow, CaptionShowsTheFirstFreeDefaultNameAndLeftOverPagesGo) {
    Touch("qmr/qmr0.sse");
    Touch("qmr/qmr1.sse");
    Touch("~EMF1.emf");
    Touch("notes.txt");
    Start();
    EXPECT_EQ(window->windowTitle(), "Programma del Morvellina   ...Nome sistema = qmr2.cna");
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(Exists("~EMF1.emf"));
    EXPECT_TRUE(Exists("notes.txt"));
    EXPECT_TRUE(boxes.empty());  // the start-up reports nothing
}

TEST_F(MainWindow, F2ExitsThroughTheSaveQuestion) {
    Start();
    QSignalSpy ended(window.get(), &ui::QMRPelvano::exitFinished);
    program.system.SystemModified = true;
    Touch("qmr/qmr.qmr");

    answers = {3};  // "Annulla": the program goes on, the system stays modified
    QTest::keyClick(window.get(), Qt::Key_F2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style, 100);
    EXPECT_EQ(boxes[0].title, "Nome sistema = qmr0.cna");
    EXPECT_EQ(boxes[0].lines[2], "Salvare il sistema?  qmr0.cna");
    EXPECT_EQ(ended.count(), 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(program.system.SystemModified);

    program.flags.ExpansionRunning = 1;  // closing while an expansion runs does nothing at all
    QTest::keyClick(window.get(), Qt::Key_F2);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(ended.count(), 0);
    program.flags.ExpansionRunning = 0;

    answers = {2};  // "No": the program ends without saving and the temporary column file goes
    QTest::keyClick(window.get(), Qt::Key_F2);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(program.flags.AbortRequest, 100);
    EXPECT_FALSE(Exists("qmr/qmr.qmr"));
}

TEST_F(MainWindow, UnmodifiedSystemExitsWithoutAQuestion) {
    Start();
    QSignalSpy ended(window.get(), &ui::QMRPelvano::exitFinished);
    window->toolButton("Chiudi")->trigger();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(MainWindow, SaveQuestionOfNewSystem) {
    Start();
    program.system.SystemModified = true;
    Touch("qmr/qmr.qmr");
    answers = {3};  // cancelled: nothing happens
    EXPECT_EQ(window->SalvareIlFile(), 1);
    EXPECT_TRUE(program.system.SystemModified);
    answers = {};  // dismissed without a button: the mark is cleared, the temporary file stays
    EXPECT_EQ(window->SalvareIlFile(), 0);
    EXPECT_FALSE(program.system.SystemModified);
    EXPECT_TRUE(Exists("qmr/qmr.qmr"));
    program.system.SystemModified = true;
    answers = {2};  // "No": the temporary file goes
    EXPECT_EQ(window->SalvareIlFile(), 0);
    EXPECT_FALSE(Exists("qmr/qmr.qmr"));
    boxes.clear();
    EXPECT_EQ(window->SalvareIlFile(), 0);  // not modified: no box
    EXPECT_TRUE(boxes.empty());

    // "Nuovo" takes the next free name once the old one exists.
    Touch("qmr/qmr0.sse");
    window->menuItem(Menu::MenuFile, 1)->trigger();
    EXPECT_EQ(program.system.SystemName, "qmr1");
    EXPECT_EQ(window->windowTitle(), "Programma del Morvellina   ...Nome sistema = qmr1.cna");
}

TEST_F(MainWindow, SaveUnderAnotherNameRefusesArchivioAndKeepsTheOldNameOnNo) {
    Start();
    window->saveUnderAnotherName("archivio");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style, 113);
    EXPECT_EQ(boxes[0].title, "Avviso:");
    EXPECT_EQ(boxes[0].lines[1], "Non e possibile salvare un sistema col nome ''archivio''");
    EXPECT_EQ(program.system.SystemName, "qmr0");

    Touch("qmr/altro.sse");
    QString asked;
    test::AnswerStandardBoxes([&](const QString& title, const QString& text) {
        asked = title + "|" + text;
        return 7;  // No
    });
    window->saveUnderAnotherName("altro");
    test::AnswerStandardBoxes({});
    EXPECT_EQ(asked, "Nome sistema = altro.cna|File gia esistente  = altro.cna\nSostituire il file?");
    EXPECT_EQ(program.system.SystemName, "qmr0");
    EXPECT_EQ(window->windowTitle(), "Programma del Morvellina   ...Nome sistema = qmr0.cna");

    // A name that would leave the qmr folder is refused before anything is asked.
    asked.clear();
    window->saveUnderAnotherName("../fuori");
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(program.system.SystemName, "qmr0");
}

TEST_F(MainWindow, AFailingHandlerShowsTheErrorBoxAndTheWindowGoesOn) {
    Start();
    window->setMenuHandler(Menu::ElabCondiz, 1, [] { throw std::runtime_error("guasto"); });
    answers = {2};
    window->menuItem(Menu::ElabCondiz, 1)->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Errore Imprevisto:");
    EXPECT_TRUE(boxes[0].lines[0].startsWith("Errore  imprevisto  N° = "));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->menuItem(Menu::MenuFile, 11)->isEnabled());
}

TEST_F(MainWindow, MailKeyOffersTheSaveThenOpensTheMailClient) {
    Start();
    platform::UserSettings::SetMailAddress("amico@example.org");
    // A system never saved has no file to send: the save is offered first, and "No" sends nothing.
    answers = {2};
    window->toolButton("EMAIL")->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style, 101);
    EXPECT_EQ(boxes[0].lines[2], "Salvare prima il Sistema  = qmr0");
    EXPECT_TRUE(opened.empty());
    answers = {1};
    window->toolButton("EMAIL")->trigger();
    EXPECT_TRUE(Exists("qmr/qmr0.sse"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].scheme(), "mailto");
    EXPECT_EQ(opened[0].path(), "amico@example.org");
    EXPECT_TRUE(opened[0].toString(QUrl::FullyDecoded).contains("qmr0.cna"));
    EXPECT_EQ(platform::UserSettings::HandedOverSystemName(), "qmr0");

    // Saved and unchanged: sent at once.
    boxes.clear();
    window->toolButton("EMAIL")->trigger();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(opened.size(), 2u);

    program.system.SystemModified = true;
    answers = {2};  // not saved: nothing is sent
    window->toolButton("EMAIL")->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style, 101);
    EXPECT_EQ(opened.size(), 2u);

    program.system.SystemModified = false;
    desktopAnswers = false;  // no mail client: the user is told so
    answers = {2};
    window->toolButton("EMAIL")->trigger();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].lines[1], "Nessun programma di posta elettronica disponibile.");
}

TEST_F(MainWindow, HelpOpensThePageOfTheActiveWindow) {
    Start();
    window->menuItem(Menu::MenHelp, 1)->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].isLocalFile());
    // The forecast window, open from the start, is the active window.
    EXPECT_TRUE(opened[0].toLocalFile().endsWith("help/2479.html"));
    QTest::keyClick(window.get(), Qt::Key_F1);
    EXPECT_EQ(opened.size(), 2u);
}

// A machine with no browser and no mail client: every help page, web page and mail link says so
// over the window that asked, instead of doing nothing.
TEST_F(MainWindow, WithoutBrowserOrMailClientEveryLinkSaysSo) {
    Start();
    desktopAnswers = false;
    ui::Forum about(window.get());
    struct Case {
        const char* name;
        std::function<void()> click;
        const char* line2;
        const char* line3;
    };
    // The help pages are the program's own: without a browser they read in its own help window.
    const std::pair<const char*, std::function<void()>> helpCases[] = {
        {"F1", [&] { QTest::keyClick(window.get(), Qt::Key_F1); }},
        {"Help menu", [&] { window->menuItem(Menu::MenHelp, 1)->trigger(); }},
    };
    for (const auto& [name, click] : helpCases) {
        boxes.clear();
        opened.clear();
        click();
        EXPECT_EQ(opened.size(), 1u) << name;
        EXPECT_TRUE(boxes.empty()) << name;
        QWidget* viewer = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "HelpViewer" && w->isVisible()) viewer = w;
        ASSERT_NE(viewer, nullptr) << name;
        auto* browser = viewer->findChild<QTextBrowser*>("HelpBrowser");
        ASSERT_NE(browser, nullptr);
        EXPECT_TRUE(browser->source().toLocalFile().endsWith("help/2479.html")) << name << ": " << browser->source().toString().toStdString();
        EXPECT_FALSE(browser->toPlainText().trimmed().isEmpty()) << name;
        viewer->close();
        // The user is back in the main window, as the desktop gives it back after the help.
        window->activateWindow();
        QApplication::processEvents();
    }
    const Case cases[] = {
        {"home page item", [&] { window->menuItem(Menu::MenHelp, 3)->trigger(); },
         "Nessun programma disponibile per aprire la pagina:", "https://vrel.example.org/"},
        {"About box home page", [&] { QTest::mouseClick(about.lblDescription, Qt::LeftButton); },
         "Nessun programma disponibile per aprire la pagina:", "https://vrel.example.org/"},
        {"About box mail", [&] { QTest::mouseClick(about.lblDisclaimer, Qt::LeftButton); },
         "Nessun programma di posta elettronica disponibile.", "Scrivere a: info@vrel.example.org"},
    };
    for (const auto& c : cases) {
        boxes.clear();
        opened.clear();
        answers = {2};
        c.click();
        EXPECT_EQ(opened.size(), 1u) << c.name;
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].style, 113) << c.name;
        EXPECT_EQ(boxes[0].lines[1], c.line2) << c.name;
        EXPECT_TRUE(boxes[0].lines[2].endsWith(c.line3)) << c.name << ": " << boxes[0].lines[2].toStdString();
    }
    // A folder without the help pages says where the help should be, and asks nothing of the desktop.
    std::filesystem::remove_all(program.ProgramFolder / "help");
    program.ShippedDataFolder = program.ProgramFolder / "nothing-shipped";
    boxes.clear();
    opened.clear();
    answers = {2};
    window->menuItem(Menu::MenHelp, 1)->trigger();
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].lines[1], "La guida non si trova nella cartella del programma.");
}

// A child window stored at a place inside the screen but beyond the main window's inner area can
// still be reached: the area scrolls to it.
TEST_F(MainWindow, ChildWindowPlacedBeyondTheAreaCanBeScrolledTo) {
    window = std::make_unique<ui::QMRPelvano>(program);
    window->resize(500, 300);
    window->show();
    window->startUp();
    QMdiSubWindow* list = window->mdiArea()->subWindowList().value(0);
    ASSERT_NE(list, nullptr);
    list->move(0, window->mdiArea()->viewport()->height() + 50);
    QApplication::processEvents();
    QScrollBar* bar = window->mdiArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    EXPECT_TRUE(window->mdiArea()->viewport()->rect().intersects(list->geometry()));
}

// F1 in a modal dialog: one with its own key opens its topic once; one without opens the help of
// the window chain it belongs to instead of doing nothing.
TEST_F(MainWindow, F1InAModalDialogOpensItsHelpOnce) {
    Start();
    QDialog withKey(window.get());
    ui::SetHelpTopic(&withKey, 2309, &program);
    ui::Forum withoutKey(window.get());
    struct Case {
        const char* name;
        QDialog* dialog;
        const char* page;
    };
    const Case cases[] = {{"own key", &withKey, "help/2309.html"}, {"no key of its own", &withoutKey, "help/index.html"}};
    for (const auto& c : cases) {
        opened.clear();
        c.dialog->setWindowModality(Qt::ApplicationModal);
        c.dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.dialog));
        c.dialog->activateWindow();
        QTest::keyClick(c.dialog, Qt::Key_F1);
        ASSERT_EQ(opened.size(), 1u) << c.name;
        EXPECT_TRUE(opened[0].toLocalFile().endsWith(c.page)) << c.name << ": " << opened[0].toString().toStdString();
        c.dialog->hide();
    }
}

// The conditions list opens at its stored place; minimised when the program ends, it keeps that
// place instead of storing where its icon lay.
TEST_F(MainWindow, MinimisedConditionsListKeepsItsPlaceAtExit) {
    std::string quadri;
    for (int i = 1; i <= 150; ++i) quadri += i == 41 ? " 300 \r\n" : i == 42 ? " 450 \r\n" : " 0 \r\n";
    std::ofstream(program.ProgramFolder / "enal/quadri.csv") << quadri;
    Start();
    QMdiSubWindow* list = window->mdiArea()->subWindowList().value(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->pos(), QPoint(20, 30));
    list->showMinimized();
    QApplication::processEvents();
    ASSERT_TRUE(window->close());
    EXPECT_EQ(program.positions.FormPositions[41], 300);
    EXPECT_EQ(program.positions.FormPositions[42], 450);
}

TEST_F(MainWindow, BackgroundPictureIsTiledAndRemoved) {
    Start();
    const QString picture = dir.filePath("tile.png");
    QImage tile(10, 10, QImage::Format_RGB32);
    tile.fill(Qt::red);
    ASSERT_TRUE(tile.save(picture));
    window->chooseBackgroundFile = [&] { return picture; };
    window->menuItem(Menu::MenuColVincenti, 2)->trigger();
    EXPECT_TRUE(window->hasBackground());
    EXPECT_EQ(ui::APartenza::ReadPicturePath(program.ProgramFolder), picture);
    EXPECT_FALSE(ui::Forum::WaitDisplay());

    window->menuItem(Menu::MenuColVincenti, 3)->trigger();
    EXPECT_FALSE(window->hasBackground());
    EXPECT_EQ(ui::APartenza::ReadPicturePath(program.ProgramFolder), "");
    // Cancelling the open dialog afterwards draws nothing and leaves the file empty.
    window->chooseBackgroundFile = [] { return QString(); };
    window->menuItem(Menu::MenuColVincenti, 2)->trigger();
    EXPECT_FALSE(window->hasBackground());
    EXPECT_EQ(*core::files::ReadText(program.ProgramFolder / "enal/foto.txt", core::files::ReadBounds::PlayedRegister), "\r\n");

    // A folder where the choice cannot be written still shows the chosen picture.
    std::filesystem::remove(program.ProgramFolder / "enal/foto.txt");
    std::filesystem::create_directories(program.ProgramFolder / "enal/foto.txt");
    window->chooseBackgroundFile = [&] { return picture; };
    window->menuItem(Menu::MenuColVincenti, 2)->trigger();
    EXPECT_TRUE(window->hasBackground());
}

TEST(APartenza, TilesCoverTheCanvasColumnsFirst) {
    const auto origins = ui::APartenza::TileOrigins({1024, 768}, {100, 100});
    EXPECT_EQ(origins.size(), 11 * 8);
    EXPECT_EQ(origins[1], QPoint(0, 100));  // rows run inside columns
    EXPECT_EQ(ui::APartenza::TileOrigins({1024, 768}, {2000, 2000}).size(), 1);
    const QPixmap plain = ui::APartenza::Tile("/no/such/picture.png", {50, 40});
    EXPECT_EQ(plain.size(), QSize(50, 40));
}

TEST(Forum, RefusesToCloseWhileItIsTheWaitDisplay) {
    ui::Forum box;
    box.showAsWaitDisplay();
    EXPECT_TRUE(box.cmdOK->isHidden());
    EXPECT_FALSE(box.close());
    EXPECT_TRUE(box.isVisible());
    ui::Forum::SetWaitDisplay(false);
    EXPECT_TRUE(box.close());
    ui::Forum about;
    EXPECT_EQ(about.windowTitle(), "Informazioni su  QMR-Morvellina");
    EXPECT_TRUE(about.lblVersion->text().startsWith("Versione "));
}
