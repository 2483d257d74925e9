/*
 * Lets the user move and space the boxes of a betting slip until a printed test matches the paper.
 * One base window serves several slip layouts, and a SlipGeometry tells it which controls to build
 * and which axis runs down the screen. Header, Corrections and InkLevel hold the values being
 * edited; a change of place, size or spacing goes through Relayout, which recomputes Boxes and
 * repaints the picture. The constructor must build the controls before it loads the files into
 * them. "OK" stores the boxes and saves them, while preview and test print draw from a copy of the
 * calibration. OpenSlipCalibration reloads the calibration after the window closes.
 */
#include "ui/printing/TaraturaStampante.h"

#include <QCloseEvent>
#include <algorithm>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/program/Program.h"
#include "core/program/StartUp.h"
#include "platform/printing/SlipPages.h"
#include "ui/app/Avviso.h"
#include "ui/app/Modal.h"
#include "ui/app/Shell.h"
#include "ui/common/FormPosition.h"
#include "ui/common/KeepRoom.h"
#include "ui/printing/ImpostaStampa.h"
#include "ui/printing/frm_PrinterPreview.h"

namespace ui {
namespace {

namespace cal = core::TaraturaStampante;
// The arrays here are indexed with int, often from 1. A negative index would wrap to a huge
// size_t, so callers must pass 0 or more.
constexpr std::size_t U(int i) { return static_cast<std::size_t>(i); }
QString Q(const std::string& s) { return QString::fromStdString(s); }
// The pair of FormPositions all calibration windows share.
constexpr std::size_t kPositionLeft = 17, kPositionTop = 18;

// The lowest byte is red and the third is blue: 0x0000FF gives red 255, and 0xFF0000 gives blue
// 255.
QColor Colour(uint32_t bgr) { return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF)); }

// With auto-repeat a held arrow keeps emitting clicked, so each repeat runs the step handler once
// more and relays out the slip.
QToolButton* Arrow(Qt::ArrowType type, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setArrowType(type);
    b->setAutoRepeat(true);
    return b;
}

}  // namespace

// Draws the slip scaled from its own frame of 20000 by 28700 units to the widget. At 400 by 574
// pixels both factors are 0.02, so a box with Left 1000 starts at pixel 20. Each axis has its own
// factor, so a window of other proportions stretches the picture.
void SlipView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const double sx = width() / 20000.0, sy = height() / 28700.0;
    p.setPen(Qt::lightGray);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // Until both arrays are attached only the white sheet and its border are drawn.
    if (!Boxes || !Shown) return;
    p.setPen(Qt::NoPen);
    p.setBrush(Colour(Ink));
    // The marker arrows can bring a size below zero. It counts as 0 here and is then drawn at
    // least one pixel wide and high, so a shown box never vanishes from the picture.
    const double w = std::max(MarkerWidth, 0) * sx, h = std::max(MarkerHeight, 0) * sy;
    for (int K = 1; K <= SlipColumns; ++K)
        for (int b = 1; b <= BoxesPerColumn; ++b)
            if ((*Shown)[U(K)][U(b)]) {
                const auto& box = (*Boxes)[U(K)][U(b)];
                p.drawRect(QRectF(box.Left * sx, box.Top * sy, std::max(w, 1.0), std::max(h, 1.0)));
            }
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    QFont f = font();
    f.setPointSize(7);
    p.setFont(f);
    // drawText takes the baseline of the text, not its top. The extra 10 pixels put the small
    // letters below CommentTop instead of above it.
    p.drawText(QPointF(CommentLeft * sx, CommentTop * sy + 10), SlipCalibrationWindow::kCommentText);
}

// The order matters: Build creates the controls, LoadCalibration fills them, and only then can the
// column count show or hide the correction frames.
SlipCalibrationWindow::SlipCalibrationWindow(core::Program& program, const SlipGeometry& geometry,
                                             platform::printing::Printer* printer, QWidget* parent)
    : QDialog(parent), program_(program), geometry_(geometry), printer_(printer) {
    // A printer passed in stays the caller's and must outlive the window. Without one the window
    // makes its own and keeps it in ownPrinter_.
    if (!printer_) {
        ownPrinter_ = std::make_unique<platform::printing::Printer>(program.ProgramFolder);
        printer_ = ownPrinter_.get();
    }
    setWindowTitle(geometry.Caption);
    setObjectName(geometry.Window);
    Build();
    auto& pos = program_.positions.FormPositions;
    KeepPlaceWithinOwnSize(this, pos[kPositionLeft], pos[kPositionTop]);
    LoadCalibration();
    const int alignment = program_.settings.PrintAlignment;
    // The foreign "ori" window has no alignment buttons, so Option2[0] is null there. Another
    // stored value leaves both buttons unchecked. setChecked does not emit clicked, so the setting
    // is not written back.
    if (Option2[0] && (alignment == 0 || alignment == 1)) Option2[U(alignment)]->setChecked(true);
    {
        // A count beyond the items (a domestic slip of more than four columns) selects none and is
        // kept: the window then lays out and tests the columns it has.
        const QSignalBlocker block(CombLiv2);
        CombLiv2->setCurrentIndex(ColumnsInUse() <= geometry_.LaidOut ? ColumnsInUse() - 1 : -1);
    }
    ShowColumnsInUse();
    FillPrinterCombo();
}

