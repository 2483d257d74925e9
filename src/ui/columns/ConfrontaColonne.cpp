#include "ui/columns/ConfrontaColonne.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>

#include "core/app/Paths.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/system/SystemFile.h"
#include "ui/app/Avviso.h"
#include "ui/app/HelpKey.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/Handlers.h"
#include "ui/common/RunReporter.h"
#include "ui/common/KeepRoom.h"
#include "ui/common/StatedSize.h"
#include "ui/common/Twips.h"
#include "ui/common/DigitBox.h"

namespace ui {

namespace cc = core::ConfrontaColonne;

namespace {
// Palette colours of the mark grids: light cyan marks, black unmarks.
constexpr int kMarked = 0xFFFF00;
constexpr int kUnmarked = Grid::kBlack;
constexpr const char* kDigits = "0123456789abcde";

QString Q(const std::string& s) { return QString::fromStdString(s); }
// The name each run of the window reports under: the window's, then the control that starts it.
QString RunName(const QString& control) { return QStringLiteral("ConfrontaColonne: ") + control; }
int64_t Value(const QLineEdit* box) { return TypedNumber<int64_t>(box->text()).value_or(0); }

// A box never narrower than `shown` digits: a squeezed box scrolls its number and shows only its tail.
QLineEdit* Box(QWidget* parent, const QString& name, int maxLength, const QString& pattern, int shown = 0) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QString(shown > 0 ? shown : maxLength, '0')) + 16);
    if (!pattern.isEmpty()) box->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), box));
    return box;
}

QRadioButton* Option(QWidget* parent, const QString& text, const QString& name, QHBoxLayout* row) {
    auto* b = new QRadioButton(text, parent);
    b->setObjectName(name);
    row->addWidget(b);
    return b;
}
}  // namespace

