// "Cruciverba:" and "Apri Schema Cruciverba:" on the offscreen platform: a crossword filled by hand
// and from the picchetto, developed, saved and reopened, the save question on closing, damaged
// scheme files, the hand-over to the result check in 13-match mode, the browser and F12.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QToolBar>
#include <QTest>
#include <fstream>

#include "../app/ShellFixture.h"
#include "../common/RunWatch.h"
#include "core/app/Files.h"
#include "core/app/Text.h"
#include "platform/Cursor.h"
#include "ui/common/Grid.h"
#include "ui/check/Quote.h"
#include "ui/crossword/Cruciverba.h"
#include "ui/crossword/CruciverbaApri.h"
#include "ui/main/QMRPelvano.h"

namespace {
namespace C = core::Cruciverba;

class CrosswordWindow : public test::ShellFixture {
protected:
    // The small runs show every step, and a timer stops them at their first.
    test::EveryReportYields everyReportYields_;
    void SetUp() override {
        ShellFixture::SetUp();
        std::filesystem::create_directories(program.ProgramFolder / "andor");
        std::filesystem::create_directory_symlink(std::filesystem::path(VREL_DATA) / "Ridotti", program.ProgramFolder / "Ridotti");
        program.system.SystemName = "mio";
        program.system.SystemDescription = "Il mio sistema";
        program.system.GuaranteePoints = 14;
        program.system.Il9Participation = 1;
        program.system.Forecast.fill(core::ForecastCode::One);
    }
    void WritePicchetto() {
        core::text::FileWriter f;
        for (int m = 0; m < 13; ++m) f.Line(core::text::LineWriter().Num(45).Num(30).Num(25));
        std::filesystem::create_directories(program.ProgramFolder / "Picchetto13");
        ASSERT_TRUE(core::files::WriteAtomic(program.ProgramFolder / "Picchetto13" / "picchetto.qmg", f.Bytes()));
    }
    // Every cell "1" through the sign button, then "1x2" on the top-left cell.
    static void FillByHand(ui::Cruciverba& w) {
        w.MsCruciv->setCurrent(0, 0);
        for (int i = 0; i < 169; ++i) QTest::mouseClick(w.ComSegniScedina[0], Qt::LeftButton);
        EXPECT_EQ(w.MsCruciv->row(), 0);
        EXPECT_EQ(w.MsCruciv->col(), 0);
        QTest::mouseClick(w.ComSegniScedina[6], Qt::LeftButton);
    }
    static QAction* Key(ui::Cruciverba& w, const char* key) { return w.Toolbar2->findChild<QAction*>(key); }
    std::string Read(const std::string& rel) const {
        return core::files::ReadBytes(program.ProgramFolder / rel, core::files::ReadBounds::PlayedRegister).value_or("<missing>");
    }
};

TEST_F(CrosswordWindow, FilledByHandDevelopedSavedAndReopened) {
    {
        ui::Cruciverba w(program);
        w.show();
        EXPECT_EQ(w.windowTitle(), "Nome Sistema   = qmr0.sck");
        EXPECT_EQ(Key(w, "Apri")->text(), "  Apri Crucivrba  ");
        EXPECT_FALSE(Key(w, "Salva")->isEnabled());
        EXPECT_EQ(program.system.SystemName, "qmr0");
        FillByHand(w);
        EXPECT_TRUE(Key(w, "SviluppaCruciverba")->isEnabled());
        EXPECT_EQ(w.MsCruciv->text(0, 0), "1x2");
        // Three lines cross the top-left cell: 25 lines of one column and 3 of three.
        Key(w, "SviluppaCruciverba")->trigger();
        EXPECT_EQ(w.LabNumCol->text(), "34");
        EXPECT_EQ(w.LabPrezzo->text(), "17,00");
        EXPECT_EQ(program.system.MergedRowCount, 28);
        EXPECT_EQ(program.system.SystemColumnCount, 34);
        EXPECT_EQ(core::text::CountLines(Read("qmr/qmr0.ss2")), 28u);
        // Shares: 17,00 in 4 is 4,25.
        w.VScQuote->setValue(4);
        EXPECT_EQ(w.LabCosto->text(), " 4,25");
        Key(w, "Salva")->trigger();
        EXPECT_EQ(w.SchemeState, 0);
        w.close();
    }
    // Closing gave the system everything back.
    EXPECT_EQ(program.system.SystemName, "mio");
    EXPECT_EQ(program.system.SystemDescription, "Il mio sistema");
    EXPECT_EQ(program.system.GuaranteePoints, 14);
    EXPECT_EQ(program.system.Forecast[0], core::ForecastCode::One);
    EXPECT_EQ(program.system.SystemColumnCount, 0) << "the development discarded the system's columns";
    // The next opening resumes the scheme.
    ui::Cruciverba again(program);
    EXPECT_EQ(again.windowTitle(), "Nome Sistema   = qmr0.sck");
    EXPECT_EQ(again.MsCruciv->text(0, 0), "1x2");
    EXPECT_EQ(again.MsCruciv->text(12, 12), "1");
    EXPECT_EQ(again.LabQuota2->text(), "4");
    EXPECT_TRUE(Key(again, "Salva")->isEnabled());
}

// The run's bar and column count, as each change of the bar finds them.
struct RunTrace {
    std::vector<int> values, maxima;
    std::vector<QString> shown;
    void Watch(ui::Cruciverba& w) {
        QObject::connect(w.ProgrBar, &QProgressBar::valueChanged, w.ProgrBar, [this, &w](int v) {
            values.push_back(v);
            maxima.push_back(w.ProgrBar->maximum());
            shown.push_back(w.LabNumCol->text());
        });
    }
};

TEST_F(CrosswordWindow, RunShowsItsProgressLineByLine) {
    {
        // Without "il 9": one step of a 1..30 bar per line, the columns counted as each line ends.
        ui::Cruciverba w(program);
        FillByHand(w);
        RunTrace trace;
        trace.Watch(w);
        Key(w, "SviluppaCruciverba")->trigger();
        ASSERT_EQ(trace.values.size(), 28u);
        for (std::size_t i = 0; i < trace.values.size(); ++i) {
            EXPECT_EQ(trace.values[i], static_cast<int>(i) + 1);
            EXPECT_EQ(trace.maxima[i], 30);
        }
        EXPECT_EQ(trace.shown.front(), "0");
        EXPECT_EQ(trace.shown[1], "3") << "the first vertical holds the 1x2: three columns";
        EXPECT_EQ(trace.shown[2], "4");
        EXPECT_EQ(w.LabNumCol->text(), "34");
    }
    {
        // "il 9" once per equal columns: each coupling shows its rows + 2, and the count grows as
        // each line's columns are marked.
        program.tables.TransferFileName.clear();
        program.system.Il9Participation = 2;
        program.system.Il9OncePerEqualColumns = 2;
        ui::Cruciverba w(program);
        FillByHand(w);
        RunTrace trace;
        trace.Watch(w);
        Key(w, "SviluppaCruciverba")->trigger();
        ASSERT_FALSE(trace.values.empty());
        EXPECT_NE(std::find(trace.maxima.begin(), trace.maxima.end(), 5), trace.maxima.end()) << "three columns: 1..5";
        EXPECT_NE(std::find(trace.maxima.begin(), trace.maxima.end(), 3), trace.maxima.end()) << "one column: 1..3";
        EXPECT_NE(std::find(trace.shown.begin(), trace.shown.end(), "6"), trace.shown.end()) << "3 columns, all 3 marked";
        EXPECT_EQ(w.LabNumCol->text(), "68");
    }
}

// The centre of a vertical bar's upper or lower arrow where the style in use draws it (a style may
// put both arrows at the foot).
QPoint ArrowCentre(const QScrollBar& bar, bool upper) {
    QStyleOptionSlider opt;
    opt.initFrom(&bar);
    opt.orientation = bar.orientation();
    opt.minimum = bar.minimum();
    opt.maximum = bar.maximum();
    opt.sliderPosition = bar.sliderPosition();
    opt.sliderValue = bar.value();
    opt.singleStep = bar.singleStep();
    opt.pageStep = bar.pageStep();
    opt.upsideDown = bar.invertedAppearance();
    const QRect sub = bar.style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSubLine, &bar);
    const QRect add = bar.style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarAddLine, &bar);
    return ((sub.top() < add.top()) == upper ? sub : add).center();
}

