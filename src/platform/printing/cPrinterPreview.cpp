/*
 * Records drawing calls as one QPicture per page, in printer pixels, and plays the pages back on
 * an image or a printer. StartDoc measures the page, opens a temporary file and starts page 1;
 * drawing calls convert user coordinates through the axis factors and paint into the current
 * picture. NewPage and EndDoc append the picture to the file and note its offset, and the pages
 * are shown or printed only after EndDoc. Setters act only while the document is open, and an
 * instance records one document. A failed start or write sets failed_ and raises the cancel flag
 * shared with the caller.
 */
#include "platform/printing/cPrinterPreview.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>
#include <cmath>
#include <limits>

#include "core/app/Text.h"
#include "platform/printing/DrawingTarget.h"
#include "platform/printing/PrintFonts.h"

namespace platform::printing {
namespace {

int Round(double v) { return static_cast<int>(core::text::RoundHalfEven(v)); }
// Guards pixel extents and frame spans, which must lie within -32768 to 32767.
bool Fits16(long v) { return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max(); }

// The platform's multiply-then-divide: rounds to the nearest, halves away from zero.
int MulDiv(int a, int b, int c) {
    // The product is formed in 64 bits so it cannot overflow. For 10 points at 600 dpi, n is 6000
    // and (12000 + 72) / 144 gives 83. The half added follows the sign of n alone, so c must be
    // positive.
    const long long n = static_cast<long long>(a) * b;
    const long long q = (2 * n + (n >= 0 ? c : -c)) / (2LL * c);
    return static_cast<int>(q);
}

Qt::PenStyle PenStyleOf(int style) {
    static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine,      Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                               Qt::DashDotDotLine, Qt::NoPen,    Qt::SolidLine};
    // Style 6 and numbers outside the table draw a solid line.
    return style >= 0 && style < 7 ? kStyles[style] : Qt::SolidLine;
}

// Text-drawing flags as the layouts pass them, in Qt's terms.
int QtTextFlags(int formattazione) {
    // Where both bits of a pair are set, 1 wins over 2 and 4 wins over 8. A value of 256 alone
    // means top-left and unclipped.
    int flags = 0;
    flags |= (formattazione & 1) ? Qt::AlignHCenter : (formattazione & 2) ? Qt::AlignRight : Qt::AlignLeft;
    // The platform centres and right-aligns a text with its trailing blanks, which line up columns.
    if (formattazione & 3) flags |= Qt::TextIncludeTrailingSpaces;
    flags |= (formattazione & 4) ? Qt::AlignVCenter : (formattazione & 8) ? Qt::AlignBottom : Qt::AlignTop;
    if (formattazione & 16) flags |= Qt::TextWordWrap;
    if (formattazione & 32) flags |= Qt::TextSingleLine;
    if (formattazione & 256) flags |= Qt::TextDontClip;
    return flags;
}

// PrintFamily matches "serif" only as a whole name, so this one falls through to the sans-serif
// face.
constexpr const char* kStockFace = "Sans Serif";

// Plays a recorded page (in printer pixels, `page` of them) stretched over `target` pixels of the painter's
// device. A picture plays itself magnified by its target's resolution over the screen's default one; a page
// recorded in printer pixels must not be, or a 600 dpi printer gets it six times too large, so the
// stretch divides that out again. Every target (the preview's picture, a printer, a PDF file) goes through here.
void PlayPicture(QPainter& p, const QPicture& picture, QSize target, QSize page) {
    const QPaintDevice* device = p.device();
    // An empty page size would divide by zero in the scale below.
    if (!device || page.isEmpty()) return;
    // With a 96 dpi picture on a 600 dpi printer this is 0.16, which cancels the 6.25 times
    // magnification of drawPicture.
    const double dpiX = device->logicalDpiX() > 0 ? double(picture.logicalDpiX()) / device->logicalDpiX() : 1;
    const double dpiY = device->logicalDpiY() > 0 ? double(picture.logicalDpiY()) / device->logicalDpiY() : 1;
    p.save();
    // Nothing lands beyond the page the preview shows: a PDF page would show it in its margin.
    p.setClipRect(QRect(QPoint(0, 0), target));
    p.scale(double(target.width()) / page.width() * dpiX, double(target.height()) / page.height() * dpiY);
    p.drawPicture(0, 0, picture);
    p.restore();
}

}  // namespace

