/*
 * Lets the user choose which slips of a developed system to print, draws them on a preview
 * surface, then shows that surface or sends its pages to the printer. Load() must succeed first:
 * it settles the slip layout, reads calibration and stored settings, and has the rows merged,
 * which gives the range bars their limits. PulsStampa_Click() then drives a run through
 * StartPreviewDocument, DrawReceiptPage, PrintSlips and finally the preview window or
 * ShowOrPrintPage. The steps share state in program_: CancelRequested ends a run, PrintResult
 * carries the cancel button, and PrintingMarker keeps the dialog open during drawing.
 */
#include "ui/printing/ImpostaStampa.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "core/program/Program.h"
#include "core/app/SlipCalibration.h"
#include "core/printing/Receipt.h"
#include "platform/printing/SlipPages.h"
#include "platform/printing/cPrinterPreview.h"
#include "ui/app/Addresses.h"
#include "ui/app/Avviso.h"
#include "ui/app/HelpKey.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Handlers.h"
#include "ui/common/KeepRoom.h"
#include "ui/common/ReportedMerge.h"
#include "ui/common/RunReporter.h"
#include "ui/common/StatedSize.h"
#include "ui/common/Twips.h"
#include "ui/printing/ImpostaStampa2.h"
#include "ui/printing/frm_PrinterPreview.h"

namespace ui {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
constexpr int kHelpTopic = 2504;

}  // namespace

