#include "platform/printing/cPrinterPreview.h"

#include <QDir>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "PrintTestSupport.h"

using namespace platform::printing;
using printing_test::DarkPixels;
using printing_test::MarkedPixels;
using printing_test::PdfPageCount;

namespace {

struct Surface : ::testing::Test {
    QTemporaryDir dir;
    core::CalculationFlags state;
    Printer printer{dir.path().toStdString()};
    std::vector<MessageRequest> messages;
    std::unique_ptr<cPrinterPreview> surface;

    void SetUp() override {
        printer.SetPdfOutput(dir.filePath("out.pdf"));
        surface = Make();
    }
    std::unique_ptr<cPrinterPreview> Make(std::filesystem::path folder = {}) {
        auto s = std::make_unique<cPrinterPreview>(printer, state, folder.empty() ? std::filesystem::path(dir.path().toStdString()) : folder);
        s->ShowMessage = [this](const MessageRequest& m) {
            messages.push_back(m);
            return kAnswerOk;
        };
        return s;
    }
    // The user point (x, y) of a 2100 x 2970 frame on an image of `size`.
    static QPoint At(QSize size, int x, int y) { return {x * size.width() / 2100, y * size.height() / 2970}; }
    static QRect Box(QSize size, int x1, int y1, int x2, int y2) { return QRect(At(size, x1, y1), At(size, x2, y2)); }
};

QStringList TildeFiles(const QString& folder) { return QDir(folder).entryList({"~*"}, QDir::Files); }

}  // namespace

TEST_F(Surface, RecordsTwoPagesReplaysThemAtTwoSizesAndPrintsThem) {
    QImage stamp(40, 40, QImage::Format_RGB32);
    stamp.fill(Qt::black);

    surface->StartDoc();
    surface->ScaleMode(0, 0, 2100, 2970);
    surface->SetFontSize(14);
    surface->DrawText(200, 200, 1400, 500, "TESTO", 0);
    surface->SetFontAngle(900);
    surface->PrintOut(1500, 1600, "RUOTATO");
    surface->SetFontAngle(0);
    surface->DrawRect(false, 200, 2000, 800, 2400);
    surface->SetLineWidth(4);
    surface->DrawLine(1000, 1000, 2000, 1000);
    surface->Stretch(stamp, 200, 1000, 0, 0, 40, 40, 1, 1);
    surface->NewPage();
    surface->DrawRect(true, 1000, 2000, 1500, 2500, {}, 0);
    surface->EndDoc();
    ASSERT_TRUE(messages.empty());
    ASSERT_EQ(surface->Pages(), 2);

    for (const QSize size : {QSize(420, 594), QSize(840, 1188)}) {
        SCOPED_TRACE(size.width());
        const QImage one = surface->RenderPage(1, size);
        EXPECT_GT(DarkPixels(one, Box(size, 200, 200, 900, 400)), 10) << "text";
        EXPECT_GT(DarkPixels(one, Box(size, 1500, 1000, 1700, 1600)), 10) << "rotated text runs upwards";
        EXPECT_EQ(DarkPixels(one, Box(size, 1500, 1620, 1800, 1900)), 0) << "nothing below its start";
        EXPECT_GT(DarkPixels(one, QRect(At(size, 500, 1995), At(size, 510, 2005))), 0) << "rectangle edge";
        EXPECT_EQ(DarkPixels(one, Box(size, 300, 2100, 700, 2300)), 0) << "hollow rectangle";
        EXPECT_GT(MarkedPixels(one, QRect(At(size, 1500, 990), At(size, 1510, 1010))), 0) << "line, thin and grey when small";
        EXPECT_GT(DarkPixels(one, Box(size, 220, 1020, 280, 1080)), 9) << "picture";
        EXPECT_EQ(DarkPixels(one, Box(size, 1050, 2050, 1450, 2450)), 0) << "page 2's mark is not on page 1";
        const QImage two = surface->RenderPage(2, size);
        const QRect filled = Box(size, 1050, 2050, 1450, 2450);
        EXPECT_EQ(DarkPixels(two, filled), filled.width() * filled.height()) << "filled rectangle";
        EXPECT_EQ(DarkPixels(two, Box(size, 200, 200, 900, 400)), 0);
    }

    ASSERT_TRUE(surface->PrintReport());
    EXPECT_EQ(PdfPageCount(dir.filePath("out.pdf")), 2);
    ASSERT_TRUE(surface->PrintPage(2));
    EXPECT_EQ(PdfPageCount(dir.filePath("out.pdf")), 1);
}

