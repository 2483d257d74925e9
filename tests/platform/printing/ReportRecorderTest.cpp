/*
 * Exercises EasyPrint from recorded commands to finished pages, judging results by pixels, by the
 * stored commands and by the PDF written. After SetAnteprima(true) the print calls are stored
 * instead of drawn; NewPage closes a page into RecordedPages, and EndDoc hands the document to the
 * ShowPreview callback, after which the pages are gone. Replays therefore run before EndDoc or
 * inside that callback. Without that mode the calls go straight into a printer job. Positions are
 * paper millimetres, which the fixture converts to pixels of a replayed picture before counting
 * its ink.
 */
#include <QComboBox>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

#include "PrintTestSupport.h"
#include "core/app/Text.h"
#include "platform/printing/EasyPrint.h"

using namespace platform::printing;
using printing_test::DarkPixels;
using printing_test::MarkedPixels;
using printing_test::PdfPageCount;

namespace {

// The PDF printer: A4 with a 5 mm unprintable edge, so paper (x, y) is printer (x - 5, y - 5).
struct Recorder : ::testing::Test {
    // The order of these members matters: printer is built from dir's path, so dir must come
    // first. Destruction runs backwards, so ep goes before the printer it was built on, and the
    // folder is removed last.
    QTemporaryDir dir;
    Printer printer{dir.path().toStdString()};
    std::vector<MessageRequest> messages;
    std::unique_ptr<EasyPrint> ep;

    void SetUp() override {
        printer.SetPdfOutput(dir.filePath("out.pdf"));
        ep = std::make_unique<EasyPrint>(printer);
        // Boxes are collected instead of shown. Answering yes to every question keeps further
        // error reports switched on; a test that wants them muted replaces this handler.
        ep->ShowMessage = [this](const MessageRequest& m) {
            messages.push_back(m);
            return kAnswerYes;
        };
    }
    QString Pdf() const { return dir.filePath("out.pdf"); }
    // The preview picture of the sheet at a zoom, as the preview window sizes it (96 dpi).
    static QSize BoxAt(int zoom) {
        // At zoom 100 a sheet of 210 x 297 mm becomes 794 x 1123 pixels (793.7 and 1122.5
        // rounded); at zoom 50 it becomes 397 x 561.
        return {static_cast<int>(std::lround(EasyPrint::ScaleByZoom(210, zoom) * 96 / 25.4)),
                static_cast<int>(std::lround(EasyPrint::ScaleByZoom(297, zoom) * 96 / 25.4))};
    }
    // Where paper millimetres land on a replayed picture: the printable area spans the picture.
    static QPoint Paper(QSize size, double x, double y) {
        // The 5 mm edge is taken off first, then the 200 x 287 mm printable area is stretched over
        // the picture. On a 794 x 1123 picture paper (30, 20) gives 25 * 794 / 200 = 99 and 15 *
        // 1123 / 287 = 58, fractions cut off.
        return {static_cast<int>((x - 5) * size.width() / 200), static_cast<int>((y - 5) * size.height() / 287)};
    }
    // QRect built from two points includes both corners, so even a box narrower than a pixel
    // covers at least one pixel.
    static QRect PaperBox(QSize size, double x1, double y1, double x2, double y2) {
        return QRect(Paper(size, x1, y1), Paper(size, x2, y2));
    }
    // Draws one recorded page, counted from 1, on a fresh picture. The offsets are millimetres
    // added to the positions. A page number outside the document still returns a picture, with
    // nothing dark on it.
    QImage Replay(int page, int zoom, int offX = 0, int offY = 0) {
        const QSize size = BoxAt(zoom);
        ImageTarget picture(size.width(), size.height(), 96);
        ep->SetPreviewTarget(&picture);
        ep->VisualizzaPaginaAnteprima(page, zoom, offX, offY);
        // The target is a local object, so EasyPrint must let go of its address before this
        // function returns; a later call would otherwise draw into a destroyed picture.
        ep->SetPreviewTarget(nullptr);
        return picture.Image();
    }
};

// A solid black picture with a known physical size, so a test can tell printing at its own size
// from printing at a given one. Without the resolution set here, the millimetres would depend on
// the default of QImage.
QImage Block(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::black);
    img.setDotsPerMeterX(3780);  // 96 dpi: 100 pixels are 26.5 mm
    img.setDotsPerMeterY(3780);
    return img;
}

}  // namespace