// Builds and wires the widgets but reads no stored print settings; the boxes, options and range
// get their real values in Load().
ImpostaStampa::ImpostaStampa(core::Program& program, platform::printing::Printer* printer, QWidget* parent)
    : QDialog(parent), program_(program), printer_(printer) {
    // A caller that passes no printer gets one owned by the dialog, so the later code can use
    // printer_ without testing it.
    if (!printer_) {
        ownPrinter_ = std::make_unique<platform::printing::Printer>(program_.ProgramFolder);
        printer_ = ownPrinter_.get();
    }
    setObjectName("ImpostaStampa");
    setWindowTitle("Stampa schedine:");
    setModal(true);
    SetHelpTopic(this, kHelpTopic, &program_);
    auto* main = new QVBoxLayout(this);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName("Frame1");
    auto* rows = new QGridLayout(Frame1);
    for (int i = 1; i <= 18; ++i) {
        Check1[i] = new QCheckBox(QString::number(i), Frame1);
        Check1[i]->setObjectName(QString("Check1_%1").arg(i));
        // Two lines of nine boxes: box 9 gives (0, 8) and box 10 gives (1, 0).
        rows->addWidget(Check1[i], (i - 1) / 9, (i - 1) % 9);
        if (i <= 5) {
            // Rows 1 to 5 always carry matches 1 to 5.
            Check1[i]->setChecked(true);
            Check1[i]->setEnabled(false);
        } else {
            // Tied to clicked, which Qt emits for the user's action and not for setChecked().
            // Check1_Click can therefore untick a box without calling itself, and code that ticks
            // a box has to call it by hand.
            connect(Check1[i], &QCheckBox::clicked, this, [this, i] { Check1_Click(i); });
        }
    }
    main->addWidget(Frame1);
    // The caption counts the rows in play; it stands from the start, so that its line never appears later.
    RefreshRowsCaption();

    auto frame = [this](int index, const QString& title) {
        FrameS[index] = new QGroupBox(title, this);
        FrameS[index]->setObjectName(QString("FrameS_%1").arg(index));
        return FrameS[index];
    };
    auto* top = new QHBoxLayout;
    auto* printerFrame = frame(2, "Stampante");
    auto* printerLayout = new QHBoxLayout(printerFrame);
    Combo1 = new QComboBox(printerFrame);
    Combo1->setObjectName("Combo1");
    ComPropieta = new QPushButton(QString::fromUtf8("Propietà."), printerFrame);
    ComPropieta->setObjectName("ComPropieta");
    printerLayout->addWidget(Combo1, 1);
    printerLayout->addWidget(ComPropieta);
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(ComPropieta, &QPushButton::clicked, this, [this] {
        // The properties box needs a named printer: a blank choice and the PDF entry open nothing.
        const QString name = Q(program_.settings.SelectedPrinter).trimmed();
        if (!name.isEmpty() && name != kPdfPrinterChoice) platform::printing::ShowPrinterProperties(*printer_, name, this);
    });
    top->addWidget(printerFrame, 1);

    auto* receiptFrame = frame(9, "Stampa:");
    auto* receiptLayout = new QVBoxLayout(receiptFrame);
    const char* receiptCaptions[] = {"Solo Schedine", "Con Cedolina", "Con Disegno"};
    // The button's index is also the value stored in Settings.ReceiptMode: 0 slips only, 1 with
    // the receipt page, 2 with the drawing.
    for (int i = 0; i < 3; ++i) {
        OpCedola[i] = new QRadioButton(receiptCaptions[i], receiptFrame);
        OpCedola[i]->setObjectName(QString("OpCedola_%1").arg(i));
        receiptLayout->addWidget(OpCedola[i]);
        connect(OpCedola[i], &QRadioButton::clicked, this, [this, i] { OpCedola_Click(i); });
    }
    PulsanteGiu[0] = new QPushButton("Anteprima e Stampa  Cedolina", receiptFrame);
    // Shown only with "Con Disegno": its room is kept, so choosing an option never resizes the window.
    KeepRoomWhenHidden(PulsanteGiu[0]);
    receiptLayout->addWidget(PulsanteGiu[0]);
    top->addWidget(receiptFrame);
    main->addLayout(top);

    auto* middle = new QHBoxLayout;
    auto* orientationFrame = frame(1, "");
    auto* orientationLayout = new QVBoxLayout(orientationFrame);
    OpOriz = new QRadioButton("Stampa orizzontale:", orientationFrame);
    OpOriz->setObjectName("OpOriz");
    OpVert = new QRadioButton("Stampa verticale:", orientationFrame);
    OpVert->setObjectName("OpVert");
    orientationLayout->addWidget(OpOriz);
    orientationLayout->addWidget(OpVert);
    connect(OpOriz, &QRadioButton::clicked, this, &ImpostaStampa::OpOriz_Click);
    connect(OpVert, &QRadioButton::clicked, this, &ImpostaStampa::OpVert_Click);
    middle->addWidget(orientationFrame);

    auto* rangeFrame = frame(0, "");
    auto* rangeLayout = new QGridLayout(rangeFrame);
    const char* rangeCaptions[] = {"Stampa dal  N°", "al N°"};
    for (int k = 5; k <= 6; ++k) {
        LabelLettere[k] = new QLabel(QString::fromUtf8(rangeCaptions[k - 5]), rangeFrame);
        HScrollOrizz[k] = new QScrollBar(Qt::Horizontal, rangeFrame);
        HScrollOrizz[k]->setObjectName(QString("HScrollOrizz_%1").arg(k));
        // A placeholder range: CheckSystemBeforePrint widens it to the slip count once the rows
        // are merged.
        HScrollOrizz[k]->setRange(1, 1);
        Textboxx[k] = new QLineEdit("1", rangeFrame);
        Textboxx[k]->setObjectName(QString("Textboxx_%1").arg(k));
        Textboxx[k]->setReadOnly(true);
        Textboxx[k]->setMaximumWidth(70);
        rangeLayout->addWidget(LabelLettere[k], k - 5, 0);
        rangeLayout->addWidget(HScrollOrizz[k], k - 5, 1);
        rangeLayout->addWidget(Textboxx[k], k - 5, 2);
    }
    // The bar is the one way to edit the range, since the text boxes are read-only; the handler
    // keeps the number used for printing and the number shown equal.
    OnChange(HScrollOrizz[5], [this](int v) {
        FirstSlipNumber = v;
        Textboxx[5]->setText(QString::number(v));
    });
    OnChange(HScrollOrizz[6], [this](int v) {
        LastSlipNumber = v;
        Textboxx[6]->setText(QString::number(v));
    });
    // The ends are put in order only when a bar is left, so a bar moved past the other and back before
    // leaving moves nothing else.
    KeepRangeInOrder(HScrollOrizz[5], HScrollOrizz[6]);
    rangeLayout->addWidget(MakeHelpButton(this, program_), 0, 3);
    middle->addWidget(rangeFrame, 1);
    main->addLayout(middle);

    auto* bottom = new QHBoxLayout;
    auto* numberFrame = frame(6, "");
    auto* numberLayout = new QVBoxLayout(numberFrame);
    NumProgressivo = new QCheckBox(QString::fromUtf8("Stampa N° Schedina:"), numberFrame);
    NumProgressivo->setObjectName("NumProgressivo");
    numberLayout->addWidget(NumProgressivo);
    // Uses toggled, not clicked, so a change made by LoadPrintSettings through setChecked()
    // reaches Settings as well.
    connect(NumProgressivo, &QCheckBox::toggled, this, [this](bool on) { Settings.PrintSlipNumber = on ? 1 : 0; });
    bottom->addWidget(numberFrame);
    auto* printFrame = frame(3, "");
    auto* printLayout = new QHBoxLayout(printFrame);
    PulsStampa[0] = new QPushButton("Stampa", printFrame);
    PulsStampa[1] = new QPushButton("Anteprima", printFrame);
    for (int i = 0; i < 2; ++i) {
        PulsStampa[i]->setObjectName(QString("PulsStampa_%1").arg(i));
        printLayout->addWidget(PulsStampa[i]);
        connect(PulsStampa[i], &QPushButton::clicked, this, [this, i] { PulsStampa_Click(i); });
    }
    bottom->addWidget(printFrame);
    main->addLayout(bottom);

    auto* progressFrame = frame(4, "");
    auto* progressLayout = new QGridLayout(progressFrame);
    Lab[0] = new QLabel("Stampa del sistema,", progressFrame);
    Lab[1] = new QLabel(progressFrame);
    Lab[2] = new QLabel(QString::fromUtf8("N° Schedine"), progressFrame);
    for (int i = 0; i < 2; ++i) {
        TextSched[i] = new QLineEdit(progressFrame);
        TextSched[i]->setObjectName(QString("TextSched_%1").arg(i));
        TextSched[i]->setReadOnly(true);
    }
    PulsanteGiu[3] = new QPushButton("Annulla Stampa ", progressFrame);
    progressLayout->addWidget(Lab[0], 0, 0);
    progressLayout->addWidget(Lab[1], 0, 1);
    progressLayout->addWidget(Lab[2], 1, 0);
    progressLayout->addWidget(TextSched[0], 1, 1);
    progressLayout->addWidget(TextSched[1], 1, 2);
    progressLayout->addWidget(PulsanteGiu[3], 0, 2);
    // The progress has a room of its own, kept while it is hidden: the frames it reports on stay in
    // sight (disabled) while slips are drawn, and the window keeps its size and its buttons their places.
    KeepRoomWhenHidden(progressFrame);
    progressFrame->hide();
    main->addWidget(progressFrame);

    auto* buttons = new QHBoxLayout;
    PulsanteGiu[4] = new QPushButton("Taratura Stampante", this);
    PulsanteGiu[1] = new QPushButton("Chiudi", this);
    buttons->addWidget(PulsanteGiu[4]);
    buttons->addStretch();
    buttons->addWidget(PulsanteGiu[1]);
    main->addLayout(buttons);
    // The index picks the case in PulsanteGiu_Click. No button is created for index 2, so the list
    // leaves it out.
    for (int i : {0, 1, 3, 4}) {
        PulsanteGiu[i]->setObjectName(QString("PulsanteGiu_%1").arg(i));
        connect(PulsanteGiu[i], &QPushButton::clicked, this, [this, i] { PulsanteGiu_Click(i); });
    }
    PulsanteGiu[0]->setVisible(false);
}