TEST(FontHeight, CellHeightOfAPointSize) {
    struct Case { int points, dpi, height; };
    // MulDiv rounds; then + 0.5 to even: an odd result grows by one, an even one stays.
    const Case cases[] = {{12, 600, 100}, {10, 600, 84}, {8, 96, 12}, {9, 96, 12}, {12, 96, 16}, {10, 300, 42}};
    for (const Case& c : cases) EXPECT_EQ(FontHeightForPoints(c.points, c.dpi), c.height) << c.points << "@" << c.dpi;
}

TEST(TextMeasure, CapitalsCountOneAndAHalf) {
    struct Case { int average; const char* text; int width; };
    const Case cases[] = {{8, "AA", 24}, {8, "aa", 16}, {8, "Aa", 20}, {7, "AA", 20}, {7, "Aa", 17}, {8, "\xc3\x88" "a", 16}};
    for (const Case& c : cases) EXPECT_EQ(EstimatedTextWidth(QString::fromUtf8(c.text), c.average), c.width) << c.text;
}

TEST_F(Surface, FontAttributesTakeTheRecordedHeightAndWeight) {
    surface->StartDoc();  // the PDF page is measured at 600 dots per inch
    surface->SetFontBold(true);
    surface->SetFontSize(12);
    EXPECT_EQ(surface->FontWeight(), 700);
    EXPECT_EQ(surface->FontCellHeight(), 100);
    surface->SetFontSize(10);
    EXPECT_EQ(surface->FontCellHeight(), 84);
    surface->SetFontName(QString(40, 'F'));
    EXPECT_EQ(surface->FontFace(), QString(31, 'F'));
    surface->SetFontBold(false);
    EXPECT_EQ(surface->FontWeight(), 400);
    EXPECT_EQ(surface->FontCellHeight(), 84);
}

TEST_F(Surface, BrushPenAndColoursCarryAsDocumented) {
    surface->StartDoc();
    surface->ScaleMode(0, 0, 1000, 1000);
    surface->DrawRect(true, 0, 0, 10, 10, 0x0000FF);
    EXPECT_EQ(surface->LineColor(), 0x0000FFu) << "an outline colour stays for later drawing";
    surface->DrawRect(false, 0, 0, 10, 10);
    EXPECT_TRUE(surface->BrushHollow());
    surface->SetFillColor(0x00FF00);
    EXPECT_TRUE(surface->BrushHollow());
    EXPECT_EQ(surface->BrushColour(), 0x00FF00u);
    surface->DrawRect(true, 0, 0, 10, 10);
    EXPECT_FALSE(surface->BrushHollow());
    surface->ClearPage();
    EXPECT_EQ(surface->LineColor(), 0x0000FFu);
    EXPECT_EQ(surface->FillColor(), 0x00FF00u);
    surface->SetAlignment(6);
    surface->NewPage();
    EXPECT_EQ(surface->Alignment(), 6) << "the property keeps the value while the new page starts with the default";
}

TEST_F(Surface, CircleFillsTheSquareOfItsSide) {
    surface->StartDoc();
    surface->ScaleMode(0, 0, 1000, 1000);
    surface->SetLineWidth(6);
    surface->DrawCircle(false, 500, 500, 100);
    surface->EndDoc();
    const QImage img = surface->RenderPage(1, QSize(1000, 1000));
    EXPECT_GT(DarkPixels(img, QRect(448, 495, 5, 10)), 0) << "left edge at 450";
    EXPECT_GT(DarkPixels(img, QRect(547, 495, 5, 10)), 0) << "right edge at 550";
    EXPECT_EQ(DarkPixels(img, QRect(430, 495, 12, 10)), 0);
    EXPECT_EQ(DarkPixels(img, QRect(480, 480, 40, 40)), 0) << "hollow";
}

