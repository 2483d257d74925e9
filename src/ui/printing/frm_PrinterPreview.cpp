/*
 * Shows the pages held by a print surface in a scrollable, zoomable box and prints all of them or
 * the current one. Toolbar keys end in ButtonClick; a zoom step goes on to ShowZoomedPage, which
 * sizes the box from the sheet, has the surface draw into it and calls Layout to place bars and
 * box. Scroll bars then move the box through OnBarMoved. Box sizes and scroll values are kept in
 * twips and turned into pixels when applied to widgets. The surface is created on first use by
 * Preview() and destroyed in done(), so references to it must not outlive the dialog's closing.
 */
#include "ui/printing/frm_PrinterPreview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

#include "platform/printing/PrinterList.h"
#include "ui/common/Twips.h"

namespace ui {
namespace {

using platform::printing::MessageRequest;

// An empty key makes the constructor insert a separator, which still takes up a position.
struct ButtonSpec { const char* key; const char* tooltip; };
// Order is part of the window's interface: callers disable buttons by position. Empty keys are placeholders.
const ButtonSpec kButtons[] = {
    {"StampaTutto", "  Stampa Tutto  "}, {"StampaPagina", "  Stampa Pagina  "}, {"", ""},
    {"PrimaPagina", "  Prima Pagina  "}, {"PaginaMeno", ""}, {"", ""},
    {"PaginaPiu", ""}, {"UltimaPagina", "  Ultima Pagina  "}, {"", ""},
    {"ZoomMeno", ""}, {"ZoomPiu", ""}, {"", ""},
    {"Chiudi", "  Chiudi Finestra  "}, {"", ""},
};
// Captions matched to kButtons by index, so both arrays must keep the same length and order,
// blanks included.
const char* const kButtonText[] = {"Stampa tutto", "Stampa pagina", "", "|<", "<", "", ">", ">|", "", "-", "+", "", "Chiudi", ""};

}  // namespace

// The box has scaled contents, so the picture is stretched to whatever size ShowZoomedPage gave
// the box.
void PrintPageBox::ShowPicture(const QImage& page) {
    setPixmap(QPixmap::fromImage(page));
}

// PrinterError picks this text for the listing variant; the other variant uses the platform's
// general printer text.
QString ListingPrinterErrorText() {
    return QString::fromUtf8(
        "Esiste qualche problema che impedisce di eseguire la stampa. Cause e soluzioni dell'errore:\n\n"
        "Non è stata installata alcuna stampante nel Pannello di controllo di Windows.\n\n"
        "Aprire il Pannello di controllo, fare doppio clic sull'icona Stampanti e scegliere il pulsante Aggiungi per "
        "installare una stampante.\n\n"
        "La stampante non è in linea.\n"
        "Accendere la stampante.\n\n"
        "La stampante è inceppata oppure la carta è esaurita.\n"
        "Sbloccare la stampante o aggiungere carta.\n"
        "Si è cercato di stampare un form su una stampante che accetta solo testo.\n"
        "Attivare una stampante installata in cui sia possibile stampare grafica");
}

frm_PrinterPreview::frm_PrinterPreview(core::Program& program, platform::printing::Printer& printer, QWidget* parent)
    : frm_PrinterPreview(program, printer, parent, false) {}

// The listing variant differs in object name, title, one tooltip and its error text, and it
// neither fills nor shows the printer list.
frm_PrinterPreview::frm_PrinterPreview(core::Program& program, platform::printing::Printer& printer, QWidget* parent,
                                       bool listing)
    : QDialog(parent), program_(program), printer_(printer), listing_(listing) {
    setObjectName(listing ? "Frm_P2" : "frm_PrinterPreview");
    setWindowTitle(QString::fromUtf8(listing ? "Anteprima Tabulato:" : "Anteprima di Stampa:    QMR-Pelvanor"));
    setModal(true);
    resize(800, 600);

    Bar = new QToolBar(this);
    Bar->setObjectName("Bar");
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        QAction* a;
        if (kButtons[i].key[0] == '\0') {
            a = Bar->addSeparator();
        } else {
            a = Bar->addAction(QString::fromUtf8(kButtonText[i]));
            a->setObjectName(kButtons[i].key);
            a->setData(QString(kButtons[i].key));
            a->setToolTip(QString::fromUtf8(kButtons[i].tooltip));
            const QString key = kButtons[i].key;
            connect(a, &QAction::triggered, this, [this, key] { ButtonClick(key); });
        }
        // Separators are stored too, which keeps the index in buttons_ equal to the index in
        // kButtons; BarButton and the listing tooltip below rely on it.
        buttons_.push_back(a);
    }
    auto* pages = new QWidget(Bar);
    auto* pagesLayout = new QVBoxLayout(pages);
    pagesLayout->setContentsMargins(2, 0, 2, 0);
    pagesLayout->setSpacing(0);
    Text1 = new QLineEdit("0", pages);
    Text1->setObjectName("Text1");
    Text2 = new QLineEdit("0", pages);
    Text2->setObjectName("Text2");
    for (QLineEdit* e : {Text1, Text2}) {
        e->setReadOnly(true);
        e->setMaximumWidth(50);
        pagesLayout->addWidget(e);
    }
    pages->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    Bar->addWidget(pages);
    auto* printers = new QWidget(Bar);
    auto* printersLayout = new QVBoxLayout(printers);
    printersLayout->setContentsMargins(2, 0, 2, 0);
    printersLayout->setSpacing(0);
    Combo1 = new QComboBox(printers);
    Combo1->setObjectName("Combo1");
    Text3 = new QLabel("Seleziona Stampante", printers);
    Text3->setObjectName("Text3");
    printersLayout->addWidget(Combo1);
    printersLayout->addWidget(Text3);
    printers->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    QAction* printersAction = Bar->addWidget(printers);
    // `activated` fires on a user's choice and not on setCurrentIndex, so ChoosePrinter can set
    // the index itself without being called again.
    connect(Combo1, &QComboBox::activated, this, [this](int index) { ChoosePrinter(index); });

