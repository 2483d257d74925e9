// Slips recorded on the print surface and rendered to images: every mark sits at its calibrated box,
// for both slips in both orientations, and a range of slips records one page a slip, no more.
#include "platform/printing/SlipPages.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "PrintTestSupport.h"
#include "core/app/PerTutti.h"

namespace {

using namespace platform::printing;
using namespace core::StampaSingola2;
using printing_test::DarkPixels;

constexpr int kImageW = 1000, kImageH = 1435;  // 20 units a pixel

struct SlipSurface : ::testing::Test {
    QTemporaryDir dir;
    core::CalculationFlags flags;
    Printer printer{dir.path().toStdString()};
    std::unique_ptr<cPrinterPreview> surface;
    core::SlipCalibration boxes;

    void SetUp() override {
        printer.SetPdfOutput(dir.filePath("out.pdf"));
        surface = std::make_unique<cPrinterPreview>(printer, flags, dir.path().toStdString());
        surface->ShowMessage = [](const MessageRequest&) { return kAnswerOk; };
        surface->SetOrientation(1);
        surface->StartDoc();
        surface->ScaleMode(0, 0, kSlipFrameWidth, kSlipFrameHeight);
        surface->SetFontName("Courier New");
        surface->SetFontSize(14);
        // A grid of boxes 600 units apart: slip column K down, box b across.
        for (int K = 1; K <= 13; ++K)
            for (int b = 1; b <= 60; ++b) {
                boxes.SlipBoxLeft[K][b] = static_cast<int16_t>(800 + 300 * b);
                boxes.SlipBoxTop[K][b] = static_cast<int16_t>(1500 + 2000 * K);
            }
    }
    QImage Page(int n) { return surface->RenderPage(n, QSize(kImageW, kImageH)); }
    // Dark pixels around the centre of box b of slip column K (mark 200 x 200 units, 460 above the box top).
    int AtBox(const QImage& img, int K, int b) {
        const int cx = (boxes.SlipBoxLeft[K][b] + 100) / 20, cy = (boxes.SlipBoxTop[K][b] - 460 + 100) / 20;
        return DarkPixels(img, QRect(cx - 2, cy - 2, 5, 5));
    }
    SlipMarkSettings Settings(int orientation, int columns) {
        SlipMarkSettings s;
        s.MarkerHeight = s.MarkerWidth = 200;
        s.InkLevel = 1;
        s.PrintOrientation = orientation;
        s.SlipColumns = columns;
        s.MatchCount = 13;
        return s;
    }
};

TEST_F(SlipSurface, MarksSitAtTheCalibratedBoxesInEveryLayout) {
    // Slip column 1: match 1 "1", match 2 "X", match 3 "2"; slip column 2: match 1 "12".
    MarksMatrix marks{};
    marks[1][1] = marks[2][2] = marks[3][3] = 1;
    marks[4][1] = marks[6][1] = 1;
    struct Case { const char* name; bool extended; int orientation; std::vector<std::pair<int, int>> boxes; };
    const Case cases[] = {
        {"domestic horizontal", false, 1, {{1, 1}, {1, 22}, {1, 43}, {2, 1}, {2, 41}}},
        {"domestic vertical", false, 0, {{1, 41}, {1, 22}, {1, 3}, {2, 41}, {2, 1}}},
        {"foreign horizontal", true, 1, {{1, 1}, {1, 38}, {1, 21}, {2, 1}, {2, 19}}},
        {"foreign vertical", true, 0, {{1, 18}, {1, 53}, {1, 34}, {2, 18}, {2, 36}}},
    };
    int page = 0;
    for (const auto& k : cases) {
        if (page++ > 0) surface->NewPage();
        DrawSlipMarks(*surface, marks, boxes, Settings(k.orientation, 2), k.extended, {});
    }
    surface->EndDoc();
    page = 0;
    for (const auto& k : cases) {
        const QImage img = Page(++page);
        int marked = 0;
        for (auto [K, b] : k.boxes) {
            EXPECT_GT(AtBox(img, K, b), 20) << k.name << " K" << K << " b" << b;
            ++marked;
        }
        // Nothing anywhere else: count the boxes of slip columns 1..3 that carry ink.
        int inked = 0;
        for (int K = 1; K <= 3; ++K)
            for (int b = 1; b <= 60; ++b) inked += AtBox(img, K, b) > 20;
        EXPECT_EQ(inked, marked) << k.name;
    }
}

TEST_F(SlipSurface, RangeRecordsOnePageASlipAndItsComment) {
    std::vector<core::PerTutti::StoreRow> rows(17);
    for (auto& r : rows) {
        r.fill(0);
        for (int m = 0; m < 13; ++m) r[static_cast<std::size_t>(m)] = 1;
    }
    const auto file = core::PerTutti::StoreFile(dir.path().toStdString(), "qmr3");
    ASSERT_TRUE(core::PerTutti::SaveSystemColumns15(file, rows, true));
    core::ImpostaStampa::SlipRowReader reader;
    ASSERT_TRUE(reader.Open(file, 8));
    SlipJob job;
    job.Reader = &reader;
    job.FirstSlip = 2;
    job.LastSlip = 3;
    job.Boxes = &boxes;
    job.Marks = Settings(1, 8);
    job.Marks.PrintSlipNumber = 1;
    job.SystemName = "qmr3";
    std::vector<int64_t> seen;
    job.AfterSlip = [&](int64_t s) { seen.push_back(s); return true; };
    const auto result = RecordSlips(*surface, job);
    surface->EndDoc();
    EXPECT_EQ(result.SlipsDrawn, 2);
    EXPECT_EQ(seen, (std::vector<int64_t>{2, 3}));
    EXPECT_EQ(surface->Pages(), 2) << "no empty page after the last slip";
    EXPECT_EQ(result.LastCostText, "0,50");
    const QImage second = Page(1), third = Page(2);
    EXPECT_GT(AtBox(second, 8, 13), 20);
    EXPECT_EQ(AtBox(third, 2, 1), 0) << "slip 3 holds one row";
    EXPECT_GT(AtBox(third, 1, 1), 20);

    // Stopped after the first slip: the slip in hand is finished, nothing after it.
    auto again = std::make_unique<cPrinterPreview>(printer, flags, dir.path().toStdString());
    again->StartDoc();
    again->ScaleMode(0, 0, kSlipFrameWidth, kSlipFrameHeight);
    job.FirstSlip = 1;
    job.AfterSlip = [](int64_t) { return false; };
    const auto stopped = RecordSlips(*again, job);
    again->EndDoc();
    EXPECT_TRUE(stopped.Stopped);
    EXPECT_EQ(again->Pages(), 1);

    // A document the surface failed at its start draws no slip and calls nobody back.
    auto failed = std::make_unique<cPrinterPreview>(printer, flags, dir.filePath("missing").toStdString());
    failed->ShowMessage = [](const MessageRequest&) { return kAnswerOk; };
    failed->StartDoc();
    seen.clear();
    job.AfterSlip = [&](int64_t s) { seen.push_back(s); return true; };
    const auto lost = RecordSlips(*failed, job);
    EXPECT_TRUE(lost.Failed);
    EXPECT_EQ(lost.SlipsDrawn, 0);
    EXPECT_TRUE(seen.empty());
}

}  // namespace