TEST_F(Surface, UserFrameConvertsBothWaysAndKeepsItsFactorOnBadFrames) {
    surface->StartDoc();
    const QRect page = surface->PageRect();
    surface->ScaleMode(0, 0, 210, 297);
    EXPECT_EQ(surface->UserToDevice({210, 297}), QPoint(page.width(), page.height()));
    EXPECT_EQ(surface->DeviceToUser(surface->UserToDevice({105, 100})), QPoint(105, 100));
    surface->ScaleMode(10, 0, 10, 297);  // no width: the x factor stays, the origin moves
    EXPECT_EQ(surface->ScaleWidth(), 0);
    EXPECT_EQ(surface->UserToDevice({220, 0}).x(), page.width());
    surface->ScaleMode(0, 297, 210, 0);  // y upwards
    EXPECT_EQ(surface->UserToDevice({0, 297}).y(), 0);
    EXPECT_EQ(surface->UserToDevice({0, 0}).y(), page.height());
    surface->SetCurrentX(50);
    EXPECT_EQ(surface->CurrentX(), 50);
}

TEST_F(Surface, MembersOutsideTheirStateDoNothing) {
    surface->NewPage();
    surface->SetFontSize(20);
    EXPECT_EQ(surface->FontSize(), 0);
    EXPECT_EQ(surface->TextWidth("ABC"), 0);
    EXPECT_FALSE(surface->PrintReport());
    surface->SetOrientation(2);
    EXPECT_EQ(surface->Orientation().toInt(), 2);
    surface->StartDoc();
    surface->SetOrientation(1);
    EXPECT_EQ(surface->Orientation().toInt(), 2);
    surface->StartDoc();
    EXPECT_TRUE(messages.empty()) << "a second start while recording is refused quietly";
    surface->NewPage();
    surface->NewPage();
    surface->EndDoc();
    EXPECT_EQ(surface->Pages(), 3);
    surface->SetFontSize(30);
    EXPECT_EQ(surface->FontSize(), 0);
    surface->ShowPage(2);
    EXPECT_EQ(surface->Page(), 2);
    surface->ShowPage(4);
    EXPECT_EQ(surface->Page(), 2);
    surface->ShowReport();
    EXPECT_EQ(surface->Page(), 1);
    surface->StartDoc();
    ASSERT_EQ(messages.size(), 1u) << "one instance records one document";
    EXPECT_EQ(messages[0].title, "Errore Stampante:");
    EXPECT_EQ(state.CancelRequested, 1);
}

TEST_F(Surface, ShowPagePlaysIntoThePictureBox) {
    struct Box : PictureBox {
        QImage shown;
        QSize ClientSize() const override { return {105, 148}; }
        void ShowPicture(const QImage& page) override { shown = page; }
    } box;
    surface->PCT = &box;
    surface->StartDoc();
    surface->ShowPage(1);
    EXPECT_TRUE(box.shown.isNull()) << "nothing is shown while recording";
    surface->EndDoc();
    surface->ShowPage(1);
    EXPECT_EQ(box.shown.size(), QSize(105, 148));
}

TEST_F(Surface, AFailedStartSaysSoAndStopsTheCaller) {
    auto lost = Make(dir.filePath("missing/folder").toStdString());
    lost->StartDoc();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Errore Stampante:");
    EXPECT_EQ(messages[0].icon, MessageRequest::Icon::Exclamation);
    EXPECT_TRUE(messages[0].text.startsWith("Esiste qualche problema"));
    EXPECT_TRUE(messages[0].text.endsWith("possibile stampare grafica"));
    EXPECT_EQ(state.CancelRequested, 1);
    lost->StartDoc();
    EXPECT_EQ(messages.size(), 1u) << "the document counts as open";
    EXPECT_TRUE(lost->Failed());
    EXPECT_FALSE(lost->Finish()) << "nothing to show";
}

// A print's job raises nothing past its end: the flag that stopped the caller goes back as it was.
TEST_F(Surface, APrintJobGivesTheCancelFlagBack) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failed" : "whole");
        state.CancelRequested = 0;
        auto doc = fails ? Make(dir.filePath("missing/folder").toStdString()) : Make();
        {
            PrintJob job(*doc, state);
            doc->StartDoc();
            doc->DrawLine(0, 0, 100, 100);
            EXPECT_EQ(job.Failed(), fails);
            EXPECT_EQ(state.CancelRequested, fails ? 1 : 0) << "the caller's drawing stops";
            EXPECT_EQ(doc->Finish(), !fails);
        }
        EXPECT_EQ(state.CancelRequested, 0);
        if (!fails) {
            EXPECT_EQ(doc->Page(), 1) << "page 1 current";
        }
    }
}