    PCT = new PrintPageBox(this);
    PCT->setObjectName("PCT");
    PCT->setScaledContents(true);
    PCT->setFrameShape(QFrame::Box);
    HS = new QScrollBar(Qt::Horizontal, this);
    HS->setObjectName("HS");
    VS = new QScrollBar(Qt::Vertical, this);
    VS->setObjectName("VS");
    connect(HS, &QScrollBar::valueChanged, this, [this](int v) { OnBarMoved(HS, hs_, v); });
    connect(VS, &QScrollBar::valueChanged, this, [this](int v) { OnBarMoved(VS, vs_, v); });
    shape_Rettangolo = new QFrame(this);
    shape_Rettangolo->setObjectName("shape_Rettangolo");
    shape_Rettangolo->setFrameShape(QFrame::Box);
    // The page box scrolls under the toolbar, the scroll bars and their corner, never over them: a box
    // scrolled to its far end would otherwise hide the keys that zoom, page and close.
    Bar->setAutoFillBackground(true);
    shape_Rettangolo->setAutoFillBackground(true);
    // Puts the box at the bottom of the stacking order, beneath its sibling widgets.
    PCT->lower();
    Command1 = new QPushButton(this);
    Command1->setObjectName("Command1");
    Command1->hide();  // Escape closes the dialog as its cancel button would
    connect(Command1, &QPushButton::clicked, this, &QDialog::reject);

    // Load: zoom 100, the printer list with the printer choice, the page box for the zoom.
    zoom_ = 100;
    // This call creates the surface, so PCT must already exist here.
    Preview().PCT = PCT;
    if (listing_) {
        // A widget placed in a toolbar is hidden through its action; hiding the widget itself
        // would not do it.
        printersAction->setVisible(false);
        buttons_[1]->setToolTip("StampaPagina");
    } else {
        FillPrinterList();
    }
    ShowZoomedPage();
}

frm_PrinterPreview::~frm_PrinterPreview() = default;

// Builds the surface on first call and returns the same one until done() drops it; a later call
// would start a new surface without the earlier document.
platform::printing::cPrinterPreview& frm_PrinterPreview::Preview() {
    if (!preview_) {
        preview_ = std::make_unique<platform::printing::cPrinterPreview>(printer_, program_.flags,
                                                                         program_.ProgramFolder);
        preview_->PCT = PCT;
        // ShowMessage is looked up when a message arrives, so a handler replaced after the surface
        // was made still takes effect; with no handler the answer is 0.
        preview_->ShowMessage = [this](const MessageRequest& m) { return ShowMessage ? ShowMessage(m) : 0; };
    }
    return *preview_;
}

// Positions count from 1: 1 is "StampaTutto", 13 is "Chiudi". Anything outside the bar gives
// nullptr, while a placeholder position gives its separator.
QAction* frm_PrinterPreview::BarButton(int position) const {
    return position >= 1 && position <= buttons_.size() ? buttons_[position - 1] : nullptr;
}

void frm_PrinterPreview::FillPrinterList() {
    platform::printing::FillPrinterList(*Combo1, printer_, program_.settings.LastUsedPrinter);
}