// The destructor stands here because preview_ deletes a frm_PrinterPreview, which needs the full
// type included above.
SlipCalibrationWindow::~SlipCalibrationWindow() = default;

// Creates the controls and connects them, but loads no values. Signals are chosen so that setup
// does not look like user input: buttons use clicked and combo boxes use activated, which code
// does not trigger by setting a state.
void SlipCalibrationWindow::Build() {
    const bool foreign = geometry_.SlipLayout == 1;
    // When set, the sign axis runs down the screen and the match axis across it; otherwise the two
    // are swapped. The label choice below and the two OnScreenAxis methods must agree on this.
    const bool signTop = geometry_.SignAxisTop;
    auto* root = new QHBoxLayout(this);
    Picture1 = new SlipView(this);
    // 400 by 574 has the proportions of the 20000 by 28700 frame, so the slip is undistorted at
    // its least size.
    Picture1->setMinimumSize(400, 574);
    // The picture reads the window's own arrays through these pointers. A change in them needs
    // only an update(), not a new hand-over.
    Picture1->Boxes = &Boxes;
    Picture1->Shown = &Shown;
    Picture1->SlipColumns = geometry_.LaidOut;
    Picture1->BoxesPerColumn = geometry_.Boxes();
    root->addWidget(Picture1, 1);
    auto* side = new QVBoxLayout;
    root->addLayout(side);
    // A value label holds room for the widest value it shows, so a step or "Originali" never widens
    // the window under the pointer.
    const auto valueLabel = [](QWidget* parent) {
        auto* l = new QLabel("0", parent);
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance("-00000"));
        return l;
    };
    for (auto*& l : LabFinestre) l = valueLabel(this);

    // An arrow cross: its up/down value and its left/right value, each label beside its axis name.
    auto cross = [&](const QString& caption, auto& buttons, int first, QLabel* vertical, QLabel* horizontal, const char* vName,
                     const char* hName, int centre) {
        // From `first` on, the four buttons are up, down, left and right. The click handlers rely
        // on this order to tell the axis (1 and 2 vertical) and the direction (1 and 3 decrease).
        auto* box = new QGroupBox(caption, this);
        auto* g = new QGridLayout(box);
        buttons[U(first)] = Arrow(Qt::UpArrow, box);
        buttons[U(first + 1)] = Arrow(Qt::DownArrow, box);
        buttons[U(first + 2)] = Arrow(Qt::LeftArrow, box);
        buttons[U(first + 3)] = Arrow(Qt::RightArrow, box);
        g->addWidget(buttons[U(first)], 0, 1);
        g->addWidget(buttons[U(first + 2)], 1, 0);
        ComSpazAB[U(centre)] = new QToolButton(box);
        g->addWidget(ComSpazAB[U(centre)], 1, 1);
        g->addWidget(buttons[U(first + 3)], 1, 2);
        g->addWidget(buttons[U(first + 1)], 2, 1);
        g->addWidget(new QLabel(vName, box), 0, 3);
        g->addWidget(vertical, 0, 4);
        g->addWidget(new QLabel(hName, box), 1, 3);
        g->addWidget(horizontal, 1, 4);
        side->addWidget(box);
    };
    // Label (1) the sign axis position, (2) the match axis position, (3) sign spacing, (4) match spacing.
    QLabel* posV = signTop ? LabFinestre[1] : LabFinestre[2];
    // Example: with the sign axis down the screen, the horizontal position is the match axis, so
    // label 2 goes here and label 1 goes to the vertical row.
    QLabel* posH = signTop ? LabFinestre[2] : LabFinestre[1];
    QLabel* spaceV = signTop ? LabFinestre[3] : LabFinestre[4];
    QLabel* spaceH = signTop ? LabFinestre[4] : LabFinestre[3];
    cross("Posizione di Stampa:", ComPosStampa, 1, posV, posH, "Vertical.", "Orizzon.", 10);
    cross("Distanza tra numeri:", ComSpazAB, 1, spaceV, spaceH, "Vertical.", "Orizzon.", 0);
    {
        auto* box = new QGroupBox("Marcatore:", this);
        auto* g = new QGridLayout(box);
        // The marker arrows are numbered up, left, down, right, unlike the crosses above.
        // ComSpazAB_Click relies on it: 5 and 7 change the height, 6 and 8 the width, and 5 and 6
        // shrink.
        ComSpazAB[5] = Arrow(Qt::UpArrow, box);
        ComSpazAB[7] = Arrow(Qt::DownArrow, box);
        ComSpazAB[6] = Arrow(Qt::LeftArrow, box);
        ComSpazAB[8] = Arrow(Qt::RightArrow, box);
        ComSpazAB[9] = new QToolButton(box);
        g->addWidget(ComSpazAB[5], 0, 1);
        g->addWidget(ComSpazAB[6], 1, 0);
        g->addWidget(ComSpazAB[9], 1, 1);
        g->addWidget(ComSpazAB[8], 1, 2);
        g->addWidget(ComSpazAB[7], 2, 1);
        g->addWidget(LabFinestre[5], 0, 3);
        g->addWidget(LabFinestre[6], 1, 3);
        side->addWidget(box);
    }
    for (int i = 1; i <= 4; ++i) connect(ComPosStampa[U(i)], &QToolButton::clicked, this, [this, i] { ComPosStampa_Click(i); });
    for (int i = 1; i <= 8; ++i) connect(ComSpazAB[U(i)], &QToolButton::clicked, this, [this, i] { ComSpazAB_Click(i); });

    // The corrections of every slip column.
    auto* corrections = new QWidget(this);
    auto* cg = new QGridLayout(corrections);
    // Frames are made for all columns of the slip, even those beyond LaidOut that are never shown.
    // LoadCalibration and "Originali" write to the bars of every column, so none may be missing.
    for (int K = 1; K <= geometry_.SlipColumns; ++K) {
        auto* frame = Frame5HHSS[U(K)] = new QGroupBox(QString("Col. %1:").arg(K), corrections);
        auto* fl = new QGridLayout(frame);
        HHShap3[U(K)] = new QScrollBar(Qt::Horizontal, frame);
        // The range is set before the signal is connected, so a value moved by the new limits does
        // not reach the handler during setup.
        HHShap3[U(K)]->setRange(cal::kShiftMin, cal::kShiftMax);
        SShap3[U(K)] = new QScrollBar(Qt::Horizontal, frame);
        SShap3[U(K)]->setRange(cal::kGapMin, cal::kGapMax);
        HHShap3[U(K)]->setMinimumWidth(120);
        SShap3[U(K)]->setMinimumWidth(120);
        HHLabel[U(K)] = valueLabel(frame);
        SSLabel[U(K)] = valueLabel(frame);
        fl->addWidget(HHShap3[U(K)], 0, 0);
        fl->addWidget(HHLabel[U(K)], 0, 1);
        fl->addWidget(SShap3[U(K)], 1, 0);
        fl->addWidget(SSLabel[U(K)], 1, 1);
        // Two frames stand in each row: column 3 gives row 1, place 0, and column 4 gives row 1,
        // place 1.
        cg->addWidget(frame, (K - 1) / 2, (K - 1) % 2);
        // A frame the column list can show keeps its place while hidden: a choice of count shows or
        // hides frames and never moves or widens the others.
        if (K <= geometry_.LaidOut) KeepRoomWhenHidden(frame);
        connect(HHShap3[U(K)], &QScrollBar::valueChanged, this, [this, K](int v) { HHShap3_Change(K, v); });
        connect(SShap3[U(K)], &QScrollBar::valueChanged, this, [this, K](int v) { SShap3_Change(K, v); });
    }
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(corrections);
    scroll->setWidgetResizable(true);
    scroll->setMinimumWidth(320);

    auto* right = new QVBoxLayout;
    root->addLayout(right);
    right->addWidget(scroll, 1);

    // Sliders: comment place, ink, discrepancy; the next opening keeps any value they give.
    auto slider = [&](int index, int lo, int hi) {
        // The range comes before the connection on purpose. A new slider stands at 0, so a lowest
        // value of 1 moves it at once, and a connected handler would write that into Header and
        // lay out the slip before anything is loaded.
        Slider1[U(index)] = new QSlider(Qt::Horizontal, this);
        Slider1[U(index)]->setRange(lo, hi);
        connect(Slider1[U(index)], &QSlider::valueChanged, this, [this, index](int v) { Slider1_Change(index, v); });
        return Slider1[U(index)];
    };
    {
        auto* box = new QGroupBox("Posizione Commento:", this);
        auto* g = new QGridLayout(box);
        g->addWidget(new QLabel("Orizzontale", box), 0, 0);
        g->addWidget(slider(2, 1, cal::kCommentLeftMax), 0, 1);
        g->addWidget(new QLabel("Verticale", box), 1, 0);
        g->addWidget(slider(3, 1, cal::kCommentTopMax), 1, 1);
        right->addWidget(box);
    }
    {
        auto* box = new QGroupBox("Consumo Inchiostro:", this);
        auto* v = new QVBoxLayout(box);
        v->addWidget(slider(4, 1, 3));
        v->addWidget(new QLabel("Alta               Media            Bassa", box));
        right->addWidget(box);
    }
    {
        auto* box = new QGroupBox("Discrepanza della stampante:", this);
        auto* g = new QGridLayout(box);
        g->addWidget(new QLabel("Per controllare la discrepanza, premere il tasto Anteprima:", box), 0, 0, 1, 2);
        g->addWidget(slider(5, -50, 50), 1, 0);
        g->addWidget(LabFinestre[0], 1, 1);
        right->addWidget(box);
    }
    Frame3 = new QGroupBox("Consumo Inh.Taratura", this);
    {
        auto* h = new QHBoxLayout(Frame3);
        Option1[0] = new QRadioButton("Tutti", Frame3);
        Option1[1] = new QRadioButton("Metta", Frame3);
        Option1[0]->setChecked(true);
        h->addWidget(Option1[0]);
        h->addWidget(Option1[1]);
        for (int i = 0; i < 2; ++i)
            connect(Option1[U(i)], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
        right->addWidget(Frame3);
        // The frame is created for each layout and only hidden on a domestic slip.
        // ShowColumnsInUse also checks the layout, so the choice has no effect there.
        Frame3->setVisible(foreign);
    }
    // The alignment of the slip on the page: every window but the foreign "ori" one.
    if (!(foreign && geometry_.PrintOrientation == 1)) {
        // Turning one side into a std::string compares the text; two plain character pointers
        // would compare addresses.
        auto* box = new QGroupBox(geometry_.Window == std::string("ImpostaVrel14OriEst") ? "Stampa sulla Schedina" : "", this);
        auto* h = new QHBoxLayout(box);
        Option2[0] = new QRadioButton("Stampa a Sinistra", box);
        Option2[1] = new QRadioButton("Stampa Centrale", box);
        for (int i = 0; i < 2; ++i) {
            h->addWidget(Option2[U(i)]);
            // The alignment goes into the settings at the click, not at "OK", so a preview or test
            // print made next already uses it.
            connect(Option2[U(i)], &QRadioButton::clicked, this,
                    [this, i] { program_.settings.PrintAlignment = static_cast<int16_t>(i); });
        }
        right->addWidget(box);
    }
    if (foreign) {
        // The orientation is the layout's own: shown, chosen, and not to be changed here.
        auto* box = new QGroupBox(this);
        auto* h = new QHBoxLayout(box);
        OpVert = new QRadioButton("Stampa Verticale", box);
        OpVert->setChecked(true);
        // Disabling the box also disables the button inside it.
        box->setEnabled(false);
        h->addWidget(OpVert);
        right->addWidget(box);
    }
    if (geometry_.Window == std::string("ImpostaVrel14OriEst"))
        right->addWidget(new QLabel("Le schedine sulla stampante vanno inserite a testa in Giù", this));
    {
        auto* box = new QGroupBox(geometry_.Window == std::string("ImpostaVrel14OriEst") || foreign ? "Colonne da Stampare:" : "", this);
        auto* h = new QHBoxLayout(box);
        if (box->title().isEmpty()) h->addWidget(new QLabel("Colonne da Stampare:", box));
        CombLiv2 = new QComboBox(box);
        // The items run from 1 without gaps, so index plus 1 is the count. CombLiv2_Click relies
        // on that and does not read the padded text.
        for (int n = 1; n <= geometry_.LaidOut; ++n) CombLiv2->addItem(QString("%1").arg(n, 2));
        h->addWidget(CombLiv2);
        connect(CombLiv2, &QComboBox::activated, this, [this] { CombLiv2_Click(); });
        right->addWidget(box);
    }
    {
        auto* box = new QGroupBox("Stampante Schedine:", this);
        auto* h = new QHBoxLayout(box);
        Combo1 = new QComboBox(box);
        ComPropieta = new QPushButton("Propietà.", box);
        h->addWidget(Combo1, 1);
        h->addWidget(ComPropieta);
        connect(Combo1, &QComboBox::activated, this, [this] {
            // The setting follows only a printer that could be selected, so a failed pick keeps
            // the former name.
            if (SelectPrinterByName(*printer_, Combo1->currentText())) program_.settings.SelectedPrinter = Combo1->currentText().toStdString();
        });
        connect(ComPropieta, &QPushButton::clicked, this, [this] {
            const QString name = Q(program_.settings.LastUsedPrinter).trimmed();
            if (!name.isEmpty() && name != kPdfPrinterChoice) platform::printing::ShowPrinterProperties(*printer_, name, this);
        });
        right->addWidget(box);
    }
    {
        auto* h = new QHBoxLayout;
        // The position of a caption is the index CommChiudi_Click receives. Changing the order
        // here means changing its cases too.
        const char* captions[] = {"Annulla", "OK", "Anteprima", "Prova", "Originali"};
        const char* tips[] = {"  Chiudi senza salvare Modifiche  ", "", " Anteprima di stampa ", "  Prova Stampa  ",
                              "  Impostazioni Originali  "};
        for (int i = 0; i < 5; ++i) {
            CommChiudi[U(i)] = new QPushButton(captions[i], this);
            if (*tips[i]) CommChiudi[U(i)]->setToolTip(tips[i]);
            connect(CommChiudi[U(i)], &QPushButton::clicked, this, [this, i] { CommChiudi_Click(i); });
            h->addWidget(CommChiudi[U(i)]);
        }
        right->addLayout(h);
    }
}