ConfrontaColonne::ConfrontaColonne(core::Program& program, QWidget* parent) : QDialog(parent), program_(program) {
    setObjectName("ConfrontaColonne");
    setWindowTitle("Confronta Colonne:");
    setModal(true);
    SetHelpTopic(this, 2508, &program_);
    // Draws differ at each opening.
    random.seed(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    KeepPlace(this, program_, "ConfrontaColonne");
    auto* layout = new QGridLayout(this);

    OperatorFrame = new QGroupBox("Operatore:", this);
    auto* of = new QGridLayout(OperatorFrame);
    of->addWidget(new QLabel("Apri i Sistemi Da:", OperatorFrame), 0, 0);
    CombInGioco = new QComboBox(OperatorFrame);
    CombInGioco->setObjectName("CombInGioco");
    // Every match count the program plays, as the blank-led items of the list.
    for (int n = core::paths::kMinMatchCount; n <= core::paths::kMaxMatchCount; ++n) CombInGioco->addItem(Q(core::text::Str(static_cast<long long>(n))));
    of->addWidget(CombInGioco, 0, 1);
    ComboS1[3] = new QComboBox(OperatorFrame);
    ComboS1[3]->setObjectName("ComboS1_3");
    for (const char* name : cc::kOperatorNames) ComboS1[3]->addItem(QString::fromUtf8(name));
    of->addWidget(ComboS1[3], 1, 0, 1, 2);
    // The window stands in three bands: the three frames of the choices, each at its own width; the
    // result, the buttons and an operator's panels, with "Punti da Realizzare:" beside them; the two
    // mark grids side by side under both.
    auto* top = new QHBoxLayout;
    layout->addLayout(top, 0, 0);
    auto* middle = new QHBoxLayout;
    layout->addLayout(middle, 1, 0);
    auto* left = new QVBoxLayout;
    middle->addLayout(left);
    auto* marks = new QHBoxLayout;
    layout->addLayout(marks, 2, 0);
    top->addWidget(OperatorFrame);

    auto* files = new QGroupBox("File da Confrontare:", this);
    auto* ff = new QGridLayout(files);
    Labnome[7] = new QLabel(" Sistema N° 1 -->", files);
    Labnome[8] = new QLabel("Sistema N° 2 -->", files);
    for (int i = 0; i < 2; ++i) {
        ComboS1[i] = new QComboBox(files);
        ComboS1[i]->setObjectName(QString("ComboS1_%1").arg(i));
        ComboS1[i]->setMinimumContentsLength(21);
        ff->addWidget(Labnome[7 + i], i, 0);
        ff->addWidget(ComboS1[i], i, 1);
    }
    // The second system's line keeps its room while a one-system operator hides it: the frames
    // above the buttons keep their height, so the buttons never move with the operator.
    ui::KeepRoomWhenHidden(ComboS1[1]);
    ui::KeepRoomWhenHidden(Labnome[8]);
    top->addWidget(files);

    auto* dest = new QGroupBox("File Destinazione:", this);
    auto* df = new QVBoxLayout(dest);
    Text2 = Box(dest, "Text2", 8, "[A-Za-z0-9_%'\\-]*");
    Text2->setText("terzo");
    df->addWidget(Text2);
    LabelCarica = new QLabel(dest);
    LabelCarica->setObjectName("LabelCarica");
    LabelCarica->hide();
    PictCalcolo = new QProgressBar(dest);
    PictCalcolo->setObjectName("PictCalcolo");
    PictCalcolo->setRange(0, 3857);
    PictCalcolo->setTextVisible(false);
    PictCalcolo->hide();
    // The bar over its track, in one place: it comes and goes with every run and the frame keeps its room.
    df->addWidget(ui::OnePlace(dest, {LabelCarica, PictCalcolo}));
    top->addWidget(dest);
    top->addStretch(1);

    auto* result = new QGroupBox("Nuovo Sistema Elaborato:", this);
    // The result on one line across the window: the panels below keep their height.
    auto* rf = new QHBoxLayout(result);
    for (int i : {2, 3, 4, 5}) {
        Labnome[i] = new QLabel(result);
        Labnome[i]->setObjectName(QString("Labnome_%1").arg(i));
    }
    Labnome[4]->setText("Colonne Eliminate =");
    Labnome[2]->setMinimumWidth(Px(2400));
    Labnome[3]->setMinimumWidth(Px(1500));
    for (int i : {2, 3, 4, 5}) rf->addWidget(Labnome[i]);
    rf->addStretch(1);
    left->addWidget(result);

    auto* buttons = new QHBoxLayout;
    const std::array<const char*, 7> captions{"<-- Avvia Statistiche", "", "", "Chiudi", "", "Annulla", "Nuovo Calcolo"};
    for (int i : {0, 2, 3, 5, 6}) {
        CommElimina[i] = new QPushButton(captions[i], this);
        CommElimina[i]->setObjectName(QString("CommElimina_%1").arg(i));
        CommElimina[i]->setAutoDefault(false);
        buttons->addWidget(CommElimina[i]);
    }
    CommElimina[2]->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    CommElimina[2]->setToolTip("Avvia");
    ComAttesa = new QPushButton("Attendi:", this);
    ComAttesa->setObjectName("ComAttesa");
    ComAttesa->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    buttons->addWidget(ComAttesa);
    // "Annulla", "Nuovo Calcolo" and "Attendi:" come and go with a run: their places are kept, so
    // that the buttons that stay never move under the mouse.
    for (QWidget* w : {static_cast<QWidget*>(CommElimina[5]), static_cast<QWidget*>(CommElimina[6]), static_cast<QWidget*>(ComAttesa)}) {
        ui::KeepRoomWhenHidden(w);
        w->hide();
    }
    left->addLayout(buttons);

    // ---- panels --------------------------------------------------------------------------------
    auto rangePair = [&](QGroupBox* frame, int first) {
        auto* g = new QGridLayout(frame);
        for (int j = 0; j < 2; ++j) {
            const int i = first + j;
            TextColUsc[i] = Box(frame, QString("TextColUsc_%1").arg(i), 7, "[0-9 ]*");
            TextColUsc[i]->setText("0");
            Scrol1[i] = new QScrollBar(Qt::Horizontal, frame);
            Scrol1[i]->setObjectName(QString("Scrol1_%1").arg(i));
            g->addWidget(new QLabel(j == 0 ? "Da:" : "A:", frame), j, 0);
            g->addWidget(TextColUsc[i], j, 1);
            g->addWidget(Scrol1[i], j, 2);
            connect(Scrol1[i], &QScrollBar::valueChanged, this, [this, i](int v) { TextColUsc[i]->setText(QString::number(v)); });
            connect(TextColUsc[i], &QLineEdit::textEdited, this, [this, i](const QString& t) {
                // A blank empties the box to "0".
                if (t.contains(' ')) TextColUsc[i]->setText("0");
                if (Value(TextColUsc[i]) > RangeLimit) TextColUsc[i]->setText(QString::number(RangeLimit));
                if (Value(TextColUsc[i]) < 1) TextColUsc[i]->setText("0");
                if (Scrol1[i]->isVisible()) Scrol1[i]->setValue(static_cast<int>(Value(TextColUsc[i])));
            });
            TextColUsc[i]->installEventFilter(this);
        }
        // Leaving a bar puts its pair in order: the start raises the end, the end lowers the start.
        KeepRangeInOrder(Scrol1[first], Scrol1[first + 1]);
    };
    Frame2[2] = new QGroupBox(this);
    Frame2[2]->setObjectName("Frame2_2");
    rangePair(Frame2[2], 0);
    left->addWidget(Frame2[2], 0, Qt::AlignLeft);

    Frame7 = new QGroupBox("Sostituzione Segni:", this);
    Frame7->setObjectName("Frame7");
    auto* f7 = new QGridLayout(Frame7);
    f7->setVerticalSpacing(1);  // fourteen rows of boxes, close together like those of "Punti da Realizzare:"
    f7->addWidget(new QLabel("il segno: con il segno:", Frame7), 0, 0, 1, 3);
    for (int m = 1; m <= 14; ++m) {
        Tex1Number[m] = new QLabel(QString::number(m), Frame7);
        f7->addWidget(Tex1Number[m], m, 0);
        Tex1[m] = Box(Frame7, QString("Tex1_%1").arg(m), 1, "[12xX]?");
        Tex2[m] = Box(Frame7, QString("Tex2_%1").arg(m), 1, "[12xX]?");
        Tex1[m]->installEventFilter(this);
        Tex2[m]->installEventFilter(this);
        f7->addWidget(Tex1[m], m, 1);
        f7->addWidget(Tex2[m], m, 2);
    }
    Frame2[3] = new QGroupBox("Sostituisci dalla alla...", Frame7);
    Frame2[3]->setObjectName("Frame2_3");
    rangePair(Frame2[3], 2);
    // The sign counts stand beside the fourteen rows of boxes, the range and its button beside them:
    // the frame is no taller than its rows of boxes.
    f7->addWidget(new QLabel(" 1         x        2", Frame7), 0, 3);
    MSFSegni = new Grid(Frame7);
    MSFSegni->setObjectName("MSFSegni");
    f7->addWidget(MSFSegni, 1, 3, 14, 1, Qt::AlignTop);
    f7->addWidget(Frame2[3], 1, 4, 4, 1);
    ComMostra[0] = new QPushButton("Mostra Segni:", Frame7);
    ComMostra[0]->setObjectName("ComMostra_0");
    f7->addWidget(ComMostra[0], 5, 4, 2, 1, Qt::AlignTop);
    f7->setRowStretch(15, 1);
    left->addWidget(Frame7, 0, Qt::AlignLeft | Qt::AlignTop);

    Frame2[4] = new QGroupBox(this);
    Frame2[4]->setObjectName("Frame2_4");
    auto* f24 = new QGridLayout(Frame2[4]);
    for (int i = 0; i < 4; ++i) {
        TextColUsc2[i] = Box(Frame2[4], QString("TextColUsc2_%1").arg(i), 7, "[0-9 ]*");
        TextColUsc2[i]->setText("0");
        TextColUsc2[i]->installEventFilter(this);
        connect(TextColUsc2[i], &QLineEdit::textEdited, this, [this, i](const QString& t) {
            if (t.contains(' ')) TextColUsc2[i]->setText("0");
            const int64_t limit = i < 2 ? FirstSystemLimit : SecondSystemLimit;
            if (Value(TextColUsc2[i]) > limit) TextColUsc2[i]->setText(QString::number(limit));
            if (Value(TextColUsc2[i]) < 1) TextColUsc2[i]->setText("0");
        });
    }
    // Each system's range under its name: the frame stands narrow beside the statistics it bounds.
    for (int sys = 0; sys < 2; ++sys) {
        f24->addWidget(new QLabel(sys == 0 ? "Sistema N° 1" : "Sistema N° 2", Frame2[4]), 2 * sys, 0, 1, 4);
        f24->addWidget(new QLabel("Da:", Frame2[4]), 2 * sys + 1, 0);
        f24->addWidget(TextColUsc2[2 * sys], 2 * sys + 1, 1);
        f24->addWidget(new QLabel("A:", Frame2[4]), 2 * sys + 1, 2);
        f24->addWidget(TextColUsc2[2 * sys + 1], 2 * sys + 1, 3);
    }
    CombSegni = new QComboBox(Frame2[4]);
    CombSegni->setObjectName("CombSegni");
    CombSegni->addItem("Tutti");
    for (int i = 1; i <= 14; ++i) CombSegni->addItem(QString::number(i));
    f24->addWidget(CombSegni, 4, 0, 1, 2);
    f24->addWidget(new QLabel("<-- Segni Uguali?", Frame2[4]), 4, 2, 1, 2);

    // The caption comes with the first statistics; a blank one keeps its line from the start, so the
    // grid and the window do not grow when it does.
    Frame9 = new QGroupBox(" ", this);
    Frame9->setObjectName("Frame9");
    auto* f9 = new QVBoxLayout(Frame9);
    auto* csRow = new QHBoxLayout;
    OptCS[0] = Option(Frame9, "Segni Uguali", "OptCS_0", csRow);
    OptCS[1] = Option(Frame9, "Massima Consecutivita:", "OptCS_1", csRow);
    OptCS[1]->setChecked(true);
    f9->addLayout(csRow);
    MSFLStatistiche = new Grid(Frame9);
    MSFLStatistiche->setObjectName("MSFLStatistiche");
    f9->addWidget(MSFLStatistiche);
    // The statistics with their range and the combined marks beside them, over the two mark grids.
    auto* statsRow = new QHBoxLayout;
    statsRow->addWidget(Frame9, 0, Qt::AlignTop);
    auto* beside = new QVBoxLayout;
    beside->addWidget(Frame2[4]);
    statsRow->addLayout(beside);
    statsRow->addStretch(1);
    left->addLayout(statsRow);
    left->addStretch(1);

    Frame6 = new QGroupBox("Punti da Realizzare:", this);
    Frame6->setObjectName("Frame6");
    auto* f6 = new QGridLayout(Frame6);
    // Fifteen rows of boxes: close together, so the window keeps within an 800-pixel screen.
    f6->setVerticalSpacing(1);
    f6->addWidget(new QLabel("Da:", Frame6), 0, 1);
    f6->addWidget(new QLabel("A:", Frame6), 0, 2);
    // The heading takes two lines where one would widen the column past its boxes.
    auto* runsHeading = new QLabel("Consecutivita Differenziata:", Frame6);
    runsHeading->setWordWrap(true);
    f6->addWidget(runsHeading, 0, 3);
    for (int k = 0; k <= 14; ++k) {
        Label2[k] = new QLabel(k < 10 ? QString("%1 :").arg(k) : QString("%1:").arg(k), Frame6);
        // Either end of a range may be the second system's count: as many digits as 3^14 columns take.
        TexPicche[k] = Box(Frame6, QString("TexPicche_%1").arg(k), 9, "[0-9]*", 7);
        TexPiccheDue[k] = Box(Frame6, QString("TexPiccheDue_%1").arg(k), 9, "[0-9]*", 7);
        TexCons1[k] = Box(Frame6, QString("TexCons1_%1").arg(k), 15, "[0-9a-eA-E]*");
        TexCons1[k]->setText(QString(kDigits).left(k + 1));
        for (QLineEdit* box : {TexPicche[k], TexPiccheDue[k], TexCons1[k]}) box->installEventFilter(this);
        f6->addWidget(Label2[k], k + 1, 0);
        f6->addWidget(TexPicche[k], k + 1, 1);
        f6->addWidget(TexPiccheDue[k], k + 1, 2);
        f6->addWidget(TexCons1[k], k + 1, 3);
    }
    middle->addWidget(Frame6, 0, Qt::AlignTop);
    middle->addStretch(1);

    auto markFrame = [&](QGroupBox*& frame, const char* caption, const char* name, std::array<QRadioButton*, 2>& options, const char* optName,
                         Grid*& grid, const char* gridName) {
        frame = new QGroupBox(caption, this);
        frame->setObjectName(name);
        auto* fl = new QVBoxLayout(frame);
        auto* row = new QHBoxLayout;
        options[0] = Option(frame, "And", QString("%1_0").arg(optName), row);
        options[1] = Option(frame, "OR", QString("%1_1").arg(optName), row);
        fl->addLayout(row);
        if (gridName) {
            grid = new Grid(frame);
            grid->setObjectName(gridName);
            grid->setPointerRule({});
            Grid* const marked = grid;
            connect(grid, &Grid::pointerMoved, this, [this, marked](int, int c, Qt::MouseButtons buttons) { paintMarks(marked, c, buttons); });
            grid->viewport()->installEventFilter(this);
            grid->installEventFilter(this);
            fl->addWidget(grid);
        }
    };
    Grid* none = nullptr;
    markFrame(Frame4, "Segni uguali fra i due sistemi:", "Frame4", OptSegni, "OptSegni", MSFlCondizione, "MSFlCondizione");
    markFrame(Frame5, "Consecutivita fra i due Sistemi:", "Frame5", OptConsec, "OptConsec", MSFInterruzioni, "MSFInterruzioni");
    markFrame(Frame8, "Segni Uguali + Consecutivita:", "Frame8", OptSC, "OptSC", none, nullptr);
    OptSegni[1]->setChecked(true);
    OptConsec[0]->setChecked(true);
    OptSC[0]->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        connect(OptSegni[i], &QRadioButton::clicked, this, [this, i] { EqualSignsLogic = i; });
        connect(OptConsec[i], &QRadioButton::clicked, this, [this, i] { ConsecutiveLogic = i; });
        connect(OptSC[i], &QRadioButton::clicked, this, [this, i] { CombinedLogic = i; });
    }
    marks->addWidget(Frame4);
    marks->addWidget(Frame5);
    marks->addStretch(1);
    beside->addWidget(Frame8);
    beside->addStretch(1);
    // Whatever height an operator gives beyond the panels' own lies below them.
    layout->setRowStretch(3, 1);
    buttons->addWidget(MakeHelpButton(this, program_));
    // The buttons keep their own widths from the left edge, whatever width an operator gives the window.
    buttons->addStretch(1);

    // ---- handlers ------------------------------------------------------------------------------
    connect(CombInGioco, &QComboBox::currentIndexChanged, this, [this](int) { MatchCountChoice(); });
    for (int i : {0, 1, 3})
        connect(ComboS1[i], &QComboBox::currentIndexChanged, this, [this, i](int) {
            if (SelectionLock == 0) OperatorChange(i);
        });
    connect(CommElimina[2], &QPushButton::clicked, this, &ConfrontaColonne::RunButton);
    connect(CommElimina[0], &QPushButton::clicked, this, &ConfrontaColonne::StatisticsButton);
    connect(CommElimina[3], &QPushButton::clicked, this, [this] {
        if (RunInProgress == 1) RunInProgress = 0;
        else close();
    });
    connect(CommElimina[5], &QPushButton::clicked, this, &ConfrontaColonne::Annulla);
    connect(CommElimina[6], &QPushButton::clicked, this, &ConfrontaColonne::NuovoCalcolo);
    connect(ComMostra[0], &QPushButton::clicked, this, &ConfrontaColonne::ShowSignCounts);

    // ---- opening -------------------------------------------------------------------------------
    ComparisonMatchCount = std::clamp(program_.system.MatchCount, core::paths::kMinMatchCount, core::paths::kMaxMatchCount);
    SelectionLock = 1;
    CombInGioco->setCurrentIndex(ComparisonMatchCount - core::paths::kMinMatchCount);
    SelectionLock = 0;
    layOutMatchCount();
    ListSystems();
    ComboS1[3]->setCurrentIndex(static_cast<int>(cc::Operator::Confronta));
    OperatorChange(3);
    SetupStatisticsGrid();
}