TEST_F(CrosswordWindow, ShareBarRisesWithItsUpArrowAndReservedLineIsKept) {
    C::Scheme scheme;
    for (auto& row : scheme.Cells) row.fill(1);
    scheme.SchemeReservedValue = 7;
    ASSERT_TRUE(C::SaveScheme(program.ProgramFolder, "riserva", scheme));
    program.tables.TransferFileName = "riserva";
    ui::Cruciverba w(program);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.VScQuote->setValue(500);
    QTest::mouseClick(w.VScQuote, Qt::LeftButton, {}, ArrowCentre(*w.VScQuote, true));
    EXPECT_EQ(w.VScQuote->value(), 501);
    EXPECT_EQ(w.LabQuota2->text(), "501");
    QTest::keyClick(w.VScQuote, Qt::Key_Up);
    EXPECT_EQ(w.VScQuote->value(), 502) << "the Up key as the upper arrow";
    QTest::keyClick(w.VScQuote, Qt::Key_Down);
    EXPECT_EQ(w.VScQuote->value(), 501);
    QTest::mouseClick(w.VScQuote, Qt::LeftButton, {}, ArrowCentre(*w.VScQuote, false));
    QTest::mouseClick(w.VScQuote, Qt::LeftButton, {}, ArrowCentre(*w.VScQuote, false));
    EXPECT_EQ(w.LabQuota2->text(), "499");
    // Saved again, line 184 keeps what the file held.
    Key(w, "Salva")->trigger();
    const auto lines = core::text::SplitLines(Read("andor/riserva.sck"));
    ASSERT_GE(lines.size(), 185u);
    EXPECT_EQ(lines[183], " 7 ");
    EXPECT_EQ(lines[184], " 499 ");
    // A new scheme is made in the window: 0.
    Key(w, "Nuovo")->trigger();
    for (int r = 0; r < 13; ++r)
        for (int c = 0; c < 13; ++c) w.MsCruciv->setCurrent(r, c), QTest::mouseClick(w.ComSegniScedina[0], Qt::LeftButton);
    Key(w, "Salva")->trigger();
    EXPECT_EQ(core::text::SplitLines(Read("andor/qmr0.sck")).at(183), " 0 ");
}