TEST_F(Recorder, RecordsTwoPagesReplaysThemAtTwoZoomsAndPrintsThem) {
    std::vector<std::pair<int, QImage>> shots;  // (zoom, page 1), (zoom, page 2) ...
    bool printed = false;
    // EndDoc calls this while the recorded pages still exist, so both the replays and the printing
    // have to happen in here. The shots end up as zoom 50 page 1, zoom 50 page 2, zoom 100 page 1,
    // zoom 100 page 2.
    ep->ShowPreview = [&](EasyPrint& e) {
        for (int zoom : {50, 100})
            for (int page : {1, 2}) shots.emplace_back(zoom, Replay(page, zoom));
        e.StampaPaginaAnteprima(1, 0, 0);
        // The break goes to the printer device between the two pages, so that each lands on its
        // own sheet; the page count of 2 checked below depends on it.
        e.PrinterDevice().NewPage();
        e.StampaPaginaAnteprima(2, 0, 0);
        printed = e.EndPrinterJob();
    };
    ep->SetAnteprima(true);
    ep->SetFontSize(14);
    ep->PrintLeft(30, 20, "TESTO", 0, 0);
    ep->PrintRuotato(150, 250, 90, "RUOTATO");
    ep->PrintShape(100, 100, 50, 30, 0);
    ep->PrintPicture(20, 200, Block(100, 50), 0, 0);
    ep->NewPage();
    ep->PrintCentre(105, 50, "SECONDA", 0);
    ep->SetDrawWidth(3);
    ep->PrintShape(50, 150, 100, 60, 10);
    EXPECT_FALSE(ep->PrinterDevice().JobOpen()) << "recording draws nothing";
    ASSERT_TRUE(ep->EndDoc());
    ASSERT_EQ(shots.size(), 4u);
    EXPECT_TRUE(messages.empty());

    // Shots come in pairs per zoom, hence the step of 2. The boxes are in paper millimetres, so
    // the same checks hold at both zooms.
    for (size_t i = 0; i < shots.size(); i += 2) {
        const auto& [zoom, one] = shots[i];
        const QImage& two = shots[i + 1].second;
        const QSize s = one.size();
        SCOPED_TRACE(zoom);
        EXPECT_GT(DarkPixels(one, PaperBox(s, 30, 20, 50, 26)), 10) << "text";
        EXPECT_GT(DarkPixels(one, PaperBox(s, 150, 230, 156, 250)), 10) << "rotated text runs upwards";
        // The text starts at (150, 250) and runs up, so the strips to the right of it and below
        // its start must stay blank. Text turned the other way would mark the lower one.
        EXPECT_EQ(DarkPixels(one, PaperBox(s, 157, 230, 175, 250)), 0);
        EXPECT_EQ(DarkPixels(one, PaperBox(s, 140, 251, 175, 270)), 0);
        // Outlines thinner than a pixel come out as light grey that DarkPixels would miss, so
        // lines are checked with MarkedPixels and its higher limit.
        EXPECT_GT(MarkedPixels(one, PaperBox(s, 124, 99, 126, 101)), 0) << "top edge of the rectangle";
        EXPECT_GT(MarkedPixels(one, PaperBox(s, 149, 110, 151, 112)), 0) << "right edge";
        EXPECT_EQ(MarkedPixels(one, PaperBox(s, 105, 105, 145, 125)), 0) << "outline only";
        // 100 x 50 pixels at 96 dpi are about 26.5 x 13.2 mm, so the picture spans 20 to 46.5 mm
        // across and 200 to 213 mm down. This box lies inside it, the next one to its right.
        EXPECT_GT(DarkPixels(one, PaperBox(s, 23, 203, 43, 210)), 20) << "picture at its own size";
        EXPECT_EQ(DarkPixels(one, PaperBox(s, 50, 203, 60, 210)), 0) << "and no larger";
        EXPECT_EQ(DarkPixels(one, PaperBox(s, 90, 50, 120, 56)), 0) << "page 2's text";
        EXPECT_GT(DarkPixels(two, PaperBox(s, 92, 50, 118, 56)), 10) << "centred text";
        EXPECT_GT(MarkedPixels(two, PaperBox(s, 99, 149, 101, 151)), 0) << "rounded shape's top edge";
        EXPECT_EQ(MarkedPixels(two, PaperBox(s, 49, 149, 51, 151)), 0) << "its corner is rounded off";
        EXPECT_EQ(DarkPixels(two, PaperBox(s, 30, 20, 50, 26)), 0);
    }
    // Twice the zoom gives about four times the area of ink; asking for more than double leaves
    // room for the coarser letters of the small picture.
    const int small = DarkPixels(shots[0].second, PaperBox(shots[0].second.size(), 30, 20, 50, 26));
    const int large = DarkPixels(shots[2].second, PaperBox(shots[2].second.size(), 30, 20, 50, 26));
    EXPECT_GT(large, 2 * small) << "zoom 100 draws the text larger than zoom 50";

    EXPECT_TRUE(printed);
    EXPECT_EQ(PdfPageCount(Pdf()), 2);
    // The printed pages show what the preview at full size showed.
    for (int page : {1, 2})
        EXPECT_TRUE(printing_test::PdfPageShows(Pdf(), page, shots[static_cast<size_t>(1 + page)].second, printing_test::PrintableRectAt(printer)));
    EXPECT_EQ(ep->PagineTotAnteprima(), 0) << "the pages go with the preview";
    EXPECT_FALSE(ep->PreviewMode());
}

