/*
 * Turns drawing calls in scale units into QPainter calls in device pixels. The base class keeps
 * the scale, the position, the font and the pen settings, and asks the derived class for a painter
 * at each drawing. Text is measured on a one-pixel image with the target's resolution, so
 * measuring opens no print job. The picture begins its painter on demand and ends it before the
 * image is read or replaced; the printer opens its job at the first drawing and holds it until
 * EndDoc or KillDoc.
 */
#include "platform/printing/DrawingTarget.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPrinter>
#include <cmath>

#include "platform/printing/Printer.h"
#include "platform/printing/PrintFonts.h"

namespace platform::printing {
namespace {

constexpr double kPi = 3.14159265358979323846;

double UnitsPerInch(int mode) {
    switch (mode) {
        case kScaleTwips: return 1440;
        case kScalePoints: return 72;
        case kScaleInches: return 1;
        case kScaleMillimetres: return 25.4;
        case kScaleCentimetres: return 2.54;
        // 0 tells SetScaleMode to take the pixel size as it is; a mode not listed above gets the
        // same.
        default: return 0;  // pixels
    }
}

// Qt turns points into pixels by the resolution of the device a font is measured on, so this image
// carries the target's. Qt stores whole dots per metre: 600 dpi becomes 23622.
QImage MeasureDevice(double dpiX, double dpiY) {
    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(static_cast<int>(std::lround(dpiX / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::lround(dpiY / 0.0254)));
    return image;
}

}  // namespace

// Red is the low byte: 0x0000FF is red and 0xFF0000 blue. Bits above the 24th are ignored.
QColor FromPackedColor(std::uint32_t packed) {
    return QColor(static_cast<int>(packed & 0xFF), static_cast<int>((packed >> 8) & 0xFF),
                  static_cast<int>((packed >> 16) & 0xFF));
}

std::uint32_t ToPackedColor(const QColor& colour) {
    return static_cast<std::uint32_t>(colour.red()) | (static_cast<std::uint32_t>(colour.green()) << 8) |
           (static_cast<std::uint32_t>(colour.blue()) << 16);
}

QFont CellHeightFont(const QFont& base, int cellPixels) {
    QFont probe(base);
    // Measures the face at 100 pixels and scales in proportion: if its cell is 125 there, a wanted
    // cell of 50 gives 50 * 100 / 125 = 40 pixels. The sign of `cellPixels` does not count, and
    // the result is at least 1.
    probe.setPixelSize(100);
    const QFontMetricsF fm(probe);
    const double cell = fm.ascent() + fm.descent();
    QFont f(base);
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(std::abs(cellPixels) * (cell > 0 ? 100.0 / cell : 1.0)))));
    return f;
}

DrawingTarget::DrawingTarget(int pixelWidth, int pixelHeight, double dpiX, double dpiY) {
    SetFontName(QStringLiteral("Sans Serif"));
    font_.setPointSizeF(10);
    SetGeometry(pixelWidth, pixelHeight, dpiX, dpiY);
}

DrawingTarget::~DrawingTarget() = default;

void DrawingTarget::SetGeometry(int pixelWidth, int pixelHeight, double dpiX, double dpiY) {
    // Sizes below 1 and resolutions not above 0 are replaced, because the unit conversions divide
    // by them.
    pixelWidth_ = std::max(1, pixelWidth);
    pixelHeight_ = std::max(1, pixelHeight);
    dpiX_ = dpiX > 0 ? dpiX : 96;
    dpiY_ = dpiY > 0 ? dpiY : 96;
    measureDevice_ = MeasureDevice(dpiX_, dpiY_);
    if (scaleMode_ == kScaleUser) return;  // a user frame keeps its extent over the new size
    SetScaleMode(scaleMode_);
}

// Recomputes the extent in the new unit: 4800 pixels at 600 dpi are 203.2 mm. The current position
// is not converted. Passing kScaleUser only sets the mode and keeps the present frame.
void DrawingTarget::SetScaleMode(int mode) {
    scaleMode_ = mode;
    if (mode == kScaleUser) return;
    scaleLeft_ = scaleTop_ = 0;
    const double perInch = UnitsPerInch(mode);
    scaleWidth_ = perInch > 0 ? pixelWidth_ * perInch / dpiX_ : pixelWidth_;
    scaleHeight_ = perInch > 0 ? pixelHeight_ * perInch / dpiY_ : pixelHeight_;
}

void DrawingTarget::Scale(double x1, double y1, double x2, double y2) {
    // A frame without extent is refused, since ToPixel divides by it. A negative extent is
    // accepted and turns the axis round.
    if (x2 == x1 || y2 == y1) return;
    scaleMode_ = kScaleUser;
    scaleLeft_ = x1;
    scaleTop_ = y1;
    scaleWidth_ = x2 - x1;
    scaleHeight_ = y2 - y1;
}

void DrawingTarget::SetFontName(const QString& name) {
    fontName_ = name;
    font_.setFamily(PrintFont(name).family());
}

