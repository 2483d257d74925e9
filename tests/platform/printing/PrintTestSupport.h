#pragma once
// Small helpers the printing tests share: counting the pages of a PDF and the dark pixels of a region,
// rendering a PDF page back and holding it to the preview of the same page.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QRectF>
#include <algorithm>
#include <cmath>

#include "platform/printing/Printer.h"

namespace printing_test {

inline int PdfPageCount(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QString text = QString::fromLatin1(f.readAll());
    static const QRegularExpression page(R"(/Type\s*/Page(?![a-zA-Z]))");
    return static_cast<int>(text.count(page));
}

// Pixels of a region whose grey level lies below `below`.
inline int PixelsBelow(const QImage& img, QRect r, int below) {
    int n = 0;
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x)
            if (qGray(img.pixel(x, y)) < below) ++n;
    return n;
}
inline int DarkPixels(const QImage& img, QRect r) { return PixelsBelow(img, r, 160); }
// The ink of a region counted by its darkness, a grey pixel by its share: a letter inks alike whether
// its edges are smoothed or cut to whole pixels.
inline double InkMass(const QImage& img, QRect r) {
    double mass = 0;
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x) mass += (255 - qGray(img.pixel(x, y))) / 255.0;
    return mass;
}
// Pixels that are not white: thin lines drawn smaller than a pixel come out grey.
inline int MarkedPixels(const QImage& img, QRect r) { return PixelsBelow(img, r, 250); }

// Page `page` (from 1) of a PDF file rendered back at `dpi` by poppler's pdftoppm (scripts/setup installs
// it); a null image when the page cannot be rendered, with the reason in `why`.
inline QImage RenderPdfPage(const QString& file, int page, int dpi, QString* why = nullptr) {
    const QString tool = QStandardPaths::findExecutable("pdftoppm");
    if (tool.isEmpty()) {
        if (why) *why = "pdftoppm not found: run scripts/setup (poppler-utils)";
        return {};
    }
    QTemporaryDir out;
    const QString stem = out.filePath("page");
    QProcess run;
    run.start(tool, {"-png", "-aa", "no", "-aaVector", "no", "-r", QString::number(dpi), "-f", QString::number(page), "-l", QString::number(page),
                     "-singlefile", file, stem});
    if (!run.waitForFinished(30000) || run.exitCode() != 0) {
        if (why) *why = "pdftoppm failed: " + QString::fromLocal8Bit(run.readAllStandardError());
        return {};
    }
    QImage image(stem + ".png");
    if (image.isNull() && why) *why = "pdftoppm wrote no image";
    return image.convertToFormat(QImage::Format_RGB32);
}

inline constexpr int kRoundTripDpi = 60;

// Where the printable area of the printer's page lies on that page rendered at `dpi`.
inline QRect PrintableRectAt(const platform::printing::Printer& printer, int dpi = kRoundTripDpi) {
    const auto m = printer.Metrics();
    if (!m) return {};
    auto px = [dpi](double mm) { return static_cast<int>(std::lround(mm / 25.4 * dpi)); };
    return {px(m->leftOffsetMm), px(m->topOffsetMm), px(m->printableMm.width()), px(m->printableMm.height())};
}

// Where the ink of a picture lies, in fractions of its width and height (empty when it has none): a
// measure of a page's geometry that holds whatever the resolution of the picture.
inline QRectF InkBox(const QImage& img, int below = 160) {
    int left = img.width(), top = img.height(), right = -1, bottom = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < below) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return {};
    return {double(left) / img.width(), double(top) / img.height(), double(right + 1 - left) / img.width(),
            double(bottom + 1 - top) / img.height()};
}

// The ink of two pictures of one sheet (say the preview's and the printed page) spans the same part of
// the sheet, each edge within `tolerance` of the sheet's size: a preview that stretches the printable
// area over the sheet, or a print that shrinks it, fails.
// Hair lines count: they come out grey in one picture and black in the other.
inline ::testing::AssertionResult SameInkBox(const QImage& shown, const QImage& printed, double tolerance = 0.01) {
    const QRectF a = InkBox(shown, 250), b = InkBox(printed, 250);
    if (a.isEmpty() || b.isEmpty()) return ::testing::AssertionFailure() << "a sheet without ink";
    const double worst = std::max({std::abs(a.left() - b.left()), std::abs(a.right() - b.right()), std::abs(a.top() - b.top()),
                                   std::abs(a.bottom() - b.bottom())});
    if (worst > tolerance)
        return ::testing::AssertionFailure() << "ink spans " << a.left() << "-" << a.right() << " x " << a.top() << "-" << a.bottom()
                                             << " of the shown sheet, " << b.left() << "-" << b.right() << " x " << b.top() << "-"
                                             << b.bottom() << " of the printed one";
    return ::testing::AssertionSuccess();
}