ImpostaStampa::~ImpostaStampa() = default;

void ImpostaStampa::Message(const QString& title, const QStringList& lines) {
    Avviso::Ask(this, Avviso::OkWarning, lines, title);
}

// The flag goes up before reject() drops preview_. PulsStampa_Click may still be running when
// PrintSlips closes the dialog, and this is how it learns to stop there instead of going on to the
// preview or the printer.
void ImpostaStampa::CloseDialog() {
    closing_ = true;
    reject();
}

// Prepares the dialog for the current system. A false result means the dialog has already been
// closed through CloseDialog(), so the caller has nothing left to show. The opener's callbacks
// must be set before this call, because it enables the matching buttons from them.
bool ImpostaStampa::Load() {
    auto& sys = program_.system;
    auto& set = program_.settings;
    program_.flags.CancelRequested = 0;
    sys.PrintingMarker.clear();
    // Tested before anything is read or merged, so a system over the limit costs no merge;
    // UseMergedRows stays 0 on this way out.
    if (sys.SystemColumnCount >= core::ImpostaStampa::kMaxPrintableColumns) {
        sys.UseMergedRows = 0;
        Message(QString("Colonne N°= %1").arg(sys.SystemColumnCount), {"", "Troppe colonne!", "Max 800.000 colonne.", ""});
        CloseDialog();
        return false;
    }
    sys.UseMergedRows = 1;
    sys.MergedRows.assign(1, 0);
    KeepPlace(this, program_, "ImpostaStampa");
    // The foreign slip carries 13 matches only; its boxes are never used for the domestic slip.
    if (sys.MatchCount != 13 && set.SlipLayout != 0) set.SlipLayout = 0;
    Calibrate();
    // Comes after the layout correction above, which decides whether the domestic or the foreign
    // column count applies, and before CheckSystemBeforePrint, which works out the slip count from
    // it.
    ColumnsOnSlip = core::ImpostaStampa::ColumnsOnSlip(set.SlipLayout, set.ColumnsPerSlip, set.ForeignColumnsPerSlip);
    Frame1->setVisible(set.SlipLayout == 1);
    // The foreign slip's rows take a larger window.
    if (set.SlipLayout == 1) ResizeToStated(this, PxSize(10245, 7620));
    // Without a callback the button would do nothing, so it is greyed out; PulsanteGiu_Click tests
    // the callback again before calling it.
    PulsanteGiu[0]->setEnabled(static_cast<bool>(OpenReceiptWindow));
    PulsanteGiu[4]->setEnabled(static_cast<bool>(OpenCalibration));
    LoadPrintSettings();
    // Both signs of refusal are looked at. CancelRequested does not outlive the closing, since
    // reject() sets it back to 0.
    if (!CheckSystemBeforePrint() || program_.flags.CancelRequested == 1) {
        CloseDialog();
        return false;
    }
    sys.UseMergedRows = 1;
    return true;
}

