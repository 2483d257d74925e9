#pragma once
// "Stampa schedine:": puts the current system on pools slips. Opening checks the system, brings its
// printable rows (the row file qmr\<name>.ss2) up to date, merging the columns when needed, and
// counts the slips; the user picks the printer (or a PDF file), the receipt option, the orientation,
// the slip-number comment, the foreign slip's rows in play and a range of slips, then previews or
// prints. Both record the pages on the print surface first, one page a slip, read slip by slip from
// the row file.
#include <QDialog>
#include <array>
#include <functional>
#include <memory>

#include "core/printing/Receipt.h"
#include "core/printing/SlipPrint.h"
#include "platform/printing/Printer.h"
#include "platform/printing/PrinterList.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace core { struct Program; }
namespace platform::printing { class cPrinterPreview; }

namespace ui {

class frm_PrinterPreview;
class ImpostaStampa2;

// The choice in the printer lists that sends the print to a PDF file.
using platform::printing::kPdfPrinterChoice;
// `StampaSingola2.SelectPrinterByName`: the installed printer of that name (or the PDF file); false,
// with the last installed printer made current, when no printer bears the name.
using platform::printing::SelectPrinterByName;

class ImpostaStampa : public QDialog {
    Q_OBJECT
public:
    // `printer`: the printer to print on; the dialog makes its own when none is given.
    ImpostaStampa(core::Program& program, platform::printing::Printer* printer = nullptr, QWidget* parent = nullptr);
    ~ImpostaStampa() override;

    // `Form_Load`: the opening and its check. False when the dialog closed while opening (a message
    // said why, or the merge was cancelled); then it is not to be shown.
    bool Load();

    // What the dialog asks of other areas; an empty function leaves its button disabled.
    std::function<void(bool locked)> LockMain;               // the merge's lock of the main window
    std::function<void(frm_PrinterPreview&)> ShowPreview;    // shows the preview (default: modally)
    std::function<void()> OpenReceiptWindow;                 // "Anteprima e Stampa  Cedolina"
    std::function<void()> OpenCalibration;                   // "Taratura Stampante"
    // The reduced-systems window fills in the receipt of its fitted system (picks, errors).
    std::function<void(core::ImpostaStampa::ReceiptInputs&)> AdjustReceipt;
    platform::printing::MessageFn ShowMessage = platform::printing::ShowStandardMessage;

    platform::printing::Printer& printer() { return *printer_; }

    // ---- dialog state ----
    core::ImpostaStampa::PrintSettings Settings;
    core::ImpostaStampa::SlipHeader Header;
    int ColumnsOnSlip = 8;
    int64_t FirstSlipNumber = 1, LastSlipNumber = 1;
    int64_t RowsToPrint = 0, SlipCount = 1;
    int PrintTarget = 0;
    // What the last action recorded and sent, for whoever wants to know.
    int64_t SlipsDrawn = 0;
    int PagesSent = 0;

    // ---- operations ----
    void LoadPrintSettings();
    // Reloads the slip positions of the layout and orientation in use; a refused file is reported.
    void Calibrate();
    [[nodiscard]] bool SavePrintSettings();
    void CollectRowsInPlay();
    void FillPrinterList();
    void PulsStampa_Click(int index);    // 1 preview, 0 print
    void PulsanteGiu_Click(int index);   // 0 receipt window, 1 close, 3 cancel, 4 calibration
    void Check1_Click(int index);
    void OpCedola_Click(int index);
    void OpOriz_Click();
    void OpVert_Click();
    void Combo1_Click();
    void SetRange(int64_t first, int64_t last);
    // `ReportPrinterError`.
    void ReportPrinterError(int errorNumber);

    // ---- controls ----
    QGroupBox* Frame1;
    std::array<QCheckBox*, 19> Check1{};  // 1..18
    std::array<QGroupBox*, 10> FrameS{};  // 0, 1, 2, 3, 4, 6, 9
    QComboBox* Combo1;
    QPushButton* ComPropieta;
    std::array<QRadioButton*, 3> OpCedola{};
    std::array<QPushButton*, 5> PulsanteGiu{};  // 0, 1, 3, 4
    QRadioButton* OpOriz;
    QRadioButton* OpVert;
    std::array<QScrollBar*, 7> HScrollOrizz{};  // 5, 6
    std::array<QLineEdit*, 7> Textboxx{};       // 5, 6
    std::array<QLabel*, 7> LabelLettere{};      // 5, 6
    QCheckBox* NumProgressivo;
    std::array<QPushButton*, 2> PulsStampa{};
    std::array<QLabel*, 3> Lab{};
    std::array<QLineEdit*, 2> TextSched{};

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool CheckSystemBeforePrint();
    void StartPreviewDocument(platform::printing::cPrinterPreview& target);
    // Records the slips of the range; false when an error ended it (reported) or nothing was printable.
    bool PrintSlips(platform::printing::cPrinterPreview& target);
    void DrawReceiptPage(platform::printing::cPrinterPreview& target);
    bool ShowOrPrintPage(platform::printing::cPrinterPreview& target);
    void SetPrintingControls(bool enabled);
    void RefreshRowsCaption();
    int RowsInPlayCount() const;
    void Message(const QString& title, const QStringList& lines);
    void CloseDialog();

    core::Program& program_;
    std::unique_ptr<platform::printing::Printer> ownPrinter_;
    platform::printing::Printer* printer_;
    std::unique_ptr<frm_PrinterPreview> preview_;
    bool closing_ = false;
};

}  // namespace ui