// The count can be larger than the columns this window lays out. Use TestedColumns where an index
// into the shown columns is needed.
int SlipCalibrationWindow::ColumnsInUse() const {
    const auto& s = program_.settings;
    return core::ImpostaStampa::ColumnsOnSlip(geometry_.SlipLayout, s.ColumnsPerSlip, s.ForeignColumnsPerSlip);
}

// With six columns set and four laid out this gives 4; with three set it gives 3.
int SlipCalibrationWindow::TestedColumns() const { return std::min(ColumnsInUse(), geometry_.LaidOut); }

// Fills the edited values and then the controls from them. It runs at opening, reading the files,
// and again after "Originali", when the values are already in place and only the checks and the
// display are wanted.
void SlipCalibrationWindow::LoadCalibration() {
    if (!DefaultsChosen) {
        std::string problem;
        // A refused file is told below; a missing one leaves the values as they are.
        (void)cal::ReadBoxFile(program_, geometry_, program_.calibration, &problem);
        if (!problem.empty()) ReportRefusedFile(this, problem);
        // Settings are read into a local object and only the ink level is taken, so the other
        // values of program_.settings are not replaced from it.
        core::ImpostaStampa::PrintSettings settings;
        problem.clear();
        core::ImpostaStampa::LoadPrintSettings(program_, settings, &problem);
        if (!problem.empty()) ReportRefusedFile(this, problem);
        InkLevel = settings.InkLevel;
        // The file is read into a copy, so each correction can pass through SetCorrection. One
        // outside its bar's range is dropped there and the present value stays.
        cal::Corrections read = Corrections;
        Header.PrinterDiscrepancy = program_.calibration.PrinterDiscrepancy;
        // Values the file does not reach take those of a missing file (the range rules below).
        core::ImpostaStampa::MarkHeaderUnread(Header);
        problem.clear();
        // As above.
        (void)cal::ReadHeaderFile(program_, geometry_, Header, read, &problem);
        if (!problem.empty()) ReportRefusedFile(this, problem);
        for (int K = 1; K <= geometry_.SlipColumns; ++K) {
            SetCorrection(HHShap3[U(K)], read.Shift[U(K)], K, true);
            SetCorrection(SShap3[U(K)], read.Gap[U(K)], K, false);
        }
    }
    // The range rules, then every control from its value (setting a control from code runs no
    // handler here: each takes its value explicitly).
    core::ImpostaStampa::CheckSlipHeader(Header);
    // An ink level outside 1 to 3 falls back to 1, since the slider would otherwise show a clamped
    // value while InkLevel kept the bad one.
    if (InkLevel < 1 || InkLevel > 3) InkLevel = 1;
    // The checked value goes back to the shared calibration, so it agrees with Header and with the
    // slider set next.
    program_.calibration.PrinterDiscrepancy = Header.PrinterDiscrepancy;
    SetSlider(5, Header.PrinterDiscrepancy);
    SetSlider(4, InkLevel);
    SetSlider(2, Header.CommentLeft);
    SetSlider(3, Header.CommentTop);
    // The sliders were set with their signals blocked, so labels and picture must be refreshed
    // here, once all values are in.
    ShowLabels();
    Relayout();
}