void DrawingTarget::SetFontSize(double points) {
    if (points > 0) font_.setPointSizeF(points);
}

int DrawingTarget::FontCount() const { return static_cast<int>(QFontDatabase::families().size()); }

QString DrawingTarget::Fonts(int index) const {
    const QStringList families = QFontDatabase::families();
    return index >= 0 && index < families.size() ? families[index] : QString();
}

// With 4800 pixels standing for 203.2 mm from 0, x = 25.4 lands on pixel 600.
QPointF DrawingTarget::ToPixel(double x, double y) const {
    return {(x - scaleLeft_) * pixelWidth_ / scaleWidth_, (y - scaleTop_) * pixelHeight_ / scaleHeight_};
}

QPen DrawingTarget::CurrentPen() const {
    static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine,      Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                               Qt::DashDotDotLine, Qt::NoPen,    Qt::SolidLine};
    QPen pen(FromPackedColor(foreColor_));
    // Style 5 draws nothing and style 6 is solid again; a value outside 0..6 is drawn solid.
    pen.setStyle(drawStyle_ >= 0 && drawStyle_ < 7 ? kStyles[drawStyle_] : Qt::SolidLine);
    // Qt draws a pen of width 0 one pixel wide whatever the painter's transformation.
    pen.setWidth(drawWidth_ <= 1 ? 0 : drawWidth_);
    return pen;
}

QFont DrawingTarget::MeasuredFont() const { return QFont(font_, &measureDevice_); }

double DrawingTarget::TextWidth(const QString& text) const {
    return QFontMetricsF(MeasuredFont(), &measureDevice_).horizontalAdvance(text) * UnitsPerPixelX();
}

// The height is the font's line spacing and does not depend on the text, so an empty line advances
// as far as a full one.
double DrawingTarget::TextHeight(const QString&) const {
    return QFontMetricsF(MeasuredFont(), &measureDevice_).lineSpacing() * UnitsPerPixelY();
}

void DrawingTarget::PrintLine(const QString& text) {
    if (QPainter* p = Painter()) {
        p->setFont(font_);
        p->setPen(FromPackedColor(foreColor_));
        const QPointF at = ToPixel(currentX_, currentY_);
        // drawText takes the baseline, so the ascent is added to make the position the top of the
        // cell.
        p->drawText(QPointF(at.x(), at.y() + p->fontMetrics().ascent()), text);
    }
    // The position moves even when there is no painter, so a layout runs on the same way after a
    // failed start.
    currentX_ = scaleLeft_;
    currentY_ += TextHeight(text);
}

void DrawingTarget::Line(double x1, double y1, double x2, double y2, std::optional<std::uint32_t> colour) {
    if (QPainter* p = Painter()) {
        QPen pen = CurrentPen();
        if (colour) pen.setColor(FromPackedColor(*colour));
        p->setPen(pen);
        p->drawLine(ToPixel(x1, y1), ToPixel(x2, y2));
    }
    currentX_ = x2;
    currentY_ = y2;
}

void DrawingTarget::Arc(double cx, double cy, double r, double a1, double a2) {
    QPainter* p = Painter();
    if (!p) return;
    const QPointF centre = ToPixel(cx, cy);
    const double rx = std::abs(r * pixelWidth_ / scaleWidth_);
    const double ry = std::abs(r * pixelHeight_ / scaleHeight_);
    // An end angle below the start goes on through zero: from 3/2 pi to 0 the span is -3/2 pi + 2
    // pi, a quarter turn. drawArc counts sixteenths of a degree, so that is 1440.
    double span = a2 - a1;
    while (span < 0) span += 2 * kPi;
    p->setPen(CurrentPen());
    p->setBrush(Qt::NoBrush);
    p->drawArc(QRectF(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry), static_cast<int>(std::lround(a1 * 180 / kPi * 16)),
               static_cast<int>(std::lround(span * 180 / kPi * 16)));
}

void DrawingTarget::PaintPicture(const QImage& picture, double x, double y, double w, double h) {
    if (picture.isNull()) return;
    auto ownSize = [&](int pixels, int dotsPerMetre, double unitsPerPixel, double dpi) {
        const double pictureDpi = dotsPerMetre > 0 ? dotsPerMetre * 0.0254 : 96.0;
        return pixels / pictureDpi * dpi * unitsPerPixel;
    };
    if (w <= 0 || h <= 0) {
        // Both sides take the picture's own size when neither is above 0 or one is negative. With
        // w = 50 and h = 0 only the height does, and the width stays 50.
        const bool own = !(w > 0 || h > 0) || w < 0 || h < 0;
        if (own || w <= 0) w = ownSize(picture.width(), picture.dotsPerMeterX(), UnitsPerPixelX(), dpiX_);
        if (own || h <= 0) h = ownSize(picture.height(), picture.dotsPerMeterY(), UnitsPerPixelY(), dpiY_);
    }
    if (QPainter* p = Painter()) {
        const QPointF a = ToPixel(x, y), b = ToPixel(x + w, y + h);
        p->drawImage(QRectF(a, b).normalized(), picture);
    }
}

