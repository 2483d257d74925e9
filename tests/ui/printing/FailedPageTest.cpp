// Every print the windows draw on the page surface, with the disk full from the first page: the print
// ends there with the surface's one box, shows and prints nothing, draws no further page and leaves no
// flag behind; once the disk has room the same window prints again.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include "../app/FullDisk.h"
#include "../app/ShellFixture.h"
#include "core/app/PerTutti.h"
#include "core/printing/SlipCalibrationLayout.h"
#include "core/system/StoreRows.h"
#include "ui/common/Grid.h"
#include "ui/crossword/Cruciverba.h"
#include "ui/printing/ImpostaStampa.h"
#include "ui/printing/StampaTabulato.h"
#include "ui/printing/TaraturaStampante.h"
#include "ui/printing/frm_PrinterPreview.h"
#include "ui/shop/Montepremi.h"

namespace {

using platform::printing::MessageRequest;
using test::FullDisk;

// One caller of the surface: opens its window (kept alive by the returned holder) and gives the
// action that prints; `begun` counts the pages the last print began, where the caller has many.
struct Print {
    // Owner only: nothing is called through it. The callables hold raw pointers into the window,
    // so they may run only while this holder lives.
    std::shared_ptr<void> window;
    std::function<void()> run;
    // Left empty where the caller offers no page count, so it has to be tested before it is
    // called.
    std::function<int()> begun;
    bool toPrinter = false;  // the print goes to the printer (a PDF here), not to the preview
};

// The deleter of W is fixed when the shared_ptr<W> is made and survives the conversion to void, so
// the window is still destroyed as its own type.
template <class W> std::shared_ptr<void> Keep(std::unique_ptr<W> w) { return std::shared_ptr<W>(std::move(w)); }

// Opens each window on one shared program and records what a print shows. `standard` gathers the
// surface's message requests, whether they come through the standard provider or a window's
// ShowMessage; `previews` and `previewPages` come from the ShowPreview hooks, which stand in for
// showing the preview window.
class FailedPage : public test::ShellFixture {
public:
    void SetUp() override {
        ShellFixture::SetUp();
        printer = PdfPrinter();
        pdf = dir.filePath("out.pdf");
        // Setting a provider hands back the one before it, kept for TearDown. The new one captures
        // this fixture, so it must not outlive it.
        before = platform::printing::SetStandardBoxProvider([this](const MessageRequest& m, QMessageBox&) { return Seen(m); });
        program.system.SystemName = "prova";
        program.system.MatchCount = 14;
        // One column a slip turns the ten columns below into ten slips: a print that went on after
        // the failed page would show in the page count.
        program.settings.ColumnsPerSlip = 1;
        program.settings.CouplingMode = 1;  // "No": the columns are the rows, one a slip
        std::filesystem::create_directories(program.ProgramFolder / "andor");
        std::filesystem::create_directory_symlink(std::filesystem::path(VREL_DATA) / "Ridotti", program.ProgramFolder / "Ridotti");
        ASSERT_TRUE(core::TaraturaStampante::WriteMissingFactoryFiles(program));
        // Ten columns of 14 matches, one slip each.
        auto& sys = program.system;
        // Columns are written at 1 to 10, hence the second size of one more than the count.
        sys.SystemColumns.Redim(14, 10 + 1);
        for (int c = 1; c <= 10; ++c) {
            int v = c - 1;
            // The column number less one is written in base 3 from match 14 backwards, each digit
            // becoming a sign bit 1, 2 or 4. Column 6 gives v = 5: match 14 gets 5 % 3 = 2, so 4;
            // match 13 gets 1, so 2; the others get 1. All ten columns therefore differ.
            for (int m = 14; m >= 1; --m, v /= 3) sys.SystemColumns.Set(m, static_cast<std::size_t>(c), static_cast<uint8_t>(1 << (v % 3)));
        }
        sys.SystemColumnCount = 10;
    }
    void TearDown() override {
        platform::printing::SetStandardBoxProvider(before);
        ShellFixture::TearDown();
    }
    // Answers OK at once, so no modal box is left waiting for a user.
    int Seen(const MessageRequest& m) {
        standard.push_back(m);
        return platform::printing::kAnswerOk;
    }
    platform::printing::MessageFn Capture() {
        return [this](const MessageRequest& m) { return Seen(m); };
    }

