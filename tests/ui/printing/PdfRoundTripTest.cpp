// The recorded pages of the windows that preview before printing reach a PDF file as the preview
// shows them, on the sheet where the preview shows them: the prize-pool poster through "Stampa tutto",
// the crossword prospectus and the slip calibration test. The receipt and the slips, and the listing,
// are held to their previews in their own windows' tests.
#include <QComboBox>
#include <functional>
#include <QPushButton>

#include "../../platform/printing/PrintTestSupport.h"
#include "../app/ShellFixture.h"
#include "ShownSheets.h"
#include "core/printing/SlipCalibrationLayout.h"
#include "platform/printing/PrintFonts.h"
#include "ui/crossword/Cruciverba.h"
#include "ui/printing/ImpostaStampa.h"
#include "ui/printing/StampaTabulato.h"
#include "ui/printing/Stampante.h"
#include "ui/printing/TaraturaStampante.h"
#include "ui/printing/frm_PrinterPreview.h"
#include "ui/shop/Montepremi.h"

namespace {

class PdfRoundTrip : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        printer = PdfPrinter();
        printer->ShowMessage = [this](const platform::printing::MessageRequest& m) {
            notices.push_back(m);
            return platform::printing::kAnswerOk;
        };
    }
    // Takes the preview's page as the window shows it, prints every page with "Stampa tutto", and holds
    // the file to the preview: the same marks on the same places of the sheet, and the sheet the
    // window shows spans the printed one.
    void PrintAllAndCompare(ui::frm_PrinterPreview& preview) {
        const auto shown = printing_test::ShownSheets(preview);
        ASSERT_EQ(shown.size(), 1u);
        const auto drawn = printing_test::SheetsAt(preview, printing_test::SheetSizeAt(*printer));
        preview.ButtonClick("StampaTutto");
        ASSERT_EQ(printing_test::PdfPageCount(Pdf()), 1);
        EXPECT_TRUE(printing_test::PdfPageShows(Pdf(), 1, drawn[0]));
        const QImage printed = printing_test::RenderPdfPage(Pdf(), 1, printing_test::kRoundTripDpi);
        EXPECT_TRUE(printing_test::SameInkBox(shown[0], printed));
        // The window's sheet has the printed sheet's proportions.
        EXPECT_NEAR(double(shown[0].width()) / shown[0].height(), double(printed.width()) / printed.height(), 0.01);
        ++printed_;
    }
    QString Pdf() const { return dir.filePath("out.pdf"); }
    std::unique_ptr<platform::printing::Printer> printer;
    std::vector<platform::printing::MessageRequest> notices;
    int printed_ = 0;
};

TEST_F(PdfRoundTrip, PrizePoolPosterPrintsAsPreviewedAndNamesTheFile) {
    program.settings.ShopName = "Da Gino";
    ui::Montepremi w(program, printer.get());
    w.ShowPreview = [&](ui::frm_PrinterPreview& preview) { PrintAllAndCompare(preview); };
    w.PulsanteGiu[0]->click();
    EXPECT_EQ(printed_, 1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].icon, platform::printing::MessageRequest::Icon::Information);
    EXPECT_EQ(notices[0].text, QString::fromUtf8("La stampa è stata salvata nel file:\n") + Pdf());
}

TEST_F(PdfRoundTrip, CrosswordProspectusPrintsAsPreviewed) {
    program.settings.ShopName = "Da Mario";
    ui::Cruciverba w(program);
    ui::frm_PrinterPreview preview(program, *printer, &w);
    w.DrawProspectus(preview.Preview());
    PrintAllAndCompare(preview);
    EXPECT_EQ(printed_, 1);
}

TEST_F(PdfRoundTrip, CalibrationTestSlipPrintsWhereThePreviewShowsIt) {
    program.settings.SelectedPrinter = "Alfa";
    program.system.MatchCount = 14;
    program.settings.ColumnsPerSlip = 2;
    ASSERT_TRUE(core::TaraturaStampante::WriteMissingFactoryFiles(program));
    auto w = ui::MakeCalibrationWindow(program, printer.get(), nullptr);
    w->ShowMessage = [](const platform::printing::MessageRequest&) { return platform::printing::kAnswerOk; };
    w->ShowPreview = [&](ui::frm_PrinterPreview& preview) { PrintAllAndCompare(preview); };
    w->CommChiudi[2]->click();
    EXPECT_EQ(printed_, 1);
}