// The name is remembered in the settings only when the printer could be selected, so a failed
// choice leaves the last used printer as it was.
void frm_PrinterPreview::ChoosePrinter(int index) {
    if (index < 0 || index >= Combo1->count()) return;
    if (Combo1->currentIndex() != index) Combo1->setCurrentIndex(index);
    const QString name = Combo1->itemText(index);
    if (platform::printing::SelectPrinterByName(printer_, name)) program_.settings.LastUsedPrinter = name.toStdString();
}

// The cancel flag is raised even when no message handler is set, so the failure is recorded either
// way.
void frm_PrinterPreview::PrinterError() {
    if (ShowMessage)
        ShowMessage({MessageRequest::Icon::Exclamation, platform::printing::kPrinterErrorTitle,
                     listing_ ? ListingPrinterErrorText() : platform::printing::PrinterErrorText(), false});
    program_.flags.CancelRequested = 1;
}

// Hides the box while it changes size and shows it again once the page is drawn. If the printer
// gives no metrics the box stays hidden and sizingFailed_ keeps resizeEvent and showEvent from
// laying out a box without a valid size.
void frm_PrinterPreview::ShowZoomedPage() {
    PCT->hide();
    const auto metrics = printer_.Metrics();
    if (!metrics) {
        sizingFailed_ = true;
        return PrinterError();
    }
    sizingFailed_ = false;
    // The whole sheet in twips, times the zoom: product in whole numbers, division in floating point.
    // A recorded document keeps the sheet it was recorded for (its orientation may differ from the
    // printer's when the window was made); the box takes its shape, or the page would be stretched.
    const QSizeF recorded = preview_ ? preview_->SheetMm() : QSizeF();
    const QSizeF paper = recorded.isEmpty() ? metrics->paperMm : recorded;
    const long sheetW = std::lround(paper.width() * 1440 / 25.4);
    const long sheetH = std::lround(paper.height() * 1440 / 25.4);
    // For example, A4 (210 x 297 mm) is 11906 x 16838 twips; at zoom 80 the box becomes 9525 x
    // 13470.
    boxWidthTwips_ = static_cast<int>(std::lround(double(sheetW * zoom_) / 100.0));
    boxHeightTwips_ = static_cast<int>(std::lround(double(sheetH * zoom_) / 100.0));
    PCT->resize(Px(boxWidthTwips_), Px(boxHeightTwips_));
    auto& surface = Preview();
    // Page 0 means that no page is current yet, so the first is asked for; otherwise a zoom step
    // stays on the page in view.
    surface.ShowPage(surface.Page() != 0 ? surface.Page() : 1);
    PCT->show();
    Layout();
}

void frm_PrinterPreview::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (!sizingFailed_) Layout();
}

// QScrollBar can't run from a higher to a lower value, but a page larger than the window needs
// that. The bar therefore runs from 0 to the distance between the limits, and its position is the
// distance from `min`. With min 100 and max -4000 the bar covers 0 to 4100, and value -900 sits at
// 1000. The old value is clamped, so the scroll position survives a resize or zoom as far as the
// new limits allow.
void frm_PrinterPreview::ApplyRange(QScrollBar* bar, BarRange& range, int min, int max, int small, int large) {
    range.min = min;
    range.max = max;
    const int lo = std::min(min, max), hi = std::max(min, max);
    range.value = std::clamp(range.value, lo, hi);
    // Without the blocker, setRange and setValue could call OnBarMoved while the range is half
    // updated.
    const QSignalBlocker block(bar);
    bar->setRange(0, hi - lo);
    bar->setSingleStep(std::max(1, Px(small)));
    bar->setPageStep(std::max(1, Px(large)));
    bar->setValue(std::abs(range.value - min));
}

// Reverses the mapping of ApplyRange: with min 100 and max -4000, bar position 1000 gives -900,
// which becomes the box's left or top edge.
void frm_PrinterPreview::OnBarMoved(QScrollBar* bar, BarRange& range, int internal) {
    range.value = range.max >= range.min ? range.min + internal : range.min - internal;
    if (bar == HS) PCT->move(Px(range.value), PCT->y());
    else PCT->move(PCT->x(), Px(range.value));
}

// Takes a value in twips, clamped to the limits in whichever direction they run. OnBarMoved is
// called explicitly because setValue emits nothing when the position is unchanged; a second call
// with the same position does no harm.
void frm_PrinterPreview::SetHSValue(int value) {
    const int internal = std::abs(std::clamp(value, std::min(hs_.min, hs_.max), std::max(hs_.min, hs_.max)) - hs_.min);
    HS->setValue(internal);
    OnBarMoved(HS, hs_, internal);
}

void frm_PrinterPreview::SetVSValue(int value) {
    const int internal = std::abs(std::clamp(value, std::min(vs_.min, vs_.max), std::max(vs_.min, vs_.max)) - vs_.min);
    VS->setValue(internal);
    OnBarMoved(VS, vs_, internal);
}