    // The count adds up over runs until the test sets it to zero, while the page number is that of
    // the latest preview.
    void Preview(platform::printing::cPrinterPreview& surface) {
        ++previews;
        previewPages = surface.Pages();
    }

    // Index 1 previews and index 0 prints. The checks are EXPECT because a fatal assertion needs a
    // function returning void.
    Print SlipDialog(int index) {
        auto d = std::make_unique<ui::ImpostaStampa>(program, printer.get());
        d->ShowMessage = Capture();
        d->ShowPreview = [this](ui::frm_PrinterPreview& w) { Preview(w.Preview()); };
        EXPECT_TRUE(d->Load());
        EXPECT_EQ(d->SlipCount, 10);
        // Taken before the move: Keep passes on ownership of the same heap object, so the pointer
        // stays good in both callables.
        auto* raw = d.get();
        Print p{Keep(std::move(d)), [this, raw, index] {
                    // Queued inside the callable, so the second print finds an answer too.
                    if (index == 0) answers.push_back(ui::Avviso::Yes);  // the slips are in the printer
                    raw->PulsStampa_Click(index);
                },
                [raw] { return raw->TextSched[1]->text().toInt(); }, index == 0};
        return p;
    }
    Print Prospectus() {
        auto w = std::make_unique<ui::Cruciverba>(program);
        w->ShowPreview = [this](ui::frm_PrinterPreview& p) { Preview(p.Preview()); };
        // The window's own hook leads back to its print. It captures a raw pointer, as an owning
        // one would make the window keep itself alive.
        w->OpenProspectus = [raw = w.get()] { raw->PrintProspectus(); };
        // Every cell "1" through the sign button, developed beforehand: the key then goes straight to the print.
        w->MsCruciv->setCurrent(0, 0);
        for (int i = 0; i < 169; ++i) QTest::mouseClick(w->ComSegniScedina[0], Qt::LeftButton);
        w->Toolbar2->findChild<QAction*>("SviluppaCruciverba")->trigger();
        // Looked up while `w` still owns the window, as `w` is null after the move below.
        QAction* key = w->Toolbar2->findChild<QAction*>("AnteprimaProspetto");
        EXPECT_NE(w->ShownColumns(), 0);
        return {Keep(std::move(w)), [key] { key->trigger(); }, {}, false};
    }
    Print Poster() {
        auto w = std::make_unique<ui::Montepremi>(program, printer.get());
        w->ShowPreview = [this](ui::frm_PrinterPreview& p) { Preview(p.Preview()); };
        auto* raw = w.get();
        return {Keep(std::move(w)), [raw] { raw->PulsanteGiu[0]->click(); }, {}, false};
    }
    Print Report(bool toPrinter) {
        // The listing of 400 rows handed over as they stand: several sheets, and no file written.
        std::vector<core::PerTutti::StoreRow> rows(400);
        // 7 is 1 + 2 + 4, all three signs of a match.
        for (auto& r : rows) r.fill(7);
        core::PerTutti::ColumnsOfRows(rows, program.system.SystemColumns);
        // The program is shared by the callers of the test and nothing here puts the old count or
        // columns back, so the slip dialogs, which expect ten slips, are opened earlier.
        program.system.MergedRowCount = 400;
        auto w = std::make_unique<ui::StampaTabulato>(program, 98, printer.get());
        w->ChStampa[4]->setChecked(true);
        w->ShowPreview = [this](ui::Frm_P2& p) { Preview(p.Preview2()); };
        // Shared by the sheet callback, the print and the count. It holds the last sheet reported,
        // and `begun` adds one for the sheet in hand: a failure on the first sheet leaves 0 and
        // gives 1.
        auto sheets = std::make_shared<int>(0);
        w->State().SheetShown = [sheets](int n) { *sheets = n; };
        auto* raw = w.get();
        return {Keep(std::move(w)),
                [this, raw, toPrinter, sheets] {
                    *sheets = 0;
                    if (!toPrinter) return raw->AnteprimaStampa->click();
                    answers.push_back(ui::Avviso::Yes);  // the paper is in the printer
                    raw->PulsanteGiu[0]->click();
                },
                [sheets] { return *sheets + 1; }, toPrinter};
    }
    Print Calibration(int index) {
        auto w = ui::MakeCalibrationWindow(program, printer.get(), nullptr);
        w->ShowMessage = Capture();
        w->ShowPreview = [this](ui::frm_PrinterPreview& p) { Preview(p.Preview()); };
        auto* raw = w.get();
        // Button 3 prints and button 2 previews, which decides whether the test looks for the PDF
        // or for a preview.
        return {Keep(std::move(w)), [raw, index] { raw->CommChiudi[static_cast<std::size_t>(index)]->click(); }, {}, index == 3};
    }

