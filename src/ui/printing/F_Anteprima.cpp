/*
 * Drives a print preview window over one recorder: the recorder draws a page onto the picture held
 * by PicPrinter, and that widget paints the picture. Places, sizes and scroll values are kept in
 * millimetres and become pixels when widgets are placed. Toolbar actions meet in ButtonClick,
 * which changes the page, zoom or printer; VisualizzaPagina then redraws. A new zoom or window
 * size runs through SizePageBox, GestioneLimitiScroll and MovePageBox, in that order. Open shows
 * the order a caller needs: preview target, Init, ShowFirstPage, exec.
 */
#include "ui/printing/F_Anteprima.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

#include "core/app/Text.h"
#include "platform/printing/PrinterList.h"
#include "ui/common/DigitBox.h"
#include "ui/printing/F_SelPagine.h"
#include "ui/printing/PerAnteprima.h"

namespace ui {
namespace {

using platform::printing::EasyPrint;
using platform::printing::FromPackedColor;
using platform::printing::MessageRequest;

// Used for millimetre values and the zoom index; pixel positions go through std::lround instead.
long Round(double v) { return static_cast<long>(core::text::RoundHalfEven(v)); }

// The key decides what the constructor builds: empty gives a separator, a leading # an embedded
// widget, anything else an action whose key ButtonClick receives. A new plain key therefore needs
// its own branch there.
struct ButtonSpec { const char* key; const char* tooltip; const char* text; };
// Order is part of the window's interface. Empty keys are placeholders; 6, 12 and 18 hold fields and lists.
const ButtonSpec kButtons[] = {
    {"Stampa", "  Stampa  ", "Stampa"}, {"PaginaCorrente", "  Stampa pagina Corrente  ", "Pagina"}, {"", "", ""},
    {"Prima", "  Prima Pagina  ", "|<"}, {"Indietro", "Indietro", "<"}, {"#pages", "", ""},
    {"Avanti", "Avanti", ">"}, {"Ultima", "Ultima pagina", ">|"}, {"", "", ""},
    {"Adatta", "Adatta dimensione", "Adatta"}, {"Zoom", "Zoom al 100 %", "100%"}, {"#zoom", "", ""},
    {"", "", ""}, {"Elimina", "Elimina pagina", "Elimina"}, {"Griglia", "Griglia", "Griglia"},
    {"Margini", "Reimposta margini", "Margini"}, {"", "", ""}, {"#printers", "", ""},
    {"ShowPrinter", "Apri finestra selezione stampante", "Stampante"}, {"", "", ""},
    {"Chiudi", "  Chiudi Finestra  ", "Chiudi"},
};
// The last index is 48, and 10 + 5 * 48 = 250.
constexpr int kZoomEntries = 49;  // 10 %, 15 %, ... 250 %
// An index into the zoom list: 10 + 5 * 18 = 100. It has to move if the list's start or step
// changes.
constexpr int kZoom100 = 18;

}  // namespace

// ---- page box -----------------------------------------------------------------------------------

PreviewPageBox::PreviewPageBox(QWidget* parent) : QWidget(parent), picture_(1, 1, parent ? parent->logicalDpiX() : 96) {
    setCursor(Qt::OpenHandCursor);
}

void PreviewPageBox::ResizeBox(QSize pixels) {
    // The drawing stays while the box keeps its size (a resize of the window only moves it).
    if (pixels == QSize(picture_.PixelWidth(), picture_.PixelHeight())) return;
    // Widget and picture change together, because paintEvent draws the picture unscaled at the top
    // left corner.
    resize(pixels);
    picture_.Resize(pixels.width(), pixels.height());
}

// Copies the finished picture and does not ask the recorder again, so uncovering the window costs
// no page drawing.
void PreviewPageBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(QPoint(0, 0), picture_.Image());
}