// Places toolbar, bars, corner and box for the current window size. It needs the box size from
// ShowZoomedPage, and it changes neither the zoom nor the page.
void frm_PrinterPreview::Layout() {
    if (isMinimized()) return;
    const long W = Twips(width()), H = Twips(height());
    const long T = Twips(Bar->sizeHint().height());
    const long v = Twips(VS->sizeHint().width()), h = Twips(HS->sizeHint().height());
    const long PW = boxWidthTwips_, PH = boxHeightTwips_;
    // A bar is hidden when the page fits with a margin of 100 twips on both sides.
    HS->setVisible(!(W - v > PW + 200));
    VS->setVisible(!(H - T - h > PH + 200));
    Bar->setGeometry(0, 0, width(), Px(T));
    HS->setGeometry(0, Px(H - h), Px(W - v), Px(h));
    VS->setGeometry(Px(W - v), Px(T), Px(v), Px(H - T - h));
    shape_Rettangolo->setGeometry(VS->x(), HS->y(), Px(v), Px(h));
    // Both limits at 0 are taken as a range not set yet, so the box starts at its margin,
    // vertically below the toolbar. Later layouts keep the user's scroll position.
    if (hs_.min == 0 && hs_.max == 0) hs_.value = 100;
    if (vs_.min == 0 && vs_.max == 0) vs_.value = static_cast<int>(T + 100);
    // The far limit brings the page's right edge to 100 twips before the vertical bar. With W
    // 12000, PW 11906 and v 255 it is -261, so the box travels from 100 down to -261.
    ApplyRange(HS, hs_, 100, static_cast<int>(W - (PW + 100 + v)), static_cast<int>(W / 5), static_cast<int>(W / 4));
    ApplyRange(VS, vs_, static_cast<int>(T + 100), static_cast<int>(H - (PH + 100 + h)), static_cast<int>(H / 5),
               static_cast<int>(H / 4));
    // ApplyRange silences the bars, so the box has to be moved here.
    PCT->move(Px(hs_.value), Px(vs_.value));
}

// The page count and number are read after ShowPage(1), so both fields describe what the surface
// now holds.
void frm_PrinterPreview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    auto& surface = Preview();
    if (!sizingFailed_) ShowZoomedPage();  // the box takes the recorded sheet
    surface.ShowPage(1);
    Text1->setText(QString::number(surface.Pages()));
    Text2->setText(QString::number(surface.Page()));
}

void frm_PrinterPreview::ButtonClick(const QString& key) {
    auto& surface = Preview();
    // Shows the page number the surface reports afterwards rather than the one requested.
    auto showAndCount = [&](int page) {
        surface.ShowPage(page);
        Text2->setText(QString::number(surface.Page()));
    };
    if (key == "StampaTutto") {
        // Marked as printed only once it printed.
        if (!surface.PrintReport()) return PrinterError();
        // Other opening modes stay as they are.
        if (program_.tables.OpeningMode == "Cedolina") program_.tables.OpeningMode = "Stampato";
    } else if (key == "StampaPagina") {
        // Processing events lets the toolbar disappear before PrintPage starts. It is shown again
        // whatever the result, and before any error message.
        Bar->hide();
        QApplication::processEvents();
        const bool ok = surface.PrintPage();
        Bar->show();
        if (!ok) PrinterError();
    } else if (key == "PrimaPagina") {
        showAndCount(1);
    } else if (key == "PaginaMeno") {
        if (surface.Page() != 1) showAndCount(surface.Page() - 1);
    } else if (key == "PaginaPiu") {
        if (surface.Page() != surface.Pages()) showAndCount(surface.Page() + 1);
    } else if (key == "UltimaPagina") {
        showAndCount(surface.Pages());
    } else if (key == "ZoomMeno") {
        // Starting at 100 in steps of 20, the zoom stays between 20 and 200; at a limit the page
        // is merely laid out again.
        if (zoom_ > 20) zoom_ -= 20;
        ShowZoomedPage();
    } else if (key == "ZoomPiu") {
        if (zoom_ < 200) zoom_ += 20;
        ShowZoomedPage();
    } else if (key == "Chiudi") {
        // reject() leads to done(), which destroys the surface, so `surface` must not be used
        // after this call.
        reject();
    }
}

// Accepting, rejecting and closing a visible dialog all pass through here. The surface's pointer
// to the page box is cleared before the surface is destroyed.
void frm_PrinterPreview::done(int result) {
    // Closing releases the surface with its document.
    if (preview_) preview_->PCT = nullptr;
    preview_.reset();
    QDialog::done(result);
}

}  // namespace ui