// Blocking the signal matters while several values are loaded: otherwise each slider would run
// Slider1_Change and lay out the slip from a half-filled set. The caller must already have stored
// the value itself.
void SlipCalibrationWindow::SetSlider(int index, int value) {
    const QSignalBlocker block(Slider1[U(index)]);
    Slider1[U(index)]->setValue(value);
}

// Sets bar, stored correction and label together, because the blocked bar runs no handler to do
// it. The range is tested first: the bar would clamp a value that is too large, and then it would
// differ from the stored one. `shift` says which of the two correction arrays and labels is meant,
// and must match the bar passed.
void SlipCalibrationWindow::SetCorrection(QScrollBar* bar, int value, int K, bool shift) {
    if (value < bar->minimum() || value > bar->maximum()) return;  // refused: the correction keeps its value
    {
        const QSignalBlocker block(bar);
        bar->setValue(value);
    }
    (shift ? Corrections.Shift : Corrections.Gap)[U(K)] = value;
    (shift ? HHLabel : SSLabel)[U(K)]->setText(QString::number(value));
}

void SlipCalibrationWindow::ShowLabels() {
    LabFinestre[0]->setText(QString::number(Header.PrinterDiscrepancy));
    LabFinestre[1]->setText(QString::number(Header.SignAxisPosition));
    LabFinestre[2]->setText(QString::number(Header.MatchAxisPosition));
    LabFinestre[3]->setText(QString::number(Header.SignSpacing));
    LabFinestre[4]->setText(QString::number(Header.MatchSpacing));
    // Height comes before width here, in the order in which the marker box shows labels 5 and 6.
    LabFinestre[5]->setText(QString::number(Header.MarkerHeight));
    LabFinestre[6]->setText(QString::number(Header.MarkerWidth));
}