// Merges the rows if needed and sets RowsToPrint, SlipCount and the range from the result. Each
// refusal sets CancelRequested and returns false; all but the user's own cancel also show a
// message. Needs ColumnsOnSlip to be set already.
bool ImpostaStampa::CheckSystemBeforePrint() {
    auto& sys = program_.system;
    if (sys.SystemColumnCount == 0) {
        Message("Sistema non Sviluppato:", {"Il sistema  ''" + Q(sys.SystemName), "Non e stato sviluppato!",
                                             "bisogna andare allo sviluppo prima di", "poter stampare le schedine:"});
        program_.flags.CancelRequested = 1;
        return false;
    }
    // Declared ahead of the reporter and the progress callback because both capture it by
    // reference. It is null until the first pass, which is why the stop test checks the pointer
    // before asking for the flag.
    std::unique_ptr<ImpostaStampa2> progress;
    // The progress window opens at the merge's first pass; its "Annulla" stops the merge.
    RunReporter reporter(QStringLiteral("ImpostaStampa.MergeColumnsForSlips"), [&] { return progress && progress->StopFlag()->load(); });
    // The window is created on the first report, so a merge that reports no progress never opens
    // one.
    const ReportedMerge shown(reporter, [&](const core::merge::MergeProgress& p) {
        if (!progress) progress = std::make_unique<ImpostaStampa2>(program_, LockMain, parentWidget());
        progress->Progress(p);
    });
    const auto result = core::ImpostaStampa::BringRowsUpToDate(program_, shown.Control());
    if (progress) progress->Finish();  // closed however the merge ended
    progress.reset();
    if (result.Cancelled) {
        program_.flags.CancelRequested = 1;
        return false;
    }
    if (result.WriteFailed) {
        Message("Sistema non elaborato", {"", "Sistema non elaborato,", "inesistente o manomesso.", ""});
        program_.flags.CancelRequested = 1;
        return false;
    }
    // Taken after the merge, as the merged row count, not the system's column count, decides how
    // many slips are needed.
    RowsToPrint = sys.MergedRowCount;
    SlipCount = core::ImpostaStampa::SlipCount(RowsToPrint, ColumnsOnSlip);
    // Tested before the bars are set, so the count is within kMaxSlips by the time it is cast to
    // int for them.
    if (SlipCount > core::ImpostaStampa::kMaxSlips) {
        Message("Troppe Schedine da stampare:", {"", QString("Troppe schedine da stampare:%1").arg(SlipCount),
                                                 "Massimo schedine che si possono", "stampare: = 32750"});
        program_.flags.CancelRequested = 1;
        return false;
    }
    for (int k : {5, 6}) HScrollOrizz[k]->setRange(1, static_cast<int>(SlipCount));
    // Starts with the whole system selected, from slip 1 to the last.
    SetRange(1, SlipCount);
    return true;
}

// Moves both bars, then reads the values back, because a scroll bar clamps what it is given to its
// range. The fields and texts are written here too: Qt emits no valueChanged for a bar already at
// its value. With 120 slips and bar 5 already at 1, SetRange(1, 120) signals a change of bar 6 at
// most, yet FirstSlipNumber must still become 1.
void ImpostaStampa::SetRange(int64_t first, int64_t last) {
    HScrollOrizz[6]->setValue(static_cast<int>(last));
    HScrollOrizz[5]->setValue(static_cast<int>(first));
    FirstSlipNumber = HScrollOrizz[5]->value();
    LastSlipNumber = HScrollOrizz[6]->value();
    Textboxx[5]->setText(QString::number(FirstSlipNumber));
    Textboxx[6]->setText(QString::number(LastSlipNumber));
}

// Reads the stored calibration into program_.calibration, the boxes that PrintSlips hands to the
// drawing job. It runs on loading, on a change of orientation and after the calibration window.
void ImpostaStampa::Calibrate() {
    std::string problem;
    core::Settings::TaratStampa(program_, program_.settings, program_.calibration, &problem);
    ReportRefusedFile(this, problem);
}

// Reads the stored settings and slip header again and brings the widgets into line with them.
// Choices made in the dialog but not yet saved are replaced, so callers that want to keep them
// must call SavePrintSettings() first.
void ImpostaStampa::LoadPrintSettings() {
    std::string problem;
    core::ImpostaStampa::LoadPrintSettings(program_, Settings, &problem);
    ReportRefusedFile(this, problem);
    // Check1_Click is called by hand since setChecked() does not emit clicked. It holds the stored
    // rows to the match count: in a new dialog on the foreign slip with 13 matches, stored rows 6
    // to 14 are ticked in turn until row 14 makes the count 5 + 9 = 14, and that one is unticked.
    for (int i = 6; i <= 18; ++i) {
        Check1[i]->setChecked(Settings.RowsInPlay[i] == 1);
        if (Settings.RowsInPlay[i] == 1) Check1_Click(i);
    }
    RefreshRowsCaption();
    // Emptied so that a problem with the settings file is not reported a second time as one with
    // the slip header.
    problem.clear();
    core::ImpostaStampa::LoadSlipHeader(program_, Header, &problem);
    ReportRefusedFile(this, problem);
    // ReceiptMode is used as an index into three buttons, so it has to be 0, 1 or 2 here.
    OpCedola[Settings.ReceiptMode]->setChecked(true);
    // Called directly because setChecked() emits no clicked; without it the receipt button would
    // keep the visibility of the earlier mode.
    OpCedola_Click(Settings.ReceiptMode);
    NumProgressivo->setChecked(Settings.PrintSlipNumber == 1);
    (program_.settings.PrintOrientation != 0 ? OpVert : OpOriz)->setChecked(true);
    FillPrinterList();
}