// Global coordinates are needed because the box itself moves during a drag; positions relative to
// it would shift with every step.
void PreviewPageBox::mousePressEvent(QMouseEvent* e) { emit pressed(e->button(), e->globalPosition().toPoint()); }
void PreviewPageBox::mouseMoveEvent(QMouseEvent* e) { emit moved(e->globalPosition().toPoint()); }
void PreviewPageBox::mouseReleaseEvent(QMouseEvent*) { emit released(); }

// ---- window -------------------------------------------------------------------------------------

F_Anteprima::F_Anteprima(QWidget* parent) : QDialog(parent) {
    setObjectName("F_Anteprima");
    setWindowTitle("Anteprima di stampa");
    setModal(true);
    resize(900, 700);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName("Toolbar1");
    Text1 = new QLineEdit("0");
    Text1->setObjectName("Text1");
    Text1->setReadOnly(true);
    TxtPag = new QLineEdit("0");
    TxtPag->setObjectName("TxtPag");
    TxtPag->installEventFilter(this);
    HoldRule(TxtPag, DigitOnly);
    CmbZoom = new QComboBox;
    CmbZoom->setObjectName("CmbZoom");
    CmbPrinter = new QComboBox;
    CmbPrinter->setObjectName("CmbPrinter");
    // Each entry adds one element to buttons_, separators and embedded widgets included, so an
    // entry's place in kButtons plus one is its ToolbarButton position. Griglia is the fifteenth
    // entry, hence ToolbarButton(15) further down.
    for (const ButtonSpec& b : kButtons) {
        const QString key = b.key;
        QAction* a = nullptr;
        if (key.isEmpty()) {
            a = Toolbar1->addSeparator();
        } else if (key == "#pages") {
            auto* box = new QWidget;
            auto* lay = new QVBoxLayout(box);
            lay->setContentsMargins(2, 0, 2, 0);
            lay->setSpacing(0);
            for (QLineEdit* e : {Text1, TxtPag}) {
                e->setMaximumWidth(50);
                lay->addWidget(e);
            }
            box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
            a = Toolbar1->addWidget(box);
        } else if (key == "#zoom") {
            a = Toolbar1->addWidget(CmbZoom);
        } else if (key == "#printers") {
            a = Toolbar1->addWidget(CmbPrinter);
        } else {
            a = Toolbar1->addAction(QString::fromUtf8(b.text));
            a->setObjectName(key);
            a->setToolTip(QString::fromUtf8(b.tooltip));
            a->setCheckable(key == "Griglia");
            // The key is captured by value, since the loop variable is gone by the time the action
            // fires.
            connect(a, &QAction::triggered, this, [this, key] { ButtonClick(key); });
        }
        buttons_.push_back(a);
    }
    // The flag separates a user's choice from changes made by code that does the layout and
    // drawing itself.
    connect(CmbZoom, &QComboBox::currentIndexChanged, this, [this] {
        if (!zoomFilling_) ApplyZoom();
    });
    connect(CmbPrinter, &QComboBox::currentIndexChanged, this, [this] {
        if (!printerFilling_) SelectChosenPrinter();
    });

    PicContainer = new QWidget(this);
    PicContainer->setObjectName("PicContainer");
    PicContainer->setAutoFillBackground(true);
    for (int i = 0; i < 2; ++i) {
        Ombra[i] = new QFrame(PicContainer);
        Ombra[i]->setObjectName(QString("Ombra%1").arg(i));
        Ombra[i]->setAutoFillBackground(true);
        QPalette pal = Ombra[i]->palette();
        pal.setColor(QPalette::Window, i == 0 ? QColor(64, 64, 64) : QColor(32, 32, 32));
        Ombra[i]->setPalette(pal);
    }
    PicPrinter = new PreviewPageBox(PicContainer);
    PicPrinter->setObjectName("PicPrinter");
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName("VScroll1");
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName("HScroll1");
    // During a drag the bars may both change in one mouse step; the drag handler then moves the
    // box once, after both are set.
    for (QScrollBar* bar : {VScroll1, HScroll1})
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (!dragging_) MovePageBox();
        });
    Command1 = new QPushButton(this);
    Command1->setObjectName("Command1");
    Command1->hide();  // Escape closes the dialog as its cancel button would
    connect(Command1, &QPushButton::clicked, this, &QDialog::reject);

    // Remembers where the pointer and both bars stood. Every later step is measured from here and
    // not from the step before, so rounding errors don't add up.
    connect(PicPrinter, &PreviewPageBox::pressed, this, [this](Qt::MouseButton button, QPoint global) {
        if (button != Qt::LeftButton) return;
        dragStart_ = global;
        dragStartH_ = HScroll1->value();
        dragStartV_ = VScroll1->value();
        PicPrinter->setCursor(Qt::ClosedHandCursor);
        dragging_ = true;
    });
    // Pixels become millimetres, the unit of the scroll bars. At 96 dpi, dragging 96 pixels to the
    // left gives Round(25.4) = 25, so the bar goes 25 up from its start and the page follows the
    // pointer left. A target outside 0 to maximum is ignored, and the bar keeps its last accepted
    // value.
    connect(PicPrinter, &PreviewPageBox::moved, this, [this](QPoint global) {
        if (!dragging_) return;
        const int dx = static_cast<int>(Round((dragStart_.x() - global.x()) * 25.4 / logicalDpiX()));
        const int dy = static_cast<int>(Round((dragStart_.y() - global.y()) * 25.4 / logicalDpiY()));
        if (dragStartH_ + dx >= 0 && dragStartH_ + dx <= HScroll1->maximum()) HScroll1->setValue(dragStartH_ + dx);
        if (dragStartV_ + dy >= 0 && dragStartV_ + dy <= VScroll1->maximum()) VScroll1->setValue(dragStartV_ + dy);
        MovePageBox();
    });
    connect(PicPrinter, &PreviewPageBox::released, this, [this] {
        dragging_ = false;
        PicPrinter->setCursor(Qt::OpenHandCursor);
    });
}