// Computes the boxes afresh from Header and Corrections, so repeated steps add up no rounding.
// Call it after a change to either of them or to InkLevel; the picture keeps its own copies of the
// marker size, comment place and ink.
void SlipCalibrationWindow::Relayout() {
    cal::LayoutBoxes(geometry_, Header, Corrections, Boxes);
    Picture1->MarkerWidth = Header.MarkerWidth;
    Picture1->MarkerHeight = Header.MarkerHeight;
    Picture1->CommentLeft = Header.CommentLeft;
    Picture1->CommentTop = Header.CommentTop;
    Picture1->Ink = core::StampaSingola2::InkColour(InkLevel);
    Picture1->update();
}

// Brings the test marks and the visible correction frames in line with the column count. It must
// run after a change of the count or of Option1, because DrawTestSlip prints whatever Marks holds.
void SlipCalibrationWindow::ShowColumnsInUse() {
    // The full count is passed, not the capped one, since the test slip also prints columns beyond
    // those on screen. The second option counts only on a foreign slip.
    cal::FillTestMarks(geometry_, ColumnsInUse(), geometry_.SlipLayout == 1 && LastOptionIndex == 1, Marks, Shown);
    // Frames of the slip columns no window lays out stay hidden: their corrections pass through.
    for (int K = 1; K <= geometry_.SlipColumns; ++K) Frame5HHSS[U(K)]->setVisible(K <= TestedColumns());
    Picture1->update();
}

