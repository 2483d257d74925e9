#pragma once
// The report printer: draws straight on the printer or, in preview mode, records every drawing call as
// a command of the page being built, for the report preview, which replays, zooms and prints the pages.
// Positions are paper millimetres from the sheet's top-left corner; the printer's unprintable margins
// are held negated and added before anything reaches the target.
#include <QImage>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/printing/DrawingTarget.h"
#include "platform/printing/Printer.h"

class QComboBox;
class QWidget;

namespace platform::printing {

// One recorded command: its code and up to five parameters, copies taken when it was recorded (a
// picture is kept by value, so it outlives the window it came from).
struct ClsComandi {
    int Comando = 0;
    QVariant P1, P2, P3, P4, P5;
};

// One recorded page: its commands in recorded order.
struct ClsPagina {
    std::vector<ClsComandi> Param;
};

// Command codes of the recorded pages.
enum Comando : int {
    kCmdSpaziaturaLinea = 1, kCmdFontSize, kCmdFontName, kCmdFontBold, kCmdFontItalic, kCmdFontUnderLine,
    kCmdForeColor, kCmdDrawStyle, kCmdDrawWidth, kCmdCurrentX, kCmdCurrentY, kCmdPrintLeft, kCmdPrintRight,
    kCmdPrintCentre, kCmdPrintShape, kCmdPrintPicture, kCmdNewPage, kCmdPrintGriglia, kCmdPrintTextAt,
    kCmdPrintRuotato, kCmdPrintJustifiedLine, kCmdPrintIncasellato,
};

// Draws a string at an angle on a drawing target, through a rotated copy of the target's font.
class ClsRotator {
public:
    void SetAngle(int nAngle) { angle_ = nAngle; }
    int Angle() const { return angle_; }
    // Takes the target and its scale; a null target keeps the previous one.
    void SetDevice(DrawingTarget* objDevice);
    DrawingTarget* Device() const { return device_; }
    // Draws at the target's current position; false when no target was set. The position is unchanged.
    bool PrintText(const QString& sText);
    int ToPixelX(double x) const;
    int ToPixelY(double y) const;

private:
    DrawingTarget* device_ = nullptr;
    double originX_ = 0, originY_ = 0, pixelsPerUnitX_ = 1, pixelsPerUnitY_ = 1;
    int angle_ = 0;
};

class EasyPrint {
public:
    // Opens the report preview on this recorder and returns when it closes.
    using PreviewFn = std::function<void(EasyPrint&)>;
    // The printer's document settings dialog: the orientation chosen (1, 2), or nothing when cancelled.
    using SetupDialogFn = std::function<std::optional<int>(QWidget* parent, const QString& deviceName)>;

    explicit EasyPrint(Printer& printer);
    ~EasyPrint();
    EasyPrint(const EasyPrint&) = delete;
    EasyPrint& operator=(const EasyPrint&) = delete;

    MessageFn ShowMessage = ShowStandardMessage;
    PreviewFn ShowPreview;
    SetupDialogFn SetupDialog;

    // ---- preview settings (stored for the preview window) --------------------------------------
    std::uint32_t ColoreBordoRighelli = 0x800000;
    std::uint32_t ColoreGrigliaAnteprima = 0xC0C0C0;
    std::uint32_t ColoreLineeOffset = 0;
    std::uint32_t ColoreCursori = 0x0000FF;
    int BorderStyleRighelli = 0;
    std::uint32_t ColoreSfondoAreaAnteprima = 0x800000;
    std::uint32_t ColoreRighelli = 0xFF0000;
    std::uint32_t ColoreFontRighelli = 0x800000;
    std::uint32_t ColoreSfondoRighelli = 0xFFFFFF;
    std::uint32_t ColoreSfondoContainerRighelli = 0xFFFFFF;
    std::uint32_t ColoreSfondoFormAnteprima = 0xFFFFFF;

    float AreaNonStampabileX() const { return areaX_; }
    float AreaNonStampabileY() const { return areaY_; }
    void SetAnteprima(bool on);
    void SetSpaziaturaLinea(float Spaziatura);
    float SpaziaturaLinea() const { return spaziatura_; }

    void SetFontSize(int lFontSize);
    int FontSize() const;
    void SetFontName(const QString& sFontName);
    QString FontName() const { return target_->FontName(); }
    void SetFontBold(bool bFontBold);
    bool FontBold() const { return target_->FontBold(); }
    void SetFontItalic(bool bFontItalic);
    bool FontItalic() const { return target_->FontItalic(); }
    void SetFontUnderLine(bool bFontUnderline);
    bool FontUnderLine() const { return target_->FontUnderLine(); }
    void SetForeColor(std::uint32_t Color);
    std::uint32_t ForeColor() const { return target_->ForeColor(); }

    void SetPaperSize(int lPapersize);
    int PaperSize() const { return printer_.PaperSize(); }
    void SetCopies(int lCopies);
    int Copies() const { return printer_.Copies(); }
    void SetPrintQuality(int Quality);
    void SetColorMode(int Output);
    void SetOrientation(int value);