// The disk fills while the pages are recorded: the descriptor of the document file (found by its inode,
// as the file may have been opened before it had a name) is pointed at /dev/full, which refuses every
// write as a full disk does, whoever runs the test.
static void FillTheDiskUnder(const QString& file) {
    struct stat named {};
    ASSERT_EQ(::stat(file.toStdString().c_str(), &named), 0);
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    std::vector<int> held;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        struct stat open {};
        if (fd != full && ::fstat(fd, &open) == 0 && open.st_dev == named.st_dev && open.st_ino == named.st_ino) held.push_back(fd);
    }
    for (const int fd : held) ASSERT_GE(::dup2(full, fd), 0);
    ::close(full);
    ASSERT_EQ(held.size(), 1u) << file.toStdString();
}

TEST_F(Surface, APageTheDocumentFileDoesNotTakeFailsTheDocument) {
    struct Box : PictureBox {
        QImage shown;
        QSize ClientSize() const override { return {105, 148}; }
        void ShowPicture(const QImage& page) override { shown = page; }
    } box;
    for (const bool lastPage : {false, true}) {
        SCOPED_TRACE(lastPage ? "the last page, written by the end" : "a page written by the next one");
        messages.clear();
        state.CancelRequested = 0;
        auto doc = Make();
        doc->PCT = &box;
        doc->StartDoc();
        doc->DrawRect(true, 100, 100, 2000, 2000, {}, 0);
        doc->NewPage();
        doc->DrawRect(true, 100, 100, 2000, 2000, {}, 0);
        const QString file = doc->DocumentFileName();
        FillTheDiskUnder(file);
        if (!lastPage) doc->NewPage();
        doc->EndDoc();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, "Errore Stampante:");
        EXPECT_EQ(messages[0].icon, MessageRequest::Icon::Exclamation);
        EXPECT_EQ(messages[0].text, "La pagina 2 della stampa non si e potuta scrivere (disco pieno):\n" + file);
        EXPECT_EQ(state.CancelRequested, 1);
        EXPECT_FALSE(QFileInfo::exists(file)) << "the failed document's file goes at once";
        EXPECT_FALSE(doc->PrintReport());
        EXPECT_FALSE(doc->PrintPage(1));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("out.pdf"))) << "nothing printed";
        doc->ShowPage(1);
        EXPECT_TRUE(box.shown.isNull()) << "nothing shown";
        EXPECT_TRUE(doc->RenderPage(1, {10, 10}).isNull());
        EXPECT_TRUE(doc->Failed());
        EXPECT_FALSE(doc->Finish());
        EXPECT_EQ(messages.size(), 1u) << "told once";
    }
}

TEST_F(Surface, AFailedPrintIsReported) {
    printer.SetPdfOutput(dir.filePath("no/such/folder/out.pdf"));
    surface->StartDoc();
    surface->DrawLine(0, 0, 100, 100);
    surface->EndDoc();
    EXPECT_FALSE(surface->PrintReport());
    EXPECT_FALSE(surface->PrintPage(1));
}

TEST_F(Surface, EachDocumentKeepsItsOwnFileAndDeletesOnlyThat) {
    auto other = Make();
    surface->StartDoc();
    other->StartDoc();
    const QString mine = surface->DocumentFileName(), theirs = other->DocumentFileName();
    EXPECT_NE(mine, theirs) << "two documents started in the same second";
    EXPECT_TRUE(QFileInfo(mine).fileName().startsWith("~EMF"));
    EXPECT_EQ(TildeFiles(dir.path()).size(), 2);
    surface->EndDoc();
    surface.reset();
    EXPECT_FALSE(QFileInfo::exists(mine));
    EXPECT_TRUE(QFileInfo::exists(theirs));
    other->EndDoc();
    EXPECT_FALSE(other->RenderPage(1, {10, 10}).isNull()) << "the other document still plays";
}

