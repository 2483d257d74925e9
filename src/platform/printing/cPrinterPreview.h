#pragma once
// The page-recording print surface: callers draw a document page after page in a user frame of their
// own; every page is recorded once (as a QPicture in printer pixels) and kept as bytes in a document
// file of the program folder, so a document of any length costs one page of memory. Once ended, a page
// can be shown in a picture box at any size and the pages printed, as often as wanted, without being
// drawn again.
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QString>
#include <QTemporaryFile>
#include <QVariant>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "core/app/Flags.h"
#include "platform/printing/Printer.h"

namespace platform::printing {

// Where a surface shows a page: a window's page box.
class PictureBox {
public:
    virtual ~PictureBox() = default;
    virtual QSize ClientSize() const = 0;
    virtual void ShowPicture(const QImage& page) = 0;
};

// A font's cell height in device pixels for a size in points: MulDiv(points, dpi, 72) + 0.5, halves to even.
int FontHeightForPoints(int points, int dpi);
// The surface's text width estimate in device pixels: a capital A to Z counts one and a half average
// characters (rounded, halves to even, at each step), anything else one.
int EstimatedTextWidth(const QString& text, int averageCharWidth);

class cPrinterPreview {
public:
    using Colour = std::optional<std::uint32_t>;

    // `flags`: a failed start, or a page the document file did not take, sets CancelRequested, which
    // stops the caller's printing loop.
    cPrinterPreview(Printer& printer, core::CalculationFlags& flags, std::filesystem::path programFolder);
    ~cPrinterPreview();  // deletes this document's own file, and nothing else
    cPrinterPreview(const cPrinterPreview&) = delete;
    cPrinterPreview& operator=(const cPrinterPreview&) = delete;

    PictureBox* PCT = nullptr;
    MessageFn ShowMessage = ShowStandardMessage;

    // ---- document --------------------------------------------------------------------------------
    void SetOrientation(const QVariant& vData);
    QVariant Orientation() const { return orientation_; }
    void StartDoc();
    void NewPage();
    void EndDoc();
    void ShowReport();
    // True once the document has failed (its start, or a page the document file did not take): the
    // user has been told, nothing of it can be shown or printed, and the caller draws no further page.
    bool Failed() const { return failed_; }
    // Ends the document and makes page 1 current (EndDoc, ShowReport); true when the document is whole
    // and may be shown or printed.
    [[nodiscard]] bool Finish();
    void ShowPage(int Pagina);
    // Prints a page (the current one when none is given) as a job of its own; false when it did not print.
    [[nodiscard]] bool PrintPage(std::optional<int> Pagina = std::nullopt);
    // Prints the whole document as one job; false when it did not print.
    [[nodiscard]] bool PrintReport();
    int Pages() const { return pages_; }
    int Page() const { return page_; }
    bool DocOpen() const { return docOpen_; }
    bool DocEnded() const { return docEnded_; }
    // Draws page `Pagina` (its printable area) stretched over an image of `size` (white background); null
    // when there is no such page.
    QImage RenderPage(int Pagina, QSize size) const;
    // Draws page `Pagina` on a picture of the whole sheet, `sheet` pixels: white paper with the printable
    // area where the printer puts it and at its own scale, so the margins show as they will print. This
    // is what a picture box shows.
    QImage RenderSheet(int Pagina, QSize sheet) const;
    // Where the printable area lies on the sheet, in fractions of the sheet's width and height.
    QRectF PrintableOnSheet() const { return printableOnSheet_; }
    // The sheet the document was recorded for, in millimetres; empty before StartDoc.
    QSizeF SheetMm() const { return sheetMm_; }
    QString DocumentFileName() const { return docFile_ ? docFile_->fileName() : QString(); }