// The result refers into Header, so a handler changes the value in place. With SignAxisTop set,
// vertical gives the sign axis and horizontal the match axis; with it clear, horizontal gives the
// sign axis because false equals false.
int32_t& SlipCalibrationWindow::PositionOnScreenAxis(bool vertical) {
    return vertical == geometry_.SignAxisTop ? Header.SignAxisPosition : Header.MatchAxisPosition;
}

// The same mapping as for the positions, so an arrow changes the number displayed beside its own
// axis.
int32_t& SlipCalibrationWindow::SpacingOnScreenAxis(bool vertical) {
    return vertical == geometry_.SignAxisTop ? Header.SignSpacing : Header.MatchSpacing;
}

// `down` means a smaller value, not the down arrow: up (1) and left (3) subtract 10, while down
// (2) and right (4) add 10. From -995 a decrease would give -1005 and stops at -1000.
void SlipCalibrationWindow::ComPosStampa_Click(int index) {
    int32_t& v = PositionOnScreenAxis(index <= 2);
    const bool down = index == 1 || index == 3;
    // Lowest -1000 on a decrease, no highest: a place the boxes cannot take is refused at "OK".
    v = down ? std::max(v - 10, cal::kPositionMin) : v + 10;
    ShowLabels();
    Relayout();
}

// Serves both the spacing cross (1 to 4) and the marker cross (5 to 8), one unit a click. Only the
// spacing is held at a lowest value.
void SlipCalibrationWindow::ComSpazAB_Click(int index) {
    if (index >= 1 && index <= 4) {
        int32_t& v = SpacingOnScreenAxis(index <= 2);
        const bool down = index == 1 || index == 3;
        v = down ? std::max(v - 1, cal::kSpacingMin) : v + 1;
    } else if (index >= 5 && index <= 8) {
        // The marker sizes have no bounds; a size of 0 or less is read back as 500.
        int32_t& v = index == 5 || index == 7 ? Header.MarkerHeight : Header.MarkerWidth;
        // Indexes 5 and 6, up and left, take one off; 7 and 8, down and right, add one.
        v += index <= 6 ? -1 : 1;
    } else {
        // Indexes outside 1 to 8 change nothing, so labels and picture need no refresh.
        return;
    }
    ShowLabels();
    Relayout();
}

// Runs when the user moves the bar. Values set by code come through SetCorrection, which blocks
// the signal and leaves the layout to its caller.
void SlipCalibrationWindow::HHShap3_Change(int K, int value) {
    Corrections.Shift[U(K)] = value;
    HHLabel[U(K)]->setText(QString::number(value));
    Relayout();
}

void SlipCalibrationWindow::SShap3_Change(int K, int value) {
    Corrections.Gap[U(K)] = value;
    SSLabel[U(K)]->setText(QString::number(value));
    Relayout();
}

// The index is the slider's place in Slider1, as given in Build. An unknown one returns before the
// layout.
void SlipCalibrationWindow::Slider1_Change(int index, int value) {
    switch (index) {
    case 2: Header.CommentLeft = value; break;
    case 3: Header.CommentTop = value; break;
    case 4: InkLevel = value; break;
    case 5:
        Header.PrinterDiscrepancy = value;
        // The test slip starts from a copy of this calibration and takes the discrepancy from it,
        // not from Header. Both must therefore change together, even before "OK".
        program_.calibration.PrinterDiscrepancy = value;
        LabFinestre[0]->setText(QString::number(value));
        break;
    default: return;
    }
    Relayout();
}

