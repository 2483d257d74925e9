#include "platform/printing/cPrinterPreview.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform::printing;

namespace {

struct SurfaceFixture : ::testing::Test {
    QTemporaryDir dir;
    core::PrintingState state;
    Printer printer{dir.path().toStdString()};
    std::vector<MessageRequest> messages;
    std::unique_ptr<cPrinterPreview> surface;
    void SetUp() override {
        printer.SetPdfOutput(dir.filePath("out.pdf"));
        surface = std::make_unique<cPrinterPreview>(printer, state, dir.path().toStdString());
        surface->ShowMessage = [this](const MessageRequest& m) { messages.push_back(m); return kAnswerOk; };
    }
};

int DarkPixels(const QImage& img, QRect r) {
    int n = 0;
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x)
            if (qGray(img.pixel(x, y)) < 128) ++n;
    return n;
}

}  // namespace

TEST_F(SurfaceFixture, Smoke) {
    surface->StartDoc();
    ASSERT_TRUE(messages.empty());
    surface->ScaleMode(0, 0, 210, 297);
    surface->SetFontSize(20);
    surface->DrawText(20, 20, 150, 40, "HELLO", 0);
    surface->DrawRect(true, 100, 200, 150, 250, {}, 0);
    surface->NewPage();
    surface->DrawLine(0, 150, 210, 150);
    surface->EndDoc();
    EXPECT_EQ(surface->Pages(), 2);
    QImage a = surface->RenderPage(1, QSize(210, 297));
    QImage b = surface->RenderPage(1, QSize(420, 594));
    a.save("/tmp/p1a.png"); b.save("/tmp/p1b.png");
    EXPECT_GT(DarkPixels(a, QRect(20, 20, 60, 15)), 5);
    EXPECT_GT(DarkPixels(b, QRect(40, 40, 120, 30)), 20);
    EXPECT_TRUE(surface->PrintReport());
}