// Takes the ticked rows from the boxes before writing, and returns true if the write succeeded. A
// failure has been shown to the user by then; the caller decides whether to go on, as closing
// does, or to stop, as the calibration does.
bool ImpostaStampa::SavePrintSettings() {
    CollectRowsInPlay();
    // The calibration and every reload read these files back, so a save not made is told.
    std::string error;
    if (core::ImpostaStampa::SavePrintSettings(program_, Settings, &error)) return true;
    Message("Avviso:", {"", "Le impostazioni di stampa non sono state salvate:", Q(error), ""});
    return false;
}

// Stores ticks as 1 and the rest as 0, the form LoadPrintSettings compares against and the slip
// job receives. The fill also clears entry 0, which the loop from 1 to 18 does not reach.
void ImpostaStampa::CollectRowsInPlay() {
    Settings.RowsInPlay.fill(0);
    for (int i = 1; i <= 18; ++i) Settings.RowsInPlay[i] = Check1[i]->isChecked() ? 1 : 0;
}

// Starts from 5 for the fixed rows 1 to 5 and adds the optional ones: with 6, 7 and 8 ticked the
// result is 8.
int ImpostaStampa::RowsInPlayCount() const {
    int n = 5;
    for (int i = 6; i <= 18; ++i) n += Check1[i]->isChecked() ? 1 : 0;
    return n;
}

void ImpostaStampa::RefreshRowsCaption() { Frame1->setTitle(QString::number(RowsInPlayCount())); }

// Called after the box has changed, so the count already includes it; a tick that goes over the
// match count is taken back. Unticking a box lowers the count and passes.
void ImpostaStampa::Check1_Click(int index) {
    // Only the foreign slip is held to the match count: the stored rows of a foreign slip survive a
    // print on the domestic one.
    if (program_.settings.SlipLayout == 1 && RowsInPlayCount() > program_.system.MatchCount) Check1[index]->setChecked(false);
    RefreshRowsCaption();
}

void ImpostaStampa::FillPrinterList() {
    platform::printing::FillPrinterList(*Combo1, *printer_, program_.settings.SelectedPrinter);
}

void ImpostaStampa::Combo1_Click() {
    // The choice is remembered only if the printer accepted it; otherwise SelectedPrinter keeps
    // the earlier name.
    if (SelectPrinterByName(*printer_, Combo1->currentText())) program_.settings.SelectedPrinter = Combo1->currentText().toStdString();
}

// Also called from code after setChecked(), to keep Settings.ReceiptMode and the receipt button in
// step with the option.
void ImpostaStampa::OpCedola_Click(int index) {
    Settings.ReceiptMode = index;
    PulsanteGiu[0]->setVisible(index == 2);
}

void ImpostaStampa::OpOriz_Click() {
    // Set before the two reloads, which are both handed program_ and must find the new orientation
    // in it.
    program_.settings.PrintOrientation = 0;
    LoadPrintSettings();
    Calibrate();
}

// Same order as OpOriz_Click: the orientation first, then the settings and the calibration.
void ImpostaStampa::OpVert_Click() {
    program_.settings.PrintOrientation = 1;
    LoadPrintSettings();
    Calibrate();
}

void ImpostaStampa::PulsanteGiu_Click(int index) {
    switch (index) {
    case 0: {
        if (!OpenReceiptWindow) return;
        // The receipt window works on the same shared settings, so the dialog's orientation is
        // kept here and put back after it, together with its radio button.
        const int orientation = program_.settings.PrintOrientation;
        OpenReceiptWindow();
        // A printer no longer there gives way to the last installed one, which the prompt before a print names.
        (void)SelectPrinterByName(*printer_, Q(program_.settings.SelectedPrinter));
        program_.settings.PrintOrientation = static_cast<int16_t>(orientation);
        (orientation == 0 ? OpOriz : OpVert)->setChecked(true);
        return;
    }
    case 1:
        // A failed save has been told: the dialog closes all the same, as it was asked to.
        (void)SavePrintSettings();
        CloseDialog();
        return;
    case 3:
        // Only asks for a stop: the AfterSlip callback in PrintSlips reads PrintResult between
        // slips and ends the drawing there.
        program_.system.PrintResult = 1;
        PrintTarget = 0;
        return;
    case 4:
        if (!OpenCalibration) return;
        // The recorded pages were drawn with the calibration in force until now, so they are
        // dropped before it can change.
        preview_.reset();
        // The calibration would open on the settings of the last save, and its reload would drop these.
        if (!SavePrintSettings()) return;
        OpenCalibration();
        LoadPrintSettings();
        // What the calibration stored, and nothing a cancelled calibration left in memory.
        Calibrate();
        return;
    default: return;
    }
}