TEST(PrinterOutput, WithoutAPrinterEachJobGetsItsOwnPdf) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has printers";
    QTemporaryDir dir;
    Printer printer(dir.path().toStdString());
    EXPECT_TRUE(printer.Installed().isEmpty());
    EXPECT_TRUE(printer.DeviceName().isEmpty());
    core::CalculationFlags state;
    cPrinterPreview s(printer, state, dir.path().toStdString());
    s.StartDoc();
    s.DrawLine(0, 0, 1000, 1000);
    s.EndDoc();
    ASSERT_TRUE(s.PrintReport());
    const QString first = printer.LastOutputFile();
    ASSERT_TRUE(s.PrintReport());
    const QString second = printer.LastOutputFile();
    EXPECT_NE(first, second);
    for (const QString& f : {first, second}) {
        EXPECT_EQ(QFileInfo(f).absolutePath(), QDir(dir.path()).absolutePath());
        EXPECT_TRUE(QFileInfo(f).fileName().startsWith("Stampa "));
        EXPECT_EQ(printing_test::PdfPageCount(f), 1);
    }
}

TEST_F(Surface, TextIsClippedToItsBoxUnlessAskedNotTo) {
    surface->StartDoc();
    surface->ScaleMode(0, 0, 2100, 2970);
    surface->SetFontSize(20);
    surface->DrawText(100, 100, 300, 400, "MMMMMMMMMMMM", 0);
    surface->DrawText(100, 1000, 300, 1300, "MMMMMMMMMMMM", 256);
    surface->DrawText(1000, 2000, 2000, 2300, "MM", 1);
    surface->EndDoc();
    const QSize size(840, 1188);
    const QImage img = surface->RenderPage(1, size);
    EXPECT_GT(DarkPixels(img, Box(size, 100, 100, 300, 300)), 10);
    EXPECT_EQ(DarkPixels(img, Box(size, 320, 100, 900, 300)), 0) << "clipped";
    EXPECT_GT(DarkPixels(img, Box(size, 320, 1000, 900, 1200)), 10) << "flag 256: no clipping";
    EXPECT_EQ(DarkPixels(img, Box(size, 1000, 2000, 1350, 2300)), 0) << "centred: nothing at the left";
    EXPECT_GT(DarkPixels(img, Box(size, 1400, 2000, 1600, 2300)), 10);
}

// What the preview shows is what reaches the PDF file, page for page and in both orientations, and the
// job names its file as it ends.
TEST_F(Surface, PrintedPagesShowWhatThePreviewShows) {
    QImage stamp(60, 60, QImage::Format_RGB32);
    stamp.fill(Qt::black);
    std::vector<MessageRequest> notices;
    printer.ShowMessage = [&](const MessageRequest& m) {
        notices.push_back(m);
        return kAnswerOk;
    };
    for (int orientation : {1, 2}) {
        SCOPED_TRACE(orientation);
        notices.clear();
        auto doc = Make();
        doc->SetOrientation(orientation);
        doc->StartDoc();
        doc->ScaleMode(0, 0, 2100, 2970);
        doc->SetFontSize(16);
        doc->DrawText(100, 100, 1500, 300, "Nome Schedina N° 1", 0);
        doc->SetFontAngle(900);
        doc->PrintOut(1800, 1500, "RUOTATO");
        doc->SetFontAngle(0);
        for (int k = 0; k < 6; ++k) doc->DrawRect(true, 200 + 250 * k, 1000, 350 + 250 * k, 1100, {}, 0);
        doc->DrawEllipse(false, 300, 2300, 900, 2800);
        doc->SetLineWidth(3);
        doc->DrawLine(100, 1300, 2000, 1300);
        doc->Stretch(stamp, 1200, 2400, 0, 0, 60, 60, 1, 1);
        doc->NewPage();
        doc->ScaleMode2(0, 0, 1000, 1000);  // a second frame, mapped by the page itself
        doc->DrawRect(true, 600, 600, 900, 900, {}, 0);
        doc->PrintOut(100, 100, "SECONDA");
        doc->EndDoc();
        ASSERT_TRUE(doc->PrintReport());
        const QString pdf = dir.filePath("out.pdf");
        ASSERT_EQ(PdfPageCount(pdf), 2);
        const QRect area = printing_test::PrintableRectAt(printer);
        for (int page : {1, 2}) EXPECT_TRUE(printing_test::PdfPageShows(pdf, page, doc->RenderPage(page, area.size()), area));
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].icon, MessageRequest::Icon::Information);
        EXPECT_EQ(notices[0].title, "Stampa su file PDF:");
        EXPECT_TRUE(notices[0].text.endsWith("\n" + pdf)) << notices[0].text.toStdString();

        ASSERT_TRUE(doc->PrintPage(2));
        EXPECT_TRUE(printing_test::PdfPageShows(pdf, 1, doc->RenderPage(2, area.size()), area));
    }
}