    void SetDrawStyle(int Style);
    void SetDrawWidth(int Width);
    float CurrentX() const;
    void SetCurrentX(float sCurrentX);
    void SetCurrentY(float sCurrentY);
    float CurrentY() const;

    int FontCount() const { return target_->FontCount(); }
    QString Fonts(int iFont) const { return printerTarget_.Fonts(iFont); }
    float PageHeight() const;
    float PageWidth() const;
    int Page() const;
    int PagineTotAnteprima() const { return static_cast<int>(pages_.size()); }

    [[nodiscard]] bool ShowPrinterProperties(QWidget* parent, QString& DeviceName);
    [[nodiscard]] bool ShowPrinterSetup(QWidget* parent, QString& DeviceName);

    // ---- drawing --------------------------------------------------------------------------------
    void PrintLeft(float XPos, float YPos, const QString& Testo, float Rientro, int WidthMax);
    void PrintRight(float XPos, float YPos, const QString& Testo, float Rientro, int WidthMax);
    void PrintRuotato(float XPos, float YPos, int Angolo, const QString& sTesto);
    void PrintIncasellato(float XPos, float YPos, const QString& Testo, float WidthCaselle);
    void PrintCentre(float XPos, float YPos, const QString& Testo, int WidthMax);
    void PrintShape(float StartX, float StartY, float ObjWidth, float ObjHeight, float Rounded);
    void PrintPicture(float StartX, float StartY, const QImage& objPicture, float Height, float Width);
    void PrintGriglia(int nPasso);
    float TextWidth(const QString& sText) const { return static_cast<float>(target_->TextWidth(sText)); }
    float TextHeight(const QString& sText) const { return static_cast<float>(target_->TextHeight(sText)); }
    // Ends the document: sends the print job, or opens the preview and returns when it closes.
    // False when a direct print failed (it has been reported).
    [[nodiscard]] bool EndDoc();
    void NewPage();
    void KillDoc();
    void LoadComboPrinters(QComboBox& cmb) const;
    // Flows a long text into columns left to right and over pages. A column too narrow to take even one
    // character ends the flow instead of opening pages for ever.
    void PrintIncolonnato(float XPos, float YPos, const QString& Testo, int& nYBase, int WidthMax, int HeightMax,
                          int nWidthTraCol, int XPaginaSucc, int YPaginaSucc);

    // ---- the library's own windows ----------------------------------------------------------------
    static double ScaleByZoom(double value, int zoom);
    void VisualizzaPaginaAnteprima(int page, int zoom, int offsetX, int offsetY);
    void StampaPaginaAnteprima(int page, int offsetX, int offsetY);
    [[nodiscard]] bool DeletePage(int page);
    // The preview's picture becomes the output target; null means the printer.
    void SetPreviewTarget(DrawingTarget* picture);
    DrawingTarget& OutputTarget() { return *target_; }
    PrinterTarget& PrinterDevice() { return printerTarget_; }
    Printer& PrinterSettings() { return printer_; }
    const std::vector<ClsPagina>& RecordedPages() const { return pages_; }
    bool Recording() const { return recording_; }
    bool PreviewMode() const { return previewMode_; }
    int LastErrorNumber() const { return lastErrorNumber_; }
    bool ErrorsMuted() const { return errorsMuted_; }
    void ReportError(int number, const QString& description);
    // Ends the printer's job after a page or pages replayed on it; reports a failure and answers false.
    [[nodiscard]] bool EndPrinterJob();

    // Helpers of the text output, public for their rules to be checked on their own.
    static int CountLineBreaks(const QString& text);
    static QString GetTextLine(const QString& text, int n);
    static bool IsLetterOrDigit(const QString& s);
    QString FitTextToWidth(QString text, int limit, bool cutAtEnd) const;
    QString FlowTextIntoColumn(float x, float y, const QString& text, int width, int heightLimit);

private:
    // True when the command went to the page being recorded: the caller then draws nothing now.
    [[nodiscard]] bool RecordCommand(int code, std::initializer_list<QVariant> params);
    // A setting goes to the recorded page and to the live target alike.
    void RecordSetting(int code, std::initializer_list<QVariant> params) { (void)RecordCommand(code, params); }
    void PrintAligned(int code, float XPos, float YPos, const QString& Testo, float Rientro, int WidthMax);
    void PrintJustifiedLine(float x, float y, int width, const QString& line);
    void PrintTextAt(float x, float y, const QString& text);
    void DrawGridLine(long x1, long y1, long x2, long y2);
    void ComputeUnprintableArea();
    void CheckPrinter();
    [[nodiscard]] bool Replay(int page, std::optional<int> zoom, int offsetX, int offsetY);

    Printer& printer_;
    PrinterTarget printerTarget_;
    DrawingTarget* target_;
    DrawingTarget* previewTarget_ = nullptr;
    float areaX_ = 0, areaY_ = 0;
    float spaziatura_ = 0;
    std::vector<ClsPagina> pages_;
    ClsPagina currentPage_;
    bool recording_ = false, previewMode_ = false;
    int lastErrorNumber_ = 0;
    bool errorsMuted_ = false;
    bool printerErrorReported_ = false;
    ClsRotator rotator_;
};

}  // namespace platform::printing