TEST(ScaleByZoom, DocumentedExamples) {
    struct Case { double value; int zoom; double scaled; long asInteger; };
    // Where scaling would fall below 1 the value is expected back unchanged: 8 at zoom 10 would be
    // 0.8 and stays 8, 1 at zoom 50 would be 0.5 and stays 1. The last column is the result
    // rounded to a whole number, with 5.5 going to the even 6.
    const Case cases[] = {
        {8, 50, 4, 4}, {8, 150, 12, 12}, {8, 10, 8, 8}, {1, 50, 1, 1}, {9, 75, 6.75, 7}, {11, 50, 5.5, 6}, {8, 200, 16, 16},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(EasyPrint::ScaleByZoom(c.value, c.zoom), c.scaled) << c.value << "@" << c.zoom;
        EXPECT_EQ(core::text::RoundHalfEven(EasyPrint::ScaleByZoom(c.value, c.zoom)), c.asInteger);
    }
}

TEST_F(Recorder, RecordingKeepsCommandsAndPageCounts) {
    EXPECT_EQ(ep->SpaziaturaLinea(), 0);
    ep->SetAnteprima(true);
    ep->SetSpaziaturaLinea(0);
    EXPECT_EQ(ep->SpaziaturaLinea(), 1) << "0 stores 1";
    ep->SetCurrentX(30);
    EXPECT_FLOAT_EQ(ep->CurrentX(), 30);
    // EasyPrint's position and the device's differ by the unprintable edge, and both must follow
    // even while nothing is drawn.
    EXPECT_FLOAT_EQ(ep->PrinterDevice().CurrentX(), 30 + ep->AreaNonStampabileX());
    ep->PrintLeft(10, 10, "uno", 0, 0);
    ep->NewPage();
    ep->NewPage();
    EXPECT_EQ(ep->Page(), 3);
    EXPECT_EQ(ep->PagineTotAnteprima(), 2);
    // This refers into the recorded pages, so it may be used only until the next
    // SetAnteprima(true) throws them away. The page is the third and still open one's predecessor
    // by two: NewPage was called twice.
    const auto& first = ep->RecordedPages()[0].Param;
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0].Comando, kCmdSpaziaturaLinea);
    EXPECT_EQ(first[1].Comando, kCmdCurrentX);
    EXPECT_EQ(first[2].Comando, kCmdPrintLeft);
    EXPECT_EQ(first[2].P3.toString(), "uno");
    EXPECT_EQ(first[3].Comando, kCmdNewPage);
    EXPECT_FALSE(ep->PrinterDevice().JobOpen());
    ep->SetAnteprima(true);
    EXPECT_EQ(ep->PagineTotAnteprima(), 0) << "a second switch drops what was recorded";
    bool previewed = false;
    ep->ShowPreview = [&](EasyPrint& e) { previewed = e.PagineTotAnteprima() == 1; };
    EXPECT_TRUE(ep->EndDoc()) << "nothing drawn: a preview of one empty page";
    EXPECT_TRUE(previewed);
    EXPECT_EQ(ep->PagineTotAnteprima(), 0);
}