// The preview's list offers what "Stampa tutto" prints on: the installed printers and the PDF file.
TEST_F(PdfRoundTrip, PreviewListsThePdfFileItPrintsTo) {
    printer->SelectPdf();
    program.settings.LastUsedPrinter = "File PDF";
    ui::frm_PrinterPreview preview(program, *printer);
    ASSERT_EQ(preview.Combo1->count(), 2);
    EXPECT_EQ(preview.Combo1->itemText(0), "Alfa");
    EXPECT_EQ(preview.Combo1->itemText(1), "File PDF");
    EXPECT_EQ(preview.Combo1->currentText(), "File PDF");
    EXPECT_TRUE(printer->PrintsToPdf());
    preview.ChoosePrinter(0);
    EXPECT_EQ(printer->DeviceName(), "Alfa");
    preview.ChoosePrinter(1);
    EXPECT_EQ(program.settings.LastUsedPrinter, "File PDF");
    EXPECT_TRUE(printer->DeviceName().isEmpty()) << "the PDF entry makes the PDF file the target again";
}

// Every printer list of the windows lists the same choices and keeps its own setting the same way: an
// empty setting takes the first entry, a listed one is selected, a printer that is gone selects
// nothing and leaves the current printer alone. The calibration windows only show their printer: the
// current printer changes there when the user picks one, not when the window opens.
TEST_F(PdfRoundTrip, EveryPrinterListListsTheSameChoices) {
    ASSERT_TRUE(core::TaraturaStampante::WriteMissingFactoryFiles(program));
    printer->SetInstalledOverride(QStringList{"Alfa", "Beta"});
    struct List { const char* window; std::string* setting; std::function<QComboBox*()> open; bool makesCurrent = true; };
    std::unique_ptr<QWidget> window;
    auto keep = [&window](auto w, QComboBox* list) { window = std::move(w); return list; };
    const List lists[] = {
        {"frm_PrinterPreview", &program.settings.LastUsedPrinter,
         [&] { auto w = std::make_unique<ui::frm_PrinterPreview>(program, *printer); auto* l = w->Combo1; return keep(std::move(w), l); }},
        {"Stampante", &program.settings.LastUsedPrinter,
         [&] { auto w = std::make_unique<ui::Stampante>(program, *printer); auto* l = w->Combo1; return keep(std::move(w), l); }},
        {"StampaTabulato", &program.settings.LastUsedPrinter,
         [&] { auto w = std::make_unique<ui::StampaTabulato>(program, 0, printer.get()); auto* l = w->Combo1; return keep(std::move(w), l); }},
        {"ImpostaStampa", &program.settings.SelectedPrinter,
         [&] { auto w = std::make_unique<ui::ImpostaStampa>(program, printer.get()); w->LoadPrintSettings(); auto* l = w->Combo1; return keep(std::move(w), l); }},
        {"SlipCalibrationWindow", &program.settings.SelectedPrinter,
         [&] { auto w = ui::MakeCalibrationWindow(program, printer.get(), nullptr); auto* l = w->Combo1; return keep(std::move(w), l); },
         false},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.window);
        struct Case { std::string setting; const char* selected; const char* current; std::string kept; };
        const Case cases[] = {
            {"", "Alfa", "Alfa", "Alfa"},
            {"Beta", "Beta", "Beta", "Beta"},
            {"File PDF", "File PDF", "", "File PDF"},
            {"Gone", "", "Beta", "Gone"},
        };
        for (const auto& c : cases) {
            ASSERT_TRUE(printer->Select("Beta"));
            *list.setting = c.setting;
            QComboBox* combo = list.open();
            ASSERT_EQ(combo->count(), 3);
            EXPECT_EQ(combo->itemText(0), "Alfa");
            EXPECT_EQ(combo->itemText(1), "Beta");
            EXPECT_EQ(combo->itemText(2), "File PDF");
            EXPECT_EQ(combo->currentText(), c.selected) << c.setting;
            EXPECT_EQ(printer->DeviceName(), list.makesCurrent ? c.current : "Beta") << c.setting;
            EXPECT_EQ(*list.setting, c.kept) << c.setting;
            window.reset();
        }
    }
}