int64_t ConfrontaColonne::CountOf(const QComboBox* list) {
    const QString text = list->currentText();
    const int eq = text.indexOf('=');
    return eq < 0 ? -1 : TypedNumber<int64_t>(text.mid(eq + 1)).value_or(-1);
}

cc::Operator ConfrontaColonne::currentOperator() const { return static_cast<cc::Operator>(std::max(0, ComboS1[3]->currentIndex())); }

void ConfrontaColonne::layOutMatchCount() {
    const int n = ComparisonMatchCount;
    // The window is laid out for the largest count whatever the count chosen: the grids keep the
    // room of all their columns and a hidden row of boxes its place, so that a change of count
    // moves and resizes nothing.
    const auto shape = [](Grid* g, int count) {
        g->setShape(1, count + 1, 0, 0);
        g->setRowHeightTwips(0, 410);
        for (int i = 0; i <= count; ++i) {
            g->setText(0, i, Q(core::text::Str(static_cast<long long>(i))));
            g->setColWidthTwips(i, 330);
            g->setColAlignment(i, Qt::AlignCenter);
        }
        int width = 2 * g->frameWidth();
        for (int i = 0; i <= count; ++i) width += g->columnWidth(i);  // two-digit values take more room
        return width;
    };
    for (Grid* g : {MSFlCondizione, MSFInterruzioni}) {
        const int room = shape(g, core::paths::kMaxMatchCount);
        shape(g, n);
        // One row of cells, all in view.
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g->setFixedHeight(g->rowHeight(0) + 2 * g->frameWidth());
        g->setMinimumWidth(room);
    }
    for (int m = 1; m <= 14; ++m) {
        for (QWidget* w : {static_cast<QWidget*>(Tex1[m]), static_cast<QWidget*>(Tex2[m]), static_cast<QWidget*>(Tex1Number[m])}) {
            KeepRoomWhenHidden(w);
            w->setVisible(m <= n);
        }
    }
    shapeSignCounts();
    for (int k = 0; k <= 14; ++k)
        for (QWidget* w : std::initializer_list<QWidget*>{TexPicche[k], TexPiccheDue[k], TexCons1[k], Label2[k]}) {
            KeepRoomWhenHidden(w);
            w->setVisible(k <= n);
        }
}

