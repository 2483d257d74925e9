#pragma once
// The printer the program prints on: chosen by device name among the installed printers, or a PDF
// file when the machine has none (or when a PDF output is asked for). Holds the settings a print job
// takes (orientation, paper, copies, quality, colour) and measures the printable page.
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QMessageBox;
class QPrinter;
class QWidget;

namespace platform::printing {

struct MessageRequest;
using MessageFn = std::function<int(const MessageRequest&)>;

struct PrinterMetrics {
    int dpiX = 0, dpiY = 0;          // device pixels per inch
    int pixelWidth = 0;              // printable width in device pixels (HORZRES)
    int pixelHeight = 0;             // printable height in device pixels (VERTRES)
    QSizeF printableMm;              // printable area in millimetres
    QSizeF paperMm;                  // the whole sheet in millimetres
    double leftOffsetMm = 0;         // physical offset of the printable area from the sheet's left edge
    double topOffsetMm = 0;          // and from its top edge
};

// Paper size codes as the layouts store them (1 letter, 5 legal, 8 A3, 9 A4, 11 A5).
inline constexpr int kPaperA4 = 9;

class Printer {
public:
    // `outputFolder`: where PDF output lands when there is no printer to print on.
    explicit Printer(std::filesystem::path outputFolder);

    // Device names of the installed printers, in the system's order.
    QStringList Installed() const;
    // Tests (and a machine that wants named PDF targets) list these instead; a listed name that is not
    // a real printer prints to PDF.
    void SetInstalledOverride(std::optional<QStringList> names) { installedOverride_ = std::move(names); }
    // Every print goes to this PDF file, whatever printer is chosen.
    void SetPdfOutput(QString file) { pdfOutput_ = std::move(file); }

    // The current printer's device name; empty when printing goes to PDF with no printer chosen.
    QString DeviceName() const { return deviceName_; }
    // Makes the installed printer of that name current; false (current printer unchanged) when none is.
    [[nodiscard]] bool Select(const QString& name);
    // Makes a PDF file the target of the next jobs, whatever printers are installed.
    void SelectPdf() { deviceName_.clear(); }
    // True when the next job goes to a PDF file.
    bool PrintsToPdf() const { return !IsRealPrinter(deviceName_); }

    int Orientation() const { return orientation_; }  // 1 portrait, 2 landscape
    [[nodiscard]] bool SetOrientation(int value);
    int PaperSize() const { return paperSize_; }
    [[nodiscard]] bool SetPaperSize(int code);  // false: the printer refuses the code
    int Copies() const { return copies_; }
    [[nodiscard]] bool SetCopies(int value);
    int PrintQuality() const { return quality_; }
    [[nodiscard]] bool SetPrintQuality(int value);
    int ColorMode() const { return colorMode_; }  // 1 monochrome, 2 colour
    [[nodiscard]] bool SetColorMode(int value);

    // The printable page of the current printer with the current settings; nullopt when it cannot be measured.
    [[nodiscard]] std::optional<PrinterMetrics> Metrics() const;
    // A printer configured for a job, ready for a QPainter; nullptr (with `error`) when none can be made.
    [[nodiscard]] std::unique_ptr<QPrinter> Open(QString* error = nullptr) const;
    // The PDF file the last job opened went to; empty when it went to a printer.
    QString LastOutputFile() const { return lastOutputFile_; }

    // Whoever ends a job calls this: a job that went well into a file says the file's name (through
    // ShowMessage, with FileNotice above the name), or the user is left looking for paper.
    void JobEnded(bool ok) const;
    MessageFn ShowMessage;  // empty: the desktop's own box
    QString FileNotice = QString::fromUtf8("La stampa è stata salvata nel file:");

private:
    void Configure(QPrinter& printer, bool forJob) const;
    bool IsRealPrinter(const QString& name) const;

    std::filesystem::path outputFolder_;
    std::optional<QStringList> installedOverride_;
    QString pdfOutput_;
    QString deviceName_;
    int orientation_ = 1, paperSize_ = kPaperA4, copies_ = 1, quality_ = -4, colorMode_ = 2;
    mutable QString lastOutputFile_;
};

// ---- standard message boxes -----------------------------------------------------------------
// The print library speaks through the standard message box, not the program's own: printer errors,
// report errors and the preview's questions. Windows and classes hold a MessageFn so tests answer it.
struct MessageRequest {
    enum class Icon { None, Critical, Question, Exclamation, Information };
    Icon icon = Icon::None;
    QString title;
    QString text;
    bool yesNo = false;  // Yes and No buttons instead of OK
    QWidget* owner = nullptr;
};
inline constexpr int kAnswerOk = 1, kAnswerYes = 6, kAnswerNo = 7;
// The desktop's own message box, as the program's questions and notices show it: its buttons speak
// Italian ("Sì", "No", "OK") whatever the desktop's language.
int ShowStandardMessage(const MessageRequest& request);
// Tests see the laid-out box instead of its modal loop: the provider answers it (an empty provider
// restores the modal box) and returns the provider it replaces. The provider gets the box itself, so
// its captions can be checked.
using StandardBoxProvider = std::function<int(const MessageRequest&, QMessageBox&)>;
StandardBoxProvider SetStandardBoxProvider(StandardBoxProvider provider);

// The printer error box: its title and its text of causes and remedies.
inline constexpr const char* kPrinterErrorTitle = "Errore Stampante:";
QString PrinterErrorText();

}  // namespace platform::printing
