// "Stampa:" driven on the offscreen platform: the report with its listing previewed, the merged
// rows stored, printing copies to PDF, a suspended merge that keeps the columns, the refusal
// without columns, the font option file, the listing for another window and the main window's entry.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "../../platform/printing/PrintTestSupport.h"
#include "../app/ShellFixture.h"
#include "ShownSheets.h"
#include "core/app/Files.h"
#include "core/app/PerTutti.h"
#include "core/system/StoreRows.h"
#include "ui/main/QMRPelvano.h"
#include "ui/printing/ImpostaStampa.h"
#include "ui/printing/StampaTabulato.h"
#include "ui/printing/frm_PrinterPreview.h"

namespace {

// The tests share one program state and one PDF printer. The windows get the printer as a raw
// pointer, so the fixture keeps it alive while each test's own windows come and go. The recorded
// boxes, the queued answers and the output folder are inherited from the shell fixture.
class ListingWindow : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        printer = PdfPrinter();
        // Deliberately not 10, the value the window sets while it is open, so a test can see that
        // closing the window puts the caller's value back.
        program.settings.ColumnsPerSlip = 8;
        program.system.SystemName = "prova";
        program.system.MatchCount = 11;  // the report needs no rank file
    }
    // `n` columns: "1" everywhere but the last matches, which count in base 3.
    void SetColumns(int n) {
        // MatchCount must already be set, because the digits are laid out from that match
        // backwards; a test that wants 14 matches sets it before calling this.
        auto& sys = program.system;
        sys.SystemColumns.Redim(14, static_cast<std::size_t>(n));
        for (int c = 1; c <= n; ++c) {
            // The column index is written in base 3 from the last match back, each digit stored as
            // the bit 1, 2 or 4. With 11 matches, column 6 gives v = 5: match 11 gets digit 2 (bit
            // 4), match 10 digit 1 (bit 2), and the matches before them digit 0 (bit 1).
            int v = c - 1;
            for (int m = sys.MatchCount; m >= 1; --m, v /= 3)
                sys.SystemColumns.Set(m, static_cast<std::size_t>(c), static_cast<uint8_t>(1 << (v % 3)));
        }
        sys.SystemColumnCount = sys.AcceptedColumnCount = n;
    }
    // Opens the window with its preview hook replaced: the hook notes the page count and title and
    // returns, so a click on the preview button comes back without anyone closing a dialog.
    std::unique_ptr<ui::StampaTabulato> Window(int request = 0) {
        auto w = std::make_unique<ui::StampaTabulato>(program, request, printer.get());
        w->ShowPreview = [this](ui::Frm_P2& p) {
            previews++;
            previewPages = p.Preview2().Pages();
            previewTitle = p.windowTitle();
        };
        return w;
    }
    std::unique_ptr<platform::printing::Printer> printer;
    int previews = 0, previewPages = 0;
    QString previewTitle;
};

TEST_F(ListingWindow, ReportWithListingMergesStoresAndPreviews) {
    // 27 is 3 x 3 x 3, so matches 9 to 11 take every combination of signs while matches 1 to 8
    // stay at "1".
    SetColumns(27);  // the last three matches in full: one merged row
    auto w = Window();
    EXPECT_EQ(w->windowTitle(), "Stampa:");
    EXPECT_EQ(program.settings.ColumnsPerSlip, 10);
    w->ChStampaSelez->setChecked(true);
    EXPECT_EQ(w->ChStampaSelez->text(), "Deseleziona Tutto");
    for (int k = 0; k < 6; ++k) EXPECT_EQ(w->State().SectionChosen[static_cast<std::size_t>(k)], 1) << k;
    w->AnteprimaStampa->click();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(previewTitle, "Anteprima Tabulato:");
    EXPECT_GE(previewPages, 1);
    EXPECT_EQ(program.system.MergedRowCount, 1);
    const auto rows = core::PerTutti::LoadSystemColumns(core::PerTutti::StoreFile(program.ProgramFolder, "prova"), 1, true);
    ASSERT_TRUE(rows);
    // Index 10 is match 11, and 7 is 1 + 2 + 4, all three signs merged into one cell.
    EXPECT_EQ((*rows)[0][10], 7);
    // The merge writes its rows beside the columns: the system still counts its 27.
    EXPECT_EQ(program.system.SystemColumnCount, 27);
    EXPECT_TRUE(w->AnteprimaStampa->isEnabled());
    EXPECT_FALSE(w->FrameS->isVisible());
    // The slip setting is restored when the window is destroyed, so the window has to go before
    // the check.
    w.reset();
    EXPECT_EQ(program.settings.ColumnsPerSlip, 8);
}