    // ---- frame -----------------------------------------------------------------------------------
    void ScaleMode(int ScaleLeft, int ScaleTop, int ScaleRight, int ScaleBottom);
    void ScaleMode2(int ScaleLeft, int ScaleTop, int ScaleRight, int ScaleBottom);
    int ScaleHeight() const { return scaleHeight_; }
    int ScaleWidth() const { return scaleWidth_; }
    int ScaleLeft() const { return scaleLeft_; }
    int ScaleTop() const { return scaleTop_; }
    int ScaleRight() const { return scaleRight_; }
    int ScaleBottom() const { return scaleBottom_; }
    QPoint UserToDevice(QPoint user) const;
    QPoint DeviceToUser(QPoint device) const;
    QRect PageRect() const { return pageRect_; }
    double PixelsPerInchX() const { return pixelsPerInchX_; }
    double PixelsPerInchY() const { return pixelsPerInchY_; }

    // ---- drawing state ---------------------------------------------------------------------------
    void SetLineStyle(const QVariant& vData);
    QVariant LineStyle() const { return lineStyle_; }
    void SetLineWidth(int vData);
    int LineWidth() const { return lineWidth_; }
    void SetLineColor(std::uint32_t vData);
    std::uint32_t LineColor() const { return lineColor_; }
    void SetFillColor(std::uint32_t vData);
    std::uint32_t FillColor() const { return fillColor_; }
    int FillStyle() const { return 0; }
    void SetForeColor(std::uint32_t vData);
    std::uint32_t ForeColor() const { return foreColor_; }
    void SetBackColor(std::uint32_t vData);
    std::uint32_t backColor() const { return backColor_; }
    void SetAlignment(int vData);
    int Alignment() const { return alignment_; }
    void SetFontName(const QString& vData);
    QString FontName() const { return fontName_; }
    void SetFontSize(int vData);
    int FontSize() const { return fontSize_; }
    void SetFontBold(bool vData);
    bool FontBold() const { return fontBold_; }
    void SetFontItalic(bool vData);
    bool FontItalic() const { return fontItalic_; }
    void SetFontUnderLine(bool vData);
    bool FontUnderLine() const { return fontUnderLine_; }
    void SetFontStrikethru(bool vData);
    bool FontStrikethru() const { return fontStrikethru_; }
    void SetFontAngle(int vData);
    int FontAngle() const { return fontAngle_; }
    void SetPageHeight(int vData);
    int PageHeight() const { return pageHeight_; }
    void SetPageWidth(int vData);
    int PageWidth() const { return pageWidth_; }
    void SetCurrentX(int vData);
    int CurrentX() const;
    void SetCurrentY(int vData);
    int CurrentY() const;
    // The font as recorded on the page: cell height in device pixels, weight, face (at most 31 characters).
    int FontCellHeight() const { return font_.height; }
    int FontWeight() const { return font_.weight; }
    QString FontFace() const { return font_.face; }
    bool BrushHollow() const { return brush_.hollow; }
    std::uint32_t BrushColour() const { return brush_.colour; }

    // ---- drawing ---------------------------------------------------------------------------------
    int TextWidth(const QString& Stringa) const;
    int TextHeight(const QString& Stringa) const;
    void DrawText(int x1, int y1, int x2, int y2, const QString& Stringa, int formattazione, Colour ForeColor = {},
                  Colour backColor = {});
    void PrintOut(int X, int Y, const QString& Stringa, Colour ForeColor = {}, Colour backColor = {});
    void DrawRect(bool Filled, int x1, int y1, int x2, int y2, Colour ForeColor = {}, Colour backColor = {});
    void DrawEllipse(bool Filled, int x1, int y1, int x2, int y2, Colour ForeColor = {}, Colour backColor = {});
    void DrawCircle(bool Filled, int cx, int cy, int raggio, Colour ForeColor = {}, Colour backColor = {});
    void DrawLine(int x1, int y1, int x2, int y2, Colour ForeColor = {});
    void Move(int X, int Y);
    void ClearPage();
    // Copies the rectangle (XSrc, YSrc, SrcW, SrcH) of a screen bitmap to (X, Y), magnified sx, sy times.
    void Stretch(const QImage& source, int X, int Y, int XSrc, int YSrc, int SrcW, int SrcH, float sx, float sy);
    // Average character width of the page's font, in device pixels (the text measure's unit).
    int AverageCharWidth() const;

private:
    struct PenRecord { int style = 0; int width = 0; std::uint32_t colour = 0; };
    struct BrushRecord { bool hollow = false; std::uint32_t colour = 0xFFFFFF; };
    struct FontRecord {
        int height = 0, weight = 400, escapement = 0;
        bool italic = false, underline = false, strike = false;
        QString face;
    };
    struct Axis { float factor = 1, offset = 0; };