TEST_F(CrosswordWindow, InsertionFromThePicchettoRepeatsAtEveryOpening) {
    WritePicchetto();
    std::array<std::array<QString, 13>, 13> first;
    for (int opening = 0; opening < 2; ++opening) {
        program.tables.TransferFileName.clear();
        ui::Cruciverba w(program);
        w.MSFlPicchetto->setText(0, 0, "1");
        QTest::mouseClick(w.Com1[2], Qt::LeftButton);  // row 0, "x": "1x"
        EXPECT_EQ(w.ForecastText(0), "1x");
        QTest::mouseClick(w.CommInserisci, Qt::LeftButton);
        EXPECT_EQ(w.GridComplete, 1);
        for (int c = 0; c < 13; ++c) {
            int doubles = 0;
            for (int r = 0; r < 13; ++r) {
                const QString t = w.MsCruciv->text(r, c);
                doubles += t.size() == 2;
                if (opening == 0) first[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = t;
                else EXPECT_EQ(t, first[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
            }
            EXPECT_EQ(doubles, 5) << "vertical " << c;
        }
        EXPECT_EQ(w.SchemeState, 1);
        answers = {2};  // "No" to the save question
        w.close();
    }
    // Without the picchetto the message names the file where it stands on this machine.
    std::filesystem::remove(program.ProgramFolder / "Picchetto13" / "picchetto.qmg");
    ui::Cruciverba w(program);
    boxes.clear();
    QTest::mouseClick(w.CommInserisci, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].lines[2].toStdString(), (program.ProgramFolder / "Picchetto13" / "picchetto.qmg").string());
    // A picchetto that is there but too large to read is reported as refused, with the reason.
    {
        const auto big = program.ProgramFolder / "Picchetto13" / "picchetto.qmg";
        std::ofstream(big) << "1";
        std::filesystem::resize_file(big, std::uintmax_t{1} << 30);
    }
    boxes.clear();
    QTest::mouseClick(w.CommInserisci, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].lines[1], "Il file non e stato letto:");
    EXPECT_NE(boxes[0].lines[2].indexOf("troppo grande"), -1) << boxes[0].lines[2].toStdString();
    std::filesystem::remove(program.ProgramFolder / "Picchetto13" / "picchetto.qmg");
    // The lock switch disables the insertion and a second press gives it back.
    QTest::mouseClick(w.ComRossoNero, Qt::LeftButton);
    EXPECT_FALSE(w.CommInserisci->isEnabled());
    QTest::mouseClick(w.ComRossoNero, Qt::LeftButton);
    EXPECT_TRUE(w.CommInserisci->isEnabled());
}

TEST_F(CrosswordWindow, ClosingAsksAndAnnullaKeepsTheWindow) {
    ui::Cruciverba w(program);
    w.show();
    FillByHand(w);
    answers = {3};
    w.close();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.SchemeState, 1);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().title, "Nome sistema = qmr0");
    EXPECT_EQ(boxes.back().lines[1], "Salvare le modifiche al File     =  qmr0");
    EXPECT_EQ(program.system.SystemName, "qmr0");
    answers = {1};  // "Sì": saved, then closed
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_NE(Read("andor/qmr0.sck"), "<missing>");
    EXPECT_EQ(program.system.SystemName, "mio");
}