// The recorder draws onto a picture inside this window, so it must let go of it before the child
// widgets are destroyed. The recorder has to outlive the window. If Init was not called there is
// no recorder to detach here.
F_Anteprima::~F_Anteprima() {
    if (recorder_) recorder_->SetPreviewTarget(nullptr);
}

// The target is set before ShowFirstPage because that call already draws. The window lives on the
// stack and exec blocks until it closes; the destructor then detaches the recorder.
void F_Anteprima::Open(EasyPrint& recorder, QWidget* parent) {
    F_Anteprima window(parent);
    recorder.SetPreviewTarget(&window.PicPrinter->Picture());
    window.Init(recorder);
    window.ShowFirstPage();
    window.exec();
}

// Positions count from 1; anything outside the toolbar gives null.
QAction* F_Anteprima::ToolbarButton(int position) const {
    return position >= 1 && position <= buttons_.size() ? buttons_[position - 1] : nullptr;
}

// An inch is 25.4 mm, so at 96 dpi 10 mm become about 37.8 pixels. Callers round the result.
double F_Anteprima::MmToPxX(double mm) const { return mm * logicalDpiX() / 25.4; }
double F_Anteprima::MmToPxY(double mm) const { return mm * logicalDpiY() / 25.4; }

// Left unrounded, so that the centring and scroll limits round only once, at their end.
QSizeF F_Anteprima::AreaMm() const {
    return {PicContainer->width() * 25.4 / logicalDpiX(), PicContainer->height() * 25.4 / logicalDpiY()};
}

// With no entry chosen there is no item data, and 100 stands in.
int F_Anteprima::ZoomPercent() const {
    const QVariant data = CmbZoom->currentData();
    return data.isValid() ? data.toInt() : 100;
}

