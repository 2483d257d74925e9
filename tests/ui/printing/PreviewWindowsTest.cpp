/*
 * Drives the slip preview, the report preview and the page selection dialog through their buttons
 * and checks screen state, messages and the pages written to a PDF. One fixture supplies a
 * temporary folder, two made-up printers and a message collector that answers in place of the
 * user. The report fixture builds on it: a recorder takes in the pages, then a window is given
 * that recorder and shows the first page. Two small tests at the end check, without the fixtures,
 * the combo search by text and the capture of a form as a picture.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include "../../platform/printing/PrintTestSupport.h"
#include "ui/printing/F_Anteprima.h"
#include "ui/printing/F_SelPagine.h"
#include "ui/printing/PerAnteprima.h"
#include "ui/printing/frm_PrinterPreview.h"

using namespace platform::printing;
using printing_test::DarkPixels;
using printing_test::PdfPageCount;

namespace {

struct PrintWindows : ::testing::Test {
    // Declared before the printer because members are built in order and the printer's initialiser
    // reads this folder's path. The folder and the PDFs in it go when the fixture is destroyed.
    QTemporaryDir dir;
    core::Program program;
    Printer printer{dir.path().toStdString()};
    std::vector<MessageRequest> messages;
    // Reply given to yes/no questions; a test changes it before the click that asks. Other
    // messages get kAnswerOk whatever it holds.
    int answer = kAnswerYes;

    void SetUp() override {
        program.ProgramFolder = dir.path().toStdString();
        // Print jobs end in a file whose pages can be counted, so no test needs a real printer.
        printer.SetPdfOutput(Pdf());
        // A fixed list keeps the printer choices independent of the machine. The order counts:
        // "Alfa" is the one taken when no printer was chosen before.
        printer.SetInstalledOverride(QStringList{"Alfa", "Beta"});
    }
    QString Pdf() const { return dir.filePath("out.pdf"); }
    MessageFn Collect() {
        // Captures the fixture, not a copy, so messages stay readable after the window that sent
        // them has closed.
        return [this](const MessageRequest& m) {
            messages.push_back(m);
            return m.yesNo ? answer : kAnswerOk;
        };
    }
};

// Writes separators as "-", so one list comparison covers both the order of the buttons and the
// gaps between them.
QStringList Keys(const QList<QAction*>& actions) {
    QStringList keys;
    for (QAction* a : actions) keys << (a->isSeparator() ? QString("-") : a->objectName());
    return keys;
}

}  // namespace

TEST_F(PrintWindows, SlipPreviewPagesZoomsAndPrints) {
    ui::frm_PrinterPreview w(program, printer);
    w.ShowMessage = Collect();
    EXPECT_EQ(w.windowTitle(), "Anteprima di Stampa:    QMR-Pelvanor");
    QList<QAction*> bar;
    // Toolbar positions count from 1 and separators take a number too, which is why "Chiudi" is 13
    // and not 9.
    for (int i = 1; i <= 14; ++i) bar << w.BarButton(i);
    EXPECT_EQ(Keys(bar), QStringList({"StampaTutto", "StampaPagina", "-", "PrimaPagina", "PaginaMeno", "-", "PaginaPiu",
                                      "UltimaPagina", "-", "ZoomMeno", "ZoomPiu", "-", "Chiudi", "-"}));
    EXPECT_EQ(w.BarButton(1)->toolTip(), "  Stampa Tutto  ");
    EXPECT_EQ(program.settings.LastUsedPrinter, "Alfa") << "an empty choice takes the first printer";
    EXPECT_EQ(printer.DeviceName(), "Alfa");
    // The list index counts from 0, so 1 is "Beta"; the choice has to reach the stored settings as
    // well.
    w.ChoosePrinter(1);
    EXPECT_EQ(program.settings.LastUsedPrinter, "Beta");

    auto& s = w.Preview();
    s.StartDoc();
    s.ScaleMode(0, 0, 210, 297);
    s.SetFontSize(24);
    for (int p = 1; p <= 3; ++p) {
        if (p > 1) s.NewPage();
        // The rectangle starts at 20, 20 on a 210 by 297 scale. The sample taken below, at a fifth
        // of the width and a sixth of the height, falls near 42, 49 and so lies inside it.
        s.DrawRect(true, 20, 20, 100, 100, {}, 0);
    }
    s.EndDoc();
    s.ShowReport();
    w.resize(900, 700);
    w.show();
    EXPECT_EQ(w.Text1->text(), "3");
    EXPECT_EQ(w.Text2->text(), "1");
    const QImage shown = w.PCT->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_NEAR(double(w.PCT->width()) / w.PCT->height(), 210.0 / 297, 0.01) << "the box is the A4 sheet";
    // The sample holds 100 pixels. Asking for more than half of them leaves room for scaling
    // differences.
    EXPECT_GT(DarkPixels(shown, QRect(shown.width() / 5, shown.height() / 6, 10, 10)), 50) << "page drawn in the box";

    struct Step { const char* key; const char* page; };
    // Each step starts from the page the one before left. Going back from page 1 and forward from
    // page 3 must leave the page where it is.
    const Step steps[] = {{"PaginaMeno", "1"}, {"PaginaPiu", "2"}, {"UltimaPagina", "3"}, {"PaginaPiu", "3"}, {"PrimaPagina", "1"}};
    for (const Step& st : steps) {
        w.ButtonClick(st.key);
        EXPECT_EQ(w.Text2->text(), st.page) << st.key;
    }

    for (int i = 0; i < 6; ++i) w.ButtonClick("ZoomPiu");
    EXPECT_EQ(w.Zoom(), 200);
    EXPECT_TRUE(w.HS->isVisible()) << "a page wider than the window";
    EXPECT_EQ(w.HSValue(), 100);
    // Far beyond any real scroll range, so the window has to stop the page at its far end by
    // itself.
    w.SetHSValue(-1000000);
    // QRect::right() is the last pixel inside, hence the + 1. A twip is 1/1440 inch, so 100 twips
    // at 96 dpi are 6.67 pixels, rounded to 7.
    EXPECT_NEAR(w.PCT->geometry().right() + 1, w.VS->x() - 7, 2) << "far edge 100 twips before the vertical bar";
    for (int i = 0; i < 9; ++i) w.ButtonClick("ZoomMeno");
    EXPECT_EQ(w.Zoom(), 20);
    EXPECT_FALSE(w.HS->isVisible());
    EXPECT_FALSE(w.VS->isVisible());
    EXPECT_EQ(w.PCT->pos(), QPoint(7, w.Bar->sizeHint().height() + 7)) << "100 twips from the left, below the toolbar";

    // A stand-out starting value: only a print that succeeded may turn it into "Stampato".
    program.tables.OpeningMode = "Cedolina";
    w.ButtonClick("StampaTutto");
    EXPECT_EQ(program.tables.OpeningMode, "Stampato");
    EXPECT_EQ(PdfPageCount(Pdf()), 3);
    w.ButtonClick("PaginaPiu");
    w.ButtonClick("StampaPagina");
    // The count drops from 3 to 1 because a new job replaces the file and does not add to it.
    EXPECT_EQ(PdfPageCount(Pdf()), 1);
    EXPECT_TRUE(w.Bar->isVisible());
    EXPECT_TRUE(messages.empty());

    // The folders in this path are not there, so the output file cannot be created and the print
    // has to fail.
    printer.SetPdfOutput(dir.filePath("no/such/folder/out.pdf"));
    // The successful print above left "Stampato" here; the earlier value is put back so that the
    // failed one has something to leave unchanged.
    program.tables.OpeningMode = "Cedolina";
    w.ButtonClick("StampaTutto");
    EXPECT_EQ(program.tables.OpeningMode, "Cedolina") << "not marked as printed when it did not print";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Errore Stampante:");

    // The surface behind the reference s is released by this click, so s must not be used after
    // it.
    w.ButtonClick("Chiudi");
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.HasPreview()) << "closing releases the surface";
}

// A page scrolled to its far end slides under the toolbar and the scroll bars: the keys that zoom,
// page and close stay in reach, and the corner between the bars stays the window's own.
TEST_F(PrintWindows, SlipPreviewScrollsThePageUnderTheToolbarAndBars) {
    ui::frm_PrinterPreview w(program, printer);
    auto& s = w.Preview();
    s.StartDoc();
    s.ScaleMode(0, 0, 100, 100);
    s.DrawRect(true, 0, 0, 100, 100, {}, 0);  // ink over the whole printable area
    s.EndDoc();
    s.ShowReport();
    w.resize(800, 600);
    w.show();
    for (int i = 0; i < 5; ++i) w.ButtonClick("ZoomPiu");
    ASSERT_TRUE(w.HS->isVisible() && w.VS->isVisible());
    // Taken after zooming but before scrolling, so the position of the page is all that should
    // differ when the toolbar is grabbed again.
    const QImage toolbarAtStart = w.grab(w.Bar->geometry()).toImage();
    w.SetVSValue(-1000000);
    w.SetHSValue(-1000000);
    // Without this the checks below could pass merely because the page never reached the toolbar.
    ASSERT_LT(w.PCT->y(), 0) << "the box's top lies above the window";
    // Positions of real buttons only: the separators at 3, 6, 9, 12 and 14 have nothing to click.
    for (int key : {1, 4, 10, 11, 13}) {
        QWidget* button = w.Bar->widgetForAction(w.BarButton(key));
        ASSERT_NE(button, nullptr);
        const QPoint centre = button->mapTo(&w, button->rect().center());
        QWidget* top = w.childAt(centre);
        // childAt() gives the innermost widget, which may be a child of the button; that still
        // counts as reaching the button.
        EXPECT_TRUE(top == button || (top && button->isAncestorOf(top))) << "key " << key << " is covered";
    }
    const QPoint corner = w.shape_Rettangolo->geometry().center();
    EXPECT_EQ(w.childAt(corner), w.shape_Rettangolo);
    EXPECT_EQ(w.childAt(w.HS->geometry().center()), w.HS);
    const QImage window = w.grab().toImage();
    // A 5 by 5 square centred on the corner. The page is solid ink, so even one dark pixel here
    // means it was painted over the corner.
    EXPECT_EQ(printing_test::DarkPixels(window, QRect(corner - QPoint(2, 2), QSize(5, 5))), 0) << "the page shows through the corner";
    EXPECT_EQ(w.grab(w.Bar->geometry()).toImage(), toolbarAtStart) << "the page shows through the toolbar";
}

// A document recorded across the sheet shows across the sheet, in a window made while the printer
// still stood upright: the box takes the recorded sheet, with its margins where they print.
TEST_F(PrintWindows, SlipPreviewShowsTheSheetTheDocumentWasRecordedFor) {
    ui::frm_PrinterPreview w(program, printer);
    // Pins the upright starting state; otherwise the wide box further down would not prove that
    // the window followed the document.
    EXPECT_LT(w.PCT->width(), w.PCT->height());
    auto& s = w.Preview();
    // Set before StartDoc so that the recording itself is made for the wide sheet, 297 by 210.
    s.SetOrientation(2);
    s.StartDoc();
    s.ScaleMode(0, 0, 100, 100);
    s.DrawRect(true, 0, 0, 100, 100, {}, 0);  // the whole printable area
    s.EndDoc();
    s.ShowReport();
    w.show();
    EXPECT_NEAR(double(w.PCT->width()) / w.PCT->height(), 297.0 / 210, 0.01);
    const QImage shown = w.PCT->pixmap().toImage();
    const QRectF printable = s.PrintableOnSheet();
    const QRectF ink = printing_test::InkBox(shown);
    EXPECT_NEAR(ink.left(), printable.left(), 0.01) << "the left margin shows";
    EXPECT_NEAR(ink.top(), printable.top(), 0.01);
    EXPECT_NEAR(ink.right(), printable.right(), 0.01);
    EXPECT_NEAR(ink.bottom(), printable.bottom(), 0.01);
    // With no margins the four comparisons above would also pass for a page stretched over the
    // whole sheet.
    EXPECT_GT(printable.left(), 0.01) << "the printer has margins";
}

TEST_F(PrintWindows, ReportPreviewOpensFromTheRecorderAndCloses) {
    EasyPrint ep(printer);
    ep.ShowMessage = Collect();
    ep.ShowPreview = ui::F_Anteprima::Opener();
    bool sawWindow = false;
    // Queued before the recording ends, because the preview is modal and holds up EndDoc until it
    // is closed. The timer fires inside that wait, reads the page boxes and clicks "Chiudi";
    // without that click the test would hang.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<ui::F_Anteprima*>(QApplication::activeModalWidget());
        if (!w) return;
        sawWindow = w->Text1->text() == "2" && w->TxtPag->text() == "1";
        w->ButtonClick("Chiudi");
    });
    ep.SetAnteprima(true);
    ep.PrintLeft(20, 20, "uno", 0, 0);
    ep.NewPage();
    ep.PrintLeft(20, 20, "due", 0, 0);
    (void)ep.EndDoc();
    // Stays false if the timer found no preview window or the page boxes did not read 2 and 1.
    EXPECT_TRUE(sawWindow);
    EXPECT_FALSE(ep.PreviewMode());
}

struct ReportPreview : PrintWindows {
    std::unique_ptr<EasyPrint> ep;
    std::unique_ptr<ui::F_Anteprima> w;

    // Records the pages and then sets up the window by hand. EndDoc is not called, so nothing
    // modal opens and the test keeps control. The recorder needs its drawing target before
    // ShowFirstPage can draw on the window's picture.
    void Open(int pages) {
        ep = std::make_unique<EasyPrint>(printer);
        ep->ShowMessage = Collect();
        ep->SetAnteprima(true);
        ep->SetFontSize(16);
        for (int p = 1; p <= pages; ++p) {
            if (p > 1) ep->NewPage();
            ep->PrintLeft(30, 30, QString("Pagina %1").arg(p), 0, 0);
        }
        ep->NewPage();  // closes the last page as EndDoc would
        w = std::make_unique<ui::F_Anteprima>();
        w->ShowMessage = Collect();
        ep->SetPreviewTarget(&w->PicPrinter->Picture());
        w->resize(1000, 800);
        w->Init(*ep);
        w->ShowFirstPage();
        w->show();
    }
    void TearDown() override {
        // The window was initialised with the recorder, so it goes first, while the recorder still
        // exists.
        w.reset();
        ep.reset();
    }
};

TEST_F(ReportPreview, ToolbarZoomListAndPaging) {
    Open(5);
    EXPECT_EQ(w->windowTitle(), "Anteprima di stampa");
    QList<QAction*> bar;
    for (int i = 1; i <= 21; ++i) bar << w->ToolbarButton(i);
    const QStringList keys = Keys(bar);
    for (auto [pos, key] : std::vector<std::pair<int, QString>>{{1, "Stampa"}, {2, "PaginaCorrente"}, {4, "Prima"}, {5, "Indietro"},
                                                                {7, "Avanti"}, {8, "Ultima"}, {10, "Adatta"}, {11, "Zoom"},
                                                                {14, "Elimina"}, {15, "Griglia"}, {16, "Margini"},
                                                                {19, "ShowPrinter"}, {21, "Chiudi"}})
        EXPECT_EQ(keys[pos - 1], key) << pos;
    EXPECT_EQ(w->ToolbarButton(11)->toolTip(), "Zoom al 100 %");
    EXPECT_TRUE(w->ToolbarButton(15)->isCheckable());

    // Entries rise by 5 from 10 %, so entry i reads 10 + 5 * i: entry 18 is 100 % and entry 48,
    // the last, is 250 %.
    ASSERT_EQ(w->CmbZoom->count(), 49);
    EXPECT_EQ(w->CmbZoom->itemText(0), "10 %");
    EXPECT_EQ(w->CmbZoom->itemText(48), "250 %");
    EXPECT_EQ(w->CmbZoom->currentIndex(), 18);
    EXPECT_EQ(w->CmbZoom->currentText(), "100 %");
    EXPECT_EQ(w->Text1->text(), "5");
    EXPECT_EQ(w->TxtPag->text(), "1");
    EXPECT_GT(DarkPixels(w->PicPrinter->Picture().Image(), w->PicPrinter->rect()), 20) << "page 1 drawn";

    struct Step { const char* key; int page; };
    // Runs off both ends on purpose: "Prima" and "Indietro" on page 1 stay there, and "Avanti" on
    // page 5 stays on 5.
    const Step steps[] = {{"Prima", 1}, {"Indietro", 1}, {"Avanti", 2}, {"Ultima", 5}, {"Avanti", 5}, {"Indietro", 4}, {"Prima", 1}};
    for (const Step& s : steps) {
        w->ButtonClick(s.key);
        EXPECT_EQ(w->CurrentPage(), s.page) << s.key;
        EXPECT_EQ(w->TxtPag->text().toInt(), s.page);
    }

    QTest::keyClicks(w->TxtPag, "ab");
    EXPECT_EQ(w->TxtPag->text(), "1") << "letters are discarded";
    // 0 and 6 are the nearest numbers outside the five pages. A refused number gives one message
    // and leaves the current page alone.
    w->TxtPag->setText("0");
    QTest::keyClick(w->TxtPag, Qt::Key_Return);
    w->TxtPag->setText("6");
    QTest::keyClick(w->TxtPag, Qt::Key_Return);
    w->TxtPag->setText("4294967299");  // 3 once wrapped into 32 bits: no page
    QTest::keyClick(w->TxtPag, Qt::Key_Return);
    // Exactly three: the letters typed earlier were dropped without a message.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].text, "Numero di pagina non valido");
    EXPECT_EQ(messages[2].text, "Numero di pagina non valido");
    EXPECT_EQ(w->CurrentPage(), 1);
    w->TxtPag->setText("3");
    QTest::keyClick(w->TxtPag, Qt::Key_Return);
    EXPECT_EQ(w->CurrentPage(), 3);

    w->CmbZoom->setCurrentIndex(0);
    // 10 % of 210 mm is 21 mm. A box that narrow fits the window, so there is nothing to scroll
    // and the range is 0.
    EXPECT_EQ(w->PageBoxMm().width(), 21) << "10 % of the sheet";
    EXPECT_EQ(w->HScroll1->maximum(), 0);
    EXPECT_GT(w->RestingLeft(), 10) << "a small box is centred";
    w->ButtonClick("Zoom");
    EXPECT_EQ(w->CmbZoom->currentIndex(), 18);
    EXPECT_EQ(w->PageBoxMm().size(), QSize(210, 297));
}

TEST_F(ReportPreview, FitChoosesAnExistingEntry) {
    Open(1);
    // Height taken by everything but the page area. Adding it back below gives the page area an
    // exact height whatever the widget style.
    const int fixed = w->height() - w->PicContainer->height();
    // A page area 180 mm high (680 pixels at 96 dpi) and a printable height of 287 mm: entry 9, "55 %".
    w->resize(1000, 680 + fixed);
    // 180 / 287 is about 62.7 %, and the fit settles on an entry below that.
    w->ButtonClick("Adatta");
    EXPECT_EQ(w->CmbZoom->currentText(), "55 %");
    // More than ten times the printable height, well past 250 %, so the choice must stop at the
    // last entry and not run off the list.
    w->resize(1000, 12000);
    w->ButtonClick("Adatta");
    EXPECT_EQ(w->CmbZoom->currentIndex(), 48) << "a very tall area takes the largest entry there is";
}

TEST_F(ReportPreview, DragScrollAndGrid) {
    Open(1);
    w->CmbZoom->setCurrentIndex(48);
    // The range must reach beyond 20, or the next line would be cut short and the drag would start
    // from another value.
    ASSERT_GT(w->HScroll1->maximum(), 20);
    w->HScroll1->setValue(20);
    const QRect before = w->PicPrinter->geometry();
    // The scroll bar counts millimetres and the mouse pixels: at 96 dpi, 7 mm are 26 pixels.
    // Dragging right uncovers the left side, so the value falls from 20 to 13.
    const int sevenMm = static_cast<int>(std::lround(7 * w->logicalDpiX() / 25.4));
    QTest::mousePress(w->PicPrinter, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(w->PicPrinter, QPoint(50 + sevenMm, 50));
    QTest::mouseRelease(w->PicPrinter, Qt::LeftButton, {}, QPoint(50 + sevenMm, 50));
    EXPECT_EQ(w->HScroll1->value(), 13) << "dragging right by 7 mm";
    EXPECT_GT(w->PicPrinter->x(), before.x());

    w->CmbZoom->setCurrentIndex(18);
    // A patch from the middle of the page, away from the text near the top left, so marks found
    // there can come only from the grid.
    const QRect empty(w->PicPrinter->width() / 2, w->PicPrinter->height() / 2, 60, 60);
    auto grey = [&] {
        const QImage& img = w->PicPrinter->Picture().Image();
        return printing_test::MarkedPixels(img, empty);
    };
    EXPECT_EQ(grey(), 0);
    w->ToolbarButton(15)->trigger();
    EXPECT_GT(grey(), 0) << "grid under the page";
    w->ToolbarButton(15)->trigger();
    EXPECT_EQ(grey(), 0);
}

TEST_F(ReportPreview, DeletingPages) {
    Open(5);
    w->ButtonClick("Ultima");
    // A refusal must leave all five pages in place.
    answer = kAnswerNo;
    w->ButtonClick("Elimina");
    EXPECT_EQ(ep->PagineTotAnteprima(), 5);
    answer = kAnswerYes;
    w->ButtonClick("Elimina");
    EXPECT_EQ(messages.back().text, QString::fromUtf8("Eliminare la pagina corrente n° 5 ?"));
    EXPECT_EQ(ep->PagineTotAnteprima(), 4);
    // Page 5 was the last, so after its removal the view falls back to the new last page.
    EXPECT_EQ(w->CurrentPage(), 4);
    EXPECT_EQ(w->Text1->text(), "4");

    Open(1);
    w->ButtonClick("Elimina");
    // Removing the only page leaves the window open but empty: no page number, no page box, and
    // zoom and scrolling switched off.
    EXPECT_EQ(w->Text1->text(), "0");
    EXPECT_TRUE(w->TxtPag->text().isEmpty());
    EXPECT_FALSE(w->PicPrinter->isVisible());
    EXPECT_FALSE(w->CmbZoom->isEnabled());
    EXPECT_FALSE(w->HScroll1->isEnabled());
    // With no page left, the request ends in an error message and changes nothing.
    w->ButtonClick("Elimina");
    EXPECT_EQ(messages.back().text, "Errore pagina non eliminata");
}

TEST_F(ReportPreview, PrintsTheCurrentPageAndASelection) {
    Open(5);
    w->ButtonClick("PaginaCorrente");
    EXPECT_EQ(PdfPageCount(Pdf()), 1);
    {
        // The page printed is the page previewed, at its size on paper.
        const QRect area = printing_test::PrintableRectAt(printer);
        // Same size as the printable area at the resolution used for the comparison, so the
        // preview and the printed page can be matched directly.
        platform::printing::ImageTarget shown(area.width(), area.height(), printing_test::kRoundTripDpi);
        ep->SetPreviewTarget(&shown);
        ep->VisualizzaPaginaAnteprima(1, 100, 0, 0);
        // Gives the window its picture back before the local image goes out of scope; the recorder
        // would otherwise keep a pointer to a destroyed target.
        ep->SetPreviewTarget(&w->PicPrinter->Picture());
        EXPECT_TRUE(printing_test::PdfPageShows(Pdf(), 1, shown.Image(), area));
    }

    std::vector<MessageRequest>* seen = &messages;
    // Has to be set before "Stampa" is clicked at the end, since these checks run during that
    // click. A failed ASSERT in here leaves only the lambda, not the test.
    w->OnSelectionDialog = [&](ui::F_SelPagine& d) {
        EXPECT_EQ(d.windowTitle(), "Seleziona pagine da stampare:");
        EXPECT_FALSE(d.Combo1->isEnabled());
        EXPECT_EQ(d.Combo1->currentText(), "File PDF") << "no printer chosen: the print goes to the PDF file";
        EXPECT_TRUE(d.Option1[0]->isChecked());
        EXPECT_EQ(d.Text1[0]->text(), "1");
        EXPECT_EQ(d.Text1[1]->text(), "5");
        ASSERT_EQ(d.List1->count(), 5);
        EXPECT_EQ(d.List1->item(0)->text(), "Pagina       1");
        d.Confirm();
        EXPECT_EQ(PdfPageCount(Pdf()), 5) << "the whole range as one job";

        struct Case { const char* from; const char* to; const char* text; };
        // The texts are compared exactly, including the double space in "Pagina A non valida  le
        // pagine". 5 to 3 names two existing pages in the wrong order, while 6 to 6 is in order
        // but starts past the end.
        const Case cases[] = {
            {"0", "5", "Pagina DA non valida"},
            {"5", "3", "Pagina DA non può essere maggiore di Pagina A"},
            {"6", "6", "Pagina DA non valida le pagine totali sono 5"},
            // A number no page number holds lies beyond every page; it never reads as page 0.
            {"1", "99999999999", "Pagina A non valida  le pagine totali sono 5"},
            {"99999999999", "99999999999", "Pagina DA non valida le pagine totali sono 5"},
            {"2", "9", "Pagina A non valida  le pagine totali sono 5"},
        };
        for (const Case& c : cases) {
            d.Text1[0]->setText(c.from);
            d.Text1[1]->setText(c.to);
            d.Confirm();
            ASSERT_FALSE(seen->empty());
            EXPECT_EQ(seen->back().text, QString::fromUtf8(c.text));
            EXPECT_EQ(seen->back().title, "Seleziona pagine da stampare:");
        }
        // Switches from the page range to the list. The range boxes are hidden and no longer
        // count, so confirming with nothing selected is refused.
        d.Option1[1]->click();
        EXPECT_TRUE(d.Frame2[0]->isHidden());
        d.Confirm();
        EXPECT_EQ(seen->back().text, QString::fromUtf8("Nessun numero di pagina è stato selezionato"));
        // Rows count from 0, so these are pages 4 and 2. The second selection must add to the
        // first, not replace it.
        d.List1->item(3)->setSelected(true);
        d.List1->item(1)->setSelected(true);
        EXPECT_EQ(d.LabNumSel->text(), "Pagine selezionate 2");
        d.Confirm();
        EXPECT_EQ(PdfPageCount(Pdf()), 2);
        QTest::keyClicks(d.Text1[0], "x7");
        // The box still holds the "2" of the last case above. The x is dropped and the 7 is added
        // behind it.
        EXPECT_EQ(d.Text1[0]->text(), "27") << "digits only";
    };
    w->ButtonClick("Stampa");
}

TEST_F(ReportPreview, ChangingPrinterBringsTheZoomBack) {
    Open(2);
    // Entry 30 is 160 %, well away from the 100 % that a change of printer must bring back.
    w->CmbZoom->setCurrentIndex(30);
    EXPECT_TRUE(printer.SetOrientation(2));
    w->CmbPrinter->setCurrentIndex(w->CmbPrinter->findText("Beta"));
    EXPECT_EQ(printer.DeviceName(), "Beta");
    EXPECT_EQ(w->CmbZoom->currentText(), "100 %");
    EXPECT_EQ(w->PageBoxMm().size(), QSize(297, 210)) << "the carried landscape orientation";

    // Answers for the settings dialog, so none opens; the 1 it returns is the upright orientation.
    ep->SetupDialog = [](QWidget*, const QString&) { return std::optional<int>(1); };
    w->ButtonClick("ShowPrinter");
    EXPECT_EQ(printer.Orientation(), 1);
    EXPECT_EQ(w->PageBoxMm().size(), QSize(210, 297)) << "the orientation taken from the settings dialog";
}

TEST(PerAnteprima, SelectsByTheStartOfTheText) {
    QComboBox combo;
    combo.addItems({"75 %", "100 %", "150 %"});
    struct Case { const char* text; int index; };
    // A text matches when an entry starts with it: "15" fits only "150 %", while "1" fits two
    // entries and takes the nearer one. No match returns false and clears the selection to -1.
    const Case cases[] = {{"100 %", 1}, {"100", 1}, {"1", 1}, {"7", 0}, {"15", 2}, {"2", -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(ui::PerAnteprima::SelectComboItemByText(c.text, combo), c.index >= 0) << c.text;
        EXPECT_EQ(combo.currentIndex(), c.index) << c.text;
    }
    QComboBox twice;
    twice.addItems({"100 %", "25 %", "100 % bis"});
    ui::PerAnteprima::SelectComboItemByText("100", twice);
    // Entries 0 and 2 both start with "100". The search begins at entry 1 and meets entry 2 first;
    // entry 0 comes last, after wrapping round, as "7" shows above.
    EXPECT_EQ(twice.currentIndex(), 2) << "the search starts after the first entry";
}

TEST(PerAnteprima, CapturesTheClientAreaAtScreenSize) {
    QWidget form;
    form.resize(300, 200);
    form.setStyleSheet("background: black");
    form.show();
    const QImage picture = ui::PerAnteprima::CaptureFormPicture(form);
    EXPECT_EQ(picture.size(), QSize(300, 200));
    // Converts dots per metre to dots per inch: 96 dpi is stored as about 3780, and 3780 * 0.0254
    // gives 96. The tolerance covers the rounding to whole dots.
    EXPECT_NEAR(picture.dotsPerMeterX() * 0.0254, form.logicalDpiX(), 1);
    EXPECT_GT(DarkPixels(picture, QRect(100, 100, 10, 10)), 90);
}