TEST_F(CrosswordWindow, DamagedSchemeFileGivesAnEmptySchemeAndSaysSo) {
    core::text::FileWriter f;
    f.Line(" 20  0 ");  // more doubles than the scroll bar holds
    for (int i = 0; i < 200; ++i) f.Num(1);
    ASSERT_TRUE(core::files::WriteAtomic(program.ProgramFolder / "andor" / "rotto.sck", f.Bytes()));
    program.tables.TransferFileName = "rotto";
    ui::Cruciverba w(program);
    EXPECT_EQ(w.windowTitle(), "Nome Sistema   = qmr0.sck");
    EXPECT_EQ(w.MsCruciv->text(0, 0), "");
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().lines[1], "Schema danneggiato:");
    // A missing file is no damage: nothing is said.
    boxes.clear();
    program.tables.TransferFileName = "sparito";
    ui::Cruciverba again(program);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CrosswordWindow, HandsTheRowsToTheResultCheckInThirteenMatchMode) {
    program.system.MatchCount = 14;
    program.system.SystemColumnCount = 5;
    program.system.ColumnsUnsaved = true;
    ui::Cruciverba w(program);
    int seenMatches = 0, seenRows = 0;
    std::string seenMode;
    w.OpenResultCheck = [&] {
        seenMatches = program.system.MatchCount;
        seenRows = program.system.MergedRowCount;
        seenMode = program.tables.OpeningMode;
    };
    FillByHand(w);
    QTest::mouseClick(w.Opt1312[1], Qt::LeftButton);  // "Dodici": lines of fixed signs have no reduction
    answers = {2};  // "No" to saving the system whose columns go
    Key(w, "Spoglio")->trigger();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().lines[2], "Salvare il sistema?  mio.cna");
    EXPECT_EQ(seenMatches, 13);
    EXPECT_EQ(seenMode, "CedolinaNo");
    EXPECT_EQ(program.system.MatchCount, 14);
    EXPECT_TRUE(program.tables.OpeningMode.empty());
    EXPECT_EQ(seenRows, 0);
    EXPECT_EQ(w.LabNumCol->text(), "0");
    // "Tredici" again: the result was reset and the next key develops first.
    QTest::mouseClick(w.Opt1312[0], Qt::LeftButton);
    Key(w, "Spoglio")->trigger();
    EXPECT_EQ(seenRows, 28);
    // Slips: the hand-over file holds the crossword's 13 matches and its shares.
    w.VScQuote->setValue(2);
    int seenShares = 0;
    w.OpenSlipPrinting = [&] {
        seenShares = program.tables.QuoteCount;
        seenMatches = program.system.MatchCount;
        EXPECT_EQ(program.system.SystemDescription, "Sistema Cruciverba");
        EXPECT_EQ(program.system.GuaranteePoints, 13);
    };
    Key(w, "StampaSchedine")->trigger();
    EXPECT_EQ(seenShares, 2);
    EXPECT_EQ(seenMatches, 13);
    EXPECT_EQ(program.tables.QuoteCount, 1);
    const std::string order = Read("giocate/cedolina.txt");
    EXPECT_NE(order.find("Sistema Cruciverba"), std::string::npos) << order;
}