QRect F_Anteprima::PageBoxMm() const {
    return QRect(static_cast<int>(Round(boxAtMm_.x())), static_cast<int>(Round(boxAtMm_.y())),
                 static_cast<int>(Round(boxWidthMm_)), static_cast<int>(Round(boxHeightMm_)));
}

// An empty title falls back to the application's name. With no ShowMessage set, the text is
// dropped silently.
void F_Anteprima::Message(const QString& text, const QString& title) {
    if (ShowMessage)
        ShowMessage({MessageRequest::Icon::Exclamation, title.isEmpty() ? QApplication::applicationName() : title, text,
                     false});
}

// The recorder pointer comes first because the steps after it read it. The zoom list must be
// filled before LayoutWindow, which sizes the page box by the chosen zoom. Nothing is drawn yet:
// page 0 means no page until ShowFirstPage.
void F_Anteprima::Init(EasyPrint& recorder) {
    recorder_ = &recorder;
    ApplyColours();
    currentPage_ = 0;
    FillZoomList();
    // Without this flag, filling the list would count as choosing a printer and run
    // SelectChosenPrinter.
    printerFilling_ = true;
    recorder.LoadComboPrinters(*CmbPrinter);
    printerFilling_ = false;
    LayoutWindow();
    Text1->setText(QString::number(recorder.PagineTotAnteprima()));
}

void F_Anteprima::ShowFirstPage() {
    currentPage_ = 1;
    VisualizzaPagina();
}

void F_Anteprima::ApplyColours() {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, FromPackedColor(recorder_->ColoreSfondoFormAnteprima));
    setPalette(pal);
    setAutoFillBackground(true);
    QPalette area = PicContainer->palette();
    area.setColor(QPalette::Window, FromPackedColor(recorder_->ColoreSfondoAreaAnteprima));
    PicContainer->setPalette(area);
}

// The percentage is stored as item data, which ZoomPercent reads; the text is for display and for
// SelectZoom100. Adding the first item already changes the current index, so the flag keeps
// ApplyZoom from running half way through.
void F_Anteprima::FillZoomList() {
    zoomFilling_ = true;
    CmbZoom->clear();
    for (int i = 0; i < kZoomEntries; ++i) CmbZoom->addItem(QString("%1 %").arg(10 + 5 * i), 10 + 5 * i);
    SelectZoom100();
    zoomFilling_ = false;
}

// Finds the entry by its text, so this string must stay the same as what FillZoomList writes for
// 100.
void F_Anteprima::SelectZoom100() { PerAnteprima::SelectComboItemByText("100 %", *CmbZoom); }

// QComboBox sends no change signal when the index stays the same, hence the direct call. Otherwise
// the signal leads to ApplyZoom, so it runs once either way.
void F_Anteprima::SelectZoomEntry(int index) {
    // Choosing an entry applies it, also when it is the entry already chosen.
    if (CmbZoom->currentIndex() == index) ApplyZoom();
    else CmbZoom->setCurrentIndex(index);
}

void F_Anteprima::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayoutWindow();
}

// Places the widgets by hand: toolbar on top, bars at the right and bottom edges, page area in
// what is left. For a 900 x 700 window with a 40 pixel toolbar and 16 pixel bars the area is 884 x
// 644. The area must have its new size before SizePageBox, which measures it. As the bars go back
// to 0, resizing the window also undoes any scrolling.
void F_Anteprima::LayoutWindow() {
    const int W = width(), H = height();
    const int T = Toolbar1->sizeHint().height();
    const int v = VScroll1->sizeHint().width(), h = HScroll1->sizeHint().height();
    Toolbar1->setGeometry(0, 0, W, T);
    PicContainer->setGeometry(0, T, W - v, H - T - h);
    VScroll1->setGeometry(W - v, T, v, H - T - h);
    HScroll1->setGeometry(0, H - h, W - v, h);
    SizePageBox();
    GestioneLimitiScroll();
}