TEST_F(Recorder, PicturesAreRecordedWithTheirOwnSize) {
    ep->SetAnteprima(true);
    ep->PrintPicture(5, 5, Block(100, 50), 0, 0);
    ep->PrintPicture(5, 5, Block(100, 50), 20, 0);
    // The conditional yields a temporary that the reference keeps alive, not a view of the page,
    // so the page is fetched again after NewPage.
    const auto& cmds = ep->RecordedPages().empty() ? std::vector<ClsComandi>{} : ep->RecordedPages()[0].Param;
    EXPECT_TRUE(cmds.empty()) << "still the current page";
    ep->NewPage();
    const auto& page = ep->RecordedPages()[0].Param;
    // P4 takes the height and P5 the width: a size of 0 is replaced by the picture's own, 50
    // pixels giving 13.23 mm and 100 giving 26.46. A size that was passed, like the 20 below, is
    // kept.
    EXPECT_NEAR(page[0].P4.toDouble(), 13.23, 0.01);
    EXPECT_NEAR(page[0].P5.toDouble(), 26.46, 0.01);
    EXPECT_DOUBLE_EQ(page[1].P4.toDouble(), 20);
}

// A line ends at CR or CR LF, and the pair counts once; a lone LF is ordinary text and stays in
// the line. Lines count from 0, come back trimmed, and are empty past the end.
TEST(TextLines, BreaksAndLetters) {
    EXPECT_EQ(EasyPrint::CountLineBreaks("a\r\nb\rc\nd"), 2);
    struct Case { const char* text; int n; const char* line; };
    const Case cases[] = {
        {"  uno \r\n due\rtre ", 0, "uno"}, {"  uno \r\n due\rtre ", 1, "due"}, {"  uno \r\n due\rtre ", 2, "tre"},
        {"uno\r\ndue", 5, ""}, {"a\nb", 0, "a\nb"}, {"\r\n\r\nx", 2, "x"},
    };
    for (const Case& c : cases) EXPECT_EQ(EasyPrint::GetTextLine(c.text, c.n), c.line) << c.text << " " << c.n;
    EXPECT_TRUE(EasyPrint::IsLetterOrDigit("a"));
    EXPECT_TRUE(EasyPrint::IsLetterOrDigit("Z9"));
    EXPECT_TRUE(EasyPrint::IsLetterOrDigit("5"));
    EXPECT_FALSE(EasyPrint::IsLetterOrDigit(""));
    EXPECT_FALSE(EasyPrint::IsLetterOrDigit(" "));
    // Only unaccented letters count.
    EXPECT_FALSE(EasyPrint::IsLetterOrDigit(QString::fromUtf8("è")));
}

TEST_F(Recorder, FittingCutsAtTheNamedEnd) {
    const QString text = "ABCDEFGHIJ";
    // The limit is a whole number, so the width is rounded up to leave room for the four letters.
    // With true the text loses its end, with false its start.
    const int limit = static_cast<int>(std::ceil(ep->TextWidth("ABCD")));
    const QString end = ep->FitTextToWidth(text, limit, true), start = ep->FitTextToWidth(text, limit, false);
    EXPECT_TRUE(text.startsWith(end) && end.size() < text.size());
    EXPECT_TRUE(text.endsWith(start) && start.size() < text.size());
    EXPECT_LE(ep->TextWidth(end), limit);
    EXPECT_EQ(ep->FitTextToWidth(text, 0, true), "");
}