void ConfrontaColonne::shapeSignCounts() {
    const int n = ComparisonMatchCount;
    MSFSegni->setShape(n, 3, 0, 0);
    for (int c = 0; c < 3; ++c) {
        MSFSegni->setColWidthTwips(c, 650);
        MSFSegni->setColAlignment(c, Qt::AlignCenter);
    }
    // Each match's counts stand level with its row of boxes: the boxes keep the counts' row pitch, and
    // where this platform's boxes are taller the counts' rows grow to them.
    const int boxHeight = Tex1[1]->sizeHint().height();
    const int pitch = std::max(Px(360), boxHeight + 1);
    static_cast<QGridLayout*>(Frame7->layout())->setVerticalSpacing(pitch - boxHeight);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < 3; ++c) MSFSegni->setText(r, c, "");  // counts of another count mean nothing here
        MSFSegni->setRowHeight(r, pitch);
        if ((r >= 3 && r <= 5) || r >= 9)
            for (int c = 0; c < 3; ++c) MSFSegni->setBackColour(r, c, 0xFFFFC0);  // RGB(192, 255, 255)
    }
    // Every match's row in view; the grid keeps the room of every count, as the rows of boxes beside it
    // do, so that a change of count moves nothing.
    MSFSegni->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSFSegni->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSFSegni->setFixedSize(3 * MSFSegni->columnWidth(0) + 2 * MSFSegni->frameWidth(),
                           core::paths::kMaxMatchCount * pitch + 2 * MSFSegni->frameWidth());
}

void ConfrontaColonne::MatchCountChoice() {
    if (SelectionLock) return;
    ComparisonMatchCount = TypedNumber<int>(CombInGioco->currentText().trimmed()).value_or(0);
    layOutMatchCount();
    ListSystems();
}

void ConfrontaColonne::ListSystems() {
    const QString before0 = ComboS1[0]->currentText(), before1 = ComboS1[1]->currentText();
    SelectionLock = 1;
    ComboS1[0]->clear();
    ComboS1[1]->clear();
    const auto listed = cc::ListSystems(program_.PathOf(core::paths::kQmr), ComparisonMatchCount);
    for (const auto& s : listed)
        for (int i = 0; i < 2; ++i) ComboS1[i]->addItem(QString::fromUtf8(s.item.c_str()), Q(s.name));
    // The texts chosen before stay chosen; a first opening shows the last system in both lists.
    if (!before0.isEmpty()) {
        ComboS1[0]->setCurrentIndex(ComboS1[0]->findText(before0));
        ComboS1[1]->setCurrentIndex(ComboS1[1]->findText(before1));
    } else {
        ComboS1[0]->setCurrentIndex(ComboS1[0]->count() - 1);
        ComboS1[1]->setCurrentIndex(ComboS1[1]->count() - 1);
    }
    SelectionLock = 0;
}

void ConfrontaColonne::ParseSystemNames() {
    // The whole name of the system file, whatever its length or blanks.
    FirstSystemName = ComboS1[0]->currentIndex() < 0 ? "" : ComboS1[0]->currentData().toString().toStdString();
    SecondSystemName = ComboS1[1]->currentIndex() < 0 ? "" : ComboS1[1]->currentData().toString().toStdString();
}

void ConfrontaColonne::applyRangeRule(int first, int last, int64_t count) {
    if (count < 32768) {
        Scrol1[first]->setRange(0, static_cast<int>(count));
        Scrol1[last]->setRange(0, static_cast<int>(count));
        Scrol1[last]->setValue(static_cast<int>(count));
        Scrol1[first]->show();
        Scrol1[last]->show();
    } else {
        Scrol1[first]->hide();
        Scrol1[last]->hide();
    }
    TextColUsc[last]->setText(QString::number(count));
}