// Works out the sheet at the current zoom and its place at rest. Before Init there is no recorder
// and nothing happens. The box goes to its resting place whatever the bars say, so
// GestioneLimitiScroll must follow to bring them back in step.
void F_Anteprima::SizePageBox() {
    if (!recorder_) return;
    const int z = ZoomPercent();
    auto& printer = recorder_->PrinterDevice();
    // The unprintable strip is counted on both sides, whatever its sign: 200 mm printable with 5
    // mm strips makes a 210 mm wide sheet before zoom.
    boxWidthMm_ = EasyPrint::ScaleByZoom(printer.PrintableWidthMm() + 2 * std::abs(recorder_->AreaNonStampabileX()), z);
    boxHeightMm_ = EasyPrint::ScaleByZoom(printer.PrintableHeightMm() + 2 * std::abs(recorder_->AreaNonStampabileY()), z);
    const QSizeF area = AreaMm();
    // Centres the box but keeps at least 10 mm free at the left and top. In an area 250 mm wide, a
    // 210 mm box gives dx = 10 and rests at 20; a 240 mm box gives dx = -5 and rests at 10, with
    // scrolling for the rest.
    const long dx = Round((area.width() - 20 - boxWidthMm_) / 2);
    const long dy = Round((area.height() - 20 - boxHeightMm_) / 2);
    restingLeft_ = dx < 0 ? 10 : static_cast<int>(dx + 10);
    restingTop_ = dy < 0 ? 10 : static_cast<int>(dy + 10);
    PicPrinter->ResizeBox(QSize(static_cast<int>(std::lround(MmToPxX(boxWidthMm_))),
                                static_cast<int>(std::lround(MmToPxY(boxHeightMm_)))));
    boxAtMm_ = QPointF(restingLeft_, restingTop_);
    PicPrinter->move(static_cast<int>(std::lround(MmToPxX(restingLeft_))), static_cast<int>(std::lround(MmToPxY(restingTop_))));
    PlaceShadows();
}

// The shadows take the page's size and lie 1 mm and 2 mm further right and down: for a page at 10
// mm they start at 11 and 12. Anything that moves or resizes the page box must call this again.
void F_Anteprima::PlaceShadows() {
    const long L = Round(boxAtMm_.x()), T = Round(boxAtMm_.y());
    for (int i = 0; i < 2; ++i) {
        Ombra[i]->resize(PicPrinter->size());
        Ombra[i]->move(static_cast<int>(std::lround(MmToPxX(L + 1 + i))), static_cast<int>(std::lround(MmToPxY(T + 1 + i))));
        Ombra[i]->stackUnder(PicPrinter);
    }
}

// The bars count millimetres. With an area 150 mm high, 130 remain after the two 10 mm margins, so
// a 297 mm box gives a maximum of 167; fully scrolled, its lower edge stands at 10 - 167 + 297 =
// 140, again 10 mm from the border. A box that fits gives 0.
void F_Anteprima::GestioneLimitiScroll() {
    const QSizeF area = AreaMm();
    // Changing values and limits would otherwise move the box at intermediate states; with signals
    // blocked it is placed once, by the call at the end.
    const QSignalBlocker bv(VScroll1), bh(HScroll1);
    VScroll1->setMinimum(0);
    VScroll1->setValue(0);
    VScroll1->setMaximum(area.height() - 20 >= boxHeightMm_ ? 0 : static_cast<int>(Round(boxHeightMm_ - (area.height() - 20))));
    HScroll1->setMinimum(0);
    HScroll1->setValue(0);
    HScroll1->setMaximum(area.width() - 20 >= boxWidthMm_ ? 0 : static_cast<int>(Round(boxWidthMm_ - (area.width() - 20))));
    MovePageBox();
}

