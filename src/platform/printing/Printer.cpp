/*
 * Chooses where a print goes, turns the stored settings into a QPrinter, and shows the standard
 * message boxes. Configure is the common step: Metrics runs it on a throwaway printer to measure
 * the page, Open on the one it hands to the caller, so both see the same layout. Open's call also
 * picks the PDF name and keeps it in lastOutputFile_, which JobEnded reads; JobEnded therefore
 * belongs after the job's own Open and before the next one clears the name. ShowStandardMessage
 * lays out one box, then lets an installed provider answer it or runs it modally.
 */
#include "platform/printing/Printer.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <utility>

namespace platform::printing {
namespace {

// PDF pages keep a plain printer's unprintable edge, so layouts drawn for printers land alike.
constexpr double kPdfMarginMm = 5.0;
// At this density an A4 page less its 5 mm margins is about 4724 by 6780 pixels.
// cPrinterPreview::StartDoc refuses extents above 32767, so a much higher value would make large
// sheets fail there.
constexpr int kPdfResolution = 600;

// The nullopt for an unlisted code is what SetPaperSize turns into a refusal, so a size added here
// is accepted there as well.
[[nodiscard]] std::optional<QPageSize::PageSizeId> PageSizeOf(int code) {
    switch (code) {
        case 1: return QPageSize::Letter;
        case 5: return QPageSize::Legal;
        case 8: return QPageSize::A3;
        case 9: return QPageSize::A4;
        case 11: return QPageSize::A5;
        default: return std::nullopt;
    }
}

// The stamp resolves only seconds, so a name already on disk gets -2, then -3, until a free one is
// found.
QString UniquePdfName(const std::filesystem::path& folder) {
    const QString where = folder.empty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                         : QString::fromStdString(folder.string());
    const QString stem = QDir(where).filePath("Stampa ") + QDateTime::currentDateTime().toString("yyyyMMdd-hhmmss");
    QString name = stem + ".pdf";
    for (int n = 2; QFileInfo::exists(name); ++n) name = stem + QString("-%1.pdf").arg(n);
    return name;
}

}  // namespace

// Prefers the system's default printer if it is listed, then the first one listed; an empty name
// means PDF. No override can be set yet, so a later SetInstalledOverride leaves this choice
// standing until Select is called.
Printer::Printer(std::filesystem::path outputFolder) : outputFolder_(std::move(outputFolder)) {
    const QStringList names = Installed();
    const QString def = QPrinterInfo::defaultPrinterName();
    deviceName_ = names.contains(def) ? def : (names.isEmpty() ? QString() : names.front());
}

// An override holding an empty list means no printers, which differs from having no override.
QStringList Printer::Installed() const {
    return installedOverride_ ? *installedOverride_ : QPrinterInfo::availablePrinterNames();
}

// Asks the system, not Installed(), so a name that exists only in the override counts as a PDF
// target. A fixed PDF file makes the answer false for every name.
bool Printer::IsRealPrinter(const QString& name) const {
    return !name.isEmpty() && pdfOutput_.isEmpty() && QPrinterInfo::availablePrinterNames().contains(name);
}

bool Printer::Select(const QString& name) {
    if (!Installed().contains(name)) return false;
    deviceName_ = name;
    return true;
}

bool Printer::SetOrientation(int value) {
    if (value != 1 && value != 2) return false;
    orientation_ = value;
    return true;
}
bool Printer::SetPaperSize(int code) {
    if (!PageSizeOf(code)) return false;
    paperSize_ = code;
    return true;
}
bool Printer::SetCopies(int value) {
    if (value < 1 || value > 9999) return false;
    copies_ = value;
    return true;
}
// Zero alone is refused; negative values pass, as the default of -4 does.
bool Printer::SetPrintQuality(int value) {
    if (value == 0) return false;
    quality_ = value;
    return true;
}
bool Printer::SetColorMode(int value) {
    if (value != 1 && value != 2) return false;
    colorMode_ = value;
    return true;
}

// The target is set first because the margin step below depends on the output format it leaves.
void Printer::Configure(QPrinter& printer, bool forJob) const {
    if (IsRealPrinter(deviceName_)) {
        printer.setPrinterName(deviceName_);
    } else {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(kPdfResolution);
        // Measuring must not touch lastOutputFile_, or a Metrics call between Open and JobEnded
        // would change the name reported to the user.
        if (forJob) {
            lastOutputFile_ = pdfOutput_.isEmpty() ? UniquePdfName(outputFolder_) : pdfOutput_;
            printer.setOutputFileName(lastOutputFile_);
        }
    }
    printer.setPageSize(QPageSize(PageSizeOf(paperSize_).value_or(QPageSize::A4)));
    printer.setPageOrientation(orientation_ == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (printer.outputFormat() == QPrinter::PdfFormat)
        printer.setPageMargins(QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm), QPageLayout::Millimeter);
    printer.setCopyCount(copies_);
    printer.setColorMode(colorMode_ == 1 ? QPrinter::GrayScale : QPrinter::Color);
    // Keeps the painter's origin at the corner of the printable area, which matches the paint
    // rectangle that Metrics reports.
    printer.setFullPage(false);
}

std::optional<PrinterMetrics> Printer::Metrics() const {
    QPrinter printer(QPrinter::HighResolution);
    Configure(printer, false);
    if (!printer.isValid()) return std::nullopt;
    const QPageLayout layout = printer.pageLayout();
    const int res = printer.resolution();
    const QRect paint = layout.paintRectPixels(res);
    const QRectF paintMm = layout.paintRect(QPageLayout::Millimeter);
    PrinterMetrics m;
    m.dpiX = m.dpiY = res;
    m.pixelWidth = paint.width();
    m.pixelHeight = paint.height();
    m.printableMm = paintMm.size();
    m.paperMm = layout.fullRect(QPageLayout::Millimeter).size();
    m.leftOffsetMm = paintMm.left();
    m.topOffsetMm = paintMm.top();
    // An empty printable area counts as not measurable, so callers may divide by these extents.
    if (m.pixelWidth <= 0 || m.pixelHeight <= 0) return std::nullopt;
    return m;
}

std::unique_ptr<QPrinter> Printer::Open(QString* error) const {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Cleared before Configure, so a job on a real printer leaves it empty and JobEnded stays
    // silent.
    lastOutputFile_.clear();
    Configure(*printer, true);
    if (!printer->isValid()) {
        if (error) *error = QStringLiteral("stampante non valida");
        return nullptr;
    }
    return printer;
}

namespace {
// A local static is built on first use, so a provider can be set whatever the order of static
// initialisation.
StandardBoxProvider& BoxProvider() {
    static StandardBoxProvider provider;
    return provider;
}
}  // namespace

StandardBoxProvider SetStandardBoxProvider(StandardBoxProvider provider) {
    return std::exchange(BoxProvider(), std::move(provider));
}

int ShowStandardMessage(const MessageRequest& request) {
    QMessageBox box(request.owner);
    switch (request.icon) {
        case MessageRequest::Icon::Critical: box.setIcon(QMessageBox::Critical); break;
        case MessageRequest::Icon::Question: box.setIcon(QMessageBox::Question); break;
        case MessageRequest::Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case MessageRequest::Icon::Information: box.setIcon(QMessageBox::Information); break;
        case MessageRequest::Icon::None: break;
    }
    box.setWindowTitle(request.title);
    // Keeps markup-like characters in a text or file name from being read as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(request.text);
    // The desktop names its standard buttons in its own language; the program speaks Italian.
    if (request.yesNo) {
        // The buttons must be added before their captions are set, because button() returns null
        // for one the box does not have.
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.button(QMessageBox::Yes)->setText(QString::fromUtf8("Sì"));
        box.button(QMessageBox::No)->setText(QStringLiteral("No"));
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    }
    // The provider's number is returned unchanged, so it has to answer with the kAnswer values.
    if (BoxProvider()) return BoxProvider()(request, box);
    const int pressed = box.exec();
    if (!request.yesNo) return kAnswerOk;
    // Closing the box without a choice counts as No.
    return pressed == QMessageBox::Yes ? kAnswerYes : kAnswerNo;
}

void Printer::JobEnded(bool ok) const {
    if (!ok || lastOutputFile_.isEmpty()) return;
    const MessageRequest notice{MessageRequest::Icon::Information, QStringLiteral("Stampa su file PDF:"),
                                FileNotice + "\n" + lastOutputFile_, false};
    if (ShowMessage) ShowMessage(notice);
    else ShowStandardMessage(notice);
}

QString PrinterErrorText() {
    return QString::fromUtf8(
        "Esiste qualche problema che impedisce di eseguire la stampa. Cause e soluzioni dell'errore:\n\n"
        "Non è stata installata alcuna stampante nel Pannello di controllo di Windows.\n\n"
        "Aprire il Pannello di controllo, fare doppio clic sull'icona Stampanti e scegliere il pulsante Aggiungi "
        "per installare una stampante.\n\n"
        "La stampante non è in linea.\n"
        "Accendere la stampante.\n\n"
        "La stampante è inceppata oppure la carta è esaurita.\n"
        "Sbloccare la stampante o aggiungere carta.\n"
        "Si è cercato di stampare un form su una stampante che accetta solo testo.\n"
        "Attivare una stampante installata in cui sia possibile stampare grafica");
}

}  // namespace platform::printing