// A row store that cannot be written leaves no count claiming its rows, says so, and the listing
// is still previewed from the rows in memory.
TEST_F(ListingWindow, AFailedRowStoreIsReportedAndClaimsNoRows) {
    SetColumns(27);
    const auto file = core::PerTutti::StoreFile(program.ProgramFolder, "prova");
    // This makes a directory with something in it at the store's own path, so no file can be
    // written or moved there.
    std::filesystem::create_directories(file / "blocked");
    auto w = Window();
    w->ChStampaSelez->setChecked(true);
    w->AnteprimaStampa->click();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(program.system.MergedRowCount, 0);
    EXPECT_EQ(program.system.StoredMergedRowCount, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].lines[1], "Le righe del sistema non sono state salvate:");
    EXPECT_FALSE(boxes[0].lines[2].isEmpty()) << "the reason is given";
}

// "il 9": the marks and their count follow the rows however they were stored, and with "once per
// equal columns" only rows of equal marks merge.
TEST_F(ListingWindow, Il9MarksAreRecountedOnStoredRows) {
    // Set before SetColumns, which counts its digits back from the last match.
    program.system.MatchCount = 14;
    SetColumns(27);  // equal in matches 1 to 11, every sign of matches 12 to 14
    program.system.Il9Participation = 2;
    const auto file = core::PerTutti::StoreFile(program.ProgramFolder, "prova");
    // Each call opens a new window with only the listing section ticked by hand, and clears the
    // preview counter so that the next call again expects exactly one.
    auto listing = [&] {
        auto w = Window();
        w->ChStampa[4]->setChecked(true);
        w->AnteprimaStampa->click();
        EXPECT_EQ(previews, 1);
        previews = 0;
    };
    struct Case { const char* name; int oncePerEqual; bool slipsFirst; int il9; int rows; };
    // With every column marked, the 27 merge into one row. Once per equal columns, a single column
    // carries the mark and cannot join the other 26, which need three rows (18 + 6 + 2), so four
    // in all.
    const Case cases[] = {
        {"every column, fresh", 1, false, 27, 1},
        {"every column, rows stored by the slips", 1, true, 27, 1},
        {"once per equal, fresh", 2, false, 1, 4},
        {"once per equal, rows stored by the slips", 2, true, 1, 4},
    };
    for (const auto& c : cases) {
        program.system.Il9OncePerEqualColumns = c.oncePerEqual;
        program.system.Il9ColumnCount = 0;
        // With both counts at zero the case starts as if nothing had been merged; the test itself
        // does not remove the store file left by the case before.
        program.system.MergedRowCount = program.system.StoredMergedRowCount = 0;
        if (c.slipsFirst) {
            ui::ImpostaStampa slips(program, printer.get());
            ASSERT_TRUE(slips.Load()) << c.name;
            slips.PulsanteGiu_Click(1);
            // The slips merge all 27 columns into one row even in the "once per equal" case, so
            // the listing that follows has to arrive at four rows from a stored count of one.
            ASSERT_EQ(program.system.MergedRowCount, 1) << c.name;
        }
        listing();
        EXPECT_EQ(program.system.Il9ColumnCount, c.il9) << c.name;
        EXPECT_EQ(program.system.MergedRowCount, c.rows) << c.name;
        // Read back from the stored rows, the same count.
        program.system.Il9ColumnCount = 0;
        // Only the mark count was cleared. The row counts still stand, so this run starts from
        // rows already stored and must find the same count again.
        listing();
        EXPECT_EQ(program.system.Il9ColumnCount, c.il9) << c.name << ", stored";
        const auto rows = core::PerTutti::LoadSystemColumns(file, program.system.MergedRowCount, true);
        ASSERT_TRUE(rows) << c.name;
        int marked = 0;
        // Index 14 follows the 14 matches and holds the row's mark.
        for (const auto& r : *rows) marked += r[14];
        EXPECT_EQ(marked, c.oncePerEqual == 2 ? 1 : c.rows) << c.name;
    }
}

TEST_F(ListingWindow, PrinterPropertiesOpenForTheLastUsedPrinter) {
    auto w = Window();
    EXPECT_EQ(program.settings.LastUsedPrinter, "Alfa");
    QString opened;
    // Queued before the click because the dialog blocks inside it: the timer fires in the dialog's
    // own event loop, notes the class and rejects it so that the click can return. If no dialog
    // opens, the name stays empty and the check fails.
    QTimer::singleShot(0, [&opened] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            opened = m->metaObject()->className();
            static_cast<QDialog*>(m)->reject();
        }
    });
    w->ComPropieta->click();
    EXPECT_EQ(opened, "QPageSetupDialog");
}