int FontHeightForPoints(int points, int dpi) {
    // Adding 0.5 lands exactly on a half, so the half-to-even rule decides: 12 points at 600 dpi
    // give 100 and stay 100, while 9 points give 75 and become 76.
    const int m = MulDiv(points, dpi, 72);
    return static_cast<int>(core::text::RoundHalfEven(m + 0.5));
}

int EstimatedTextWidth(const QString& text, int averageCharWidth) {
    // Capitals A to Z count one and a half average widths, every other character one. The running
    // total is rounded at each capital: with an average of 9, "AB" goes 13.5 to 14, then 27.5 to
    // 28.
    long long w = 0;
    for (QChar c : text)
        w = (c >= u'A' && c <= u'Z') ? core::text::RoundHalfEven(w + 1.5 * averageCharWidth) : w + averageCharWidth;
    return static_cast<int>(w);
}

cPrinterPreview::cPrinterPreview(Printer& printer, core::CalculationFlags& flags, std::filesystem::path programFolder)
    : printer_(printer), flags_(flags), programFolder_(std::move(programFolder)) {
    // Stretch needs this density to give an image the size it has on screen; without a screen the
    // member keeps its initial value.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) screenPixelsPerInch_ = screen->logicalDotsPerInchX();
}

cPrinterPreview::~cPrinterPreview() {
    // The painter has to let go of picture_ before the members are destroyed.
    if (painter_.isActive()) painter_.end();
    // The document file is this instance's own (created exclusively); it goes with the instance.
    if (docFile_) docFile_->remove();
}

// ---- document -----------------------------------------------------------------------------------

void cPrinterPreview::SetOrientation(const QVariant& vData) {
    // The page is measured in StartDoc, so a later change would no longer match the recorded
    // pages.
    if (docOpen_ || docEnded_) return;
    // A value the printer refuses leaves its orientation as it was.
    (void)printer_.SetOrientation(vData.toInt());
    orientation_ = vData;
}

void cPrinterPreview::ReportStartFailure(const QString& reason) {
    // Told once: whatever the caller still asks of a failed document fails with it, in silence.
    if (failed_) return;
    // Set before the message is shown, so a call that arrives while the box is open returns at
    // once instead of opening another.
    failed_ = true;
    if (ShowMessage) ShowMessage({MessageRequest::Icon::Exclamation, kPrinterErrorTitle, reason.isEmpty() ? PrinterErrorText() : reason, false});
    flags_.CancelRequested = 1;
}

void cPrinterPreview::StartDoc() {
    if (docOpen_) return;
    // Set before the checks: ScaleMode below does nothing on a closed document, and after a failed
    // start EndDoc can still close this one.
    docOpen_ = true;
    orientation_ = printer_.Orientation();
    if (docEnded_) return ReportStartFailure();  // one instance records one document
    const auto metrics = printer_.Metrics();
    if (!metrics || !Fits16(metrics->pixelWidth) || !Fits16(metrics->pixelHeight)) return ReportStartFailure();
    // Names never collide: the stamp says when, and the file is created exclusively with a unique tail.
    const QString stamp = QDateTime::currentDateTime().toString("yyyyMMddhhmmss");
    // Without a program folder (a caller that never set one) the pages go to the system's temporary folder,
    // never to whatever the current folder happens to be.
    const QString folder = programFolder_.empty() ? QDir::tempPath() : QString::fromStdString(programFolder_.string());
    const QString pattern = QDir(folder).filePath("~EMF") + stamp + "XXXXXX.pag";
    docFile_ = std::make_unique<QTemporaryFile>(pattern);
    // Removal is done by hand, in the destructor or when a page cannot be written.
    docFile_->setAutoRemove(false);
    if (!docFile_->open()) {
        docFile_.reset();
        return ReportStartFailure();
    }
    // In hundredths of a millimetre, so a printable width of 200 mm gives 20000.
    metafileFrame_ = QRect(QPoint(0, 0), QPoint(Round(metrics->printableMm.width() * 100),
                                                 Round(metrics->printableMm.height() * 100)));
    pageRect_ = QRect(0, 0, metrics->pixelWidth, metrics->pixelHeight);
    sheetMm_ = metrics->paperMm;
    // The printable area as fractions of the sheet, for RenderSheet: a 5 mm margin on a 210 mm
    // sheet gives a left of about 0.024. A sheet without a size would divide by zero.
    if (metrics->paperMm.width() > 0 && metrics->paperMm.height() > 0)
        printableOnSheet_ = QRectF(metrics->leftOffsetMm / metrics->paperMm.width(), metrics->topOffsetMm / metrics->paperMm.height(),
                                   metrics->printableMm.width() / metrics->paperMm.width(),
                                   metrics->printableMm.height() / metrics->paperMm.height());
    pixelsPerInchX_ = metrics->dpiX;
    pixelsPerInchY_ = metrics->dpiY;
    // A document opens in 12-point bold. The records are filled directly, so the values kept by
    // the setters, such as fontSize_, stay as they were.
    font_ = FontRecord{};
    font_.height = FontHeightForPoints(12, metrics->dpiY);
    font_.weight = 700;
    font_.face = kStockFace;
    pen_ = PenRecord{};
    brush_ = BrushRecord{};
    qfont_ = QtFont();
    // Until the caller sets a frame, one user unit is one printer pixel.
    ScaleMode(0, 0, pageRect_.width(), pageRect_.height());
    page_ = pages_ = 1;
    // Entry n - 1 is the start of page n and entry n its end, so a page can be read once the entry
    // after it exists.
    pageOffsets_.assign(1, 0);
    StartChannelPage();
}