    platform::printing::StandardBoxProvider before;
    std::unique_ptr<platform::printing::Printer> printer;
    QString pdf;
    std::vector<MessageRequest> standard;
    int previews = 0, previewPages = 0;
};

TEST_F(FailedPage, EveryPrintEndsAtAFailedPageAndTheNextOneWorks) {
    // Every caller of the surface's document, as the code has them.
    const std::pair<const char*, std::function<Print(FailedPage&)>> callers[] = {
        {"slip dialog, preview (ImpostaStampa::PulsStampa_Click 1)", [](FailedPage& f) { return f.SlipDialog(1); }},
        {"slip dialog, print (ImpostaStampa::PulsStampa_Click 0)", [](FailedPage& f) { return f.SlipDialog(0); }},
        {"crossword prospectus (Cruciverba::PrintProspectus)", [](FailedPage& f) { return f.Prospectus(); }},
        {"prize-pool poster (Montepremi::DrawPoster)", [](FailedPage& f) { return f.Poster(); }},
        {"report window, preview (StampaTabulato::AnteprimaStampa_Click)", [](FailedPage& f) { return f.Report(false); }},
        {"report window, copies (StampaTabulato::PulsanteGiu_Click 0)", [](FailedPage& f) { return f.Report(true); }},
        {"calibration test slip, preview (SlipCalibrationWindow::CommChiudi_Click 2)", [](FailedPage& f) { return f.Calibration(2); }},
        {"calibration test slip, print (SlipCalibrationWindow::CommChiudi_Click 3)", [](FailedPage& f) { return f.Calibration(3); }},
    };
    for (const auto& [name, open] : callers) {
        SCOPED_TRACE(name);
        // A PDF left by an earlier printing caller would pass for output of the failed print. A
        // missing file does no harm here.
        QFile::remove(pdf);
        // Opened while the disk still has room, so only the print itself meets the failure.
        Print print = open(*this);
        // Emptied after the opening, whose own messages must not count against the print.
        standard.clear();
        boxes.clear();
        previews = 0;
        program.flags.CancelRequested = 0;
        {
            // The inner block limits the full disk to this one run; it ends before the checks and
            // the second print.
            FullDisk full;
            print.run();
        }
        // Fatal, since the next lines read the first element. It ends the whole test, so the
        // remaining callers are not tried.
        ASSERT_EQ(standard.size(), 1u) << "the surface's box, and no other";
        EXPECT_EQ(standard[0].title, "Errore Stampante:");
        EXPECT_TRUE(standard[0].text.startsWith("La pagina 1 della stampa non si e potuta scrivere")) << standard[0].text.toStdString();
        // The prompt before printing may appear, as it comes ahead of any page.
        for (const auto& b : boxes) EXPECT_TRUE(b.title.startsWith("Stampante in corso")) << b.title.toStdString();
        EXPECT_EQ(previews, 0) << "no preview of a failed document";
        EXPECT_FALSE(QFile::exists(pdf)) << "nothing printed";
        if (print.begun) {
            EXPECT_EQ(print.begun(), 1) << "no page after the failed one";
        }
        EXPECT_EQ(program.flags.CancelRequested, 0);
        EXPECT_EQ(program.system.PrintResult, 0);
        EXPECT_TRUE(program.system.PrintingMarker.empty());

        // `previews` is not reset here: it was just checked to be 0, so the 1 expected below
        // belongs to the second run.
        standard.clear();
        boxes.clear();
        print.run();
        // Other messages are allowed on a print that works; only the surface's error title is
        // ruled out.
        for (const auto& m : standard) EXPECT_NE(m.title, "Errore Stampante:") << m.text.toStdString();
        if (print.toPrinter) {
            EXPECT_TRUE(QFile::exists(pdf)) << "printed the second time";
        } else {
            EXPECT_EQ(previews, 1) << "shown the second time";
            EXPECT_GE(previewPages, 1);
        }
        if (print.begun) {
            // Shows that the count of 1 above came from the failure and not from a document of a
            // single page.
            EXPECT_GT(print.begun(), 1) << "every page the second time";
        }
        EXPECT_EQ(program.flags.CancelRequested, 0);
    }
}

}  // namespace
