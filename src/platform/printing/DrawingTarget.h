#pragma once
// A drawing target the report printer draws on and measures with: the printer, or a picture (the
// preview's page box, an image in a test). Both speak one dialect: a scale (ScaleMode is a property
// here: millimetres, pixels or a user frame set by Scale), a current position that text lines
// advance, a font in points, a foreground colour, a line style and width.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class QPrinter;

namespace platform::printing {

class Printer;

// Colours travel as packed values with red in the low byte (0 black, 0xFFFFFF white).
QColor FromPackedColor(std::uint32_t packed);
std::uint32_t ToPackedColor(const QColor& colour);
// `base` sized so that its character cell (ascent + descent) is `cellPixels` high, as fonts are matched
// on their cell height.
QFont CellHeightFont(const QFont& base, int cellPixels);

inline constexpr int kScaleUser = 0, kScaleTwips = 1, kScalePoints = 2, kScalePixels = 3, kScaleInches = 5,
                     kScaleMillimetres = 6, kScaleCentimetres = 7;

class DrawingTarget {
public:
    virtual ~DrawingTarget();
    DrawingTarget(const DrawingTarget&) = delete;
    DrawingTarget& operator=(const DrawingTarget&) = delete;

    int PixelWidth() const { return pixelWidth_; }
    int PixelHeight() const { return pixelHeight_; }
    double DpiX() const { return dpiX_; }
    double DpiY() const { return dpiY_; }

    int ScaleMode() const { return scaleMode_; }
    void SetScaleMode(int mode);
    // A user frame: (x1, y1) is the top-left corner, (x2, y2) the bottom-right; ScaleMode becomes 0.
    void Scale(double x1, double y1, double x2, double y2);
    double ScaleLeft() const { return scaleLeft_; }
    double ScaleTop() const { return scaleTop_; }
    double ScaleWidth() const { return scaleWidth_; }
    double ScaleHeight() const { return scaleHeight_; }

    double CurrentX() const { return currentX_; }
    double CurrentY() const { return currentY_; }
    void SetCurrentX(double x) { currentX_ = x; }
    void SetCurrentY(double y) { currentY_ = y; }

    // The face as the caller names it; the page draws with the shipped face that stands for it.
    QString FontName() const { return fontName_; }
    void SetFontName(const QString& name);
    double FontSize() const { return font_.pointSizeF(); }
    void SetFontSize(double points);
    bool FontBold() const { return font_.weight() >= QFont::Bold; }
    void SetFontBold(bool on) { font_.setWeight(on ? QFont::Bold : QFont::Normal); }
    bool FontItalic() const { return font_.italic(); }
    void SetFontItalic(bool on) { font_.setItalic(on); }
    bool FontUnderLine() const { return font_.underline(); }
    void SetFontUnderLine(bool on) { font_.setUnderline(on); }
    bool FontStrikethru() const { return font_.strikeOut(); }
    void SetFontStrikethru(bool on) { font_.setStrikeOut(on); }
    const QFont& Font() const { return font_; }
    int FontCount() const;
    QString Fonts(int index) const;

    std::uint32_t ForeColor() const { return foreColor_; }
    void SetForeColor(std::uint32_t packed) { foreColor_ = packed; }
    int DrawStyle() const { return drawStyle_; }
    void SetDrawStyle(int style) { drawStyle_ = style; }
    int DrawWidth() const { return drawWidth_; }
    void SetDrawWidth(int width) { drawWidth_ = width < 1 ? 1 : width; }