// Each face of the layouts prints in the face, weight and length the preview shows: the receipt's sign
// column in bold "Courier New", the same in regular, the large amounts, and the captions' "Arial" and
// "Times New Roman".
TEST_F(PdfRoundTrip, TextPrintsInTheFaceAndWeightPreviewed) {
    struct Line { const char* face; int points; bool bold; };
    const Line lines[] = {{"Courier New", 14, true}, {"Courier New", 14, false}, {"Courier New", 28, true}, {"Arial", 12, true},
                          {"Arial", 10, false},      {"Times New Roman", 12, false}, {"Times New Roman", 36, true}};
    constexpr int kLines = static_cast<int>(std::size(lines));
    ui::frm_PrinterPreview preview(program, *printer);
    auto& s = preview.Preview();
    s.StartDoc();
    s.ScaleMode(0, 0, 1000, 1000);
    for (int i = 0; i < kLines; ++i) {
        s.SetFontName(lines[i].face);
        s.SetFontSize(lines[i].points);
        s.SetFontBold(lines[i].bold);
        s.DrawText(100, 100 + 100 * i, 900, 160 + 100 * i, "1x2 1x2 1  x  2  12 x2 1x2 Quota", 256);
    }
    s.EndDoc();
    s.ShowReport();
    constexpr int kDpi = 150;  // letters large enough that their strokes, not their pixels, count
    const QSize sheet = printing_test::SheetSizeAt(*printer, kDpi);
    const QImage drawn = s.RenderSheet(1, sheet);
    preview.ButtonClick("StampaTutto");
    const QImage printed = printing_test::RenderPdfPage(Pdf(), 1, kDpi);
    ASSERT_EQ(printed.size(), sheet);
    const QRectF area = s.PrintableOnSheet();
    auto y = [&](int user) { return static_cast<int>(std::lround((area.top() + area.height() * user / 1000.0) * sheet.height())); };
    for (int i = 0; i < kLines; ++i) {
        SCOPED_TRACE(std::string(lines[i].face) + " " + std::to_string(lines[i].points) + (lines[i].bold ? " bold" : ""));
        const QRect band(0, y(80 + 100 * i), sheet.width(), y(180 + 100 * i) - y(80 + 100 * i));
        const double inkDrawn = printing_test::InkMass(drawn, band), inkPrinted = printing_test::InkMass(printed, band);
        ASSERT_GT(inkDrawn, 200);
        EXPECT_NEAR(inkPrinted / inkDrawn, 1.0, 0.15) << "another weight or face inks the line differently";
        const QRectF a = printing_test::InkBox(drawn.copy(band), 250), b = printing_test::InkBox(printed.copy(band), 250);
        EXPECT_NEAR(b.left(), a.left(), 0.005);
        EXPECT_NEAR(b.right(), a.right(), 0.005) << "another face gives the line another length";
    }
}

// The layouts name faces of another desktop; the pages print in the shipped faces that stand for them,
// whatever this machine's font set-up would substitute, and in the weight asked for.
TEST(PrintFaces, LayoutFacesPrintInTheShippedFaces) {
    using platform::printing::PrintFont;
    ASSERT_TRUE(platform::printing::PrintFacesLoaded());
    const struct { const char* face; const char* family; bool fixedPitch; } cases[] = {
        {"Courier New", "Liberation Mono", true},  {"Arial", "Liberation Sans", false},
        {"Times New Roman", "Liberation Serif", false}, {"Sans Serif", "Liberation Sans", false},
        {"", "Liberation Sans", false},
    };
    for (const auto& c : cases) {
        for (bool bold : {false, true}) {
            QFont f = PrintFont(c.face);
            f.setBold(bold);
            const QFontInfo info(f);
            EXPECT_EQ(info.family(), c.family) << c.face;
            EXPECT_EQ(info.bold(), bold) << c.face;
            EXPECT_EQ(info.fixedPitch(), c.fixedPitch) << c.face;
        }
    }
}

}  // namespace