void DrawingTarget::DrawTextAtPixel(QPointF pixel, const QFont& font, double degrees, const QString& text) {
    QPainter* p = Painter();
    if (!p) return;
    p->save();
    p->setFont(font);
    p->setPen(FromPackedColor(foreColor_));
    p->translate(pixel);
    // Qt turns clockwise for positive angles, hence the minus. Moving the origin to the pixel
    // first makes the text turn about that point.
    p->rotate(-degrees);
    p->drawText(QPointF(0, p->fontMetrics().ascent()), text);
    p->restore();
}

// ---- ImageTarget ------------------------------------------------------------------------------

ImageTarget::ImageTarget(int pixelWidth, int pixelHeight, double dpi) : DrawingTarget(pixelWidth, pixelHeight, dpi, dpi) {
    Resize(pixelWidth, pixelHeight);
}

ImageTarget::~ImageTarget() {
    if (painter_.isActive()) painter_.end();
}

void ImageTarget::Resize(int pixelWidth, int pixelHeight) {
    // The painter has to let go of the image before it is replaced. SetGeometry comes before the
    // new image, which takes its size after the limits are applied.
    if (painter_.isActive()) painter_.end();
    SetGeometry(pixelWidth, pixelHeight, DpiX(), DpiY());
    image_ = QImage(PixelWidth(), PixelHeight(), QImage::Format_RGB32);
    image_.setDotsPerMeterX(static_cast<int>(std::lround(DpiX() / 0.0254)));
    image_.setDotsPerMeterY(static_cast<int>(std::lround(DpiY() / 0.0254)));
    Clear();
}

void ImageTarget::Clear() {
    if (painter_.isActive()) painter_.end();
    image_.fill(Qt::white);
    if (!background_.isNull()) {
        QPainter p(&image_);
        // The background is stretched over the whole image, whatever its own size.
        p.drawImage(QRect(0, 0, image_.width(), image_.height()), background_);
    }
}

const QImage& ImageTarget::Image() {
    // Ending the painter finishes the drawing before the image is read; the next drawing begins a
    // new one.
    if (painter_.isActive()) painter_.end();
    return image_;
}

QPainter* ImageTarget::Painter() {
    if (!painter_.isActive()) {
        if (!painter_.begin(&image_)) return nullptr;
        painter_.setRenderHint(QPainter::TextAntialiasing, false);
    }
    return &painter_;
}

// ---- PrinterTarget ----------------------------------------------------------------------------

PrinterTarget::PrinterTarget(Printer& printer) : DrawingTarget(1, 1, 600, 600), printer_(printer) {
    // Measured() keeps the answer: a printer that gives no measures is drawn on at the default page.
    (void)Remeasure();
    SetScaleMode(kScaleMillimetres);
}

PrinterTarget::~PrinterTarget() {
    if (painter_.isActive()) painter_.end();
}

bool PrinterTarget::Remeasure() {
    const auto m = printer_.Metrics();
    measured_ = m.has_value();
    // Without an answer the earlier geometry and offsets stay in force.
    if (!m) return false;
    leftOffsetMm_ = m->leftOffsetMm;
    topOffsetMm_ = m->topOffsetMm;
    SetGeometry(m->pixelWidth, m->pixelHeight, m->dpiX, m->dpiY);
    return true;
}

QPainter* PrinterTarget::Painter() {
    if (painter_.isActive()) return &painter_;
    // After a failed start no further job is tried until EndDoc or KillDoc clears the flag;
    // otherwise each line drawn would try again.
    if (failed_) return nullptr;
    job_ = printer_.Open(&lastError_);
    if (!job_ || !painter_.begin(job_.get())) {
        failed_ = true;
        if (lastError_.isEmpty()) lastError_ = QStringLiteral("la stampa non si avvia");
        job_.reset();
        return nullptr;
    }
    return &painter_;
}

void PrinterTarget::NewPage() {
    // Asking for the painter opens the job, so a page break before any drawing leaves a blank
    // first page.
    QPainter* p = Painter();
    if (p && job_) job_->newPage();
    DrawingTarget::NewPage();
}

bool PrinterTarget::EndDoc(QString* error) {
    bool ok = !failed_;
    if (painter_.isActive()) {
        // The painter ends before the job is released, as it paints on it. An earlier failure
        // keeps the result false even if this end succeeds.
        ok = painter_.end() && ok;
        if (job_ && job_->printerState() == QPrinter::Error) ok = false;
        printer_.JobEnded(ok);
    }
    if (!ok && lastError_.isEmpty()) lastError_ = QStringLiteral("errore della stampante");
    if (!ok && error) *error = lastError_;
    job_.reset();
    failed_ = false;
    page_ = 1;
    return ok;
}

void PrinterTarget::KillDoc() {
    if (job_) job_->abort();
    if (painter_.isActive()) painter_.end();
    job_.reset();
    failed_ = false;
    page_ = 1;
}

}  // namespace platform::printing