// The handler answers only a pick by the user, so the index is 0 or more and the count at least 1.
// The setting changes at once, and the layout decides which of the two counts it is.
void SlipCalibrationWindow::CombLiv2_Click() {
    const int n = CombLiv2->currentIndex() + 1;
    if (geometry_.SlipLayout == 1) program_.settings.ForeignColumnsPerSlip = n;
    else program_.settings.ColumnsPerSlip = n;
    ShowColumnsInUse();
}

// The choice is remembered because ShowColumnsInUse needs it again when the column count changes
// or a test is started.
void SlipCalibrationWindow::Option1_Click(int index) {
    LastOptionIndex = index;
    ShowColumnsInUse();
}

void SlipCalibrationWindow::FillPrinterCombo() {
    // Only a pick in the list changes the printer: opening the calibration leaves the current one.
    platform::printing::FillPrinterList(*Combo1, *printer_, program_.settings.SelectedPrinter,
                                        platform::printing::ShownEntry::OnlyShown);
}

// Draws one slip on the preview's surface from the values on screen, saved or not. It returns
// false when the document cannot start, a box does not fit or the document cannot be finished, and
// the caller then neither shows nor prints it.
bool SlipCalibrationWindow::DrawTestSlip(platform::printing::cPrinterPreview& t) {
    t.SetOrientation(1);
    t.StartDoc();
    if (t.Failed()) return false;
    // The surface takes the units of the slip frame, so box coordinates can be drawn without
    // conversion.
    t.ScaleMode(0, 0, platform::printing::kSlipFrameWidth, platform::printing::kSlipFrameHeight);
    t.SetFontName("Courier New");
    t.SetFontSize(12);
    t.SetForeColor(0);
    t.SetBackColor(0xFFFFFF);
    t.SetFontItalic(false);
    t.SetFontStrikethru(false);
    t.SetLineStyle(0);
    // The test slip shows the boxes as the screen has them, and leaves the calibration in memory
    // alone: only "OK" changes what later slips print with.
    core::SlipCalibration boxes = program_.calibration;
    if (!cal::StoreBoxCoordinates(geometry_, Boxes, boxes)) return false;  // refused by the caller first
    std::array<int16_t, 21> everyRow{};
    // All 21 entries are set to 1, so the test does not depend on the formula rows of the system
    // in memory.
    everyRow.fill(1);
    core::StampaSingola2::SlipMarkSettings s;
    s.PrintSlipNumber = 1;
    // Comment place, marker size and ink come from the edited values, so a step of an arrow shows
    // in the next test without saving.
    s.CommentLeft = Header.CommentLeft;
    s.CommentTop = Header.CommentTop;
    s.MarkerHeight = Header.MarkerHeight;
    s.MarkerWidth = Header.MarkerWidth;
    s.InkLevel = InkLevel;
    s.PrintOrientation = geometry_.PrintOrientation;
    s.PrintAlignment = program_.settings.PrintAlignment;
    s.SlipColumns = ColumnsInUse();  // as on every slip: columns beyond the four on screen print too
    s.MatchCount = program_.system.MatchCount;
    s.FormulaRows = everyRow;
    platform::printing::DrawSlipMarks(t, Marks, boxes, s, geometry_.SlipLayout == 1, QString::fromUtf8(kCommentText));
    return t.Finish();
}

// Tries the store on a throwaway calibration, so a refusal leaves the real one untouched. Saving,
// preview and test print all ask this first.
bool SlipCalibrationWindow::BoxesFitThePage() {
    core::SlipCalibration trial;
    if (cal::StoreBoxCoordinates(geometry_, Boxes, trial)) return true;
    // The message goes through a callback that may be unset. The refusal then stays silent, but
    // the caller still gets false.
    if (ShowMessage)
        ShowMessage({platform::printing::MessageRequest::Icon::Exclamation, "Taratura Stampante",
                     "Posizioni e distanze portano le caselle fuori dal foglio (oltre 32767):\n"
                     "ridurle prima di salvare o provare la stampa. Nulla e stato salvato."});
    return false;
}