void ConfrontaColonne::OperatorChange(int source) {
    const int n = ComparisonMatchCount;
    for (QScrollBar* s : Scrol1) s->show();
    TextColUsc[1]->show();
    for (int r = 0; r < MSFSegni->rowCount(); ++r)
        for (int c = 0; c < 3; ++c) MSFSegni->setText(r, c, "");
    SingleSystemOperator = 0;
    FirstSystemName.clear();
    SecondSystemName.clear();
    DestinationName.clear();
    for (QGroupBox* f : {Frame2[4], Frame9, Frame8, Frame7, Frame4, Frame5, Frame6, Frame2[2]}) f->hide();
    ComboS1[1]->show();
    Labnome[8]->show();
    const int64_t count1 = CountOf(ComboS1[0]), count2 = CountOf(ComboS1[1]);
    // Each operator's window size, in twips; the toolkit keeps it no smaller than its panels need.
    QSize twips(11085, 8500);
    auto single = [&] {
        SingleSystemOperator = 1;
        ComboS1[1]->hide();
        Labnome[8]->hide();
    };
    using O = cc::Operator;
    switch (currentOperator()) {
    case O::EliminaUguali:
    case O::Mescola: single(); break;
    case O::ScegliDalSistema:
    case O::Spezza:
        single();
        Frame2[2]->setTitle(currentOperator() == O::Spezza ? "Spezza Colonne:" : "Scegli da questo sistema..!:");
        Frame2[2]->show();
        if (count1 >= 0) {
            RangeLimit = count1;
            applyRangeRule(0, 1, count1);
        }
        break;
    case O::ScegliRandom:
        single();
        Frame2[2]->setTitle("Scegli Colonne Random:");
        Frame2[2]->show();
        if (count1 >= 0) {
            RangeLimit = count1;
            if (count1 < 32768) {
                Scrol1[0]->setRange(0, static_cast<int>(count1));
                TextColUsc[1]->hide();
                Scrol1[1]->hide();
            } else {
                Scrol1[0]->hide();
                Scrol1[1]->hide();
                TextColUsc[1]->setText(QString::number(count1));
            }
        }
        break;
    case O::Sostituzione:
        twips.setWidth(14595);
        single();
        Frame7->show();
        if (count1 >= 0) {
            RangeLimit = count1;
            applyRangeRule(2, 3, count1);
        }
        break;
    case O::Confronta:
        Frame2[4]->show();
        Frame9->show();
        twips = QSize(14595, 9600);
        Frame6->show();
        if (count2 >= 0) {
            if (source == 1 || source == 3)
                for (int k = 0; k <= n; ++k) {
                    TexPicche[k]->setText("0");
                    TexPiccheDue[k]->setText(QString::number(count2));
                }
            RangeLimit = SecondSystemLimit = count2;
            TextColUsc2[3]->setText(QString::number(count2));
            applyRangeRule(0, 1, count2);
        }
        if (count1 >= 0) {
            FirstSystemLimit = count1;
            TextColUsc2[1]->setText(QString::number(count1));
        }
        Frame4->show();
        Frame5->show();
        Frame8->show();
        break;
    default: break;
    }
    // The operator's size, or what its panels need where this platform's fonts take more.
    ResizeToStated(this, PxSize(twips.width(), twips.height()));
    ParseSystemNames();
}

void ConfrontaColonne::toggleMark(Grid* grid, std::array<uint8_t, 15>& marks, int col) { setMark(grid, marks, col, marks[col] != 1); }

void ConfrontaColonne::setMark(Grid* grid, std::array<uint8_t, 15>& marks, int col, bool on) {
    if (col < 0 || col > ComparisonMatchCount) return;
    marks[col] = on ? 1 : 0;
    grid->setBackColour(0, col, on ? kMarked : kUnmarked);
}

std::pair<QLineEdit*, QLineEdit*> ConfrontaColonne::rowBoxes(const QObject* box) const {
    for (std::size_t k = 0; k < TexPicche.size(); ++k) {
        if (!box) break;
        if (box == TexPicche[k] || box == TexPiccheDue[k]) return {TexPiccheDue[k], TexPicche[k]};
        if (box == TexCons1[k]) return {TexCons1[k], TexPicche[k]};
        if (k >= 1 && (box == Tex1[k] || box == Tex2[k])) return {Tex1[k], Tex2[k]};
    }
    return {nullptr, nullptr};
}

void ConfrontaColonne::selectRow(const std::pair<QLineEdit*, QLineEdit*>& row) {
    for (QLineEdit* box : {row.first, row.second})
        if (box) box->selectAll();
}

void ConfrontaColonne::paintMarks(Grid* grid, int c, Qt::MouseButtons buttons) {
    if (c < 0) return;
    auto& marks = grid == MSFlCondizione ? MarkedEqualSigns : MarkedRunLengths;
    int& drag = dragPainted_[grid == MSFlCondizione ? 0 : 1];
    if (c == lastPaintedColumn_) return;
    if (buttons & Qt::LeftButton) {
        if (marks[c] != 1) drag = 10;
        setMark(grid, marks, c, true);
        lastPaintedColumn_ = c;
    } else if (buttons & Qt::RightButton) {
        if (marks[c] != 0) drag = 10;
        setMark(grid, marks, c, false);
        lastPaintedColumn_ = c;
    } else {
        drag = 0;
    }
}