// "Nuovo" ticks the line boxes again; a box that was clear does what its click does, so the
// developed result of the last scheme goes.
TEST_F(CrosswordWindow, NuovoTicksClearedLineBoxesWithTheirClick) {
    ui::Cruciverba w(program);
    w.show();
    FillByHand(w);
    w.Checkdiagonali->click();
    Key(w, "SviluppaCruciverba")->trigger();
    w.VScQuote->setValue(4);
    ASSERT_NE(w.LabCosto->text(), "0,00");
    ASSERT_GT(program.system.MergedRowCount, 0);
    Key(w, "Salva")->trigger();
    const std::string saved = Read("qmr/qmr0.ss2");
    Key(w, "Nuovo")->trigger();
    ASSERT_EQ(w.TransferFileName, "qmr1");
    EXPECT_TRUE(w.Checkdiagonali->isChecked());
    EXPECT_EQ(w.Lines.DiagonalsInPlay, 1);
    EXPECT_EQ(w.LabCosto->text(), "0,00");
    EXPECT_EQ(program.system.MergedRowCount, 0);
    EXPECT_EQ(program.system.SystemColumnCount, 0);
    EXPECT_EQ(Read("qmr/qmr1.ss2"), "") << "the new scheme's store starts empty";
    EXPECT_EQ(Read("qmr/qmr0.ss2"), saved) << "the saved scheme keeps its rows";
}

TEST_F(CrosswordWindow, SaveAsRefusesTheNameOfASavedSystemAndMovesTheRows) {
    Touch("qmr/pippo.sse");
    ui::Cruciverba w(program);
    FillByHand(w);
    Key(w, "SviluppaCruciverba")->trigger();
    w.AskSaveAsName = [](const QString&) { return QString("pippo"); };
    Key(w, "SalvaColNome")->trigger();
    EXPECT_EQ(w.windowTitle(), "Nome Sistema   = qmr0.sck");
    EXPECT_EQ(Read("andor/pippo.sck"), "<missing>");
    w.AskSaveAsName = [](const QString&) { return QString("nuovo"); };
    Key(w, "SalvaColNome")->trigger();
    EXPECT_EQ(w.windowTitle(), "Nome Sistema   = nuovo.sck");
    EXPECT_EQ(core::text::CountLines(Read("qmr/nuovo.ss2")), 28u);
    EXPECT_EQ(program.system.SystemName, "nuovo");
}

TEST_F(CrosswordWindow, BrowserListsPreviewsDeletesAndOpens) {
    C::Scheme a;
    a.Cells[0][0] = 7;
    a.Lines.DiagonalsInPlay = 0;
    a.Il9Participation = 2;
    ASSERT_TRUE(C::SaveScheme(program.ProgramFolder, "alfa", a));
    C::Scheme b;
    b.MinDoubles = 3;
    ASSERT_TRUE(C::SaveScheme(program.ProgramFolder, "Beta", b));
    ui::CruciverbaApri browser(program);
    browser.show();
    EXPECT_EQ(QCursor::pos(), platform::CentreOnScreen(browser.CommApri)) << "the pointer waits on the open button";
    ASSERT_EQ(browser.MSFGestioneS->rowCount(), 2);
    EXPECT_EQ(browser.MSFGestioneS->text(1, 1), "beta");
    EXPECT_EQ(browser.MSFGestioneS->text(1, 2), " 3   x   0");
    EXPECT_EQ(browser.Text1->text(), "alfa");
    EXPECT_EQ(browser.MsCruc->text(0, 0), "1x2");
    EXPECT_FALSE(browser.Checkdiagonali->isChecked());
    EXPECT_TRUE(browser.CheckNome->isChecked());
    EXPECT_EQ(browser.windowTitle(), "Apri Sistema   = alfa.sck");
    test::AnswerStandardBoxes([](const QString&, const QString&) { return 6; });
    QTest::mouseClick(browser.CommGestione, Qt::LeftButton);
    test::AnswerStandardBoxes({});
    EXPECT_FALSE(std::filesystem::exists(program.ProgramFolder / "andor" / "alfa.sck"));
    ASSERT_EQ(browser.MSFGestioneS->rowCount(), 1);
    EXPECT_EQ(browser.SchemeListState, "Ultima");
    QTest::keyClick(browser.MSFGestioneS, Qt::Key_Down);  // every key opens
    EXPECT_EQ(browser.OpenFormMode, "beta.sck");
}