TEST_F(Recorder, ColumnsFlowOverPagesAndATooNarrowColumnEnds) {
    ep->SetAnteprima(true);
    int base = 20;
    QString text;
    for (int i = 0; i < 1500; ++i) text += "parola ";
    // Two breaks make three paragraphs: the long one, an empty one and "fine". The unjustified
    // lines counted below are the last of the long one and "fine" itself.
    text += "\r\n\r\nfine";
    ep->PrintIncolonnato(10, 20, text, base, 90, 0, 10, 10, 30);
    ep->NewPage();
    const auto& pages = ep->RecordedPages();
    ASSERT_GE(pages.size(), 2u) << "the text needs more than one page of two columns";
    EXPECT_EQ(base, 30) << "the next pages' column top goes back to the caller";
    int justified = 0, plain = 0;
    for (const auto& p : pages)
        for (const auto& c : p.Param) {
            justified += c.Comando == kCmdPrintJustifiedLine;
            plain += c.Comando == kCmdPrintTextAt;
            if (c.Comando == kCmdPrintJustifiedLine) {
                // The words are stored with single spaces; no padding by extra spaces may stand in
                // for the justification.
                EXPECT_FALSE(c.P4.toString().contains("  "));
            }
        }
    EXPECT_GT(justified, 50);
    EXPECT_EQ(plain, 2) << "the last line of each paragraph is not justified; the empty one leaves none";

    ep->SetAnteprima(true);
    ep->PrintIncolonnato(10, 280, "WWWW", base, 0, 0, 0, 10, 280);
    EXPECT_EQ(ep->PagineTotAnteprima(), 0) << "a column narrower than a character ends instead of paging for ever";
    ep->PrintIncolonnato(10, 20, "", base, 90, 0, 10, 10, 30);
    ep->NewPage();
    // The narrow column above was printed on this same page, so the count of 2 also shows that it
    // recorded nothing.
    EXPECT_EQ(ep->RecordedPages()[0].Param.size(), 2u) << "the one empty line and the page end";
}

TEST_F(Recorder, DeletePageAndReplayOutsideThePages) {
    ep->SetAnteprima(true);
    for (const char* t : {"uno", "due"}) {
        ep->PrintLeft(10, 10, t, 0, 0);
        ep->NewPage();
    }
    ep->PrintLeft(10, 10, "tre", 0, 0);
    ep->NewPage();
    // Pages count from 1, and three are recorded, so 0, -1 and 4 are refused.
    for (int bad : {0, -1, 4}) EXPECT_FALSE(ep->DeletePage(bad)) << bad;
    ASSERT_TRUE(ep->DeletePage(2));
    ASSERT_EQ(ep->PagineTotAnteprima(), 2);
    // Deleting page 2 moves the third page up into its place, and page 3 is then the first number
    // past the end, which the replay below uses.
    EXPECT_EQ(ep->RecordedPages()[1].Param[0].P3.toString(), "tre");
    const QImage img = Replay(3, 100);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "EasyPrint.VisualizzaPaginaAnteprima");
    EXPECT_EQ(DarkPixels(img, img.rect()), 0);
    EXPECT_TRUE(ep->Recording()) << "recording is on again after a replay";
}

TEST_F(Recorder, OffsetsMovePositionedCommandsOnly) {
    ep->SetAnteprima(true);
    ep->SetFontSize(12);
    ep->PrintLeft(30, 30, "ABC", 0, 0);
    ep->NewPage();
    const QImage plain = Replay(1, 100), moved = Replay(1, 100, 10, 5);
    const QSize s = plain.size();
    EXPECT_GT(DarkPixels(plain, PaperBox(s, 30, 30, 40, 35)), 10);
    // The offset moves the text's corner from (30, 30) to (40, 35). This box stops a millimetre
    // short of it on both sides, so rounding to pixels cannot bring moved ink into it.
    EXPECT_EQ(DarkPixels(moved, PaperBox(s, 30, 30, 39, 34)), 0);
    EXPECT_GT(DarkPixels(moved, PaperBox(s, 40, 35, 50, 40)), 10);
}