// The place is always worked out from the resting point and the bars, not from where the box is
// now, so repeated calls do no harm. Scrolling down by 30 moves the box 30 mm up.
void F_Anteprima::MovePageBox() {
    boxAtMm_ = QPointF(restingLeft_ - HScroll1->value(), restingTop_ - VScroll1->value());
    PicPrinter->move(static_cast<int>(std::lround(MmToPxX(boxAtMm_.x()))), static_cast<int>(std::lround(MmToPxY(boxAtMm_.y()))));
    PlaceShadows();
}

void F_Anteprima::ResetScroll() {
    VScroll1->setValue(0);
    HScroll1->setValue(0);
}

// Draws the current page afresh. The picture is cleared first, so page 0, which is what remains
// after the last page is deleted, leaves it without a page and empties the number field.
void F_Anteprima::VisualizzaPagina() {
    if (!recorder_) return;
    PicPrinter->Picture().Clear();
    if (currentPage_ <= 0) {
        TxtPag->clear();
    } else {
        recorder_->VisualizzaPaginaAnteprima(currentPage_, ZoomPercent(), offsetX_, offsetY_);
        TxtPag->setText(QString::number(currentPage_));
    }
    // Drawing on the picture doesn't repaint the widget; this asks for the paintEvent that shows
    // it.
    PicPrinter->update();
    EnableControls();
}

// The number field needs at least two pages, since with one there is nowhere to go. Toolbar
// actions are not switched here.
void F_Anteprima::EnableControls() {
    const int n = recorder_ ? recorder_->PagineTotAnteprima() : 0;
    PicPrinter->setVisible(n > 0);
    VScroll1->setEnabled(n > 0);
    HScroll1->setEnabled(n > 0);
    CmbZoom->setEnabled(n > 0);
    CmbPrinter->setEnabled(n > 0);
    TxtPag->setEnabled(n > 1);
}

// The page count comes from the text of Text1, so that field must follow the recorder: Init fills
// it and Elimina refreshes it. The four paging keys only change currentPage_ and are drawn
// together at the end; the other branches do their own drawing.
void F_Anteprima::ButtonClick(const QString& key) {
    if (!recorder_) return;
    const int count = Text1->text().toInt();
    const int before = currentPage_;
    if (key == "Prima") {
        if (currentPage_ >= 2) currentPage_ = 1;
    } else if (key == "Indietro") {
        if (currentPage_ >= 2) --currentPage_;
    } else if (key == "Avanti") {
        if (count > currentPage_) ++currentPage_;
    } else if (key == "Ultima") {
        if (count > currentPage_) currentPage_ = recorder_->PagineTotAnteprima();
    } else if (key == "Stampa") {
        StampaConSelezione();
    } else if (key == "PaginaCorrente") {
        PrintCurrentPage();
    } else if (key == "Elimina") {
        DeleteCurrentPage();
        // Without this refresh Avanti would go by the old count and could step past the last page.
        Text1->setText(QString::number(recorder_->PagineTotAnteprima()));
    } else if (key == "Zoom") {
        SelectZoomEntry(kZoom100);
    } else if (key == "ShowPrinter") {
        ShowPrinterSetupDialog();
    } else if (key == "Adatta") {
        FitZoom();
    } else if (key == "Margini") {
        ResetScroll();
        offsetX_ = offsetY_ = 0;
        VisualizzaPagina();
    } else if (key == "Griglia") {
        // The action has already toggled when its signal arrives, so isChecked gives the new
        // state.
        if (ToolbarButton(15)->isChecked()) {
            DisegnaGriglia();
        } else {
            PicPrinter->Picture().SetBackground(QImage());
        }
        VisualizzaPagina();
    } else if (key == "Chiudi") {
        reject();
    }
    // On page 1 Prima and Indietro change nothing, and so neither lose the scroll position nor
    // redraw.
    if ((key == "Prima" || key == "Indietro" || key == "Avanti" || key == "Ultima") && currentPage_ != before) {
        ResetScroll();
        VisualizzaPagina();
    }
}