void cPrinterPreview::StartChannelPage() {
    // The old picture may be replaced only while no painter is active on it; AppendPageFile has
    // ended the painter by then.
    picture_ = QPicture();
    painter_.begin(&picture_);
    // The frame carries over through the axis factors; a transform set by ScaleMode2 is not put on
    // the new page's painter.
    ScaleMode(scaleLeft_, scaleTop_, scaleRight_, scaleBottom_);
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setFont(qfont_);
    // Page alignment and current point start afresh on each page, while font, pen and colours
    // carry over.
    pageAlignment_ = 0;
    position_ = QPoint(0, 0);
}

bool cPrinterPreview::AppendPageFile() {
    // Ending the painter completes the picture's data, so its size is read after this.
    if (painter_.isActive()) painter_.end();
    if (!docFile_) return false;
    const qint64 size = static_cast<qint64>(picture_.size());
    // PageBytes moves the file position when it reads, so every write first goes back to the end.
    if (docFile_->seek(docFile_->size()) && docFile_->write(picture_.data(), size) == size && docFile_->flush()) return true;
    // A page the file did not take would leave the later pages at offsets past what was written:
    // the document fails as a failed start does, and nothing is shown or printed from it.
    const QString why = docFile_->error() == QFileDevice::ResourceError ? QString("disco pieno") : docFile_->errorString();
    // Taken now because the reset below destroys the file object, and the name is still needed to
    // delete the file.
    const QString name = docFile_->fileName();
    const QString reason = QString("La pagina %1 della stampa non si e potuta scrivere (%2):\n%3").arg(page_).arg(why, name);
    // Removed by its name: the file's own remove gives up when its close cannot write what is left.
    docFile_.reset();
    QFile::remove(name);
    ReportStartFailure(reason);
    return false;
}

void cPrinterPreview::NewPage() {
    if (!docOpen_ || !docFile_) return;
    if (!AppendPageFile()) return;
    // Reached only once the page is on disk. On failure page_ still holds the number of the lost
    // page, which the message names, and no offset is added.
    StartChannelPage();
    ++page_;
    ++pages_;
    pageOffsets_.push_back(docFile_->size());
}

void cPrinterPreview::EndDoc() {
    if (!docOpen_) return;
    docOpen_ = false;
    // Set even if the last page cannot be written, so the instance does not start a second
    // document.
    docEnded_ = true;
    if (!docFile_ || !AppendPageFile()) return;
    // Closes the last page: pages of 400 and 300 bytes leave the offsets 0, 400 and 700.
    pageOffsets_.push_back(docFile_->size());
}

void cPrinterPreview::ShowReport() {
    if (docEnded_) page_ = 1;
}

bool cPrinterPreview::Finish() {
    // Does nothing on a document already closed, so calling Finish again gives the same answer.
    // One that was never started gives false.
    EndDoc();
    ShowReport();
    return docEnded_ && !failed_;
}