TEST_F(ListingWindow, PrintingSendsTheCopiesWithoutThePreview) {
    SetColumns(3);
    auto w = Window();
    // An empty field falls back to one copy, in the text as well as in the state.
    w->TextCopie->setText("");
    EXPECT_EQ(w->TextCopie->text(), "1");
    w->TextCopie->setText("99999999999");  // more than a copy count holds
    EXPECT_EQ(w->State().CopyCount, 1);
    EXPECT_EQ(w->TextCopie->text(), "1");
    w->TextCopie->setText("2");
    EXPECT_EQ(w->State().CopyCount, 2);
    w->Combo1->setCurrentText(ui::kPdfPrinterChoice);
    // Setting the text from code does not emit the combo's activated signal, so the handler is
    // called by hand.
    w->Combo1_Click();
    answers = {1};
    w->PulsanteGiu[0]->click();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().style, 115);
    EXPECT_TRUE(boxes.back().title.startsWith("Stampante in corso... "));
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(w->CopiesSent(), 2);
    EXPECT_EQ(printing_test::PdfPageCount(dir.filePath("out.pdf")), w->LastPageCount());
    EXPECT_EQ(program.system.PrintResult, 0);
}

TEST_F(ListingWindow, ARemovedPrinterLeavesTheLastInstalledOneToPrintOn) {
    SetColumns(3);
    printer->SetInstalledOverride(QStringList{"Alfa", "Beta"});
    auto w = Window();
    // Set after the window has opened, so the missing name is met at printing time. The fallback
    // is the last entry of the installed list, Beta.
    program.settings.LastUsedPrinter = "Gone";
    answers = {2};
    w->PulsanteGiu[0]->click();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().title, "Stampante in corso... Beta");
    EXPECT_EQ(printer->DeviceName(), "Beta");
}

TEST_F(ListingWindow, ThePrintedReportShowsWhatThePreviewShows) {
    SetColumns(27);
    auto w = Window();
    std::vector<QImage> previewed;
    // The preview window is reachable only inside this hook, so its sheets are drawn here, at the
    // pixel size the printed page will be rendered back to.
    w->ShowPreview = [&](ui::Frm_P2& p) { previewed = printing_test::SheetsAt(p, printing_test::SheetSizeAt(*printer)); };
    w->AnteprimaStampa->click();
    ASSERT_FALSE(previewed.empty());
    w->Combo1->setCurrentText(ui::kPdfPrinterChoice);
    w->Combo1_Click();
    answers = {1};
    w->PulsanteGiu[0]->click();
    const QString pdf = dir.filePath("out.pdf");
    // Fatal on a mismatch, because the loop below pairs page n with image n - 1.
    ASSERT_EQ(printing_test::PdfPageCount(pdf), static_cast<int>(previewed.size()));
    for (int n = 1; n <= static_cast<int>(previewed.size()); ++n)
        EXPECT_TRUE(printing_test::PdfPageShows(pdf, n, previewed[static_cast<size_t>(n - 1)])) << "the sheet as the preview draws it";
}

TEST_F(ListingWindow, SuspendingTheMergeKeepsTheSystemsColumns) {
    // 243 is 3 to the fifth, the last five matches in full.
    SetColumns(243);
    program.system.MatchCount = 11;
    auto w = Window();
    w->ChStampa[4]->setChecked(true);
    // The suspend is seen at the merge's first yield.
    QTimer::singleShot(0, w.get(), [&w] {
        EXPECT_EQ(w->PulsanteGiu[1]->text(), "Sospendi");
        w->PulsanteGiu[1]->click();
    });
    w->AnteprimaStampa->click();
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(program.system.SystemColumnCount, 243);
    EXPECT_EQ(program.system.SystemColumns.Count(), 243u);
    EXPECT_EQ(program.system.MergedRowCount, 0);
    // Back at 0 with the button enabled, the window can start another job after the suspension.
    EXPECT_EQ(w->State().PrintJobState, 0);
    EXPECT_TRUE(w->AnteprimaStampa->isEnabled());
}

TEST_F(ListingWindow, ListingWithoutColumnsIsRefusedAndTheWindowCloses) {
    auto w = Window();
    // Shown first, since a window never shown would pass the closing check below without having
    // closed.
    w->show();
    w->ChStampa[4]->setChecked(true);
    answers = {2};
    w->AnteprimaStampa->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Colonne inesistenti:");
    EXPECT_EQ(boxes[0].lines[0], "Il sistema = prova");
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(previews, 0);
}