// Returning false lets the field handle the key, true swallows it. Backspace and the digits 0 to 9
// pass; isDigit alone would also accept digits of other scripts, hence the limit of 128. Tab and
// the arrow keys are swallowed too.
bool F_Anteprima::eventFilter(QObject* watched, QEvent* event) {
    if (watched != TxtPag || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (key->key() == Qt::Key_Backspace || (text.size() == 1 && text[0].isDigit() && text[0].unicode() < 128))
        return false;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        const auto value = TypedNumber<int>(TxtPag->text());
        // With 5 pages, 0 or 6 brings the message and the page shown stays. A valid number is
        // drawn without resetting the scroll bars, unlike the paging buttons.
        if (!value || *value <= 0 || !recorder_ || *value > recorder_->PagineTotAnteprima()) {
            Message("Numero di pagina non valido");
        } else {
            currentPage_ = *value;
            VisualizzaPagina();
        }
        return true;
    }
    return true;
}

// The order matters: the box gets its new pixel size, then the limits, then a grid of that same
// size, and last the page.
void F_Anteprima::ApplyZoom() {
    ResetScroll();
    SizePageBox();
    GestioneLimitiScroll();
    if (ToolbarButton(15)->isChecked()) DisegnaGriglia();
    VisualizzaPagina();
}

// Looks for the zoom at which the printable height fills the area less its margins. For 280 mm
// printable and an area of 230 mm: 100 / 280 * 210 = 75 %, then 75 / 5 - 2 = 13, and entry 13 is
// 10 + 5 * 13 = 75. Subtracting 2 accounts for the list starting at 10 %. The width is not
// considered.
void F_Anteprima::FitZoom() {
    ResetScroll();
    const double printable = recorder_->PrinterDevice().PrintableHeightMm();
    long i = Round(100.0 / printable * (AreaMm().height() - 20) / 5 - 2);
    // Only existing entries: a very tall area takes the largest zoom there is.
    i = std::clamp<long>(i, 0, kZoomEntries - 1);
    SelectZoomEntry(static_cast<int>(i));
}

// Draws the grid on a separate image of the page picture's pixel size and hands it over as
// background. It depends on that size, so ApplyZoom makes it anew; callers redraw the page
// afterwards.
void F_Anteprima::DisegnaGriglia() {
    auto& picture = PicPrinter->Picture();
    picture.SetBackground(QImage());
    const QImage& size = picture.Image();
    platform::printing::ImageTarget grid(size.width(), size.height(), picture.DpiX());
    grid.Scale(0, 0, recorder_->PrinterDevice().PrintableWidthMm(), recorder_->PrinterDevice().PrintableHeightMm());
    grid.SetDrawWidth(1);
    grid.SetDrawStyle(2);
    const double w = grid.ScaleWidth(), h = grid.ScaleHeight();
    // Lines start at the rounded unprintable offset and go on in steps of 5: an offset of 4 gives
    // 4, 9, 14 and so on up to the height.
    for (long y = Round(recorder_->AreaNonStampabileY()); y <= Round(h); y += 5)
        grid.Line(0, y, w, y, recorder_->ColoreGrigliaAnteprima);
    for (long x = Round(recorder_->AreaNonStampabileX()); x <= Round(w); x += 5)
        grid.Line(x, 0, x, h, recorder_->ColoreGrigliaAnteprima);
    picture.SetBackground(grid.Image());
}

// With no ShowMessage the answer counts as no, so nothing is deleted without a confirmation.
void F_Anteprima::DeleteCurrentPage() {
    const int answer = ShowMessage ? ShowMessage({MessageRequest::Icon::Question, "Conferma eliminazione pagina",
                                                  QString::fromUtf8("Eliminare la pagina corrente n° %1 ?").arg(currentPage_),
                                                  true})
                                   : platform::printing::kAnswerNo;
    if (answer != platform::printing::kAnswerYes) return;
    if (recorder_->DeletePage(currentPage_)) {
        // Deleting page 5 of 5 leaves 4 pages, so page 4 is shown. Deleting the only page gives 0,
        // the state without a page.
        if (recorder_->PagineTotAnteprima() < currentPage_) currentPage_ = recorder_->PagineTotAnteprima();
        VisualizzaPagina();
    } else {
        Message("Errore pagina non eliminata");
    }
}