    // Prints one line: the top-left corner of its first cell at the current position; the position
    // then moves to the left edge, one line lower.
    void PrintLine(const QString& text);
    // In the foreground colour, or in `colour` when given; the current position ends at (x2, y2).
    void Line(double x1, double y1, double x2, double y2, std::optional<std::uint32_t> colour = {});
    // An arc of radius r about (cx, cy), counter-clockwise on the page from angle a1 to a2 (radians).
    void Arc(double cx, double cy, double r, double a1, double a2);
    // Paints `picture` with its top-left corner at (x, y), w x h in scale units; a size not above 0
    // takes the picture's own size (its physical size by its dots per metre).
    void PaintPicture(const QImage& picture, double x, double y, double w, double h);
    // Draws text with its first cell's top-left corner at a pixel, running at `degrees` counter-clockwise.
    void DrawTextAtPixel(QPointF pixel, const QFont& font, double degrees, const QString& text);

    double TextWidth(const QString& text) const;
    double TextHeight(const QString& text) const;

    QPointF ToPixel(double x, double y) const;
    double UnitsPerPixelX() const { return scaleWidth_ / pixelWidth_; }
    double UnitsPerPixelY() const { return scaleHeight_ / pixelHeight_; }

    virtual int Page() const { return page_; }
    virtual void NewPage() { ++page_; }

protected:
    DrawingTarget(int pixelWidth, int pixelHeight, double dpiX, double dpiY);
    void SetGeometry(int pixelWidth, int pixelHeight, double dpiX, double dpiY);
    // The painter of the page being drawn, begun on demand; nullptr when the target cannot paint.
    virtual QPainter* Painter() = 0;
    QPen CurrentPen() const;
    int page_ = 1;

private:
    QFont MeasuredFont() const;

    int pixelWidth_ = 1, pixelHeight_ = 1;
    double dpiX_ = 96, dpiY_ = 96;
    int scaleMode_ = kScalePixels;
    double scaleLeft_ = 0, scaleTop_ = 0, scaleWidth_ = 1, scaleHeight_ = 1;
    double currentX_ = 0, currentY_ = 0;
    QFont font_;
    QString fontName_;
    std::uint32_t foreColor_ = 0;
    int drawStyle_ = 0, drawWidth_ = 1;
    QImage measureDevice_;
};

// A picture: an image the preview shows, with an optional background (the grid) that clearing keeps.
class ImageTarget final : public DrawingTarget {
public:
    ImageTarget(int pixelWidth, int pixelHeight, double dpi = 96);
    ~ImageTarget() override;
    void Resize(int pixelWidth, int pixelHeight);
    void SetBackground(const QImage& background) { background_ = background; }
    const QImage& Background() const { return background_; }
    void Clear();  // white, then the background
    const QImage& Image();

protected:
    QPainter* Painter() override;

private:
    QImage image_;
    QImage background_;
    QPainter painter_;
};

// The printer: a job starts at the first drawing and ends with EndDoc.
class PrinterTarget final : public DrawingTarget {
public:
    explicit PrinterTarget(Printer& printer);
    ~PrinterTarget() override;
    Printer& Device() { return printer_; }
    // Measures the current printer again (after a change of printer or of its settings).
    [[nodiscard]] bool Remeasure();
    bool Measured() const { return measured_; }
    double PrintableWidthMm() const { return PixelWidth() * 25.4 / DpiX(); }
    double PrintableHeightMm() const { return PixelHeight() * 25.4 / DpiY(); }
    double LeftOffsetMm() const { return leftOffsetMm_; }
    double TopOffsetMm() const { return topOffsetMm_; }
    void NewPage() override;
    // Ends the job and sends it; false (with `error`) when it failed. Nothing drawn: nothing sent, true.
    [[nodiscard]] bool EndDoc(QString* error = nullptr);
    void KillDoc();
    bool JobOpen() const { return painter_.isActive(); }
    bool HasFailed() const { return failed_; }
    QString LastError() const { return lastError_; }

protected:
    QPainter* Painter() override;

private:
    Printer& printer_;
    std::unique_ptr<QPrinter> job_;
    QPainter painter_;
    bool measured_ = false;
    bool failed_ = false;
    double leftOffsetMm_ = 0, topOffsetMm_ = 0;
    QString lastError_;
};

}  // namespace platform::printing