    bool Recording() const { return docOpen_ && painter_.isActive(); }
    void StartChannelPage();
    [[nodiscard]] bool AppendPageFile();
    QByteArray PageBytes(int Pagina) const;
    void ApplyPen();
    void ApplyBrush();
    QFont QtFont() const;
    void RefreshFont();
    void DrawShape(bool ellipse, bool Filled, QPoint a, QPoint b, Colour ForeColor, Colour backColor);
    void DrawTextRun(QPoint at, const QString& text, int qtFlags, const QRect* box);
    [[nodiscard]] bool PlayPages(const std::vector<int>& pages);
    // The printer error box, with `reason` in place of the printer's causes when given, and the caller stopped.
    void ReportStartFailure(const QString& reason = {});
    void SetAxis(Axis& axis, int from, int to, int deviceExtent, int& stored16);

    Printer& printer_;
    core::CalculationFlags& flags_;
    std::filesystem::path programFolder_;

    bool docOpen_ = false, docEnded_ = false, failed_ = false;
    double pixelsPerInchX_ = 0, pixelsPerInchY_ = 0, screenPixelsPerInch_ = 96;
    Axis scaleX_, scaleY_;
    PenRecord pen_;
    BrushRecord brush_;
    FontRecord font_;
    QFont qfont_;  // font_ as Qt draws it
    QString fontName_;
    int fontSize_ = 0;
    bool fontUnderLine_ = false, fontBold_ = false, fontItalic_ = false, fontStrikethru_ = false;
    int fontAngle_ = 0;
    std::uint32_t foreColor_ = 0, fillColor_ = 0, lineColor_ = 0;
    std::uint32_t backColor_ = 0xFFFFFF;  // the page's own text background until a caller sets one
    int pageWidth_ = 0, pageHeight_ = 0;
    int currentXSet_ = 0, currentYSet_ = 0;
    int page_ = 0, pages_ = 0;
    int scaleWidth_ = 0, scaleHeight_ = 0, scaleLeft_ = 0, scaleTop_ = 0, scaleBottom_ = 0, scaleRight_ = 0;
    int lineWidth_ = 0;
    QVariant lineStyle_;
    int alignment_ = 0, pageAlignment_ = 0;
    QVariant orientation_;
    QRect metafileFrame_;  // hundredths of a millimetre
    QRect pageRect_;       // printer pixels
    QRectF printableOnSheet_{0, 0, 1, 1};
    QSizeF sheetMm_;
    std::vector<qint64> pageOffsets_;
    std::unique_ptr<QTemporaryFile> docFile_;
    QPicture picture_;
    QPainter painter_;
    QPoint position_;  // the page's current position, device pixels
};

// One print a window makes on the surface, from the start of its document until its preview closes or
// its pages have been sent. A failing surface raises CancelRequested to stop the caller's drawing; the
// job gives the flag back as it found it when the print is over, so a failed print leaves nothing behind
// for the next one. Callers stop drawing once Failed() and show or print only what Finish() passed.
class PrintJob {
public:
    PrintJob(cPrinterPreview& surface, core::CalculationFlags& flags)
        : surface_(surface), flags_(flags), cancel_(flags.CancelRequested) {}
    ~PrintJob() { flags_.CancelRequested = cancel_; }
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;
    bool Failed() const { return surface_.Failed(); }

private:
    cPrinterPreview& surface_;
    core::CalculationFlags& flags_;
    std::uint8_t cancel_;
};

}  // namespace platform::printing