// Gives a preview and a print the same starting state: the slip frame as coordinate system and a
// plain black 14-point Courier New on white. The drawing that follows relies on these units.
void ImpostaStampa::StartPreviewDocument(platform::printing::cPrinterPreview& t) {
    t.SetOrientation(1);
    t.StartDoc();
    t.ScaleMode(0, 0, platform::printing::kSlipFrameWidth, platform::printing::kSlipFrameHeight);
    t.SetFontName("Courier New");
    t.SetFontSize(14);
    t.SetForeColor(0);
    t.SetBackColor(0xFFFFFF);
    t.SetFontItalic(false);
    t.SetFontStrikethru(false);
    t.SetLineStyle(0);
}

// Swaps the listed frames and buttons with the progress frame: while they are disabled, frame 4 is
// visible and holds the cancel button. On the way back the calibration button is enabled only if
// it has a callback.
void ImpostaStampa::SetPrintingControls(bool enabled) {
    for (int i : {0, 1, 2, 3, 6}) FrameS[i]->setEnabled(enabled);
    PulsanteGiu[4]->setEnabled(enabled && OpenCalibration);
    PulsanteGiu[1]->setEnabled(enabled);
    FrameS[4]->setVisible(!enabled);
}

// Draws the chosen range on the target and sends nothing to the printer. Returns true if the row
// file opened, the surface did not fail and at least one slip was drawn; a failure while drawing
// also sets CancelRequested. With no rows at all it closes the dialog, which destroys the target
// along with preview_.
bool ImpostaStampa::PrintSlips(platform::printing::cPrinterPreview& target) {
    auto& sys = program_.system;
    if (RowsToPrint == 0) {
        Message("Sviluppo non effettuato:", {"Il sistema  ''" + Q(sys.SystemName), "Non e stato sviluppato!",
                                              "Bisogna prima sviluppare il sistema", "per potere stampare le colonne:"});
        CloseDialog();
        return false;
    }
    // While this is not empty, closeEvent() and reject() refuse to close. Events are handled
    // between slips, so otherwise the user could close the dialog and destroy the surface being
    // drawn on.
    sys.PrintingMarker = "In Stampa";
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Lab[1]->setText(Q(sys.SystemName));
    TextSched[0]->setText(QString::number(LastSlipNumber));
    Lab[0]->setText(PrintTarget == 1 ? "Anteprima di stampa" : "Stampa delo sistema");
    PulsanteGiu[3]->setText(PrintTarget == 1 ? "Annulla Anteprima" : "Annulla stampa");
    // Cleared before the first slip, or a cancel left from an earlier run would stop this one at
    // once.
    sys.PrintResult = 0;
    SetPrintingControls(false);
    bool ok = true;
    core::ImpostaStampa::SlipRowReader reader;
    // A file that does not open is reported, and the code still runs on to the clean-up at the
    // end, which gives back the cursor and the controls.
    if (!reader.Open(core::PerTutti::StoreFile(program_.ProgramFolder, sys.SystemName), ColumnsOnSlip)) {
        ReportPrinterError(core::ImpostaStampa::kErrNoRowFile);
        ok = false;
    } else {
        platform::printing::SlipJob job;
        // The job keeps plain pointers to the reader and the calibration; both outlive the
        // RecordSlips call.
        job.Reader = &reader;
        job.FirstSlip = FirstSlipNumber;
        job.LastSlip = LastSlipNumber;
        job.SlipLayout = program_.settings.SlipLayout;
        job.Boxes = &program_.calibration;
        // On the foreign slip PulsStampa_Click has just collected these from the boxes.
        job.RowsInPlay = Settings.RowsInPlay;
        job.SystemName = sys.SystemName;
        job.ColumnPrice = program_.settings.ColumnPrice;
        auto& m = job.Marks;
        m.PrintSlipNumber = Settings.PrintSlipNumber;
        m.CommentLeft = Header.CommentLeft;
        m.CommentTop = Header.CommentTop;
        m.MarkerHeight = Header.MarkerHeight;
        m.MarkerWidth = Header.MarkerWidth;
        m.InkLevel = Settings.InkLevel;
        m.PrintOrientation = program_.settings.PrintOrientation;
        m.PrintAlignment = program_.settings.PrintAlignment;
        m.SlipColumns = ColumnsOnSlip;
        m.MatchCount = sys.MatchCount;
        m.FormulaRows = sys.FormulaRows;
        // After every slip: the slip's number is shown and the cancel button heard by time.
        RunReporter reporter(QStringLiteral("ImpostaStampa.PrintSlips"), [&sys] { return sys.PrintResult != 0; });
        int64_t lastSlip = 0;
        // Returning false ends the recording. lastSlip is noted before anything else, because the
        // reporter may leave out some screen updates.
        job.AfterSlip = [this, &sys, &reporter, &lastSlip](int64_t s) {
            lastSlip = s;
            if (sys.PrintResult == 1) return false;
            return reporter.Report([&] { TextSched[1]->setText(QString::number(s)); });
        };
        const auto result = platform::printing::RecordSlips(target, job);
        // Shows the number of the last slip drawn even if the reporter skipped that update.
        if (lastSlip > 0) TextSched[1]->setText(QString::number(lastSlip));
        SlipsDrawn = result.SlipsDrawn;
        // Replaced only when slip numbers are printed and a cost came back; otherwise the text set
        // by the receipt page, or an earlier one, stays.
        if (Settings.PrintSlipNumber == 1 && !result.LastCostText.empty()) sys.SystemCostText = result.LastCostText;
        if (result.Failed) {
            ok = false;  // the surface has told the user
        } else if (SlipsDrawn == 0) {
            ReportPrinterError(core::ImpostaStampa::kErrRowFileEnded);
            ok = false;
        }
    }
    // Reached by both the good and the failed way. The marker has to be cleared, or the dialog
    // could not be closed any more.
    sys.PrintingMarker.clear();
    QApplication::restoreOverrideCursor();
    sys.PrintResult = 0;
    SetPrintingControls(true);
    // Lets PulsStampa_Click and the opener see the failure in the shared flags as well as in the
    // result.
    if (!ok) program_.flags.CancelRequested = 1;
    return ok;
}