TEST_F(CrosswordWindow, F12OpensTheCrosswordFromTheMainWindow) {
    ui::QMRPelvano main(program);
    ui::InstallCrossword(main, program);
    QAction* item = main.menuItem(ui::QMRPelvano::Menu::Condizioni, 5);
    ASSERT_TRUE(item->isEnabled());
    EXPECT_EQ(item->shortcut(), QKeySequence("F12"));
    QString seen;
    QTimer::singleShot(0, [&seen] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            seen = modal->objectName();
            modal->close();
        }
    });
    item->trigger();
    EXPECT_EQ(seen, "Cruciverba");
    EXPECT_EQ(program.system.SystemName, "mio");
}

}  // namespace

#include "platform/printing/Printer.h"
#include "ui/printing/frm_PrinterPreview.h"

namespace {
TEST_F(CrosswordWindow, ProspectusIsOnePageWithTheGridAndTheShares) {
    program.settings.ShopName = "Da Mario";
    ui::Cruciverba w(program);
    FillByHand(w);
    w.VScQuote->setValue(3);
    int pages = 0;
    QImage page;
    w.OpenProspectus = [&] {
        platform::printing::Printer printer(program.ProgramFolder);
        ui::frm_PrinterPreview preview(program, printer, &w);
        w.DrawProspectus(preview.Preview());
        pages = preview.Preview().Pages();
        page = preview.Preview().RenderPage(1, QSize(1050, 1485));
    };
    Key(w, "AnteprimaProspetto")->trigger();
    EXPECT_EQ(w.LabNumCol->text(), "34") << "the key develops first";
    EXPECT_EQ(w.LabCosto->text(), " 5,66");
    ASSERT_EQ(pages, 1);
    ASSERT_FALSE(page.isNull());
    // The turquoise header frame and a yellow diagonal cell of the grid.
    EXPECT_EQ(page.pixelColor(22, 75).rgb() & 0xFFFFFF, QColor(128, 255, 255).rgb() & 0xFFFFFF);
    const QColor cell = page.pixelColor(static_cast<int>((100 + 84.2 * 6 + 8) / 2), static_cast<int>((751 + 84.2 * 6 + 8) / 2));
    EXPECT_EQ(cell.rgb() & 0xFFFFFF, QColor(255, 255, 0).rgb() & 0xFFFFFF);
}
}  // namespace

namespace {
TEST_F(CrosswordWindow, ChiudiDuringARunStopsItFirstThenCloses) {
    ui::Cruciverba w(program);
    w.show();
    FillByHand(w);
    answers = {2};  // "No" to the save question once the run has stopped
    QTimer::singleShot(0, &w, [&w] {
        EXPECT_TRUE(w.Running());
        EXPECT_FALSE(w.Frame5->isEnabled());
        QTest::mouseClick(w.CommChiudi, Qt::LeftButton);
    });
    Key(w, "SviluppaCruciverba")->trigger();
    EXPECT_FALSE(w.Running());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.LabNumCol->text(), "0");
    EXPECT_EQ(Read("qmr/qmr0.ss2"), "");
    EXPECT_EQ(program.system.SystemName, "mio");
    EXPECT_EQ(program.flags.CancelRequested, 0);
}
}  // namespace

// Saving the system whose columns the crossword replaces writes its column file: the shares window,
// which shows the cost of the columns it opened on, closes first.
TEST_F(CrosswordWindow, SavingTheReplacedSystemClosesTheSharesWindow) {
    program.system.MatchCount = 14;
    program.system.SystemColumnCount = 5;
    program.system.ColumnsUnsaved = true;
    ui::Cruciverba w(program);
    FillByHand(w);
    QPointer<ui::Quote> quote = new ui::Quote(program);
    quote->setAttribute(Qt::WA_DeleteOnClose);
    quote->show();
    answers = {1};  // "Sì" to saving the system whose columns go
    Key(w, "Spoglio")->trigger();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front().lines[2], "Salvare il sistema?  mio.cna");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(quote.isNull() || !quote->isVisible());
}