void SlipCalibrationWindow::CommChiudi_Click(int index) {
    switch (index) {
    // Going through close() reaches closeEvent, which also drops a preview still held.
    case 0: close(); return;
    case 1: {
        if (!BoxesFitThePage()) return;
        // The boxes go into the shared calibration first because SaveCalibration is given that
        // object to write. If saving fails the window stays open with the edited values, so "OK"
        // can be pressed again.
        if (!cal::StoreBoxCoordinates(geometry_, Boxes, program_.calibration)) return;
        std::string error;
        if (!cal::SaveCalibration(program_, geometry_, program_.calibration, Header, Corrections, InkLevel, &error)) {
            if (ShowMessage)
                ShowMessage({platform::printing::MessageRequest::Icon::Exclamation, "Taratura Stampante",
                             "La taratura non è stata salvata:\n" + Q(error)});
            return;
        }
        accept();
        return;
    }
    case 2:
    case 3: {
        if (!BoxesFitThePage()) return;
        // Marks are rebuilt just before drawing, so the slip follows the present column count and
        // option.
        ShowColumnsInUse();
        // A printer no longer there gives way to the last installed one.
        (void)SelectPrinterByName(*printer_, Q(program_.settings.SelectedPrinter));
        preview_ = std::make_unique<frm_PrinterPreview>(program_, *printer_, this);
        // The preview reports through the same callback as this window, so its messages reach the
        // same place.
        preview_->ShowMessage = ShowMessage;
        {
            // The job is made on the preview's surface and lives in this inner block, so it ends
            // before preview_ is destroyed below. Without the block it would outlive the surface.
            platform::printing::PrintJob job(preview_->Preview(), program_.flags);
            if (!DrawTestSlip(preview_->Preview())) {
                // Nothing to show or print; the surface has said why.
            } else if (index == 2) {
                // An owner may show the preview in its own way through ShowPreview; otherwise it
                // opens modally and the code waits here.
                if (ShowPreview) ShowPreview(*preview_);
                else preview_->exec();
            } else if (!preview_->Preview().PrintReport() && ShowMessage) {
                // Reached only for the test print, when the slip was drawn but printing it failed.
                ShowMessage({platform::printing::MessageRequest::Icon::Exclamation, platform::printing::kPrinterErrorTitle,
                             "La prova di stampa non è riuscita."});
            }
        }
        preview_.reset();
        return;
    }
    case 4:
        // The flag must be set before LoadCalibration below, which would otherwise read the files
        // again and overwrite the factory values. The ink level is not reset, and nothing is
        // written to the files until "OK".
        DefaultsChosen = true;
        Header = geometry_.Factory;
        for (int K = 1; K <= geometry_.SlipColumns; ++K) {
            // Going through SetCorrection moves bar, label and stored value to 0 without a layout
            // for each column; LoadCalibration does a single one at the end.
            SetCorrection(HHShap3[U(K)], 0, K, true);
            SetCorrection(SShap3[U(K)], 0, K, false);
        }
        LoadCalibration();
        return;
    default: return;
    }
}

void SlipCalibrationWindow::closeEvent(QCloseEvent* event) {
    preview_.reset();
    QDialog::closeEvent(event);
}

// Covers both orientations of the domestic slip: 1 selects the "ori" geometry, and any other
// number counts as 0. The geometry is dereferenced without a test, so GeometryFor must know each
// pair used by these constructors.
ImpostaVrel14VerEst::ImpostaVrel14VerEst(core::Program& program, int printOrientation, platform::printing::Printer* printer,
                                         QWidget* parent)
    : SlipCalibrationWindow(program, *cal::GeometryFor(0, printOrientation == 1 ? 1 : 0), printer, parent) {}

// Adds nothing but the foreign geometry of orientation 0; the base class does the rest.
ImpostaVrel14VerT::ImpostaVrel14VerT(core::Program& program, platform::printing::Printer* printer, QWidget* parent)
    : SlipCalibrationWindow(program, *cal::GeometryFor(1, 0), printer, parent) {}

ImpostaVrel18Austria::ImpostaVrel18Austria(core::Program& program, platform::printing::Printer* printer, QWidget* parent)
    : SlipCalibrationWindow(program, *cal::GeometryFor(1, 1), printer, parent) {}

// Picks the window class by the name StartUp gives for the current layout and orientation. The
// result is null for a name not listed here, so callers must test it.
std::unique_ptr<SlipCalibrationWindow> MakeCalibrationWindow(core::Program& program, platform::printing::Printer* printer,
                                                             QWidget* parent) {
    const auto& s = program.settings;
    const std::string name = core::StartUp::CalibrationWindowFor(s.SlipLayout, s.PrintOrientation);
    if (name == "ImpostaVrel14VerEst") return std::make_unique<ImpostaVrel14VerEst>(program, 0, printer, parent);
    // The same class as the line above, told apart only by the orientation passed as 1.
    if (name == "ImpostaVrel14OriEst") return std::make_unique<ImpostaVrel14VerEst>(program, 1, printer, parent);
    if (name == "ImpostaVrel14VerT") return std::make_unique<ImpostaVrel14VerT>(program, printer, parent);
    if (name == "ImpostaVrel18Austria") return std::make_unique<ImpostaVrel18Austria>(program, printer, parent);
    return nullptr;
}

// Runs the calibration from start to end. No printer is passed, so the window creates its own, and
// a layout without a calibration window simply opens nothing.
void OpenSlipCalibration(core::Program& program, QWidget* parent) {
    auto window = MakeCalibrationWindow(program, nullptr, parent);
    if (!window) return;
    // The call returns only when the window is closed, so the reload after it sees what "OK" has
    // written.
    RunModal(*window);
    // What "OK" stored, or the files as they were: nothing a closed window left half-done.
    core::Settings::TaratStampa(program, program.settings, program.calibration);
}

// The handler keeps references to both arguments, so they must live as long as the menu can call
// it.
void InstallSlipCalibration(Shell& main, core::Program& program) {
    main.setMenuHandler(Shell::Menu::MenuStampa, 1, [&main, &program] { OpenSlipCalibration(program, &main); });
}

}  // namespace ui