TEST_F(ListingWindow, ReportErrorsSpeakInTheirOwnWordsAndKeepTheAnswer) {
    auto w = Window();
    QString title;
    const auto previous = platform::printing::SetStandardBoxProvider([&title](const platform::printing::MessageRequest& r, QMessageBox&) {
        title = r.title;
        return platform::printing::kAnswerOk;
    });
    w->ReportPrinterError(482);
    // The provider captures the local title by reference, so the previous one goes back before
    // this test ends.
    platform::printing::SetStandardBoxProvider(previous);
    EXPECT_EQ(title, " Errore dalla stampante:");
    EXPECT_EQ(w->Request(), platform::printing::kAnswerOk) << "the button pressed is the MessageAnswer";
    w->ReportPrinterError(7);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Errore Imprevisto:");
    EXPECT_EQ(boxes[0].lines[0], "Errore  Imprevisto  N° = 7");
}

TEST_F(ListingWindow, FontOptionFile) {
    std::filesystem::create_directories(program.ProgramFolder / "andor");
    // Written before the window opens, which reads it then: a stored 5 comes up as option 1, with
    // size 12.
    ASSERT_TRUE(core::files::WriteAtomic(program.ProgramFolder / "andor/caratt.txt", " 5 \r\n"));
    auto w = Window();
    EXPECT_TRUE(w->OptionCarattere[1]->isChecked());
    EXPECT_EQ(w->State().ReportFontSize, 12);
    w->OptionCarattere[2]->click();
    EXPECT_EQ(w->State().ListingWidthCode, 18);
    w->close();
    EXPECT_EQ(core::files::ReadText(program.ProgramFolder / "andor/caratt.txt", core::files::ReadBounds::PlayedRegister), " 2 \r\n");
    // Set from code on the option already chosen, the sizes still follow it.
    auto again = Window();
    // Cleared so that 14 can only come from the handler, which must set the sizes even when the
    // chosen option does not change.
    again->State().ReportFontSize = 0;
    again->OptionCarattere_Click(2);
    EXPECT_EQ(again->State().ReportFontSize, 14);
}

TEST_F(ListingWindow, ListingForAnotherWindowBuildsAtOnce) {
    program.system.MatchCount = 14;
    SetColumns(20);
    int seen = 0;
    // The callback receives the window before it builds, in time to replace the preview hook;
    // request 97 has already ticked the listing section by then.
    ui::OpenListingWindow(nullptr, program, 97, [this, &seen](ui::StampaTabulato& w) {
        w.ShowPreview = [&seen](ui::Frm_P2& p) { seen = p.Preview2().Pages(); };
        EXPECT_EQ(w.State().SectionChosen[4], 1);
    });
    EXPECT_GE(seen, 1);
    EXPECT_EQ(program.system.ReducedColumnCount, 20);
    EXPECT_EQ(program.settings.ColumnsPerSlip, 8);
}

TEST_F(ListingWindow, MainWindowMenuAndToolbarOpenIt) {
    ui::QMRPelvano main(program);
    ui::InstallListingPrinting(main, program);
    EXPECT_TRUE(main.menuItem(ui::QMRPelvano::Menu::MenuStampa, 3)->isEnabled());
    EXPECT_TRUE(main.toolButton(18)->isEnabled());
    // The menu entry runs the window modally, so this queued timer finds it among the visible
    // top-level widgets and rejects it; otherwise trigger() would not return.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "StampaTabulato" && w->isVisible()) static_cast<QDialog*>(w)->reject();
    });
    main.menuItem(ui::QMRPelvano::Menu::MenuStampa, 3)->trigger();
    EXPECT_EQ(program.settings.ColumnsPerSlip, 8);
}

}  // namespace

namespace {

TEST_F(ListingWindow, HandedOverRowsAreListedAsTheyStandWithoutAMerge) {
    program.system.MatchCount = 14;
    std::vector<core::PerTutti::StoreRow> rows(25);
    // Every cell is 7, all three signs. The 25 rows are identical, so they also show that equal
    // rows are not folded together.
    for (auto& r : rows) r.fill(7);
    core::PerTutti::ColumnsOfRows(rows, program.system.SystemColumns);
    program.system.MergedRowCount = 25;
    // Request 98 goes by MergedRowCount; a zero column count does not stop it.
    program.system.SystemColumnCount = 0;  // the caller's count need not be set for its own rows
    int pages = 0;
    ui::OpenListingWindow(nullptr, program, 98, [&pages](ui::StampaTabulato& w) {
        w.ShowPreview = [&pages](ui::Frm_P2& p) { pages = p.Preview2().Pages(); };
    });
    EXPECT_EQ(pages, 1);
    // An ordinary listing stores its merged rows at this path, so its absence shows that no merge
    // was stored.
    EXPECT_FALSE(std::filesystem::exists(core::PerTutti::StoreFile(program.ProgramFolder, "prova")));
}

}  // namespace