// The size of the printer's whole sheet rendered at `dpi`, as pdftoppm renders a page of the PDF: the
// file gives the sheet in whole points, the rendering takes every pixel a point of it touches.
inline QSize SheetSizeAt(const platform::printing::Printer& printer, int dpi = kRoundTripDpi) {
    const auto m = printer.Metrics();
    if (!m) return {};
    auto px = [dpi](double mm) { return static_cast<int>(std::ceil(std::lround(mm / 25.4 * 72) * dpi / 72.0 - 1e-9)); };
    return {px(m->paperMm.width()), px(m->paperMm.height())};
}

// Page `page` of the PDF, rendered back at `dpi`, shows in `area` (the whole page when empty) what
// `preview` shows, and nothing outside it: the ink of both, cell by cell, agrees up to a cell's shift,
// and the amounts of ink are alike. A page printed at the wrong scale, blank or cut fails.
inline ::testing::AssertionResult PdfPageShows(const QString& pdf, int page, const QImage& preview, QRect area = {},
                                               int dpi = kRoundTripDpi) {
    QString why;
    const QImage printed = RenderPdfPage(pdf, page, dpi, &why);
    if (printed.isNull()) return ::testing::AssertionFailure() << why.toStdString();
    if (area.isEmpty()) area = printed.rect();
    if (preview.isNull()) return ::testing::AssertionFailure() << "no preview of page " << page;
    const QImage shown = preview.size() == area.size()
                             ? preview
                             : preview.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage onPage = printed.copy(area);
    // A pixel's band about the area's edge belongs to it: the area's corners are rounded to whole pixels.
    const int outside = DarkPixels(printed, printed.rect()) - DarkPixels(printed, area.adjusted(-2, -2, 2, 2));
    if (outside > 20) return ::testing::AssertionFailure() << outside << " dark pixels outside the printable area";
    constexpr int kCell = 10;
    const int cols = (area.width() + kCell - 1) / kCell, rows = (area.height() + kCell - 1) / kCell;
    // Dark cells must meet marks of the other image nearby; a hair line may come out only grey there.
    auto inkOf = [&](const QImage& img, int below) {
        std::vector<int> ink(static_cast<std::size_t>(cols * rows));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                ink[static_cast<std::size_t>(r * cols + c)] = PixelsBelow(img, QRect(c * kCell, r * kCell, kCell, kCell), below);
        return ink;
    };
    const std::vector<int> a = inkOf(shown, 160), b = inkOf(onPage, 160), markedA = inkOf(shown, 250), markedB = inkOf(onPage, 250);
    auto nearby = [&](const std::vector<int>& ink, int r, int c) {
        int n = 0;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc)
                if (r + dr >= 0 && r + dr < rows && c + dc >= 0 && c + dc < cols) n += ink[static_cast<std::size_t>((r + dr) * cols + c + dc)];
        return n;
    };
    int inked = 0, missing = 0, extra = 0;
    long totalA = 0, totalB = 0;
    QPoint firstMissing(-1, -1), firstExtra(-1, -1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const auto i = static_cast<std::size_t>(r * cols + c);
            totalA += a[i];
            totalB += b[i];
            if (a[i] >= 3) {
                ++inked;
                if (nearby(markedB, r, c) < 2 && missing++ == 0) firstMissing = {c * kCell, r * kCell};
            }
            if (b[i] >= 3 && nearby(markedA, r, c) < 2 && extra++ == 0) firstExtra = {c * kCell, r * kCell};
        }
    if (inked == 0) return ::testing::AssertionFailure() << "the preview of page " << page << " shows nothing";
    const int allowed = std::max(2, inked / 25);
    const double ratio = totalA > 0 ? double(totalB) / double(totalA) : 0;
    if (missing > allowed || extra > allowed || ratio < 0.5 || ratio > 2)
        return ::testing::AssertionFailure()
               << "page " << page << ": " << inked << " inked cells in the preview, " << missing << " missing from the PDF (first at "
               << firstMissing.x() << "," << firstMissing.y() << "), " << extra << " in the PDF only (first at " << firstExtra.x() << ","
               << firstExtra.y() << "), ink PDF/preview " << ratio;
    return ::testing::AssertionSuccess();
}

}  // namespace printing_test
