/*
 * Lays out report text and shapes in millimetres and either draws them at once or records them for
 * a preview. While recording, an output method stores its arguments as a command of the current
 * page and returns; Replay later calls the same methods with recording off, and then they draw on
 * target_. Settings are recorded and applied as well, because line breaking measures on the target
 * while it records. Coordinates from callers get areaX_ and areaY_ added on the way to the target.
 * EndDoc either closes the printer job or hands the recorded pages to ShowPreview and then drops
 * them.
 */
#include "platform/printing/EasyPrint.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPageSetupDialog>
#include <QPrinter>
#include <cmath>

#include "core/app/Text.h"
#include "platform/printing/PrinterList.h"

namespace platform::printing {
namespace {

constexpr double kPi = 3.14159265;
constexpr double kHalfPi = 1.570796325;
constexpr double kThreeHalfPi = 4.712388975;
constexpr int kErrSubscript = 9;
constexpr int kErrPrinter = 482;

long Round(double v) { return static_cast<long>(core::text::RoundHalfEven(v)); }
int RoundInt(const QVariant& v) { return static_cast<int>(core::text::RoundHalfEven(v.toDouble())); }

// Cuts only the space character; tabs and line breaks stay, unlike with QString::trimmed.
QString TrimBlanks(const QString& s) {
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == u' ') ++a;
    while (b > a && s[b - 1] == u' ') --b;
    return s.mid(a, b - a);
}

// The picture's own size on paper, in millimetres, by its dots per metre (96 dpi when it has none).
QSizeF OwnSizeMm(const QImage& picture) {
    const double dpmX = picture.dotsPerMeterX() > 0 ? picture.dotsPerMeterX() : 96 / 0.0254;
    const double dpmY = picture.dotsPerMeterY() > 0 ? picture.dotsPerMeterY() : 96 / 0.0254;
    // For example, 300 pixels at 11811 dots per metre are 25.4 mm.
    return {picture.width() / dpmX * 1000, picture.height() / dpmY * 1000};
}

// Gives 2 for landscape and 1 for portrait, or nothing when no job opens or the dialog is
// cancelled. Only the orientation is passed on: the job the dialog worked on goes away on return.
[[nodiscard]] std::optional<int> DefaultSetupDialog(Printer& printer, QWidget* parent) {
    auto job = printer.Open();
    if (!job) return std::nullopt;
    QPageSetupDialog dialog(job.get(), parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return job->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

}  // namespace

// ---- ClsRotator ---------------------------------------------------------------------------------

void ClsRotator::SetDevice(DrawingTarget* objDevice) {
    if (!objDevice) return;
    device_ = objDevice;
    const int mode = objDevice->ScaleMode();
    originX_ = objDevice->ScaleLeft();
    originY_ = objDevice->ScaleTop();
    const double right = originX_ + objDevice->ScaleWidth(), bottom = originY_ + objDevice->ScaleHeight();
    // The device is switched to pixels for a moment to learn its size, and the scale it had is put
    // back below. A user frame has to be set again by its corners, since SetScaleMode does not
    // rebuild one.
    objDevice->SetScaleMode(kScalePixels);
    const double widthPx = objDevice->ScaleWidth(), heightPx = objDevice->ScaleHeight();
    if (mode != kScaleUser) objDevice->SetScaleMode(mode);
    else objDevice->Scale(originX_, originY_, right, bottom);
    // 4800 pixels over 203.2 mm give about 23.6 pixels a unit. An axis without extent keeps the
    // ratio it had.
    if (right != originX_) pixelsPerUnitX_ = widthPx / (right - originX_);
    if (bottom != originY_) pixelsPerUnitY_ = heightPx / (bottom - originY_);
}

int ClsRotator::ToPixelX(double x) const { return static_cast<int>(Round((x - originX_) * pixelsPerUnitX_)); }
int ClsRotator::ToPixelY(double y) const { return static_cast<int>(Round((y - originY_) * pixelsPerUnitY_)); }

// Draws at the device's current position and leaves that position where it is. At 600 dpi a 10
// point font asks for a cell of 6000 / 72 = 83 pixels.
bool ClsRotator::PrintText(const QString& sText) {
    if (!device_) return false;
    const QFont& f = device_->Font();
    // Cell height as the font's size asks: dpi x size rounded, then divided by 72 with the fraction dropped.
    const int height = static_cast<int>(Round(device_->DpiY() * f.pointSizeF()) / 72);
    QFont rotated = CellHeightFont(f, height);
    const QPoint at(ToPixelX(device_->CurrentX()), ToPixelY(device_->CurrentY()));
    device_->DrawTextAtPixel(at, rotated, angle_, sText);
    return true;
}

// ---- EasyPrint: creation, modes ------------------------------------------------------------------

EasyPrint::EasyPrint(Printer& printer) : printer_(printer), printerTarget_(printer), target_(&printerTarget_) {
    printerTarget_.SetScaleMode(kScaleMillimetres);
    ComputeUnprintableArea();
    printerTarget_.SetCurrentX(areaX_);
    printerTarget_.SetCurrentY(areaY_);
    rotator_.SetDevice(&printerTarget_);
    // The lambda holds `this`, so it is valid only while the object lives at this address.
    SetupDialog = [this](QWidget* parent, const QString&) { return DefaultSetupDialog(printer_, parent); };
}

EasyPrint::~EasyPrint() {
    // A job still open is aborted, not sent; a document that should come out needs its end call
    // first.
    if (printerTarget_.JobOpen()) printerTarget_.KillDoc();
}

void EasyPrint::ComputeUnprintableArea() {
    // The offsets change sign here: with a left offset of 4.2 mm areaX_ is -4.2, and a caller's x
    // of 10 is drawn at 5.8 on the target.
    areaX_ = static_cast<float>(-printerTarget_.LeftOffsetMm());
    areaY_ = static_cast<float>(-printerTarget_.TopOffsetMm());
}

// Drops the recorded pages whether it switches on or off. Switching on leaves the target as it is;
// SetPreviewTarget supplies the picture. recording_ is paused during a replay while previewMode_
// stays set, which is how NewPage can tell a replay from direct printing.
void EasyPrint::SetAnteprima(bool on) {
    pages_.clear();
    currentPage_ = ClsPagina{};
    lastErrorNumber_ = 0;
    recording_ = on;
    previewMode_ = on;
    if (!on) {
        target_ = &printerTarget_;
        previewTarget_ = nullptr;
        rotator_.SetDevice(&printerTarget_);
    }
}

void EasyPrint::SetPreviewTarget(DrawingTarget* picture) {
    previewTarget_ = picture;
    target_ = picture ? picture : &printerTarget_;
    if (!picture) rotator_.SetDevice(&printerTarget_);
}

// True means the call was stored and the caller must not draw. Values fill P1 to P5 in the order
// given, and Replay reads them by that place, so the two must change together. A field not filled
// stays an invalid QVariant.
bool EasyPrint::RecordCommand(int code, std::initializer_list<QVariant> params) {
    if (!recording_) return false;
    ClsComandi c;
    c.Comando = code;
    QVariant* fields[] = {&c.P1, &c.P2, &c.P3, &c.P4, &c.P5};
    int i = 0;
    for (const QVariant& p : params)
        if (i < 5) *fields[i++] = p;
    currentPage_.Param.push_back(std::move(c));
    return true;
}

void EasyPrint::ReportError(int number, const QString& description) {
    // Number 0 means no error. Once the user has answered No to the question below, nothing is
    // shown or stored until EndDoc clears the flag.
    if (number == 0 || errorsMuted_) return;
    if (ShowMessage) {
        ShowMessage({MessageRequest::Icon::Critical, "EasyPrint",
                     QString("Errore nella routine di stampa\nErrore numero: %1\n%2").arg(number).arg(description), false});
    }
    lastErrorNumber_ = number;
    if (ShowMessage && ShowMessage({MessageRequest::Icon::Question, QCoreApplication::applicationName(),
                                    "Visualizzare ulteriori errori ?", true}) == kAnswerNo)
        errorsMuted_ = true;
}

void EasyPrint::CheckPrinter() {
    // Reports a failed printer once for each job: the flag set here keeps later drawing calls
    // quiet until EndPrinterJob clears it.
    if (target_ != &printerTarget_ || !printerTarget_.HasFailed() || printerErrorReported_) return;
    printerErrorReported_ = true;
    ReportError(kErrPrinter, "Errore della stampante: " + printerTarget_.LastError());
}

// ---- properties ---------------------------------------------------------------------------------

void EasyPrint::SetSpaziaturaLinea(float Spaziatura) {
    // Zero spacing is replaced by 1 before it is recorded, so a replay gets the same value.
    spaziatura_ = Spaziatura == 0 ? 1 : Spaziatura;
    RecordSetting(kCmdSpaziaturaLinea, {spaziatura_});
}

void EasyPrint::SetFontSize(int lFontSize) {
    RecordSetting(kCmdFontSize, {lFontSize});
    target_->SetFontSize(lFontSize);
}
int EasyPrint::FontSize() const { return static_cast<int>(Round(target_->FontSize())); }

void EasyPrint::SetFontName(const QString& sFontName) {
    RecordSetting(kCmdFontName, {sFontName});
    target_->SetFontName(sFontName);
}
void EasyPrint::SetFontBold(bool bFontBold) {
    RecordSetting(kCmdFontBold, {bFontBold});
    target_->SetFontBold(bFontBold);
}
void EasyPrint::SetFontItalic(bool bFontItalic) {
    RecordSetting(kCmdFontItalic, {bFontItalic});
    target_->SetFontItalic(bFontItalic);
}
void EasyPrint::SetFontUnderLine(bool bFontUnderline) {
    RecordSetting(kCmdFontUnderLine, {bFontUnderline});
    target_->SetFontUnderLine(bFontUnderline);
}
void EasyPrint::SetForeColor(std::uint32_t Color) {
    // Recorded as a 64-bit integer, which holds all 32 unsigned bits; the top byte is removed for
    // drawing only.
    RecordSetting(kCmdForeColor, {static_cast<qlonglong>(Color)});
    target_->SetForeColor(Color & 0xFFFFFF);
}

void EasyPrint::SetPaperSize(int lPapersize) {
    // Works on the printer at once, even while recording. The page is measured again only when the
    // printer accepts the size.
    if (printer_.SetPaperSize(lPapersize) && !printerTarget_.Remeasure()) ReportError(kErrPrinter, "Errore della stampante: misure non lette");
}
// A value the printer refuses leaves its setting as it was.
void EasyPrint::SetCopies(int lCopies) { (void)printer_.SetCopies(lCopies); }
void EasyPrint::SetPrintQuality(int Quality) { (void)printer_.SetPrintQuality(Quality); }
void EasyPrint::SetColorMode(int Output) { (void)printer_.SetColorMode(Output); }
void EasyPrint::SetOrientation(int value) {
    if (printer_.SetOrientation(value) && !printerTarget_.Remeasure()) ReportError(kErrPrinter, "Errore della stampante: misure non lette");
}

void EasyPrint::SetDrawStyle(int Style) {
    RecordSetting(kCmdDrawStyle, {Style});
    target_->SetDrawStyle(Style);
}
void EasyPrint::SetDrawWidth(int Width) {
    RecordSetting(kCmdDrawWidth, {Width});
    target_->SetDrawWidth(Width);
}

// Takes off what SetCurrentX adds, so callers read back the coordinates they set.
float EasyPrint::CurrentX() const { return static_cast<float>(target_->CurrentX() - areaX_); }
float EasyPrint::CurrentY() const { return static_cast<float>(target_->CurrentY() - areaY_); }
void EasyPrint::SetCurrentX(float sCurrentX) {
    RecordSetting(kCmdCurrentX, {sCurrentX});
    target_->SetCurrentX(sCurrentX + areaX_);
}
void EasyPrint::SetCurrentY(float sCurrentY) {
    RecordSetting(kCmdCurrentY, {sCurrentY});
    target_->SetCurrentY(sCurrentY + areaY_);
}

// areaX_ is the negated offset, so this adds it for both sides: 203.2 mm printable with an offset
// of 3.4 gives 210. The right margin is taken to be as wide as the left.
float EasyPrint::PageWidth() const { return static_cast<float>(printerTarget_.ScaleWidth() - 2 * areaX_); }
float EasyPrint::PageHeight() const { return static_cast<float>(printerTarget_.ScaleHeight() - 2 * areaY_); }

int EasyPrint::Page() const {
    // In preview mode the page being recorded is not in pages_ yet, hence the 1.
    return previewMode_ ? static_cast<int>(pages_.size()) + 1 : target_->Page();
}

bool EasyPrint::ShowPrinterProperties(QWidget* parent, QString& DeviceName) {
    if (DeviceName.isEmpty()) DeviceName = printer_.DeviceName();
    // An empty name passes `DeviceName` back filled with the current printer's; a name that is
    // still empty is let through to the dialog.
    if (!DeviceName.isEmpty() && !printer_.Installed().contains(DeviceName)) return false;
    return SetupDialog && SetupDialog(parent, DeviceName).has_value();
}

bool EasyPrint::ShowPrinterSetup(QWidget* parent, QString& DeviceName) {
    if (DeviceName.isEmpty()) DeviceName = printer_.DeviceName();
    if (!DeviceName.isEmpty() && !printer_.Installed().contains(DeviceName)) return false;
    const auto orientation = SetupDialog ? SetupDialog(parent, DeviceName) : std::nullopt;
    if (!orientation) return false;
    // The orientation is the one result of the dialog that is applied; the page is measured again
    // with it.
    SetOrientation(*orientation);
    return true;
}

void EasyPrint::LoadComboPrinters(QComboBox& cmb) const {
    // The current printer is the one the list keeps; filling it changes nothing.
    std::string current = CurrentPrinterChoice(printer_).toStdString();
    FillPrinterList(cmb, printer_, current);
}

// ---- document -----------------------------------------------------------------------------------

void EasyPrint::NewPage() {
    // The closed page ends with its own page command and is moved to pages_; the current page is
    // then reset, as a moved-from value must not be relied on. During a replay nothing happens
    // here.
    if (recording_) {
        currentPage_.Param.push_back(ClsComandi{kCmdNewPage, {}, {}, {}, {}, {}});
        pages_.push_back(std::move(currentPage_));
        currentPage_ = ClsPagina{};
    } else if (!previewMode_) {
        target_->NewPage();
        CheckPrinter();
    }
}

bool EasyPrint::EndDoc() {
    errorsMuted_ = false;
    lastErrorNumber_ = 0;
    if (!recording_) return EndPrinterJob();
    // The last page has no page break of its own, so it is added here, even when it is empty.
    pages_.push_back(std::move(currentPage_));
    currentPage_ = ClsPagina{};
    if (ShowPreview) ShowPreview(*this);
    // This drops the pages, so ShowPreview has to finish its showing and printing before it
    // returns.
    SetAnteprima(false);
    return true;
}

bool EasyPrint::EndPrinterJob() {
    QString error;
    const bool ok = printerTarget_.EndDoc(&error);
    // Read before it is cleared, so a failure already shown while drawing is not shown again at
    // the end.
    const bool reported = printerErrorReported_;
    printerErrorReported_ = false;
    if (!ok && !reported) ReportError(kErrPrinter, "Errore della stampante: " + error);
    return ok;
}

void EasyPrint::KillDoc() { printerTarget_.KillDoc(); }

// ---- text output --------------------------------------------------------------------------------

int EasyPrint::CountLineBreaks(const QString& text) { return static_cast<int>(text.count(u'\r')); }

QString EasyPrint::GetTextLine(const QString& text, int n) {
    qsizetype pos = 0;
    for (int k = 0;; ++k) {
        const qsizetype end = text.indexOf(u'\r', pos);
        if (k == n) return TrimBlanks(text.mid(pos, end < 0 ? -1 : end - pos));
        if (end < 0) return {};
        pos = end + 1;
        if (pos < text.size() && text[pos] == u'\n') ++pos;
    }
}

bool EasyPrint::IsLetterOrDigit(const QString& s) {
    if (s.isEmpty()) return false;
    const char16_t c = s[0].unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

QString EasyPrint::FitTextToWidth(QString text, int limit, bool cutAtEnd) const {
    // Drops one character at a time until the rest fits, down to an empty string if need be.
    while (!text.isEmpty() && target_->TextWidth(text) > limit) {
        if (cutAtEnd) text.chop(1);
        else text.remove(0, 1);
    }
    return text;
}

void EasyPrint::PrintAligned(int code, float XPos, float YPos, const QString& Testo, float Rientro, int WidthMax) {
    // Centred text has no indent, so its WidthMax is stored as the fourth value, where Replay
    // looks for it.
    if (code == kCmdPrintCentre ? RecordCommand(code, {XPos, YPos, Testo, WidthMax})
                                : RecordCommand(code, {XPos, YPos, Testo, Rientro, WidthMax}))
        return;
    const int breaks = CountLineBreaks(Testo);
    for (int i = 0; i <= breaks; ++i) {
        QString line = breaks == 0 ? Testo : GetTextLine(Testo, i);
        // Right-aligned text loses its beginning, the other two their end.
        if (WidthMax > 0) line = FitTextToWidth(line, WidthMax, code != kCmdPrintRight);
        // A negative XPos or YPos leaves that coordinate to the target: each PrintLine then
        // continues from where the one before it left the position.
        if (XPos >= 0) {
            double start = XPos;
            // The indent counts for the first line only. Right-aligned at 100 with an indent of 5,
            // a text 20 wide starts at 75; centred on 100 it starts at 90.
            if (code == kCmdPrintLeft) start = i == 0 ? XPos + Rientro : XPos;
            else if (code == kCmdPrintRight) start = (i == 0 ? XPos - Rientro : XPos) - target_->TextWidth(line);
            else start = XPos - target_->TextWidth(line) / 2;
            target_->SetCurrentX(start + areaX_);
        }
        if (YPos >= 0) {
            target_->SetCurrentY(breaks == 0 ? YPos + areaY_
                                             : YPos + areaY_ + i * (spaziatura_ + target_->TextHeight(line)));
        }
        target_->PrintLine(line);
    }
    CheckPrinter();
}

void EasyPrint::PrintLeft(float XPos, float YPos, const QString& Testo, float Rientro, int WidthMax) {
    PrintAligned(kCmdPrintLeft, XPos, YPos, Testo, Rientro, WidthMax);
}
void EasyPrint::PrintRight(float XPos, float YPos, const QString& Testo, float Rientro, int WidthMax) {
    PrintAligned(kCmdPrintRight, XPos, YPos, Testo, Rientro, WidthMax);
}
void EasyPrint::PrintCentre(float XPos, float YPos, const QString& Testo, int WidthMax) {
    PrintAligned(kCmdPrintCentre, XPos, YPos, Testo, 0, WidthMax);
}

void EasyPrint::PrintTextAt(float x, float y, const QString& text) {
    if (RecordCommand(kCmdPrintTextAt, {x, y, text})) return;
    target_->SetCurrentX(x + areaX_);
    target_->SetCurrentY(y + areaY_);
    target_->PrintLine(text);
    CheckPrinter();
}

void EasyPrint::PrintIncasellato(float XPos, float YPos, const QString& Testo, float WidthCaselle) {
    // The whole string is one command; the PrintTextAt calls below are reached only when drawing,
    // so they are not recorded as well.
    if (RecordCommand(kCmdPrintIncasellato, {XPos, YPos, Testo, WidthCaselle})) return;
    const double cell = WidthCaselle <= 0 ? target_->TextWidth("X") : WidthCaselle;
    double x = XPos;
    for (QChar c : Testo) {
        PrintTextAt(static_cast<float>(x), YPos, QString(c));
        x += cell;
        // Stops before a cell that would pass the right edge. On a page 210 wide, cells of 5 from
        // 200 hold two characters: after the second, 210 + 5 is too far. The first one is printed
        // without this check.
        if (x + cell > PageWidth()) break;
    }
}

void EasyPrint::PrintRuotato(float XPos, float YPos, int Angolo, const QString& sTesto) {
    if (RecordCommand(kCmdPrintRuotato, {XPos, YPos, Angolo, sTesto})) return;
    // Taken again at each call, because the target or its scale may have changed since the last
    // one. The position is set before PrintText, which reads it.
    rotator_.SetDevice(target_);
    target_->SetCurrentX(XPos + areaX_);
    target_->SetCurrentY(YPos + areaY_);
    rotator_.SetAngle(Angolo);
    rotator_.PrintText(sTesto);
    CheckPrinter();
}

void EasyPrint::PrintShape(float StartX, float StartY, float ObjWidth, float ObjHeight, float Rounded) {
    if (RecordCommand(kCmdPrintShape, {StartX, StartY, ObjWidth, ObjHeight, Rounded})) return;
    const double x0 = StartX + areaX_, y0 = StartY + areaY_, w = ObjWidth, h = ObjHeight;
    if (Rounded <= 0) {
        target_->Line(x0, y0, x0 + w, y0);
        target_->Line(x0 + w, y0, x0 + w, y0 + h);
        target_->Line(x0 + w, y0 + h, x0, y0 + h);
        target_->Line(x0, y0 + h, x0, y0);
    } else {
        // The radius is held to half the shorter side, so that opposite corners do not overlap: a
        // 40 x 10 box with Rounded 8 gets 5.
        const double r = std::min<double>(Rounded, std::min(w, h) / 2);
        target_->Line(x0 + r, y0, x0 + w - r, y0);
        target_->Arc(x0 + w - r, y0 + r, r, 0, kHalfPi);
        target_->Line(x0 + w, y0 + r, x0 + w, y0 + h - r);
        // From 3/2 pi to 0 is the bottom-right quarter only because Arc adds a full turn to a
        // negative span.
        target_->Arc(x0 + w - r, y0 + h - r, r, kThreeHalfPi, 0);
        target_->Line(x0 + w - r, y0 + h, x0 + r, y0 + h);
        target_->Arc(x0 + r, y0 + h - r, r, kPi, kThreeHalfPi);
        target_->Line(x0, y0 + h - r, x0, y0 + r);
        target_->Arc(x0 + r, y0 + r, r, kHalfPi, kPi);
    }
    // Both forms leave the position at the bottom-right corner; the lines themselves end
    // elsewhere.
    target_->SetCurrentX(x0 + w);
    target_->SetCurrentY(y0 + h);
    CheckPrinter();
}

void EasyPrint::PrintPicture(float StartX, float StartY, const QImage& objPicture, float Height, float Width) {
    const QSizeF own = OwnSizeMm(objPicture);
    // Height comes before Width here and in the recorded fields, while PaintPicture takes the
    // width first. The command stores a picture's own size in millimetres where none was given.
    if (RecordCommand(kCmdPrintPicture, {StartX, StartY, objPicture, Height > 0 ? Height : own.height(),
                                         Width > 0 ? Width : own.width()}))
        return;
    target_->PaintPicture(objPicture, StartX + areaX_, StartY + areaY_, Width, Height);
    CheckPrinter();
}

void EasyPrint::DrawGridLine(long x1, long y1, long x2, long y2) {
    target_->Line(x1, y1, x2, y2, ColoreGrigliaAnteprima);
}

void EasyPrint::PrintGriglia(int nPasso) {
    if (RecordCommand(kCmdPrintGriglia, {nPasso})) return;
    // A step of 0 or less would keep the loops below from ending.
    if (nPasso <= 0) return;
    const int style = target_->DrawStyle();
    // Style 2 is dotted; the caller's style is put back at the end.
    target_->SetDrawStyle(2);
    const long H = Round(target_->ScaleHeight()), W = Round(target_->ScaleWidth());
    for (long a = 0; a <= H; a += nPasso)
        DrawGridLine(Round(areaX_), Round(a + areaY_), Round(target_->ScaleWidth()), Round(a + areaY_));
    for (long b = 0; b <= W; b += nPasso)
        DrawGridLine(Round(areaX_ + b), Round(areaY_), Round(areaX_ + b), Round(target_->ScaleHeight()));
    target_->SetDrawStyle(style);
}

void EasyPrint::PrintJustifiedLine(float x, float y, int width, const QString& line) {
    if (RecordCommand(kCmdPrintJustifiedLine, {x, y, width, line})) return;
    QString text = TrimBlanks(line);
    while (text.contains(QStringLiteral("  "))) text.replace(QStringLiteral("  "), QStringLiteral(" "));
    // The free space is shared among the gaps on top of a normal blank. In a width of 100, a text
    // 91 wide with 3 gaps and a blank of 1 gets gaps of 1 + 9 / 3 = 4. Text wider than the column
    // makes the gaps narrower, and a single word stays at the left.
    const double slack = width - target_->TextWidth(text);
    const QStringList words = text.split(u' ');
    const qsizetype gaps = words.size() - 1;
    const double gap = gaps > 0 ? target_->TextWidth(" ") + slack / double(gaps) : 0;
    double cx = x;
    for (const QString& word : words) {
        PrintTextAt(static_cast<float>(cx), y, word);
        cx += target_->TextWidth(word) + gap;
    }
}

// Fills one column from the top and returns the text that did not fit, empty when all of it did.
// Full lines are justified and the last line of a paragraph is set plain at the left. It measures
// on the target even while recording, so the line breaks are fixed at that time and a replay keeps
// them.
QString EasyPrint::FlowTextIntoColumn(float x, float y, const QString& text, int width, int heightLimit) {
    const double h = target_->TextHeight("X") + spaziatura_;
    double bottom;
    // The height of one line is taken off the foot, so that a line started above the limit still
    // has room.
    if (heightLimit > 0) bottom = std::min<double>(y + areaY_ + heightLimit, PageHeight() - h);
    else bottom = areaY_ + target_->ScaleHeight() - h;
    const long B = Round(bottom);
    const QStringList paragraphs = text.split(QStringLiteral("\r\n"));
    const QString crlf = QStringLiteral("\r\n");
    double cy = y;
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        const QString& para = paragraphs[p];
        QString buffer;
        for (qsizetype i = 0; i < para.size(); ++i) {
            const QChar c = para[i];
            if (target_->TextWidth(TrimBlanks(buffer + c)) <= width) {
                buffer += c;
                continue;
            }
            QString carried;
            // A break between two letters or digits falls inside a word, so the word's beginning
            // moves to the next line: with "the quick br" full and "o" coming, "the quick" is
            // printed and "bro" starts the next. A word with no blank before it is split where the
            // width ends.
            if (IsLetterOrDigit(buffer.right(1)) && IsLetterOrDigit(QString(c))) {
                const qsizetype blank = buffer.lastIndexOf(u' ');
                if (blank >= 0) {
                    carried = buffer.mid(blank + 1);
                    buffer = buffer.left(blank);
                }
            }
            PrintJustifiedLine(x, static_cast<float>(cy), width, TrimBlanks(buffer));
            buffer = carried + c;
            cy += h;
            if (cy >= B) {
                // The line just begun leads the remainder, followed by the unread part of this
                // paragraph and the paragraphs after it with their breaks put back.
                QString rest = buffer + para.mid(i + 1);
                for (qsizetype q = p + 1; q < paragraphs.size(); ++q) rest += crlf + paragraphs[q];
                return rest;
            }
        }
        // An empty paragraph prints nothing and takes no height.
        if (buffer.isEmpty()) continue;
        PrintTextAt(x, static_cast<float>(cy), TrimBlanks(buffer));
        cy += h;
        // This paragraph is finished, so only the later ones go back; after the last one that is
        // an empty string.
        if (cy >= B) return paragraphs.mid(p + 1).join(crlf);
    }
    return {};
}

void EasyPrint::PrintIncolonnato(float XPos, float YPos, const QString& Testo, int& nYBase, int WidthMax, int /*HeightMax*/,
                                 int nWidthTraCol, int XPaginaSucc, int YPaginaSucc) {
    double x = XPos, y = YPos;
    QString rest = Testo;
    while (!rest.isEmpty()) {
        const QString before = rest;
        rest = FlowTextIntoColumn(static_cast<float>(x), static_cast<float>(y), rest, WidthMax, 0);
        if (rest.isEmpty()) break;
        // A column that took nothing (narrower than one character, room for one line) would take
        // nothing on every page after it too.
        if (rest == before) break;
        // With columns 60 wide, 5 apart and starting at 10 on a page 210 wide, the columns stand
        // at 10, 75 and 140; the next, at 205, would reach 265 and so opens a new page.
        x += WidthMax + nWidthTraCol;
        y = nYBase;
        if (x + WidthMax > PageWidth()) {
            // `nYBase` is the caller's variable: after a page break it tells where columns start
            // on the page the text ended on.
            nYBase = YPaginaSucc;
            x = XPaginaSucc;
            y = YPaginaSucc;
            NewPage();
        }
    }
}

// ---- replay -------------------------------------------------------------------------------------

double EasyPrint::ScaleByZoom(double value, int zoom) {
    const double r = value + value * (zoom - 100) / 100.0;
    return r >= 1 ? r : value;
}

// Pages count from 1. Recording must be off when this is called, or the commands would be recorded
// again instead of drawn. Only font sizes and line widths follow the zoom; without one they are
// taken as recorded.
bool EasyPrint::Replay(int page, std::optional<int> zoom, int offsetX, int offsetY) {
    if (page < 1 || page > static_cast<int>(pages_.size())) return false;
    for (const ClsComandi& c : pages_[static_cast<size_t>(page - 1)].Param) {
        // Worked out for every command but meaningful only where P1 and P2 are coordinates; a
        // value that is not a number counts as 0.
        const float x = static_cast<float>(c.P1.toDouble() + offsetX);
        const float y = static_cast<float>(c.P2.toDouble() + offsetY);
        switch (c.Comando) {
            case kCmdSpaziaturaLinea: SetSpaziaturaLinea(c.P1.toFloat()); break;
            case kCmdFontSize:
                SetFontSize(zoom ? static_cast<int>(Round(ScaleByZoom(c.P1.toDouble(), *zoom))) : RoundInt(c.P1));
                break;
            case kCmdFontName: SetFontName(c.P1.toString()); break;
            case kCmdFontBold: SetFontBold(c.P1.toBool()); break;
            case kCmdFontItalic: SetFontItalic(c.P1.toBool()); break;
            case kCmdFontUnderLine: SetFontUnderLine(c.P1.toBool()); break;
            case kCmdForeColor: SetForeColor(static_cast<std::uint32_t>(c.P1.toLongLong())); break;
            case kCmdDrawStyle: SetDrawStyle(c.P1.toInt()); break;
            case kCmdDrawWidth:
                SetDrawWidth(zoom ? static_cast<int>(Round(ScaleByZoom(c.P1.toDouble(), *zoom))) : RoundInt(c.P1));
                break;
            case kCmdCurrentX: SetCurrentX(x); break;
            // The vertical position is this command's first value, so `y`, built from P2, does not
            // apply.
            case kCmdCurrentY: SetCurrentY(static_cast<float>(c.P1.toDouble() + offsetY)); break;
            case kCmdPrintLeft: PrintLeft(x, y, c.P3.toString(), c.P4.toFloat(), RoundInt(c.P5)); break;
            case kCmdPrintRight: PrintRight(x, y, c.P3.toString(), c.P4.toFloat(), RoundInt(c.P5)); break;
            case kCmdPrintCentre: PrintCentre(x, y, c.P3.toString(), RoundInt(c.P4)); break;
            case kCmdPrintShape: PrintShape(x, y, c.P3.toFloat(), c.P4.toFloat(), c.P5.toFloat()); break;
            case kCmdPrintPicture: PrintPicture(x, y, c.P3.value<QImage>(), c.P4.toFloat(), c.P5.toFloat()); break;
            case kCmdPrintGriglia: PrintGriglia(c.P1.toInt()); break;
            case kCmdPrintTextAt: PrintTextAt(c.P1.toFloat(), c.P2.toFloat(), c.P3.toString()); break;
            case kCmdPrintRuotato: PrintRuotato(x, y, RoundInt(c.P3), c.P4.toString()); break;
            case kCmdPrintJustifiedLine:
                PrintJustifiedLine(c.P1.toFloat(), c.P2.toFloat(), RoundInt(c.P3), c.P4.toString());
                break;
            case kCmdPrintIncasellato: PrintIncasellato(x, y, c.P3.toString(), c.P4.toFloat()); break;
            // The page command ends up here: starting a new sheet is left to the caller.
            default: break;
        }
    }
    return true;
}

void EasyPrint::VisualizzaPaginaAnteprima(int page, int zoom, int offsetX, int offsetY) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // A frame as large as the printable area makes the recorded millimetres fit a picture of any
    // pixel size. Points follow the picture's resolution and not this frame, hence the separate
    // zoom for fonts.
    target_->Scale(0, 0, printerTarget_.ScaleWidth(), printerTarget_.ScaleHeight());
    recording_ = false;
    const bool ok = Replay(page, zoom, offsetX, offsetY);
    // Back to millimetres by the picture's own resolution; recording goes on again below.
    target_->SetScaleMode(kScaleMillimetres);
    lastErrorNumber_ = 0;
    recording_ = true;
    if (!ok && ShowMessage)
        ShowMessage({MessageRequest::Icon::Critical, "EasyPrint.VisualizzaPaginaAnteprima",
                     QString("%1- Indice non compreso nell'intervallo").arg(kErrSubscript), false});
    QGuiApplication::restoreOverrideCursor();
}

void EasyPrint::StampaPaginaAnteprima(int page, int offsetX, int offsetY) {
    recording_ = false;
    DrawingTarget* preview = target_;
    // The printer stands in as target for this one page and the preview's target returns
    // afterwards. The job is left open here, with no page break, so several pages can go into one
    // job.
    target_ = &printerTarget_;
    const bool ok = Replay(page, std::nullopt, offsetX, offsetY);
    recording_ = true;
    target_ = preview;
    if (!ok && ShowMessage)
        ShowMessage({MessageRequest::Icon::Critical, "EasyPrint.StampaPaginaAnteprima",
                     QString("%1- Indice non compreso nell'intervallo").arg(kErrSubscript), false});
}

bool EasyPrint::DeletePage(int page) {
    if (page < 1 || page > static_cast<int>(pages_.size())) return false;
    // Later pages move down by one: with page 2 of 3 deleted, the old page 3 is asked for as 2.
    pages_.erase(pages_.begin() + (page - 1));
    return true;
}

}  // namespace platform::printing