// The job holds one page and is closed at once, so no NewPage is needed.
void F_Anteprima::PrintCurrentPage() {
    recorder_->StampaPaginaAnteprima(currentPage_, offsetX_, offsetY_);
    // A failed job has been reported, and nothing follows it.
    (void)recorder_->EndPrinterJob();
}

// The dialog gets this window's message function and must be initialised before it runs. It is
// destroyed on return, so a hook may not keep the reference.
void F_Anteprima::StampaConSelezione() {
    F_SelPagine dialog(this);
    dialog.ShowMessage = ShowMessage;
    dialog.Init(*recorder_, offsetX_, offsetY_);
    if (OnSelectionDialog) OnSelectionDialog(dialog);
    else dialog.exec();
}

// Carries settings from one printer to the next: called with true before the switch and with false
// after it. The slots of remembered_ are orientation, paper size, copies, quality and colour mode,
// in that order. Restoring without storing first would apply zeros to orientation and paper.
void F_Anteprima::MemImpParamPrinter(bool store) {
    auto& p = recorder_->PrinterSettings();
    if (store) {
        remembered_ = {p.Orientation(), p.PaperSize(), p.Copies(), p.PrintQuality(), p.ColorMode()};
        return;
    }
    // Values the printer refuses leave its settings as they were.
    (void)p.SetOrientation(remembered_[0]);
    if (remembered_[2] > 0) (void)p.SetCopies(remembered_[2]);
    // Only -4 to -1 are carried over; with a value such as 600 the new printer keeps its own
    // setting.
    if (remembered_[3] >= -4 && remembered_[3] <= -1) (void)p.SetPrintQuality(remembered_[3]);
    if (remembered_[4] == 1 || remembered_[4] == 2) (void)p.SetColorMode(remembered_[4]);
    SetPaperSize(remembered_[1]);
}

// Unlike the other carried settings, a refused paper size is reported to the user.
void F_Anteprima::SetPaperSize(int code) {
    auto& p = recorder_->PrinterSettings();
    if (!p.SetPaperSize(code))
        Message(QString("Impossibile impostare il formato di carta codice %1 su %2").arg(code).arg(p.DeviceName()),
                windowTitle());
}

// The settings are put back before Remeasure, because paper size and orientation decide the
// measures the page box is built from.
void F_Anteprima::SelectChosenPrinter() {
    if (!recorder_) return;
    MemImpParamPrinter(true);
    // A printer no longer there gives way to the last installed one.
    (void)platform::printing::SelectPrinterByName(recorder_->PrinterSettings(), CmbPrinter->currentText());
    MemImpParamPrinter(false);
    // Without measures the pages stay laid out for the printer before.
    if (!recorder_->PrinterDevice().Remeasure())
        Message(QString("Impossibile leggere le misure della stampante %1").arg(recorder_->PrinterSettings().DeviceName()));
    RefreshAfterPrinterChange();
}

// Goes back to 100 % with the signal held off. If 100 % is already chosen no signal would come at
// all, so sizing, limits and drawing are called directly. The current page number is kept.
void F_Anteprima::RefreshAfterPrinterChange() {
    zoomFilling_ = true;
    SelectZoom100();
    zoomFilling_ = false;
    SizePageBox();
    GestioneLimitiScroll();
    VisualizzaPagina();
}

void F_Anteprima::ShowPrinterSetupDialog() {
    QString device;
    if (recorder_->ShowPrinterSetup(this, device)) {
        SelectChosenPrinter();
        RefreshAfterPrinterChange();
    }
}

}  // namespace ui