bool ConfrontaColonne::eventFilter(QObject* watched, QEvent* event) {
    // ---- the two mark grids ----
    for (Grid* grid : {MSFlCondizione, MSFInterruzioni}) {
        if (!grid || (watched != grid->viewport() && watched != grid)) continue;
        auto& marks = grid == MSFlCondizione ? MarkedEqualSigns : MarkedRunLengths;
        int& drag = dragPainted_[grid == MSFlCondizione ? 0 : 1];
        if (event->type() == QEvent::KeyPress && watched == grid) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->text().isEmpty()) return false;
            const int c = std::max(0, grid->col());
            toggleMark(grid, marks, c);
            grid->setCurrent(0, c >= ComparisonMatchCount ? 0 : c + 1);
            return true;
        }
        if (watched != grid->viewport()) return false;
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const int c = grid->columnAt(static_cast<int>(mouse->position().x()));
            // The release that ends a drag toggles nothing.
            if (drag == 10) drag = 0;
            else if (c >= 0 && mouse->button() == Qt::LeftButton) toggleMark(grid, marks, c);
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress) return true;
        return false;
    }
    // ---- leaving the entry boxes ----
    if (event->type() == QEvent::FocusOut) {
        for (int k = 0; k <= 14; ++k) {
            if (watched == TexPicche[k] || watched == TexPiccheDue[k]) {
                auto* box = static_cast<QLineEdit*>(watched);
                box->setText(QString::number(TypedNumber<long long>(box->text()).value_or(0)));
            } else if (watched == TexCons1[k]) {
                QString text = TexCons1[k]->text().trimmed().toLower();
                if (text.isEmpty()) text = QString(kDigits).left(k + 1);
                QString ordered;
                for (QChar c : QString(kDigits))
                    if (text.contains(c)) ordered += c;
                TexCons1[k]->setText(ordered);
            }
        }
        for (int i = 0; i < 4; ++i) {
            if (watched != TextColUsc[i]) continue;
            if (!Scrol1[i]->isHidden()) {
                // With the bars in use a box orders only the operator range, through the bars: the
                // start raises the end, the end lowers the start. The substitution boxes leave their
                // pair to their bars.
                if (i < 2 && Scrol1[1]->value() < Scrol1[0]->value()) {
                    if (i == 0) Scrol1[1]->setValue(Scrol1[0]->value());
                    else Scrol1[0]->setValue(Scrol1[1]->value());
                }
            } else {
                // Without bars (too many columns for them) leaving any box puts both pairs in order,
                // the start coming down to the end.
                for (int first : {0, 2})
                    if (Value(TextColUsc[first + 1]) < Value(TextColUsc[first])) TextColUsc[first]->setText(TextColUsc[first + 1]->text());
            }
        }
        if (const auto row = rowBoxes(watched); row.first) {
            // The box's own leaving clears its selection, so it goes first; then the row's two
            // boxes are selected whole, and a later return to either replaces what it holds.
            watched->event(event);
            selectRow(row);
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn) {
        for (int i = 0; i < 4; ++i) {
            if (watched != TextColUsc2[i]) continue;
            // Entering a statistics range box puts both pairs in order.
            for (int first : {0, 2})
                if (Value(TextColUsc2[first + 1]) < Value(TextColUsc2[first])) TextColUsc2[first]->setText(TextColUsc2[first + 1]->text());
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        for (auto* column : {&Tex1, &Tex2}) {
            for (int m = 1; m <= std::min(ComparisonMatchCount, 14); ++m) {
                if (watched != (*column)[m]) continue;
                const int last = std::min(ComparisonMatchCount, 14);
                QLineEdit* to = nullptr;
                if (key->key() == Qt::Key_Up) to = (*column)[m == 1 ? last : m - 1];
                else if (key->key() == Qt::Key_Down) to = (*column)[m == last ? 1 : m + 1];
                else return false;
                to->setFocus();
                selectRow(rowBoxes(to));
                return true;
            }
        }
        // Up and Down walk a column of boxes, wrapping round.
        for (auto* column : {&TexPicche, &TexPiccheDue, &TexCons1}) {
            for (int k = 0; k <= ComparisonMatchCount; ++k) {
                if (watched != (*column)[k]) continue;
                QLineEdit* to = nullptr;
                if (key->key() == Qt::Key_Up) to = (*column)[k == 0 ? ComparisonMatchCount : k - 1];
                else if (key->key() == Qt::Key_Down) to = (*column)[k == ComparisonMatchCount ? 0 : k + 1];
                else return false;
                to->setFocus();
                selectRow(rowBoxes(to));
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ConfrontaColonne::ShowProgress(int64_t done) {
    if (FirstSystemColumnCount == 0) return;
    ProgressWidth = static_cast<double>(done) * 0.29 / static_cast<double>(FirstSystemColumnCount) * 13300;
    PictCalcolo->setValue(static_cast<int>(std::clamp(ProgressWidth, 0.0, 3857.0)));
}

void ConfrontaColonne::setFramesEnabled(bool on) {
    for (QGroupBox* f : {Frame4, Frame5, Frame6, Frame7, Frame8, OperatorFrame, Frame2[2]}) f->setEnabled(on);
}

void ConfrontaColonne::ResetOutput() {
    // Nothing was written for the destination: a result of an earlier run stays whole.
    RunInProgress = 0;
    CommElimina[5]->hide();
    for (int i : {2, 3, 5}) Labnome[i]->clear();
    for (QWidget* w : std::initializer_list<QWidget*>{CommElimina[2], CommElimina[3], ComboS1[0], ComboS1[1], Text2}) w->setEnabled(true);
    FirstSystemName.clear();
    SecondSystemName.clear();
    DestinationName.clear();
    ParseSystemNames();
}

void ConfrontaColonne::ConfirmOverwrite() {
    const auto file = program_.PathOf(std::string(core::paths::kQmr) + "/" + DestinationName + ".cna");
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        OverwriteAnswer = Avviso::Yes;
        return;
    }
    const QString name = Q(DestinationName) + ".cna";
    OverwriteAnswer = Avviso::Ask(this, Avviso::YesNoCancelQuestion, {"", "File gia esistente  = " + name, "Sostituire il file?"}, "Nome sistema = " + name);
}

void ConfrontaColonne::RunButton() {
    if (engineActive_) return;
    if (SingleSystemOperator == 0 && (FirstSystemName.empty() || SecondSystemName.empty())) {
        Avviso::Ask(this, Avviso::OkWarning, {"", "", "Apri prima i sistemi da voler confrontare."}, QString("Unisci sistemi:"));
        if (FirstSystemName.empty() && SecondSystemName.empty()) ResetOutput();
        return;
    }
    if (SingleSystemOperator == 1 && FirstSystemName.empty()) {
        Avviso::Ask(this, Avviso::OkWarning, {"", "", "Apri prima i sistemi da voler confrontare."}, QString("Unisci sistemi:"));
        return;
    }
    const QString typed = Text2->text();
    program_.engine.PendingName = typed.toStdString();
    if (typed.isEmpty()) return;
    DestinationName = typed.toStdString();
    const std::string lower = core::text::AsciiLower(DestinationName);
    if (lower == "archivio") {
        Avviso::Ask(this, Avviso::OkWarning, {"", "Non e possibile salvare un sistema col nome ''archivio''", "Cambiare nome a questo sistema.. grazie!!"},
                    QString("Avviso:"));
        return;
    }
    if (lower == core::text::AsciiLower(FirstSystemName) || (ComboS1[1]->isVisible() && lower == core::text::AsciiLower(SecondSystemName))) {
        Avviso::Ask(this, Avviso::OkWarning,
                    {"Non e possibile cambiare con", "lo stesso nome di uno dei due sistemi,", "Immettere un nome diverso dai",
                     "due sistemi da voler confrontare!"},
                    QString("Unisci sistemi:"));
        return;
    }
    CommElimina[0]->setEnabled(false);
    ConfirmOverwrite();
    LabelCarica->show();
    PictCalcolo->show();
    PictCalcolo->setValue(0);
    setFramesEnabled(false);
    QApplication::processEvents();
    if (OverwriteAnswer == Avviso::Yes) RunOperation();
    setFramesEnabled(true);
    LabelCarica->hide();
    PictCalcolo->hide();
    CommElimina[0]->setEnabled(true);
    ComAttesa->hide();
}

cc::Parameters ConfrontaColonne::parameters() const {
    cc::Parameters p;
    p.op = currentOperator();
    p.matchCount = ComparisonMatchCount;
    p.rangeFrom = Value(TextColUsc[0]);
    p.rangeTo = Value(TextColUsc[1]);
    p.substFrom = Value(TextColUsc[2]);
    p.substTo = Value(TextColUsc[3]);
    // The number to draw is the "Da:" box, which holds the bar's value whether or not the bar shows.
    p.pickCount = Value(TextColUsc[0]);
    for (int m = 1; m <= 14; ++m) {
        p.substFromText[m] = Tex1[m]->text().toStdString();
        p.substToText[m] = Tex2[m]->text().toStdString();
    }
    auto& f = p.filter;
    f.MarkedEqualSigns = MarkedEqualSigns;
    f.MarkedRunLengths = MarkedRunLengths;
    f.EqualSignsLogic = EqualSignsLogic;
    f.ConsecutiveLogic = ConsecutiveLogic;
    f.CombinedLogic = CombinedLogic;
    for (int k = 0; k <= 14; ++k) {
        f.RunTexts[k] = TexCons1[k]->text().toStdString();
        f.Minimum[k] = Value(TexPicche[k]);
        f.Maximum[k] = Value(TexPiccheDue[k]);
    }
    f.From = Value(TextColUsc[0]);
    f.To = Value(TextColUsc[1]);
    p.random = const_cast<std::mt19937*>(&random);
    return p;
}

void ConfrontaColonne::RunOperation() {
    ComAttesa->show();
    CommElimina[2]->setEnabled(false);
    CommElimina[3]->setEnabled(false);
    RunInProgress = 1;
    ComparisonCancel = 0;
    FirstSystemColumnCount = SecondSystemColumnCount = 0;
    Labnome[2]->setText(Q(DestinationName) + ".cna");
    const cc::Operator op = currentOperator();
    RunReporter reporter(RunName(ComboS1[3]->currentText()), [this] { return ComparisonCancel == 1; });
    reporter.Paint({});
    CommElimina[5]->show();
    for (QWidget* w : std::initializer_list<QWidget*>{ComboS1[0], ComboS1[1], Text2}) w->setEnabled(false);
    // The counts the progress bar needs come from the headers before the engine starts.
    const auto qmr = program_.PathOf(core::paths::kQmr);
    FirstSystemColumnCount = cc::ReadSystem(qmr, FirstSystemName, false).count;
    const cc::Parameters p = parameters();
    engineActive_ = true;
    setCursor(Qt::WaitCursor);
    CommElimina[5]->setCursor(Qt::ArrowCursor);
    // The engine gives its figures at its own rhythm, up to every other line of a large system; the
    // window shows the latest of them a few times a second.
    struct {
        int64_t done = 0, result = 0, eliminated = 0;
        bool fresh = false;
    } latest;
    const bool showsEliminated = cc::CountsEliminatedAsItGoes(op);
    const auto paint = [&] {
        if (!latest.fresh) return;
        latest.fresh = false;
        ShowProgress(latest.done);
        Labnome[3]->setText(QString::number(latest.result));
        if (showsEliminated) Labnome[5]->setText(QString::number(latest.eliminated));
    };
    const auto r = cc::RunOperation(
        program_, p, FirstSystemName, SecondSystemName, DestinationName,
        [&](int64_t done, int64_t result, int64_t eliminated) {
            latest = {done, result, eliminated, true};
            return reporter.Report(paint);
        },
        [&] { return reporter.Report(paint); });
    engineActive_ = false;
    unsetCursor();
    FirstSystemColumnCount = r.firstCount;
    SecondSystemColumnCount = r.secondCount;
    using F = cc::Failure;
    switch (r.failure) {
    case F::None: break;
    case F::EmptyHeader:
        Avviso::Ask(this, Avviso::OkWarning, {"", "Uno dei due sistemi non contiene", "nessuna colonna, operazione annullata."},
                    QString("Un sistema non e stato elaborato:"));
        break;
    case F::Substitution:
        Avviso::Ask(this, Avviso::OkWarning, {"", "Controllare la sostituzione dei segni.", "inserire nella casella accanto il segno", "che si vuole scambiare"},
                    QString("Segno Mancante o Uguale"));
        break;
    case F::Damaged:
        // A file that is there but refused says why; a missing or tampered one keeps its message.
        if (!r.problem.empty()) ReportRefusedFile(this, r.problem);
        else Avviso::Ask(this, Avviso::OkWarning, {"", "Sistema non elaborato,", "inesistente o manomesso."}, QString("Sistema non....?"));
        break;
    case F::TooLarge:
        Avviso::Ask(this, Avviso::OkWarning,
                    {"", "Il risultato supera il sistema piu grande:", "Troppe colonne  N°=" + QString::number(r.resultCount),
                     "Max " + QString::number(core::SystemFile::kMaxSystemColumns) + " colonne"},
                    QString("Sistema non elaborato:"));
        break;
    case F::Cancelled: break;
    }
    if (r.failure != F::None) {
        ResetOutput();
        return;
    }
    ResultColumnCount = r.resultCount;
    RunInProgress = 0;
    CommElimina[6]->show();
    Labnome[3]->setText(QString::number(r.resultCount));
    Labnome[5]->setText(QString::number(r.eliminated));
    CommElimina[5]->hide();
    CommElimina[3]->setEnabled(true);
    lastRunDone_ = true;
    FirstSystemName.clear();
    SecondSystemName.clear();
    DestinationName.clear();
    ListSystems();
}

void ConfrontaColonne::Annulla() {
    ComparisonCancel = 1;
    NuovoCalcolo();
}

void ConfrontaColonne::NuovoCalcolo() {
    for (int i : {2, 3, 5}) Labnome[i]->clear();
    CommElimina[2]->setEnabled(true);
    CommElimina[3]->setEnabled(true);
    CommElimina[6]->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{ComboS1[0], ComboS1[1], Text2}) w->setEnabled(true);
    lastRunDone_ = false;
    ParseSystemNames();
    ComAttesa->hide();
}

void ConfrontaColonne::SetupStatisticsGrid() {
    // Rows for the scores 0 to 14: a 14-match system can score 14.
    MSFLStatistiche->setShape(16, 7, 1, 0);
    // A row as high as its text: the toolkit's least row would make the grid taller than its rows.
    MSFLStatistiche->verticalHeader()->setMinimumSectionSize(MSFLStatistiche->fontMetrics().height());
    const int widths[] = {650, 900, 900, 900, 1000, 650};
    const char* headers[] = {"Valore", "Usciti", "Frequenza", "Ritardo", "Ritardo Max", "Ciclo", ""};
    for (int c = 0; c < 7; ++c) {
        MSFLStatistiche->setColAlignment(c, Qt::AlignCenter);
        // The last column's share is cut to four characters as the cycle's is: it takes the cycle's width.
        MSFLStatistiche->setColWidthTwips(c, widths[std::min(c, 5)]);
        MSFLStatistiche->setText(0, c, headers[c]);
    }
    // The headers are one line: their row is as high as the scores'.
    MSFLStatistiche->setRowHeightTwips(0, 210);
    for (int r = 1; r <= 15; ++r) {
        MSFLStatistiche->setText(r, 0, Q(core::text::Str(static_cast<long long>(r - 1))));
        MSFLStatistiche->setRowHeightTwips(r, 210);
    }
    MSFLStatistiche->fitColumnsToFixedRows();
    // Every score and every column in sight: the grid takes the room of its cells, no more.
    MSFLStatistiche->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSFLStatistiche->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    int width = 2 * MSFLStatistiche->frameWidth(), height = 2 * MSFLStatistiche->frameWidth();
    for (int c = 0; c < MSFLStatistiche->columnCount(); ++c) width += MSFLStatistiche->columnWidth(c);
    for (int r = 0; r < MSFLStatistiche->rowCount(); ++r) height += MSFLStatistiche->rowHeight(r);
    MSFLStatistiche->setFixedSize(width, height);
    CombSegni->setCurrentIndex(0);
}

void ConfrontaColonne::StatisticsButton() {
    if (engineActive_) return;
    // "Annulla" of an engine run leaves its flag standing: the statistics start unstopped.
    ComparisonCancel = 0;
    CommElimina[0]->setEnabled(false);
    CommElimina[2]->setEnabled(false);
    CommElimina[3]->setEnabled(false);
    CommElimina[5]->show();
    LabelCarica->show();
    PictCalcolo->show();
    PictCalcolo->setValue(0);
    setFramesEnabled(false);
    QApplication::processEvents();
    engineActive_ = true;
    ComputeStatistics();
    engineActive_ = false;
    setFramesEnabled(true);
    LabelCarica->hide();
    PictCalcolo->hide();
    CommElimina[0]->setEnabled(true);
    CommElimina[2]->setEnabled(true);
    CommElimina[3]->setEnabled(true);
    CommElimina[5]->hide();
    ComparisonCancel = 0;
    ComAttesa->hide();
}

void ConfrontaColonne::ComputeStatistics() {
    ParseSystemNames();
    const auto qmr = program_.PathOf(core::paths::kQmr);
    auto one = cc::ReadSystem(qmr, FirstSystemName, false);
    cc::SystemText other;
    if (SingleSystemOperator == 0 && one.failure == cc::Failure::None) other = cc::ReadSystem(qmr, SecondSystemName, false);
    if (one.failure == cc::Failure::EmptyHeader || other.failure == cc::Failure::EmptyHeader) {
        Avviso::Ask(this, Avviso::OkWarning, {"", "Uno dei due sistemi non contiene", "nessuna colonna, operazione annullata."},
                    QString("Un sistema non e stato elaborato:"));
        return;
    }
    if (one.failure != cc::Failure::None || other.failure != cc::Failure::None) {
        ReportRefusedFile(this, one.problem.empty() ? other.problem : one.problem);
        return;
    }
    FirstSystemColumnCount = one.count;
    if (SingleSystemOperator == 0) SecondSystemColumnCount = other.count;
    ComAttesa->show();
    RunReporter reporter(RunName(CommElimina[0]->text()), [this] { return ComparisonCancel == 1; });
    reporter.Paint({});
    if (reporter.Stopped()) return;
    cc::StatisticsInput in;
    in.matchCount = ComparisonMatchCount;
    in.equalSigns = OptCS[0]->isChecked();
    in.filter = CombSegni->currentIndex();
    in.da1 = Value(TextColUsc2[0]);
    in.a1 = Value(TextColUsc2[1]);
    in.da2 = Value(TextColUsc2[2]);
    in.a2 = Value(TextColUsc2[3]);
    // An empty range box or a range ending more than one before its start stops quietly.
    if (TextColUsc2[2]->text().isEmpty() || TextColUsc2[3]->text().isEmpty() || in.a2 < in.da2 - 1) return;
    Frame9->setTitle(in.equalSigns ? "Segni uguali" : "Massima Consecutivita:");
    const cc::Beat beat = [&] { return reporter.Report(); };
    // System 2's column file, then system 1's; a stop while they are read changes nothing.
    if (SingleSystemOperator == 0) other = cc::ReadSystem(qmr, SecondSystemName, true, beat);
    if (other.failure == cc::Failure::None) one = cc::ReadSystem(qmr, FirstSystemName, true, beat);
    if (one.failure == cc::Failure::Cancelled || other.failure == cc::Failure::Cancelled) return;
    if (one.failure != cc::Failure::None || other.failure != cc::Failure::None) {
        ReportRefusedFile(this, other.problem.empty() ? one.problem : other.problem);
        return;
    }
    const auto lines2 = cc::ColumnLines(other.cna, SecondSystemColumnCount, beat);
    const auto lines1 = lines2 ? cc::ColumnLines(one.cna, one.count, beat) : std::nullopt;
    if (!lines1) return;
    // The bar moves with the figures the run gives every 101 columns of system 2, a few times a second.
    int64_t done = 0, total = 0;
    const auto paint = [&] {
        PictCalcolo->setValue(static_cast<int>(std::clamp(static_cast<double>(done) * 0.29 / static_cast<double>(total) * 13300, 0.0, 3857.0)));
    };
    const auto st = cc::ComputeStatistics(
        in, *lines1, *lines2,
        [&](int64_t d, int64_t t) {
            done = d;
            total = t;
            return reporter.Report(paint);
        },
        beat);
    if (st.cancelled) return;
    for (int v = 0; v <= ComparisonMatchCount && v <= 14; ++v) {
        const auto texts = cc::FormatStatisticsRow(st.rows[v], st.total);
        for (int c = 1; c <= 6; ++c) MSFLStatistiche->setText(v + 1, c, Q(texts.cells[c]));
        static constexpr int kColours[] = {Grid::kBlack, 0x0080FF, 0x0000FF};  // black, orange, red (red lowest)
        MSFLStatistiche->setForeColour(v + 1, 5, kColours[texts.cicloClass]);
        MSFLStatistiche->setBold(v + 1, 5, texts.cicloClass > 0);
    }
}

void ConfrontaColonne::ShowSignCounts() {
    ParseSystemNames();
    LabelCarica->show();
    PictCalcolo->show();
    setEnabled(false);
    ComAttesa->show();
    PictCalcolo->setValue(1);
    // The count cannot be stopped: the window is disabled meanwhile, and may not be closed either.
    engineActive_ = true;
    RunReporter reporter(RunName(ComMostra[0]->text()), {});
    reporter.Paint({});
    const cc::Beat beat = [&] { return reporter.Report(); };
    const auto one = cc::ReadSystem(program_.PathOf(core::paths::kQmr), FirstSystemName, true, beat);
    ReportRefusedFile(this, one.problem);
    const auto lines = one.failure == cc::Failure::None ? cc::ColumnLines(one.cna, one.count, beat) : std::nullopt;
    if (lines) {
        FirstSystemColumnCount = one.count;
        // The bar takes the lines counted every 101 lines, and shows the latest a few times a second.
        int64_t read = 0;
        const auto counts = cc::SignCounts(*lines, ComparisonMatchCount, [&](int64_t r) {
            read = r;
            reporter.Report([&] { ShowProgress(read); });
        });
        for (int m = 0; m < static_cast<int>(counts.size()) && m < MSFSegni->rowCount(); ++m)
            for (int c = 0; c < 3; ++c) MSFSegni->setText(m, c, QString::number(counts[m][c]));
    }
    engineActive_ = false;
    LabelCarica->hide();
    PictCalcolo->hide();
    setEnabled(true);
    ComAttesa->hide();
}

void ConfrontaColonne::reject() {
    // Esc presses "Annulla" while a run goes on and "Chiudi" otherwise.
    if (RunInProgress == 1 || engineActive_) {
        if (CommElimina[5]->isVisible()) Annulla();
        return;
    }
    QDialog::reject();
}

void ConfrontaColonne::closeEvent(QCloseEvent* event) {
    if (RunInProgress == 1 || engineActive_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace ui