// Draws the receipt page in mode 1 and leaves the font at upright 12 points for what follows. An
// opening mode of "Cedolina" or "Stampato" with another receipt mode returns at once, so the font
// stays at the 14 points of StartPreviewDocument. An empty opening mode with receipt mode 0 draws
// no page but does set the font.
void ImpostaStampa::DrawReceiptPage(platform::printing::cPrinterPreview& target) {
    auto& tables = program_.tables;
    const bool pending = tables.OpeningMode == "Cedolina" || tables.OpeningMode == "Stampato";
    if (pending && Settings.ReceiptMode != 1) return;
    if (Settings.ReceiptMode == 1) {
        QApplication::processEvents();
        auto in = core::ImpostaStampa::ReceiptInputsOf(program_, Header);
        in.ReceiptMode = Settings.ReceiptMode;
        // The hook changes the inputs before the layout, so its changes show in both the page and
        // the cost text.
        if (AdjustReceipt) AdjustReceipt(in);
        const auto page = core::ImpostaStampa::LayoutReceiptPage(in);
        program_.system.SystemCostText = page.CostText;
        platform::printing::DrawReceiptPage(target, page);
    }
    target.SetFontName("Courier New");
    target.SetFontBold(false);
    target.SetFontAngle(0);
    target.SetFontSize(12);
}

// Sends the recorded pages and returns true if all of them were accepted. PagesSent tells how far
// it got: if the third of three pages fails, it is 2 and the result is false.
bool ImpostaStampa::ShowOrPrintPage(platform::printing::cPrinterPreview& target) {
    const int n = core::ImpostaStampa::PagesToSend(static_cast<int>(FirstSlipNumber), static_cast<int>(SlipsDrawn), Settings.ReceiptMode);
    PagesSent = 0;
    if (printer_->PrintsToPdf()) {
        // One file for the whole print, not one file a page; the printer names the file as the job ends.
        const QString notice = std::exchange(printer_->FileNotice, QStringLiteral("Le schedine sono state salvate nel file:"));
        const bool printed = target.PrintReport();
        printer_->FileNotice = notice;
        if (!printed) return ReportPrinterError(core::ImpostaStampa::kErrPrinterFailed), false;
        PagesSent = n;
        return true;
    }
    for (int i = 1; i <= n; ++i) {
        target.ShowPage(i);
        if (!target.PrintPage(i)) return ReportPrinterError(core::ImpostaStampa::kErrPrinterFailed), false;
        ++PagesSent;
    }
    return true;
}