// Two handlers are at work: the printer's own notices go to notices, EasyPrint's error boxes to
// messages. The second half aims the PDF at a folder that does not exist, and two failing prints
// must still raise only one report with its question.
TEST_F(Recorder, DirectPrintingSendsTheJobAndAFailureSaysSo) {
    ep->PrintLeft(20, 20, "diretto", 0, 0);
    EXPECT_TRUE(ep->PrinterDevice().JobOpen());
    ep->NewPage();
    ep->PrintShape(20, 20, 50, 50, 5);
    std::vector<MessageRequest> notices;
    printer.ShowMessage = [&](const MessageRequest& m) {
        notices.push_back(m);
        return kAnswerOk;
    };
    EXPECT_TRUE(ep->EndDoc());
    EXPECT_EQ(PdfPageCount(Pdf()), 2);
    ASSERT_EQ(notices.size(), 1u) << "the job names its file as it ends";
    EXPECT_TRUE(notices[0].text.endsWith("\n" + Pdf()));

    printer.SetPdfOutput(dir.filePath("no/such/folder/x.pdf"));
    ep->PrintLeft(20, 20, "perso", 0, 0);
    ep->PrintLeft(20, 30, "perso", 0, 0);
    EXPECT_FALSE(ep->EndDoc());
    ASSERT_GE(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "EasyPrint");
    EXPECT_TRUE(messages[0].text.startsWith("Errore nella routine di stampa\nErrore numero: 482"));
    EXPECT_EQ(messages.size(), 2u) << "one report and its question per job";
    EXPECT_EQ(notices.size(), 1u) << "a failed job names no file";
}

TEST_F(Recorder, ErrorBoxesCanBeMutedUntilTheDocumentEnds) {
    ep->ShowMessage = [this](const MessageRequest& m) {
        messages.push_back(m);
        // Answering no to the question after the first report mutes the later ones. Error 6
        // therefore shows no box and leaves 5 as the last error number.
        return m.yesNo ? kAnswerNo : kAnswerOk;
    };
    ep->ReportError(5, "uno");
    ep->ReportError(6, "due");
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, "Visualizzare ulteriori errori ?");
    EXPECT_TRUE(ep->ErrorsMuted());
    EXPECT_EQ(ep->LastErrorNumber(), 5);
    (void)ep->EndDoc();
    EXPECT_FALSE(ep->ErrorsMuted());
}

TEST_F(Recorder, RotatorKeepsTheTargetsScaleAndPosition) {
    ImageTarget picture(400, 300, 96);
    // 200 units over 400 pixels and 150 over 300 make 2 pixels a unit, so (40, 20) lies at pixel
    // (40 + 10) * 2 = 100 and (20 + 10) * 2 = 60.
    picture.Scale(-10, -10, 190, 140);
    picture.SetCurrentX(40);
    picture.SetCurrentY(20);
    ClsRotator rotator;
    EXPECT_FALSE(rotator.PrintText("x")) << "no device yet";
    rotator.SetDevice(&picture);
    // A null device is ignored and the earlier one stays in use.
    rotator.SetDevice(nullptr);
    EXPECT_EQ(rotator.Device(), &picture);
    EXPECT_EQ(picture.ScaleMode(), kScaleUser);
    EXPECT_DOUBLE_EQ(picture.ScaleLeft(), -10);
    EXPECT_DOUBLE_EQ(picture.ScaleWidth(), 200);
    EXPECT_EQ(rotator.ToPixelX(40), 100);
    EXPECT_EQ(rotator.ToPixelY(20), 60);
    rotator.SetAngle(-90);
    picture.SetFontSize(20);
    EXPECT_TRUE(rotator.PrintText("GIU"));
    EXPECT_DOUBLE_EQ(picture.CurrentX(), 40);
    const QImage& img = picture.Image();
    // At -90 degrees the text runs down from pixel (100, 60) with its letters to the left, so
    // columns 70 to 99 hold ink and everything from column 100 on stays blank.
    EXPECT_GT(DarkPixels(img, QRect(70, 60, 30, 60)), 10) << "downwards, left of the position";
    EXPECT_EQ(DarkPixels(img, QRect(100, 0, 300, 300)), 0);
}