QByteArray cPrinterPreview::PageBytes(int Pagina) const {
    // The second test also turns away the page still being recorded, whose end is not known yet.
    if (!docFile_ || Pagina < 1 || Pagina + 1 > static_cast<int>(pageOffsets_.size())) return {};
    const qint64 start = pageOffsets_[Pagina - 1], end = pageOffsets_[Pagina];
    if (!docFile_->seek(start)) return {};
    return docFile_->read(end - start);
}

QImage cPrinterPreview::RenderPage(int Pagina, QSize size) const {
    const QByteArray bytes = PageBytes(Pagina);
    QPicture picture;
    if (bytes.isEmpty() || !size.isValid() || size.isEmpty()) return {};
    picture.setData(bytes.constData(), static_cast<uint>(bytes.size()));
    if (picture.isNull()) return {};
    QImage image(size, QImage::Format_RGB32);
    // A picture holds only what was drawn, so the paper has to be painted first.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    PlayPicture(p, picture, size, pageRect_.size());
    return image;
}

QImage cPrinterPreview::RenderSheet(int Pagina, QSize sheet) const {
    if (!sheet.isValid() || sheet.isEmpty()) return {};
    const QRectF& f = printableOnSheet_;
    // Places the printable area inside the sheet and leaves the margins white. An A4 page with 5
    // mm margins on a sheet of 210 by 297 pixels lands at 5, 5 and measures 200 by 287.
    const QRect area(static_cast<int>(std::lround(f.left() * sheet.width())), static_cast<int>(std::lround(f.top() * sheet.height())),
                     static_cast<int>(std::lround(f.width() * sheet.width())), static_cast<int>(std::lround(f.height() * sheet.height())));
    const QImage page = RenderPage(Pagina, area.size());
    if (page.isNull()) return {};
    QImage image(sheet, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.drawImage(area.topLeft(), page);
    return image;
}

void cPrinterPreview::ShowPage(int Pagina) {
    if (!docEnded_ || PageBytes(Pagina).isEmpty()) return;
    // Also the page PrintPage takes when it is given none, whether or not a view is attached.
    page_ = Pagina;
    if (PCT) PCT->ShowPicture(RenderSheet(Pagina, PCT->ClientSize()));
}

bool cPrinterPreview::PlayPages(const std::vector<int>& pages) {
    auto job = printer_.Open();
    if (!job) return false;
    QPainter p;
    if (!p.begin(job.get())) return false;
    // Taken from the job's own layout, so a page is stretched to fit even if the printer or its
    // settings changed after recording.
    const QSize target = job->pageLayout().paintRectPixels(job->resolution()).size();
    bool first = true, ok = true;
    for (int n : pages) {
        const QByteArray bytes = PageBytes(n);
        QPicture picture;
        if (!bytes.isEmpty()) picture.setData(bytes.constData(), static_cast<uint>(bytes.size()));
        if (picture.isNull()) {
            // A page that cannot be read is skipped and the rest still print, but the result is
            // false.
            ok = false;
            continue;
        }
        if (!first) job->newPage();
        // Cleared only after a page is really played, so skipping the first one does not push out
        // a blank sheet.
        first = false;
        PlayPicture(p, picture, target, pageRect_.size());
    }
    // end() stands first so that it runs even when a page was skipped. The printer state is read
    // and JobEnded called after it, once the output is complete.
    ok = p.end() && ok && job->printerState() != QPrinter::Error;
    printer_.JobEnded(ok);
    return ok;
}

bool cPrinterPreview::PrintPage(std::optional<int> Pagina) {
    if (!docEnded_) return false;
    const int n = Pagina.value_or(page_);
    if (PageBytes(n).isEmpty()) return false;
    return PlayPages({n});
}

bool cPrinterPreview::PrintReport() {
    if (!docEnded_ || !docFile_ || pages_ < 1) return false;
    std::vector<int> all(static_cast<size_t>(pages_));
    // Page numbers start at 1, the list at 0.
    for (int i = 0; i < pages_; ++i) all[static_cast<size_t>(i)] = i + 1;
    return PlayPages(all);
}

// ---- frame --------------------------------------------------------------------------------------

void cPrinterPreview::SetAxis(Axis& axis, int from, int to, int deviceExtent, int& stored) {
    // Maps user units to pixels: 0 to 20000 over 4724 pixels gives a factor of 0.2362, so 10000
    // lands at 2362. A zero span, or one beyond 16 bits, keeps the previous factor and stored
    // extent. A reversed span gives a negative factor and flips the axis.
    const long diff = static_cast<long>(to) - from;
    if (diff != 0 && Fits16(diff)) axis.factor = static_cast<float>(double(deviceExtent) / double(diff));
    // Chosen so that `from` falls on pixel 0, with whichever factor is now in force.
    axis.offset = static_cast<float>(-double(axis.factor) * from);
    if (Fits16(diff)) stored = static_cast<int>(diff);
}

void cPrinterPreview::ScaleMode(int ScaleLeft, int ScaleTop, int ScaleRight, int ScaleBottom) {
    if (!docOpen_) return;
    // Drops a transform left by ScaleMode2, which would otherwise apply on top of the new factors.
    if (painter_.isActive()) painter_.resetTransform();
    SetAxis(scaleY_, ScaleTop, ScaleBottom, pageRect_.height(), scaleHeight_);
    SetAxis(scaleX_, ScaleLeft, ScaleRight, pageRect_.width(), scaleWidth_);
    scaleLeft_ = ScaleLeft;
    scaleTop_ = ScaleTop;
    scaleRight_ = ScaleRight;
    scaleBottom_ = ScaleBottom;
}

void cPrinterPreview::ScaleMode2(int ScaleLeft, int ScaleTop, int ScaleRight, int ScaleBottom) {
    if (!docOpen_) return;
    const long w = static_cast<long>(ScaleRight) - ScaleLeft, h = static_cast<long>(ScaleBottom) - ScaleTop;
    if (painter_.isActive() && w != 0 && h != 0) {
        // The page maps on top of the members' own conversion, as a device mapping would.
        QTransform t;
        // Qt applies the later call first: a point is moved so that the frame's corner is at 0,
        // then scaled. The axis factors stay as they were.
        t.scale(double(pageRect_.width()) / w, double(pageRect_.height()) / h);
        t.translate(-ScaleLeft, -ScaleTop);
        painter_.setTransform(t);
    }
    scaleLeft_ = ScaleLeft;
    scaleTop_ = ScaleTop;
    scaleRight_ = ScaleRight;
    scaleBottom_ = ScaleBottom;
    if (Fits16(w)) scaleWidth_ = static_cast<int>(w);
    if (Fits16(h)) scaleHeight_ = static_cast<int>(h);
}

QPoint cPrinterPreview::UserToDevice(QPoint user) const {
    return {Round(double(scaleX_.factor) * user.x() + scaleX_.offset), Round(double(scaleY_.factor) * user.y() + scaleY_.offset)};
}

QPoint cPrinterPreview::DeviceToUser(QPoint device) const {
    // An axis with no factor answers 0 instead of dividing by it.
    auto back = [](int v, Axis a) { return a.factor == 0 ? 0 : Round((v - double(a.offset)) / a.factor); };
    return {back(device.x(), scaleX_), back(device.y(), scaleY_)};
}

// ---- drawing state ------------------------------------------------------------------------------

void cPrinterPreview::ApplyPen() {
    QPen pen(FromPackedColor(pen_.colour));
    pen.setStyle(PenStyleOf(pen_.style));
    pen.setWidth(pen_.width);
    // ApplyPen runs before every shape and line because text drawing leaves its own pen in the
    // painter.
    if (painter_.pen() != pen) painter_.setPen(pen);
}

void cPrinterPreview::ApplyBrush() {
    const QBrush brush = brush_.hollow ? QBrush(Qt::NoBrush) : QBrush(FromPackedColor(brush_.colour));
    if (painter_.brush() != brush) painter_.setBrush(brush);
}

QFont cPrinterPreview::QtFont() const {
    QFont f = CellHeightFont(PrintFont(font_.face.isEmpty() ? QString(kStockFace) : font_.face), font_.height);
    // QFont takes weights from 1 to 1000. The angle is not part of the font; DrawTextRun turns the
    // painter instead.
    f.setWeight(static_cast<QFont::Weight>(std::clamp(font_.weight, 1, 1000)));
    f.setItalic(font_.italic);
    f.setUnderline(font_.underline);
    f.setStrikeOut(font_.strike);
    return f;
}

void cPrinterPreview::SetLineStyle(const QVariant& vData) {
    if (!docOpen_) return;
    // Takes effect with the next shape or line, when ApplyPen reads the record.
    pen_.style = vData.toInt();
    lineStyle_ = vData;
}

void cPrinterPreview::SetLineWidth(int vData) {
    if (!docOpen_) return;
    pen_.width = vData;
    lineWidth_ = vData;
}

void cPrinterPreview::SetLineColor(std::uint32_t vData) {
    if (!docOpen_) return;
    // DrawShape and DrawLine pass their optional colour through here, so it stays in force for
    // later lines.
    pen_.colour = vData;
    lineColor_ = vData;
}

void cPrinterPreview::SetFillColor(std::uint32_t vData) {
    if (!docOpen_) return;
    brush_.colour = vData;
    // Callers that change the fill colour in a drawing loop rely on their window's events (their cancel
    // button) running here.
    QCoreApplication::processEvents();
    fillColor_ = vData;
}

void cPrinterPreview::SetForeColor(std::uint32_t vData) {
    if (!docOpen_) return;
    foreColor_ = vData;
}

void cPrinterPreview::SetBackColor(std::uint32_t vData) {
    if (!docOpen_) return;
    backColor_ = vData;
}

void cPrinterPreview::SetAlignment(int vData) {
    if (!docOpen_) return;
    // Read only for text drawn without a box, as PrintOut does; DrawText aligns by its own flags.
    pageAlignment_ = vData;
    alignment_ = vData;
}

void cPrinterPreview::SetFontName(const QString& vData) {
    if (!docOpen_) return;
    // The drawing face is cut to 31 Latin-1 characters, while fontName_ keeps the name as given.
    font_.face = QString::fromLatin1(vData.toLatin1().left(31));
    RefreshFont();
    fontName_ = vData;
}

void cPrinterPreview::SetFontSize(int vData) {
    if (!docOpen_) return;
    font_.height = FontHeightForPoints(vData, Round(pixelsPerInchY_));
    RefreshFont();
    fontSize_ = vData;
}

void cPrinterPreview::SetFontBold(bool vData) {
    if (!docOpen_) return;
    font_.weight = vData ? 700 : 400;
    RefreshFont();
    fontBold_ = vData;
}

void cPrinterPreview::SetFontItalic(bool vData) {
    if (!docOpen_) return;
    font_.italic = vData;
    RefreshFont();
    fontItalic_ = vData;
}

void cPrinterPreview::SetFontUnderLine(bool vData) {
    if (!docOpen_) return;
    font_.underline = vData;
    RefreshFont();
    fontUnderLine_ = vData;
}

void cPrinterPreview::SetFontStrikethru(bool vData) {
    if (!docOpen_) return;
    font_.strike = vData;
    RefreshFont();
    fontStrikethru_ = vData;
}

void cPrinterPreview::SetFontAngle(int vData) {
    if (!docOpen_) return;
    // In tenths of a degree. The font itself does not change, so no RefreshFont is needed.
    font_.escapement = vData;
    fontAngle_ = vData;
}

void cPrinterPreview::SetPageHeight(int vData) {
    if (docOpen_) pageHeight_ = vData;
}

void cPrinterPreview::SetPageWidth(int vData) {
    if (docOpen_) pageWidth_ = vData;
}

void cPrinterPreview::SetCurrentX(int vData) {
    if (!docOpen_) return;
    // Goes through user units to replace one coordinate and keep the other. Positions are whole
    // pixels, so a value may read back slightly off: at 0.2362 pixels a unit, 1001 is stored as
    // pixel 236 and read as 999.
    QPoint user = DeviceToUser(position_);
    user.setX(vData);
    position_ = UserToDevice(user);
    currentXSet_ = vData;
}

void cPrinterPreview::SetCurrentY(int vData) {
    if (!docOpen_) return;
    QPoint user = DeviceToUser(position_);
    user.setY(vData);
    position_ = UserToDevice(user);
    currentYSet_ = vData;
}

int cPrinterPreview::CurrentX() const { return DeviceToUser(position_).x(); }
int cPrinterPreview::CurrentY() const { return DeviceToUser(position_).y(); }

// ---- drawing ------------------------------------------------------------------------------------

int cPrinterPreview::AverageCharWidth() const { return QFontMetrics(qfont_).averageCharWidth(); }

int cPrinterPreview::TextWidth(const QString& Stringa) const {
    if (!docOpen_) return 0;
    const int w = EstimatedTextWidth(Stringa, AverageCharWidth());
    // Subtracting the converted origin removes the frame's offset and leaves a length. The width
    // is the estimate above, not a measured one.
    return DeviceToUser(QPoint(w, 0)).x() - DeviceToUser(QPoint(0, 0)).x();
}

int cPrinterPreview::TextHeight(const QString&) const {
    if (!docOpen_) return 0;
    const QFontMetrics fm(qfont_);
    // One line of the current font; the text passed in plays no part, so line breaks in it add
    // nothing.
    const int h = fm.height() + fm.leading();
    return DeviceToUser(QPoint(0, h)).y() - DeviceToUser(QPoint(0, 0)).y();
}

void cPrinterPreview::RefreshFont() {
    qfont_ = QtFont();
    // After a failed start no painter is active; the font is then only remembered.
    if (painter_.isActive()) painter_.setFont(qfont_);
}

void cPrinterPreview::DrawTextRun(QPoint at, const QString& text, int qtFlags, const QRect* box) {
    // State goes into the page only when it changes, so a page of many lines stays small.
    if (painter_.font() != qfont_) painter_.setFont(qfont_);
    const QColor ink = FromPackedColor(foreColor_), paper = FromPackedColor(backColor_);
    // Shapes leave their pen in the painter, so colour, style and width are all checked here.
    if (painter_.pen().color() != ink || painter_.pen().style() != Qt::SolidLine || painter_.pen().width() != 0)
        painter_.setPen(QPen(ink, 0));
    // Fills the background behind the characters with the paper colour.
    if (painter_.backgroundMode() != Qt::OpaqueMode) painter_.setBackgroundMode(Qt::OpaqueMode);
    if (painter_.background().color() != paper) painter_.setBackground(paper);
    const bool rotated = font_.escapement != 0;
    QPoint origin = at;
    if (rotated) {
        painter_.save();
        painter_.translate(at);
        // A positive angle turns the text counter-clockwise while Qt turns clockwise, hence the
        // sign: 900 becomes -90 degrees and the text reads upwards. The turn is about the point
        // given, which becomes the new origin.
        painter_.rotate(-font_.escapement / 10.0);
        origin = QPoint(0, 0);
    }
    if (box) {
        const QRect local(origin, box->size());
        // Clipping costs a state save in the page; only text that overflows its box needs it.
        const bool overflows = !(qtFlags & Qt::TextDontClip) &&
                               !local.contains(QFontMetrics(qfont_).boundingRect(local, qtFlags, text));
        if (overflows) {
            // Rotated text has already saved the state, and the restore at the end removes the
            // clip too.
            if (!rotated) painter_.save();
            painter_.setClipRect(local);
            painter_.drawText(local, qtFlags, text);
            if (!rotated) painter_.restore();
        } else {
            painter_.drawText(local, qtFlags, text);
        }
    } else {
        // Text alignment of the page: 2 right, 6 centre; 8 bottom, 24 baseline; top-left otherwise.
        const QFontMetrics fm(qfont_);
        // Centre is both bits together, so 6 is tested before 2. A text 300 pixels wide starts at
        // -150 when centred and at -300 when right-aligned; left-aligned text is not measured.
        const int h = pageAlignment_ & 6;
        const int width = h ? fm.horizontalAdvance(text) : 0;
        const int x = h == 6 ? -width / 2 : h == 2 ? -width : 0;
        const int v = pageAlignment_ & 24;
        // drawText places the baseline at the point, so top alignment moves down by the ascent and
        // bottom alignment up by the descent.
        const int baseline = v == 24 ? 0 : v == 8 ? -fm.descent() : fm.ascent();
        painter_.drawText(origin + QPoint(x, baseline), text);
    }
    if (rotated) painter_.restore();
}

void cPrinterPreview::DrawText(int x1, int y1, int x2, int y2, const QString& Stringa, int formattazione,
                               Colour ForeColor, Colour backColor) {
    if (!Recording()) return;
    const QPoint a = UserToDevice({x1, y1}), b = UserToDevice({x2, y2});
    // Colours given here stay in force for later text.
    if (ForeColor) SetForeColor(*ForeColor);
    if (backColor) SetBackColor(*backColor);
    // The corners may come in any order, and a flipped axis also swaps them.
    const QRect box = QRect(a, b).normalized();
    DrawTextRun(box.topLeft(), Stringa, QtTextFlags(formattazione), &box);
}

void cPrinterPreview::PrintOut(int X, int Y, const QString& Stringa, Colour ForeColor, Colour backColor) {
    if (!Recording()) return;
    if (ForeColor) SetForeColor(*ForeColor);
    if (backColor) SetBackColor(*backColor);
    // Without a box the flags go unused and the page alignment places the text. The current point
    // does not move.
    DrawTextRun(UserToDevice({X, Y}), Stringa, 0, nullptr);
}

void cPrinterPreview::DrawShape(bool ellipse, bool Filled, QPoint a, QPoint b, Colour ForeColor, Colour backColor) {
    if (!Recording()) return;
    // Written straight to the brush: a fill given here lasts for this shape, fillColor_ stays, and
    // no window events run as they would in SetFillColor. The line colour, by contrast, remains
    // set.
    brush_.colour = backColor ? *backColor : fillColor_;
    brush_.hollow = !Filled;
    if (ForeColor) SetLineColor(*ForeColor);
    const QPoint da = UserToDevice(a), db = UserToDevice(b);
    ApplyPen();
    ApplyBrush();
    const QRect r = QRect(da, db).normalized();
    if (ellipse) painter_.drawEllipse(r);
    else painter_.drawRect(r);
}

void cPrinterPreview::DrawRect(bool Filled, int x1, int y1, int x2, int y2, Colour ForeColor, Colour backColor) {
    DrawShape(false, Filled, {x1, y1}, {x2, y2}, ForeColor, backColor);
}

void cPrinterPreview::DrawEllipse(bool Filled, int x1, int y1, int x2, int y2, Colour ForeColor, Colour backColor) {
    DrawShape(true, Filled, {x1, y1}, {x2, y2}, ForeColor, backColor);
}

void cPrinterPreview::DrawCircle(bool Filled, int cx, int cy, int raggio, Colour ForeColor, Colour backColor) {
    // The shape measures raggio from side to side: centre 500 and raggio 100 give a box from 450
    // to 550.
    const double half = raggio / 2.0;
    DrawShape(true, Filled, {Round(cx - half), Round(cy - half)}, {Round(cx + half), Round(cy + half)}, ForeColor,
              backColor);
}

void cPrinterPreview::DrawLine(int x1, int y1, int x2, int y2, Colour ForeColor) {
    if (!Recording()) return;
    if (ForeColor) SetLineColor(*ForeColor);
    const QPoint a = UserToDevice({x1, y1}), b = UserToDevice({x2, y2});
    ApplyPen();
    painter_.drawLine(a, b);
    // The end of the line becomes the current point.
    position_ = b;
}

void cPrinterPreview::Move(int X, int Y) {
    if (Recording()) position_ = UserToDevice({X, Y});
}

void cPrinterPreview::ClearPage() {
    if (!Recording()) return;
    // Paints a white rectangle over the whole frame; what was drawn before stays in the picture
    // beneath it. The colours are kept here to be put back afterwards.
    const std::uint32_t line = lineColor_, fill = fillColor_;
    SetLineColor(0xFFFFFF);
    // Assigned directly, because SetFillColor would run window events in the middle of clearing.
    fillColor_ = 0xFFFFFF;
    DrawRect(true, scaleLeft_, scaleTop_, scaleRight_, scaleBottom_);
    SetLineColor(line);
    fillColor_ = fill;
    // DrawShape left the brush white, so it is restored along with the fill colour.
    brush_.colour = fill;
}

void cPrinterPreview::Stretch(const QImage& source, int X, int Y, int XSrc, int YSrc, int SrcW, int SrcH, float sx,
                              float sy) {
    if (!Recording() || source.isNull()) return;
    const QPoint at = UserToDevice({X, Y});
    // Scales by printer density over screen density, so the image keeps its on-screen size: 100
    // pixels at 96 dpi become 625 at 600 dpi when sx is 1.
    const int w = Round(pixelsPerInchX_ / screenPixelsPerInch_ * SrcW * sx);
    const int h = Round(pixelsPerInchY_ / screenPixelsPerInch_ * SrcH * sy);
    painter_.drawImage(QRect(at, QSize(w, h)), source, QRect(XSrc, YSrc, SrcW, SrcH));
}

}  // namespace platform::printing