// Index 1 previews and any other index prints. Both record the slips on the surface of a new
// frm_PrinterPreview; they part after Finish(), where one shows the window and the other sends the
// pages.
void ImpostaStampa::PulsStampa_Click(int index) {
    auto& set = program_.settings;
    const std::string rememberedLast = set.LastUsedPrinter;
    // Puts LastUsedPrinter back on every way out, early returns included, as it is changed below
    // just for this run.
    struct Restore {
        std::string& target;
        std::string value;
        ~Restore() { target = value; }
    } restore{set.LastUsedPrinter, rememberedLast};

    if (set.SlipLayout == 1) {
        CollectRowsInPlay();
        // Check1_Click stops the count from going over the match count and this test from staying
        // under it, so the two must be equal. With 13 matches, 8 of boxes 6 to 18 have to be
        // ticked beside the five fixed ones.
        if (RowsInPlayCount() < program_.system.MatchCount) {
            Avviso::Ask(this, Avviso::OkWarning, {"", "Selezionare tanti numeri", "quanti se ne sono giocati", "Nella stampa Estera."});
            return;
        }
    }
    preview_.reset();
    program_.flags.CancelRequested = 0;
    // Slips count from 1, and the receipt page is tied to a range that starts at exactly 1.
    if (FirstSlipNumber == 0) FirstSlipNumber = 1;
    SlipsDrawn = 0;
    // The preview window starts on the slip printer, as the print does.
    set.LastUsedPrinter = set.SelectedPrinter;
    if (index == 1) {
        // As above: the last installed one stands in.
        (void)SelectPrinterByName(*printer_, Q(set.SelectedPrinter));
        preview_ = std::make_unique<frm_PrinterPreview>(program_, *printer_, this);
        preview_->ShowMessage = ShowMessage;
        auto& target = preview_->Preview();
        platform::printing::PrintJob job(target, program_.flags);
        StartPreviewDocument(target);
        PrintTarget = 1;
        // The receipt page goes with the first slip, so a range from slip 2 onwards has none. It
        // is drawn before the slips and so comes first in the recording.
        if (FirstSlipNumber == 1 && !job.Failed()) DrawReceiptPage(target);
        const bool drawn = PrintSlips(target);
        // PrintSlips has closed the dialog and reject() has dropped preview_, so target no longer
        // refers to a living surface.
        if (closing_) return;
        // Finish() stands first in the condition, so the recording is ended even when drawing
        // failed or was cancelled.
        if (!target.Finish() || !drawn || program_.flags.CancelRequested == 1) return;
        if (Settings.ReceiptMode == 2) preview_->BarButton(2)->setEnabled(false);
        // The callback, when set, takes the place of the modal window.
        if (ShowPreview) ShowPreview(*preview_);
        else preview_->exec();
        return;
    }
    // A direct print does not handle the drawing mode, so it falls back to slips only. This comes
    // before the prompt and therefore stays even if the user then cancels.
    if (Settings.ReceiptMode == 2) {
        Settings.ReceiptMode = 0;
        OpCedola[0]->setChecked(true);
        OpCedola_Click(0);
    }
    // As above: the prompt below names the printer in use.
    (void)SelectPrinterByName(*printer_, Q(set.SelectedPrinter));
    const QString device = platform::printing::CurrentPrinterChoice(*printer_);
    const int answer = Avviso::Ask(this, Avviso::YesCancelWarning,
                                   {"Accettarsi che le schedine siano inserite", "nella stampante nel verso che si e selezionato.",
                                    "(Orizzontale o Verticale).", "Premere 'Sì' Per Procedere con la Stampa.:"},
                                   "Stampante in corso... " + device);
    // Leaves before OpeningMode is touched, so a refused prompt does not look like a print.
    if (answer != Avviso::Yes) return;
    // The boxes that follow a print's go-ahead show their lines at the prompts' 10 points.
    Avviso::SetLinePointSize(10);
    auto& mode = program_.tables.OpeningMode;
    // The mark goes on before drawing (the receipt page reads it) and comes off again unless the
    // slips really went out: the opener acts on it as on a print made.
    struct MarkUnlessPrinted {
        std::string& mode;
        std::string before;
        bool printed = false;
        ~MarkUnlessPrinted() {
            if (!printed) mode = before;
        }
    } mark{mode, mode};
    // The guard above already holds the earlier value: "Cedolina" becomes "Stampato" here and
    // turns back into "Cedolina" if the print fails. Any other mode is left alone.
    if (mode == "Cedolina" || mode == "Stampato") mode = "Stampato";
    preview_ = std::make_unique<frm_PrinterPreview>(program_, *printer_, this);
    preview_->ShowMessage = ShowMessage;
    // As above.
    (void)SelectPrinterByName(*printer_, Q(set.SelectedPrinter));
    auto& target = preview_->Preview();
    platform::printing::PrintJob job(target, program_.flags);
    StartPreviewDocument(target);
    PrintTarget = 2;
    if (FirstSlipNumber == 1 && !job.Failed()) DrawReceiptPage(target);
    const bool drawn = PrintSlips(target);
    if (closing_) return;
    // As in the preview, Finish() runs whatever the other tests say. The mark stays on only if
    // ShowOrPrintPage reports that all pages went out.
    if (target.Finish() && drawn && program_.flags.CancelRequested == 0) mark.printed = ShowOrPrintPage(target);
}

// Turns an error number into one of two boxes: a standard one through the replaceable ShowMessage,
// which shows nothing if unset, or the program's own warning with its lines.
void ImpostaStampa::ReportPrinterError(int errorNumber) {
    const auto box = core::ImpostaStampa::PrinterErrorFor(errorNumber, kMakerMail.toStdString());
    if (box.Standard) {
        if (ShowMessage)
            ShowMessage({platform::printing::MessageRequest::Icon::Information, Q(box.Title), Q(box.Text), false});
        return;
    }
    QStringList lines;
    for (const auto& l : box.Lines) lines << Q(l);
    Message(Q(box.Title), lines);
}

// Ignoring the event keeps the window open while slips are being drawn; the cancel button is the
// way to stop them.
void ImpostaStampa::closeEvent(QCloseEvent* event) {
    if (!program_.system.PrintingMarker.empty()) return event->ignore();
    QDialog::closeEvent(event);
}

// The common way out for Escape, the window's close button and CloseDialog(). It cuts the merged
// rows back to a single zero entry, clears the cancel flag for the next user of program_ and drops
// the preview before the dialog ends.
void ImpostaStampa::reject() {
    if (!program_.system.PrintingMarker.empty()) return;
    program_.system.MergedRows.assign(1, 0);
    program_.flags.CancelRequested = 0;
    preview_.reset();
    QDialog::reject();
}

}  // namespace ui