TEST_F(Recorder, PrinterListSelectsTheCurrentPrinter) {
    printer.SetInstalledOverride(QStringList{"Alfa", "Beta", "Gamma"});
    ASSERT_TRUE(printer.Select("Beta"));
    QComboBox combo;
    ep->LoadComboPrinters(combo);
    EXPECT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.itemText(3), "File PDF") << "the PDF file is listed as in every printer list";
    EXPECT_EQ(combo.currentText(), "Beta");
    printer.SelectPdf();
    ep->LoadComboPrinters(combo);
    EXPECT_EQ(combo.currentText(), "File PDF");
    ASSERT_TRUE(printer.Select("Beta"));
    // Beta is still the selected printer but no longer installed, so no entry matches and the box
    // must show none rather than another printer.
    printer.SetInstalledOverride(QStringList{"Delta"});
    ep->LoadComboPrinters(combo);
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST_F(Recorder, PrinterSetupTakesTheChosenOrientation) {
    QString device;
    ep->SetupDialog = [](QWidget*, const QString&) { return std::optional<int>(2); };
    EXPECT_TRUE(ep->ShowPrinterSetup(nullptr, device));
    EXPECT_EQ(printer.Orientation(), 2);
    EXPECT_GT(ep->PageWidth(), ep->PageHeight()) << "landscape sheet";
    // An empty result stands for a cancelled dialog: the call returns false and the orientation
    // chosen before stays.
    ep->SetupDialog = [](QWidget*, const QString&) { return std::optional<int>(); };
    EXPECT_FALSE(ep->ShowPrinterSetup(nullptr, device));
    EXPECT_EQ(printer.Orientation(), 2);
}

TEST_F(Recorder, RightAlignedIndentAndBoxedCharactersLandWhereTheyBelong) {
    ep->SetAnteprima(true);
    ep->SetFontSize(12);
    // Measured after the font size is set, since the boxes for the second line are placed by this
    // height.
    const double line = ep->TextHeight("M");
    ep->PrintRight(100, 30, "MMMM\rMMMM", 5, 0);
    // Cells 45 mm apart start at 10, 55, 100 and 145. A fifth at 190 would reach 235, beyond the
    // sheet's 210 mm, so the remaining letters are left out.
    ep->PrintIncasellato(10, 80, "ABCDEFGHIJ", 45);
    ep->NewPage();
    const QImage img = Replay(1, 100);
    const QSize s = img.size();
    EXPECT_GT(DarkPixels(img, PaperBox(s, 85, 31, 94, 33)), 5) << "first line ends at 95";
    EXPECT_EQ(DarkPixels(img, PaperBox(s, 96, 30, 102, 30 + line - 1)), 0);
    EXPECT_GT(DarkPixels(img, PaperBox(s, 96, 31 + line, 99.5, 33 + line)), 5) << "the next line ends at 100";
    for (double x : {10, 55, 100, 145}) EXPECT_GT(DarkPixels(img, PaperBox(s, x, 81, x + 3, 83)), 3) << x;
    for (double x : {20, 65, 110, 155}) EXPECT_EQ(DarkPixels(img, PaperBox(s, x, 80, x + 30, 85)), 0) << x;
    EXPECT_EQ(DarkPixels(img, PaperBox(s, 190, 80, 204, 85)), 0) << "no cell past the page's edge";
}

TEST_F(Recorder, GridEveryStepFromThePaperEdge) {
    ep->SetAnteprima(true);
    ep->PrintGriglia(10);
    ep->NewPage();
    ep->PrintGriglia(0);
    ep->NewPage();
    const QImage grid = Replay(1, 100), none = Replay(2, 100);
    const QSize s = grid.size();
    // The strip from 102 to 108 mm lies between the grid lines at 100 and 110, so only the line
    // running along it can mark it.
    EXPECT_GT(MarkedPixels(grid, PaperBox(s, 49.8, 102, 50.6, 108)), 2) << "vertical line at 50 mm";
    EXPECT_GT(MarkedPixels(grid, PaperBox(s, 102, 99.8, 108, 100.6)), 2) << "horizontal line at 100 mm";
    EXPECT_EQ(MarkedPixels(grid, PaperBox(s, 52, 102, 58, 108)), 0);
    EXPECT_EQ(MarkedPixels(none, none.rect()), 0) << "a step of 0 draws no grid";
    EXPECT_EQ(ep->OutputTarget().DrawStyle(), 0) << "the draw style is restored";
}
