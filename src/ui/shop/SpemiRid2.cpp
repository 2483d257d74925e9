/*
 * Edits a forecast split into many small systems, the sistemini, one grid column each, then
 * generates their slips and scores them against a winning column. The grid and the bars are the
 * working copy: saving, generating and expanding read it through Current(), and opening a file
 * fills it through Show(). EditState (0 unchanged, 1 modified, 5 do not go on) decides whether the
 * user is asked before work is replaced, and BusyMarker stops the paired bars from correcting each
 * other in turn. Once slips are written, setHandingOver swaps the editing frame for the printing
 * one, whose records are found by grid column.
 */
#include "ui/shop/SpemiRid2.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <system_error>

#include "core/app/FileSteps.h"
#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/app/PerTutti.h"
#include "core/program/Program.h"
#include "core/printing/SlipOrder.h"
#include "core/app/Text.h"
#include "core/shop/SplitExpansion.h"
#include "core/shop/SplitGeneration.h"
#include "core/system/CaricaSistema.h"
#include "core/system/Il9Options.h"
#include "ui/app/Avviso.h"
#include "ui/app/GestioneSalva.h"
#include "ui/app/Shell.h"
#include "ui/common/Grid.h"
#include "ui/common/Handlers.h"
#include "ui/common/KeepRoom.h"
#include "ui/common/RunReporter.h"
#include "ui/common/Twips.h"
#include "ui/forecast/InsePiccVrelcampionato.h"
#include "ui/printing/ImpostaStampa.h"
#include "ui/printing/StampaTabulato.h"
#include "ui/shop/SlipHandOver.h"
#include "ui/shop/SpemiRidApri.h"

namespace ui {

namespace split = core::SpemiRid2;

namespace {

// Colours have blue in the high byte and red in the low one: kLightRed, 0xC0C0FF, is blue 192,
// green 192, red 255, and kRed, 0xFF, is pure red.
constexpr int kPlain = 0xF1F5F3;
constexpr int kLightRed = 0xC0C0FF;
constexpr int kLightGreen = 0xC0FFC0;
constexpr int kLightCyan = 0xFFFFC0;
constexpr int kOrange = 0x80C0FF;
constexpr int kRed = 0xFF;
// Row 0 holds the headings, rows 1 to 14 the matches, row 15 each sistemino's guarantee and rows
// 16 to 18 the results and column totals. Much of the code uses these numbers directly, so a
// change of layout has to reach all of them.
constexpr int kRows = 19;
// Columns 0 and 1 hold the teams, 2 the forecast and 3 the winning column. Sistemino k therefore
// stands in column k + 3, and "c - 3" below turns a column back into the sistemino's number.
constexpr int kFirstSistemino = 4;
constexpr int kMaxRangeSum = 10;  // doubles and triples of one bounds frame together
// Handed to the open dialog as its starting value: finding it unchanged afterwards means that no
// file was chosen.
const char* const kOpenMarker = "ApriScomposto";

QString Q(const std::string& s) { return QString::fromStdString(s); }
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
QString StrQ(long long v) { return Q(core::text::Str(v)); }

const char* const kTooltips[10] = {"  Apri Sistema  ",       "  Salva Sistema  ",   "  Salva col Nome  ",
                                   "  Chiudi  ",             "Inserisci colonne filtro Vrelcampionato",
                                   "  Scomponi Pronostico  ", " Interrompi Elaborazione ", "  Nuovo Sistema  ",
                                   "  Elimina Colonna  ",    "  Aggiungi Colonna  "};

}  // namespace

// The controls have to exist before anything is filled in, since the handlers of the bars and
// options write into labels and grid cells. RunDialog starts as a plain modal exec and can be
// replaced, so the window can be driven without modal dialogs.
SpemiRid2::SpemiRid2(core::Program& program, QWidget* parent) : QDialog(parent), program_(program) {
    setObjectName("SpemiRid2");
    RunDialog = [](QDialog& d) { d.exec(); };
    buildControls();
    const int n = matchCount();
    // Form_Load: captions by the match count, the grid, a new name, the winning column, the bars
    // and the two guarantees; their handlers mark the split system modified, as a fresh one is.
    for (int k = 0; k < 5; ++k) OptGaranzia[static_cast<std::size_t>(k)]->setText(QString::number(n - k));
    for (int k = 0; k < 3; ++k) Opt1312[static_cast<std::size_t>(k)]->setText(QString::number(n - k));
    FormatGrid();
    NewSplitSystemName();
    readWinningColumn();
    setBar(HScrDoppiaR[0], 3);
    setBar(HScrTriplaR[0], 1);
    setBar(HScrDoppiaR[1], 3);
    setBar(HScrTriplaR[1], 1);
    // setChecked() does not emit clicked(), the signal the options are connected to, so each
    // handler is called by hand; without that the button would be marked while its variable kept
    // the old value.
    OptGaranzia[2]->setChecked(true);
    OptGaranzia_Click(2);
    StampaGenera->setVisible(true);
    Opt1312[1]->setChecked(true);
    Opt1312_Click(1);
    Optcreasistemini[0]->setChecked(true);
    EditState = 1;
}

// The grid has 14 match rows, and a larger count would run into the guarantee row. The other
// methods take the count from here, not from the system directly, so they all work with the same
// limits.
int SpemiRid2::matchCount() const { return std::clamp(program_.system.MatchCount, 3, 14); }

int SpemiRid2::askBox(Avviso::StyleCode style, const QStringList& lines, const QString& title) { return Avviso::Ask(this, style, lines, title); }

void SpemiRid2::runDialog(QDialog& dialog) {
    if (RunDialog) RunDialog(dialog);
}

void SpemiRid2::buildControls() {
    // Margins and spacings are set here rather than taken from the style: the window's least size is
    // its design's, and the grid shows its nineteen rows whole above the editing frames.
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(11, 11, 11, 11);
    top->setSpacing(6);
    auto* commands = new QHBoxLayout;
    commands->setSpacing(6);
    // All ten buttons are made here and then placed in three spots: six in the command bar, 5, 9
    // and 8 in the editing frame, and 6 beside the frames, where it shows during a generation. The
    // index is what ComNormali_Click switches on, so the order of kTooltips must keep matching it.
    for (int k = 0; k < 10; ++k) {
        auto* b = new QPushButton(QString::fromUtf8(kTooltips[k]).trimmed(), this);
        b->setObjectName(QString("ComNormali_%1").arg(k));
        b->setToolTip(QString::fromUtf8(kTooltips[k]));
        ComNormali[static_cast<std::size_t>(k)] = b;
        connect(b, &QPushButton::clicked, this, [this, k] { RunGuarded(this, "ComNormali", [this, k] { ComNormali_Click(k); }); });
    }
    for (int k : {7, 0, 1, 2, 4, 3}) commands->addWidget(ComNormali[static_cast<std::size_t>(k)]);
    commands->addStretch();
    top->addLayout(commands);

    MSFGestioneS = new Grid(this);
    MSFGestioneS->setObjectName("MSFGestioneS");
    MSFGestioneS->setShape(kRows, kFirstSistemino, 1, 2);
    MSFGestioneS->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFGestioneS->setStyleSheet(QString("QTableWidget { background-color: %1; }").arg(FromColour24(kPlain).name()));
    // Mouse presses in an item view arrive at its viewport and not at the view itself, so that is
    // where eventFilter has to listen.
    MSFGestioneS->viewport()->installEventFilter(this);
    connect(MSFGestioneS, &Grid::keyPressed, this, [this](int key, const QString&) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) RunGuarded(this, "MSFGestioneS", [this] { ShowCellPicker(); });
    });
    // Return opens the cell picker, not the dialog's default button as well.
    MSFGestioneS->keepKeys({Qt::Key_Return, Qt::Key_Enter});
    // The picker list is placed over a cell in window coordinates and does not follow the grid, so
    // a scroll would leave it standing over the wrong cell. resizeEvent hides it for the same
    // reason.
    connect(MSFGestioneS->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { List3->hide(); });
    connect(MSFGestioneS->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { List3->hide(); });
    // Nineteen rows at the 270 twips that FormatGrid gives each, with 8 pixels to spare.
    MSFGestioneS->setMinimumHeight(kRows * Px(270) + 8);
    top->addWidget(MSFGestioneS, 1);

    // The list is a child of the window, not of the grid, so it can reach past the grid's edge.
    // Both the list and its viewport are watched: keys arrive at the first, mouse clicks at the
    // second.
    List3 = new QListWidget(this);
    List3->setObjectName("List3");
    List3->hide();
    List3->installEventFilter(this);
    List3->viewport()->installEventFilter(this);

    // A frame's own layout: tight margins, the frame's caption above them.
    const auto tight = [](auto* l) {
        l->setContentsMargins(6, 2, 6, 2);
        l->setSpacing(0);
        return l;
    };

    auto* lower = new QHBoxLayout;
    lower->setSpacing(6);
    Frame3 = new QGroupBox(this);
    Frame3->setObjectName("Frame3");
    auto* f3 = new QHBoxLayout(Frame3);
    f3->setContentsMargins(4, 4, 4, 4);
    f3->setSpacing(6);
    auto* edit = new QVBoxLayout;
    edit->setSpacing(4);
    for (int k : {5, 9, 8}) edit->addWidget(ComNormali[static_cast<std::size_t>(k)]);
    StampaGenera = new QPushButton("&Genera Schedine", Frame3);
    StampaGenera->setObjectName("StampaGenera");
    StampaGenera->setToolTip("  Generazione schedine  ");
    connect(StampaGenera, &QPushButton::clicked, this, [this] { RunGuarded(this, "StampaGenera", [this] { StampaGenera_Click(); }); });
    CommAzzeraNomi = new QPushButton("Azzera &Nomi", Frame3);
    CommAzzeraNomi->setObjectName("CommAzzeraNomi");
    CommAzzeraNomi->setToolTip("  Azzera l'incremento dei numeri che si danno ai sistemini  ");
    connect(CommAzzeraNomi, &QPushButton::clicked, this, [this] { RunGuarded(this, "CommAzzeraNomi", [this] { CommAzzeraNomi_Click(); }); });
    // Button 0 goes into the editing frame and buttons 1 and 2 into the printing frame. Buttons 0
    // and 2 run the same check on the grid's sistemini, and button 1 the check on the expanded
    // rows in the file.
    for (int k = 0; k < 3; ++k) {
        auto* b = new QPushButton(k == 1 ? "Spoglio sviluppati" : "Spoglio integrali", this);
        b->setObjectName(QString("CommSpoEsci_%1").arg(k));
        b->setToolTip(k == 1 ? " Spoglio sistemini sviluppati " : " Spoglio sistemini integrali ");
        CommSpoEsci[static_cast<std::size_t>(k)] = b;
        connect(b, &QPushButton::clicked, this, [this, k] { RunGuarded(this, "CommSpoEsci", [this, k] { CommSpoEsci_Click(k); }); });
    }
    edit->addWidget(StampaGenera);
    edit->addWidget(CommAzzeraNomi);
    edit->addWidget(CommSpoEsci[0]);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel("Numero Sistemi:", Frame3));
    Label1 = new QLabel("0", Frame3);
    Label1->setObjectName("Label1");
    countRow->addWidget(Label1, 1);
    edit->addLayout(countRow);
    edit->addStretch();
    f3->addLayout(edit);

    // Captioned by the match count from the start, so the first layout already has their room.
    const int n = matchCount();
    auto* single = new QGroupBox("Garanzia singoli sistemini:", Frame3);
    auto* sl = tight(new QVBoxLayout(single));
    for (int k = 0; k < 3; ++k) {
        auto* o = new QRadioButton(QString::number(n - k), single);
        o->setObjectName(QString("Opt1312_%1").arg(k));
        Opt1312[static_cast<std::size_t>(k)] = o;
        sl->addWidget(o);
        connect(o, &QRadioButton::clicked, this, [this, k] { Opt1312_Click(k); });
    }
    auto* whole = new QGroupBox("Garanzia pronostico sistemini:", Frame3);
    auto* wl = tight(new QVBoxLayout(whole));
    for (int k = 0; k < 5; ++k) {
        auto* o = new QRadioButton(QString::number(n - k), whole);
        o->setObjectName(QString("OptGaranzia_%1").arg(k));
        OptGaranzia[static_cast<std::size_t>(k)] = o;
        wl->addWidget(o);
        connect(o, &QRadioButton::clicked, this, [this, k] { OptGaranzia_Click(k); });
    }
    auto* options = new QVBoxLayout;
    options->setSpacing(4);
    options->addWidget(single);
    options->addWidget(whole);
    options->addStretch();
    f3->addLayout(options);

    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    auto* modes = new QGroupBox(Frame3);
    auto* ml = tight(new QVBoxLayout(modes));
    const char* modeTexts[2] = {"Crea i Sistemini usando il Picchetto settimanate", "Crea i Sistemini usando pronostici a caso"};
    for (int k = 0; k < 2; ++k) {
        auto* o = new QRadioButton(modeTexts[k], modes);
        o->setObjectName(QString("Optcreasistemini_%1").arg(k));
        Optcreasistemini[static_cast<std::size_t>(k)] = o;
        ml->addWidget(o);
        connect(o, &QRadioButton::clicked, this, [this, k] { Optcreasistemini_Click(k); });
    }
    right->addWidget(modes);
    for (int i = 0; i < 2; ++i) {
        auto* frame = new QGroupBox(i == 0 ? "Minimo:" : "Massimo:", Frame3);
        frame->setObjectName(QString("FrameR_%1").arg(i));
        auto* fl = new QGridLayout(frame);
        tight(fl);
        fl->setHorizontalSpacing(6);
        fl->setColumnStretch(1, 1);
        // `bar` and `label` are references to elements of the member arrays, so each call also
        // fills the array slot it is given.
        auto makeBar = [&](int row, const char* caption, int max, QScrollBar*& bar, QLabel*& label, const QString& name) {
            fl->addWidget(new QLabel(caption, frame), row, 0);
            bar = new QScrollBar(Qt::Horizontal, frame);
            bar->setObjectName(name);
            bar->setRange(0, max);
            bar->setPageStep(1);
            bar->setMinimumWidth(120);
            fl->addWidget(bar, row, 1);
            label = new QLabel("0", frame);
            label->setMinimumWidth(24);
            fl->addWidget(label, row, 2);
        };
        makeBar(0, "Doppie:", split::kMaxDoublesBar, HScrDoppiaR[static_cast<std::size_t>(i)], TexDoppiaR[static_cast<std::size_t>(i)],
                QString("HScrDoppiaR_%1").arg(i));
        makeBar(1, "Triple:", split::kMaxTriplesBar, HScrTriplaR[static_cast<std::size_t>(i)], TexTriplaR[static_cast<std::size_t>(i)],
                QString("HScrTriplaR_%1").arg(i));
        connect(HScrDoppiaR[static_cast<std::size_t>(i)], &QScrollBar::valueChanged, this, [this, i] { HScrDoppiaR_Change(i); });
        connect(HScrTriplaR[static_cast<std::size_t>(i)], &QScrollBar::valueChanged, this, [this, i] { HScrTriplaR_Change(i); });
        right->addWidget(frame);
    }
    // Leaving a minimum raises its maximum to it; leaving a maximum lowers its minimum.
    const auto set = [this](QAbstractSlider* bar, int value) { setBar(static_cast<QScrollBar*>(bar), value); };
    KeepRangeInOrder(HScrDoppiaR[0], HScrDoppiaR[1], nullptr, nullptr, set);
    KeepRangeInOrder(HScrTriplaR[0], HScrTriplaR[1], nullptr, nullptr, set);
    right->addStretch();
    f3->addLayout(right);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName("Frame1");
    auto* f1 = new QVBoxLayout(Frame1);
    f1->setContentsMargins(6, 6, 6, 6);
    f1->setSpacing(4);
    StampaSistemi = new QPushButton("  Stampa Schedine  ", Frame1);
    StampaSistemi->setObjectName("StampaSistemi");
    connect(StampaSistemi, &QPushButton::clicked, this, [this] { RunGuarded(this, "StampaSistemi", [this] { StampaSistemi_Click(); }); });
    ComTabulato = new QPushButton("  Visualizza Sistema Selezionato  ", Frame1);
    ComTabulato->setObjectName("ComTabulato");
    connect(ComTabulato, &QPushButton::clicked, this, [this] { RunGuarded(this, "ComTabulato", [this] { ComTabulato_Click(); }); });
    PulsanteChiudiStampa = new QPushButton("<- &Return ->", Frame1);
    PulsanteChiudiStampa->setObjectName("PulsanteChiudiStampa");
    PulsanteChiudiStampa->setToolTip("  Ritorna alla Modifica dei sistemi  ");
    connect(PulsanteChiudiStampa, &QPushButton::clicked, this, [this] { PulsanteChiudiStampa_Click(); });
    // The hand-over buttons stand in one column as wide as the widest of them, not across the frame.
    auto* handOver = new QVBoxLayout;
    handOver->setSpacing(4);
    for (QWidget* w : {static_cast<QWidget*>(StampaSistemi), static_cast<QWidget*>(ComTabulato), static_cast<QWidget*>(CommSpoEsci[2]),
                       static_cast<QWidget*>(CommSpoEsci[1]), static_cast<QWidget*>(PulsanteChiudiStampa)})
        handOver->addWidget(w);
    handOver->addStretch();
    auto* handOverRow = new QHBoxLayout;
    handOverRow->addLayout(handOver);
    handOverRow->addStretch();
    f1->addLayout(handOverRow);
    Frame1->setVisible(false);
    // Editing and handing over take turns in one place, so the switch moves nothing around them.
    lower->addWidget(OnePlace(this, {Frame3, Frame1}), 1);

    // The shares and, below them, the two run buttons: these show while a generation or an expansion
    // runs, when the frames beside them are disabled or hidden, and keep their room while hidden.
    auto* side = new QVBoxLayout;
    side->setSpacing(4);
    Frame2 = new QGroupBox(this);
    Frame2->setObjectName("Frame2");
    auto* f2 = new QVBoxLayout(Frame2);
    f2->setContentsMargins(6, 6, 6, 6);
    auto* shares = new QGroupBox("Dividi in Quote:", Frame2);
    auto* shl = tight(new QHBoxLayout(shares));
    shl->setSpacing(6);
    HScrQuoteS = new QScrollBar(Qt::Horizontal, shares);
    HScrQuoteS->setObjectName("HScrQuoteS");
    HScrQuoteS->setRange(1, split::kMaxShares);
    HScrQuoteS->setMinimumWidth(60);
    // Leaving the bar hands its value on too, even unchanged from the 1 it starts at.
    HScrQuoteS->setFocusPolicy(Qt::StrongFocus);
    HScrQuoteS->installEventFilter(this);
    Quotes = new QLabel("1", shares);
    Quotes->setObjectName("Quotes");
    // Room for the largest share count, so the bar keeps its length whatever it shows.
    Quotes->setMinimumWidth(Quotes->fontMetrics().horizontalAdvance(QString::number(split::kMaxShares)));
    shl->addWidget(HScrQuoteS, 1);
    shl->addWidget(Quotes);
    // The share count is kept in the program's tables as well as on the bar. valueChanged does not
    // fire for a bar left at its starting 1, so the focus-out branch of eventFilter stores the
    // value too.
    connect(HScrQuoteS, &QScrollBar::valueChanged, this, [this](int v) {
        Quotes->setText(QString::number(v));
        program_.tables.QuoteCount = v;
    });
    f2->addWidget(shares);
    KeepRoomWhenHidden(Frame2);
    side->addWidget(Frame2);
    ComAttesa = new QPushButton("Attendi:", this);
    ComAttesa->setObjectName("ComAttesa");
    ComAttesa->setVisible(false);
    ComNormali[6]->setVisible(false);
    KeepRoomWhenHidden(ComAttesa);
    KeepRoomWhenHidden(ComNormali[6]);
    side->addWidget(ComAttesa);
    side->addWidget(ComNormali[6]);
    side->addStretch();
    lower->addLayout(side);
    top->addLayout(lower);

    // The controls' own needs win over the window's usual size, so no caption is cut in a large font.
    setMinimumSize(QSize(Px(12000), Px(9840)).expandedTo(top->totalMinimumSize()));
    // It opens at its least size: the grid takes whatever the user drags it to beyond.
    resize(minimumSize());
}

void SpemiRid2::refreshTitle() { setWindowTitle(Q(split::WindowTitle(TransferFileName.toStdString()))); }

void SpemiRid2::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    List3->hide();
}

// ---- grid ---------------------------------------------------------------------------------------

void SpemiRid2::FormatGrid() {
    BusyMarker = 1;
    Grid& g = *MSFGestioneS;
    {
        Grid::BulkUpdate hold(g);
        const int n = matchCount();
        // The matches read in bands of three.
        for (int r = 1; r <= 14; ++r) {
            // Rows 4 to 6 and 10 to 14 come out light red, rows 1 to 3 and 7 to 9 plain.
            const int band = r >= 4 && !(r >= 7 && r <= 9) ? kLightRed : kPlain;
            g.setBackColour(r, 0, band);
            g.setBackColour(r, 1, band);
        }
        for (int r = 16; r <= 18; ++r) {
            g.setBackColour(r, 0, kLightGreen);
            g.setBackColour(r, 1, kLightGreen);
        }
        for (int m = 1; m <= 14; ++m) {
            const bool inPlay = m <= n;
            // Rows beyond the match count are blanked rather than skipped, so with 13 matches row
            // 14 shows no teams whatever the picchetto holds for it.
            g.setText(m, 0, inPlay ? Q(program_.picchetto.HomeTeams[static_cast<std::size_t>(m - 1)]).trimmed() : QString());
            g.setText(m, 1, inPlay ? Q(program_.picchetto.AwayTeams[static_cast<std::size_t>(m - 1)]).trimmed() : QString());
        }
        for (int r = 0; r < kRows; ++r) g.setRowHeightTwips(r, 270);
        g.setText(0, 3, "CV");
        g.setText(0, 2, "Pronostico");
        g.setText(15, 0, "Garanzia Singola -->");
        g.setText(16, 0, "   Vincite -->");
        g.setText(17, 0, core::PlaysIl9(n) ? "   IL 9+ -->" : "");
        const int widths[4] = {1440, 1440, 900, 400};
        for (int c = 0; c < 4; ++c) g.setColWidthTwips(c, widths[c]);
        g.setColAlignment(2, Qt::AlignHCenter | Qt::AlignTop);
        g.setColAlignment(3, Qt::AlignHCenter | Qt::AlignTop);
        for (int c = 0; c < g.columnCount(); ++c) {
            g.setBackColour(0, c, kLightCyan);
            g.setBackColour(15, c, kLightCyan);
        }
    }
    // The headers and the captions and totals of rows 15 to 18 read in full.
    g.fitColumnsToRows(0, 0);
    g.fitColumnsToRows(15, 18);
    // The picker works on the current cell, so the cursor starts on the first cell of the
    // forecast.
    g.setCurrent(1, 2);
    BusyMarker = 0;
}

// Makes the grid's columns follow SisteminoCount, which callers set first: 3 sistemini give 7
// columns, headed 1 to 3 from column 4 on. The guarantee row is reset to the match count here, so
// a caller with guarantees of its own has to write them afterwards, as Show and GenerateSistemini
// do.
void SpemiRid2::SetSisteminoColumns() {
    Grid& g = *MSFGestioneS;
    Grid::BulkUpdate hold(g);
    g.setColumnCount(SisteminoCount + kFirstSistemino);
    for (int c = kFirstSistemino; c < g.columnCount(); ++c) {
        g.setText(0, c, QString::number(c - 3));
        g.setColWidthTwips(c, 500);
        g.setColAlignment(c, Qt::AlignCenter);
        g.setText(15, c, QString::number(matchCount()));
        g.setBackColour(0, c, kLightCyan);
        g.setBackColour(15, c, kLightCyan);
    }
    Label1->setText(QString::number(SisteminoCount));
}

// Empties the results of an earlier check or expansion. The captions in columns 0 and 1 of these
// rows go as well, and FormatGrid writes those of rows 16 and 17 again, so where both are called
// this one has to come first. Columns 0 to 2 keep their colours.
void SpemiRid2::ClearCheckRows() {
    Grid& g = *MSFGestioneS;
    for (int c = 0; c < g.columnCount(); ++c)
        for (int r = 16; r <= 18; ++r) {
            g.setText(r, c, "");
            if (c > 2) g.setBackColour(r, c, kPlain);
        }
}

// After bringing the column into view, the bar is set a little before it so that some neighbours
// on the left show too: column 5 sets it to 3, column 20 to 13, and the result never goes below 0.
void SpemiRid2::scrollToColumn(int c) {
    MSFGestioneS->scrollToItem(MSFGestioneS->item(1, c) ? MSFGestioneS->item(1, c) : nullptr);
    MSFGestioneS->horizontalScrollBar()->setValue(std::max(0, (c > 10 ? c - 5 : c) - 2));
}

// Reads the whole split back from the controls, with nothing cached: match m in grid row m goes to
// index m - 1, and grid column 4 becomes the first entry of `sistemini`. Rows past the match count
// are not read. The guarantees stay text, as typed in row 15, and are not checked here.
core::SpemiRid2::SplitSystem SpemiRid2::Current() const {
    split::SplitSystem s;
    const Grid& g = *MSFGestioneS;
    const int n = matchCount();
    s.SingleGuarantee = SingleGuarantee;
    s.ForecastGuarantee = ForecastGuarantee;
    s.MinDoubles = HScrDoppiaR[0]->value();
    s.MinTriples = HScrTriplaR[0]->value();
    s.MaxDoubles = HScrDoppiaR[1]->value();
    s.MaxTriples = HScrTriplaR[1]->value();
    s.QuoteCount = HScrQuoteS->value();
    // These two options have no control in this window: they are taken from the current system
    // when saving, and Show puts them back there when a file is opened.
    s.Il9OncePerEqualColumns = program_.system.Il9OncePerEqualColumns;
    s.Il9Participation = program_.system.Il9Participation;
    s.CreationMode = CreationMode;
    for (int m = 1; m <= n; ++m) s.forecast[static_cast<std::size_t>(m - 1)] = split::CodeOfText(g.text(m, 2).trimmed().toStdString());
    for (int c = kFirstSistemino; c < SisteminoCount + kFirstSistemino; ++c) {
        split::Sistemino si;
        for (int m = 1; m <= n; ++m) si.cells[static_cast<std::size_t>(m - 1)] = split::CodeOfText(g.text(m, c).trimmed().toStdString());
        si.guarantee = g.text(15, c).trimmed().toStdString();
        s.sistemini.push_back(std::move(si));
    }
    return s;
}

// Fills the window from a split in a fixed order: options, columns, bars, then the cells. The
// cells have to come last, because Opt1312_Click and SetSisteminoColumns both overwrite the
// guarantee row. The change handlers that run on the way set EditState to 1, so a caller showing a
// saved split has to put it back to 0 afterwards.
void SpemiRid2::Show(const core::SpemiRid2::SplitSystem& s) {
    const int n = matchCount();
    BusyMarker = 0;
    // The options are selected as the stored values say; a value no option shows keeps its variable.
    for (int k = 0; k < 5; ++k)
        if (n == s.ForecastGuarantee + 1 + k) {
            // With 13 matches a stored guarantee of 10 gives k = 2, since 13 = 10 + 1 + 2, and
            // marks the option captioned 11. OptGaranzia_Click stores one less than its caption,
            // which is where the 1 comes from.
            OptGaranzia[static_cast<std::size_t>(k)]->setChecked(true);
            OptGaranzia_Click(k);
        }
    ForecastGuarantee = s.ForecastGuarantee;
    // A mode the file holds that no option stands for becomes the picchetto and leaves the options
    // as they were.
    CreationMode = s.CreationMode == 1 ? 1 : 0;
    if (s.CreationMode == 0 || s.CreationMode == 1) Optcreasistemini[static_cast<std::size_t>(CreationMode)]->setChecked(true);
    // The grid takes its columns first, so the guarantee option writes into columns that exist.
    SisteminoCount = static_cast<int>(s.sistemini.size());
    // Going down to the four fixed columns first throws away the old sistemini with their texts
    // and colours; setting the new count directly would keep them in the columns that remain.
    MSFGestioneS->setColumnCount(kFirstSistemino);
    MSFGestioneS->setColumnCount(SisteminoCount + kFirstSistemino);
    for (int j = 0; j < 3; ++j)
        if (n == s.SingleGuarantee + j) {
            // Unlike the forecast guarantee, this one is stored as captioned: with 13 matches a
            // stored 12 gives j = 1. The handler writes 12 into every column of row 15, and the
            // sistemini's own guarantees replace it at the end of this method.
            Opt1312[static_cast<std::size_t>(j)]->setChecked(true);
            Opt1312_Click(j);
        }
    SingleGuarantee = s.SingleGuarantee;
    HScrQuoteS->setValue(std::clamp(s.QuoteCount, 1, split::kMaxShares));
    // Each change fires a handler that may correct other bars and that marks the split modified.
    // setBar also limits a value from the file to the bar's own range.
    setBar(HScrDoppiaR[0], s.MinDoubles);
    setBar(HScrTriplaR[0], s.MinTriples);
    setBar(HScrDoppiaR[1], s.MaxDoubles);
    setBar(HScrTriplaR[1], s.MaxTriples);
    // A split system saved where "il 9" is played brings its options only to a count that plays it too.
    program_.system.Il9OncePerEqualColumns = s.Il9OncePerEqualColumns;
    program_.system.Il9Participation = s.Il9Participation;
    if (!core::PlaysIl9(n)) core::ClearIl9Options(program_.system);
    Grid& g = *MSFGestioneS;
    g.setText(0, 0, "");
    g.setText(0, 1, "");
    // Clearing comes before FormatGrid, which restores the captions that the clearing removes.
    ClearCheckRows();
    SetSisteminoColumns();
    FormatGrid();
    Grid::BulkUpdate hold(g);
    for (int m = 1; m <= 14; ++m) g.setText(m, 2, m <= n ? Q(split::SignText(s.forecast[static_cast<std::size_t>(m - 1)])) : QString());
    for (int r = 0; r < SisteminoCount; ++r) {
        const auto& si = s.sistemini[static_cast<std::size_t>(r)];
        for (int m = 1; m <= 14; ++m)
            g.setText(m, r + kFirstSistemino, m <= n ? Q(split::SignText(si.cells[static_cast<std::size_t>(m - 1)])) : QString());
        g.setText(15, r + kFirstSistemino, Q(si.guarantee));
    }
}

// ---- saving and opening ---------------------------------------------------------------------------

bool SpemiRid2::forecastFilled() const {
    for (int m = 1; m <= matchCount(); ++m)
        if (MSFGestioneS->text(m, 2).trimmed().isEmpty()) return false;
    return true;
}

// Answers 0 when every match has a forecast sign. If one is missing, mode 20 returns 100 silently,
// while any other mode tells the user and returns 1000. Saving stops on values above 100;
// AskSaveChanges looks for exactly 100 and then skips its question, because a split without its
// forecast cannot be saved anyway.
int SpemiRid2::CheckForecastComplete(int mode) {
    if (forecastFilled()) return 0;
    if (mode == 20) return 100;
    askBox(Avviso::OkWarning, {"", "Il Sistema non puo essere salvato.", "Per salvare un sistema inserire il pronostico"}, "Avviso:");
    return 1000;
}

// Writes under TransferFileName, which has to be set beforehand. EditState is left to the caller:
// a failure is told here, but only the caller knows what should happen next.
bool SpemiRid2::SaveSplitSystem() {
    std::string error;
    if (split::SaveSplitSystem(program_.ProgramFolder, TransferFileName.toStdString(), Current(), &error)) return true;
    askBox(Avviso::OkWarning, {"", "Il sistema non e stato salvato:", Q(error)}, "Avviso:");
    return false;
}

// On success only the content is shown; the name, the title and EditState are for the caller to
// set.
bool SpemiRid2::LoadSplitSystem(const QString& name) {
    const auto loaded = split::LoadSplitSystem(program_.ProgramFolder, name.toStdString(), matchCount());
    if (!loaded.split) {
        // The window keeps what it showed, so no later save can write a fragment over the file.
        askBox(Avviso::OkWarning, {"", "Il sistema  " + name + "  non si puo aprire:", Q(loaded.message)}, "Avviso:");
        return false;
    }
    Show(*loaded.split);
    return true;
}

void SpemiRid2::NewSplitSystemName() {
    TransferFileName = Q(split::NewSplitSystemName(program_.ProgramFolder));
    refreshTitle();
}

// The answer comes back through PendingName: emptied means that the user declined, left as it is
// means go on. "No" and "Cancel" therefore have the same effect.
void SpemiRid2::ConfirmOverwrite() {
    const auto file = split::SplitSystemFile(program_.ProgramFolder, PendingName.toStdString());
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(file, ec)) return;
    const int answer = askBox(Avviso::YesNoCancelQuestion, {"", "File gia esistente     =  " + PendingName, "Sostituire il file?"}, "Nome sistema = " + PendingName);
    if (answer != Avviso::Yes) PendingName.clear();
}

// The outcome is left in EditState: 0 after a save, 5 when the user cancelled or the save failed,
// and still 1 after "No". An incomplete forecast returns before the question with EditState
// unchanged.
void SpemiRid2::AskSaveChanges() {
    if (CheckForecastComplete(20) == 100) return;
    if (TransferFileName.isEmpty()) NewSplitSystemName();
    const int answer = askBox(Avviso::YesNoCancelQuestion, {"", "Salvare le modifiche al File     =  " + TransferFileName}, "Nome sistema = " + TransferFileName);
    if (answer == Avviso::Yes) {
        // A save that failed leaves the question open: the caller must not go on and lose the work.
        if (SaveSplitSystem()) EditState = 0;
        else EditState = 5;
    } else if (answer == Avviso::Cancel) {
        EditState = 5;
    }
}

// True lets the caller replace or close the split, false makes it stop. The 5 left by
// AskSaveChanges is turned back into 1, so the work still counts as modified and the next attempt
// asks again. After "No" the answer is true with EditState still 1, which is why callers that go
// on to replace the split set it to 0 themselves.
bool SpemiRid2::askToSaveFirst() {
    if (EditState == 1) AskSaveChanges();
    if (EditState == 5) {
        EditState = 1;
        return false;
    }
    return true;
}

void SpemiRid2::readWinningColumn() {
    std::string problem;
    const auto text = core::files::ReadText(program_.PathOf("giocate/colvin.txt"), core::files::ReadBounds::SmallState, &problem);
    if (!text) return ReportRefusedFile(this, problem);
    const auto lines = core::text::SplitLines(*text);
    for (int m = 1; m <= matchCount() && m <= static_cast<int>(lines.size()); ++m) {
        // Only a single sign is accepted, in lower case as the picker writes it: " X " becomes
        // "x", while "1x" or any other text leaves the cell empty.
        const QString v = Q(lines[static_cast<std::size_t>(m - 1)]).trimmed().toLower();
        MSFGestioneS->setText(m, 3, v == "1" || v == "x" || v == "2" ? v : QString());
    }
}

// Writes 14 lines whatever the match count, an empty one for an empty cell, because
// readWinningColumn takes line m as match m.
void SpemiRid2::writeWinningColumn() {
    core::text::FileWriter out;
    for (int m = 1; m <= 14; ++m) out.Line(MSFGestioneS->text(m, 3).trimmed().toStdString());
    const auto file = program_.PathOf("giocate/colvin.txt");
    // Only the next opening's winning column is lost.
    (void)core::files::WriteAtomicMakingFolder(file, out.Bytes());
}

// During a run all six commands are off. Afterwards they come back on while editing, but only the
// close button (3) does while the printing frame shows. running_ also makes closeEvent refuse to
// close the window under a run.
void SpemiRid2::setRunning(bool running) {
    running_ = running;
    for (int k : {0, 1, 2, 3, 4, 7}) ComNormali[static_cast<std::size_t>(k)]->setEnabled(!running && (k == 3 || !Frame1->isVisible()));
}

// Button 3 is left out of the list below, so the window can still be closed from the printing
// frame.
void SpemiRid2::setHandingOver(bool on) {
    Frame3->setVisible(!on);
    Frame2->setVisible(!on);
    Frame1->setVisible(on);
    // The records handed over follow the grid's columns: nothing may replace the sistemini meanwhile.
    for (int k : {0, 1, 2, 4, 7}) ComNormali[static_cast<std::size_t>(k)]->setEnabled(!on);
}

// A close is refused outright during a run or while the current system's PrintingMarker is set.
// closing_ says that the close command has already asked, which spares the user a second question.
// Once the close is certain, the winning column is written for the next opening.
void SpemiRid2::closeEvent(QCloseEvent* event) {
    if (running_ || !program_.system.PrintingMarker.empty()) {
        event->ignore();
        return;
    }
    // Every way out asks, the title bar's button too: a modified split is never dropped unasked.
    if (!closing_ && !askToSaveFirst()) {
        event->ignore();
        return;
    }
    closing_ = false;
    TransferFileName.clear();
    writeWinningColumn();
    event->accept();
    // Hidden through done(): the dialog's own close handling would reject() and come back here.
    QDialog::done(QDialog::Rejected);
}

// Escape arrives here, and sending it through close() gives it the same refusals and the same
// question as the title bar's button.
void SpemiRid2::reject() { close(); }

void SpemiRid2::ComNormali_Click(int index) {
    switch (index) {
        case 0: {
            if (!askToSaveFirst()) return;
            EditState = 0;
            OpenFormMode = kOpenMarker;
            SpemiRidApri dialog(program_, this);
            dialog.OpenFormMode = OpenFormMode;
            runDialog(dialog);
            OpenFormMode = dialog.OpenFormMode;
            if (OpenFormMode != kOpenMarker && LoadSplitSystem(OpenFormMode)) {
                TransferFileName = OpenFormMode;
                refreshTitle();
                // Showing the split ran the option and bar handlers, which marked it modified;
                // what was just read from its file is not.
                EditState = 0;
            }
            return;
        }
        case 1:
            if (EditState == 0) return;
            if (CheckForecastComplete(0) > 100) return;
            if (SaveSplitSystem()) {
                EditState = 0;
                refreshTitle();
            }
            return;
        case 2: {
            if (CheckForecastComplete(0) > 100) return;
            // The new name stays in PendingName until the user has confirmed it, so a cancel
            // leaves the current name alone. If the save then fails, the previous name is put
            // back; otherwise a later plain save would go to a file that the split was never
            // written to.
            PendingName = TransferFileName;
            GestioneSalva dialog(PendingName, this);
            runDialog(dialog);
            PendingName = dialog.pendingName();
            if (!PendingName.isEmpty()) ConfirmOverwrite();
            if (PendingName.isEmpty()) return;
            const QString previous = TransferFileName;
            TransferFileName = PendingName;
            PendingName.clear();
            if (!SaveSplitSystem()) {
                TransferFileName = previous;
                return;
            }
            refreshTitle();
            EditState = 0;
            return;
        }
        case 3:
            if (!askToSaveFirst()) return;
            // The question has just been answered, and without this mark closeEvent would ask it
            // again after a "No".
            closing_ = true;
            close();
            return;
        case 4:
            if (!askToSaveFirst()) return;
            EditState = 0;
            ImportSistemini();
            return;
        case 5: {
            BusyMarker = 1;
            if (!forecastFilled()) {
                askBox(Avviso::OkWarning, {"", "inserire il Pronostico", "prima di avviare l'espansione.."}, "Pronostico non Inserito:");
                MSFGestioneS->setFocus();
                BusyMarker = 0;
                return;
            }
            EditState = 1;
            // Button 6 stays usable so the user can stop the run, while the frames, the grid and
            // the other commands are switched off: what they change is the generator's input or
            // the columns that its result replaces.
            Frame2->setEnabled(false);
            Frame3->setEnabled(false);
            ComNormali[6]->setVisible(true);
            ComAttesa->setVisible(true);
            setRunning(true);
            GenerateSistemini();
            setRunning(false);
            Frame2->setEnabled(true);
            Frame3->setEnabled(true);
            ComNormali[6]->setVisible(false);
            ComAttesa->setVisible(false);
            BusyMarker = 0;
            return;
        }
        // Only raises a flag: the generation polls it through its reporter and ends at its next
        // look.
        case 6: StopGeneration = 1; return;
        case 7:
            if (!askToSaveFirst()) return;
            EditState = 0;
            NewSplitSystemName();
            // The sistemini disappear with their columns, while the forecast in column 2, the
            // options and the bars stay as the starting point of the new split.
            SisteminoCount = 0;
            SetSisteminoColumns();
            FormatGrid();
            return;
        case 8: DeleteSisteminoColumn(); return;
        case 9: InsertSisteminoColumn(); return;
        default: return;
    }
}

// ---- options and bars -------------------------------------------------------------------------------

void SpemiRid2::Opt1312_Click(int k) {
    // Choosing this option writes the guarantee over every sistemino's own, including any set one
    // by one with the picker: with 13 matches option 1 puts 12 in each column of row 15.
    SingleGuarantee = matchCount() - k;
    for (int c = kFirstSistemino; c < SisteminoCount + kFirstSistemino; ++c) MSFGestioneS->setText(15, c, QString::number(SingleGuarantee));
    EditState = 1;
}

// The stored value is one below the caption: with 13 matches option 2 reads 11 and stores 10. Show
// adds the 1 back when it looks for the option, so the two have to change together.
void SpemiRid2::OptGaranzia_Click(int k) {
    ForecastGuarantee = matchCount() - 1 - k;
    EditState = 1;
}

void SpemiRid2::Optcreasistemini_Click(int k) {
    CreationMode = k;
    EditState = 1;
}

void SpemiRid2::setBar(QScrollBar* bar, int value) { bar->setValue(std::clamp(value, bar->minimum(), bar->maximum())); }

// A marker of 20 means that the doubles handler is moving this bar, so only the label follows.
// Otherwise the marker becomes 10, which silences HScrDoppiaR_Change in the same way while the
// doubles are corrected to fit the limit of 10 signs. Without the two markers each correction
// would set off another. The minimum's doubles are written back whichever frame moved.
void SpemiRid2::HScrTriplaR_Change(int i) {
    const auto si = static_cast<std::size_t>(i);
    TexTriplaR[si]->setText(QString::number(HScrTriplaR[si]->value()));
    if (BusyMarker == 20) return;
    EditState = 1;
    BusyMarker = 10;
    const auto bars = split::CorrectRange(rangeBars(), i, true, kMaxRangeSum);
    setBar(HScrDoppiaR[si], bars.doubles[si]);
    setBar(HScrDoppiaR[0], bars.doubles[0]);
    BusyMarker = 0;
}

// Mirror of HScrTriplaR_Change with the markers exchanged: here the doubles keep the value the
// user gave them and the triples give way.
void SpemiRid2::HScrDoppiaR_Change(int i) {
    const auto si = static_cast<std::size_t>(i);
    TexDoppiaR[si]->setText(QString::number(HScrDoppiaR[si]->value()));
    if (BusyMarker == 10) return;
    EditState = 1;
    BusyMarker = 20;
    const auto bars = split::CorrectRange(rangeBars(), i, false, kMaxRangeSum);
    setBar(HScrTriplaR[si], bars.triples[si]);
    setBar(HScrTriplaR[0], bars.triples[0]);
    BusyMarker = 0;
}

split::RangeBars SpemiRid2::rangeBars() const {
    return {{HScrDoppiaR[0]->value(), HScrDoppiaR[1]->value()}, {HScrTriplaR[0]->value(), HScrTriplaR[1]->value()}};
}

// Handles the picker list and the share bar, which have no handlers of their own for these events.
// Returning true swallows an event; whatever is not swallowed goes on to the normal handling, so a
// left click on a cell still reaches the grid.
bool SpemiRid2::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == List3 && List3->isVisible()) List3->hide();
        if (watched == HScrQuoteS) program_.tables.QuoteCount = HScrQuoteS->value();
    }
    if (watched == MSFGestioneS->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        // With the list open, a click on the grid only closes it; passing the click on would move
        // the cursor as well.
        if (List3->isVisible()) {
            List3->hide();
            return true;
        }
        const QModelIndex at = MSFGestioneS->indexAt(me->position().toPoint());
        // ShowCellPicker works on the current cell, so the cell under the mouse has to become
        // current before a right click opens the list.
        if (at.isValid()) MSFGestioneS->setCurrent(at.row(), at.column());
        if (me->button() == Qt::RightButton && at.isValid()) {
            RunGuarded(this, "MSFGestioneS", [this] { ShowCellPicker(); });
            return true;
        }
    }
    if ((watched == List3 || watched == List3->viewport()) && List3->isVisible()) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // These keys must not travel further: Return could press a button of the dialog and
            // Escape would close the whole window instead of just the list.
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                ApplyCellPick();
                List3->hide();
                MSFGestioneS->setFocus();
                return true;
            }
            if (key == Qt::Key_Escape) {
                List3->hide();
                MSFGestioneS->setFocus();
                return true;
            }
        }
        // The item under the pointer is made current first. A click below the last entry finds no
        // item, so whatever was marked before is what gets applied.
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            if (QListWidgetItem* item = List3->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint())) List3->setCurrentItem(item);
            ApplyCellPick();
            List3->hide();
            MSFGestioneS->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- cell editing -----------------------------------------------------------------------------------

void SpemiRid2::ShowCellPicker() {
    Grid& g = *MSFGestioneS;
    const int row = g.row(), col = g.col();
    // Written slips were made from these columns, so their signs stay fixed until the user returns
    // to editing. Column 3 is exempt: the winning column is used only for the checks, which are
    // run from the printing frame as well.
    if (Frame1->isVisible() && col != 3) {
        askBox(Avviso::OkWarning, {"", "Non e possibile modificare le schedine", "quando sono state gia generare",
                     "per modificare le schedine premere il tasto ''Return''"},
               QString::fromUtf8("Schedine già generate:"));
        return;
    }
    List3->hide();
    if (col < 2) return;
    QStringList values;
    // Room for three entries, in twips; the seven signs of a match cell need the larger height set
    // below.
    int height = 700;
    const int n = matchCount();
    if (col == 3 && row >= 1 && row <= n) {
        values = {"1", "x", "2"};
    } else if (col >= kFirstSistemino && row == 15) {
        values = {QString::number(n), QString::number(n - 1), QString::number(n - 2)};
    } else if (col >= 2 && col != 3 && row >= 1 && row <= n) {
        values = {"1", "x", "2", "1x", "12", "x2", "1x2"};
        height = 1550;
    }
    if (values.isEmpty()) return;
    List3->clear();
    List3->addItems(values);
    const QString current = g.text(row, col).trimmed();
    const auto found = List3->findItems(current, Qt::MatchExactly);
    // The list marks what Return writes: the cell's own value; on a cell holding none, the value
    // the cell then takes ("1" in the "CV" column, the match count as guarantee), and no value at
    // all on a sign cell, which Return leaves empty.
    const bool signCell = values.size() == 7;
    // Three cases follow: the cell's own value is marked, a cell with three choices and no value
    // gets its first entry marked, and an empty sign cell gets none.
    if (!found.isEmpty()) List3->setCurrentItem(found.first());
    else if (!signCell) List3->setCurrentRow(0);
    else List3->setCurrentIndex(QModelIndex());  // taking the focus must not mark the first entry either
    // The cell's position is relative to the grid's viewport, while the list is a child of the
    // window, so the corner is converted before the list is placed.
    const QRect cell = g.visualRect(g.model()->index(row, col));
    const QPoint at = g.viewport()->mapTo(this, cell.topLeft());
    List3->setGeometry(at.x(), at.y(), std::max(cell.width(), 40), Px(height));
    List3->show();
    List3->raise();
    List3->setFocus();
    // Receiving the focus can make the first entry current on its own, so the mark is removed once
    // more afterwards.
    if (found.isEmpty() && signCell) List3->selectionModel()->clearCurrentIndex();
}

// Writes the marked entry into the current cell, with a different fallback for each kind when
// nothing valid is marked: "1" in column 3, the match count in row 15, and no change at all to a
// sign cell. The values are checked again here because the list was filled for the cell that was
// current when it opened.
void SpemiRid2::ApplyCellPick() {
    Grid& g = *MSFGestioneS;
    const int row = g.row(), col = g.col();
    if (col < 2) return;
    const int n = matchCount();
    const QString pick = List3->currentItem() && List3->currentItem()->isSelected() ? List3->currentItem()->text() : QString();
    if (col == 3 && row >= 1 && row <= n) {
        g.setText(row, col, pick == "1" || pick == "x" || pick == "2" ? pick : "1");
    } else if (col >= kFirstSistemino && row == 15) {
        const bool allowed = pick == QString::number(n) || pick == QString::number(n - 1) || pick == QString::number(n - 2);
        g.setText(row, col, allowed ? pick : QString::number(n));
    } else if (row >= 1 && row <= n && split::CodeOfText(pick.toStdString()) != 0) {
        g.setText(row, col, pick);
    }
    EditState = 1;
}

void SpemiRid2::paintRows(int col) {
    for (int r = 0; r < kRows; ++r)
        if (r == 0 || r == 15) MSFGestioneS->setBackColour(r, col, kLightCyan);
}

void SpemiRid2::InsertSisteminoColumn() {
    Grid& g = *MSFGestioneS;
    // The grid has four columns more than there are sistemini, so the test holds, and nothing is
    // added, once kMaxSistemini of them exist.
    if (g.columnCount() > split::kMaxSistemini + 3) return;
    BusyMarker = 1;
    // The new column takes the place of the current one and pushes it right. With the cursor in
    // columns 0 to 3 it goes to column 4 and becomes sistemino 1.
    int b = g.col();
    if (b < kFirstSistemino) b = kFirstSistemino;
    b = std::min(b, SisteminoCount + kFirstSistemino);
    {
        Grid::BulkUpdate hold(g);
        g.insertColumn(b);
        ++SisteminoCount;
        // The new column takes the guarantee of the sistemino it pushed right.
        if (b + 1 < g.columnCount()) g.setText(15, b, g.text(15, b + 1));
        for (int c = kFirstSistemino; c < g.columnCount(); ++c) g.setText(0, c, StrQ(c - 3));
        // The results stood under the old numbering, and after the shift they no longer describe
        // the split.
        ClearCheckRows();
        g.setColWidthTwips(b, 500);
        g.setColAlignment(b, Qt::AlignCenter);
        paintRows(b);
    }
    g.setCurrent(1, b);
    scrollToColumn(b);
    Label1->setText(QString::number(SisteminoCount));
    BusyMarker = 0;
    EditState = 1;
}

void SpemiRid2::DeleteSisteminoColumn() {
    Grid& g = *MSFGestioneS;
    // Does nothing unless the cursor stands on a sistemino, which keeps the four fixed columns
    // from being removed.
    const int b = g.col();
    if (b < kFirstSistemino || b >= SisteminoCount + kFirstSistemino) return;
    scrollToColumn(b);
    // The column is painted green while the question is open, so the user sees which one is meant,
    // and goes back to plain whatever the answer.
    for (int m = 1; m <= matchCount(); ++m) g.setBackColour(m, b, kLightGreen);
    BusyMarker = 1;
    const int answer = askBox(Avviso::YesCancelWarning, {"", "Eliminare il sistema N° " + StrQ(b - 3)}, "Avviso:");
    for (int m = 1; m <= 14; ++m) g.setBackColour(m, b, kPlain);
    if (answer == Avviso::Yes) {
        Grid::BulkUpdate hold(g);
        g.removeColumn(b);
        --SisteminoCount;
        ClearCheckRows();
        for (int c = kFirstSistemino; c < g.columnCount(); ++c) g.setText(0, c, StrQ(c - 3));
        // The cursor moves to the left neighbour, so repeated deletions work leftwards. After
        // column 4 is deleted it stands in column 3, where another deletion does nothing.
        g.setCurrent(std::max(g.row(), 1), b - 1);
        Label1->setText(QString::number(SisteminoCount));
        EditState = 1;
    }
    BusyMarker = 0;
}

// ---- generation -------------------------------------------------------------------------------------

void SpemiRid2::GenerateSistemini() {
    // Runs the generator on a copy of the window's values and replaces the sistemini only if it
    // comes to an end of its own. Each early return has to switch the grid on again, as the last
    // part of the method does.
    MSFGestioneS->setEnabled(false);
    const int n = matchCount();
    split::GenerationInput in;
    in.matchCount = n;
    const split::SplitSystem now = Current();
    in.forecast = now.forecast;
    in.minDoubles = now.MinDoubles, in.maxDoubles = now.MaxDoubles;
    in.minTriples = now.MinTriples, in.maxTriples = now.MaxTriples;
    in.creationMode = CreationMode;
    in.forecastGuarantee = ForecastGuarantee;
    // The week's picchetto is needed in both modes, though only the picchetto mode draws from it.
    std::string problem;
    // No bounds together with a problem text means that the file was refused, and the reason is
    // shown; no bounds and no text is told as a missing or incomplete picchetto.
    const auto bounds = split::ReadPicchettoBounds(program_.PathOf(core::paths::DataFolderName(n) + "/picchetto.qmg"), n, &problem);
    if (!bounds && !problem.empty()) {
        ReportRefusedFile(this, problem);
        MSFGestioneS->setEnabled(true);
        return;
    }
    if (!bounds) {
        askBox(Avviso::OkWarning, {"", "Il picchetto della settimana manca", "o non e completo."}, "Picchetto non trovato:");
        MSFGestioneS->setEnabled(true);
        return;
    }
    for (int m = 0; m < n; ++m) {
        in.B1[static_cast<std::size_t>(m)] = (*bounds)[static_cast<std::size_t>(m)][0];
        in.B2[static_cast<std::size_t>(m)] = (*bounds)[static_cast<std::size_t>(m)][1];
    }
    // A stop left over from an earlier run would otherwise end this one at its first look.
    StopGeneration = 0;
    ClearCheckRows();
    RunReporter reporter(QStringLiteral("SpemiRid2"), [this] { return StopGeneration == 1; });
    reporter.Paint({});
    const auto result = split::GenerateSistemini(in, [&](int kept) {
        return !reporter.Report([&] {
            if (kept > 0) Label1->setText(QString::number(kept));
        });
    });
    using End = split::GenerationEnd;
    // A complete cover and an exhausted search both give a list worth showing, the second with a
    // warning further down. After the other endings the grid keeps the sistemini it had.
    if (result.end == End::Covered || result.end == End::Exhausted) {
        split::SplitSystem shown = Current();
        shown.sistemini.clear();
        for (const auto& cells : result.sistemini) shown.sistemini.push_back({cells, std::to_string(SingleGuarantee)});
        SisteminoCount = static_cast<int>(shown.sistemini.size());
        // This puts the match count into the guarantee row; the loop below then writes the chosen
        // single guarantee over it.
        SetSisteminoColumns();
        FormatGrid();
        Grid::BulkUpdate hold(*MSFGestioneS);
        for (int r = 0; r < SisteminoCount; ++r) {
            for (int m = 1; m <= 14; ++m)
                MSFGestioneS->setText(m, r + kFirstSistemino,
                                      m <= n ? Q(split::SignText(shown.sistemini[static_cast<std::size_t>(r)].cells[static_cast<std::size_t>(m - 1)])) : QString());
            MSFGestioneS->setText(15, r + kFirstSistemino, QString::number(SingleGuarantee));
        }
    } else {
        // The run showed its progress in this label, so the number of sistemini still in the grid
        // is put back.
        Label1->setText(QString::number(SisteminoCount));
    }
    MSFGestioneS->setEnabled(true);
    if (result.end == End::Exhausted)
        askBox(Avviso::OkWarning, {"", "Alcune colonne del pronostico", "restano scoperte alla garanzia scelta.", "Abbassare la garanzia o cambiare i limiti."},
               "Copertura incompleta:");
    else if (result.end == End::TooMany)
        askBox(Avviso::OkWarning, {"", "Troppi sistemini da generare", "Max 2000 sistemini:"}, "Troppi sistemini:");
    else if (result.end == End::Refused)
        askBox(Avviso::OkWarning, {"", Q(result.message)}, "Avviso:");
}

// ---- import -----------------------------------------------------------------------------------------

void SpemiRid2::ImportSistemini() {
    // Takes the newest export whose name matches. When none is found the folder form opens and the
    // import ends after it, so the user has to start the command again once the folder is set.
    std::filesystem::path file = core::PerTutti::FindNewestSavedFile(program_, program_.settings, "3SZ_STT_");
    if (file.empty()) {
        InsePiccVrelcampionato folderForm(program_, this);
        runDialog(folderForm);
        NewSplitSystemName();
        return;
    }
    if (file.is_relative()) file = program_.ProgramFolder / file;
    file = core::paths::Resolve(file.parent_path(), file.filename().string());
    std::string problem;
    const auto text = core::files::ReadText(file, core::files::ReadBounds::Import, &problem);
    // A refused file is told with its reason. No text and no reason is treated as an export
    // without sistemini and gets the message below.
    if (!text && !problem.empty()) return ReportRefusedFile(this, problem);
    const auto imported = text ? split::ParseChampionshipExport(*text, matchCount()) : split::ImportedSistemini{};
    if (imported.sistemini.empty()) {
        askBox(Avviso::OkWarning, {"", "Il file esportato non contiene", "i sistemini da inserire."}, "Avviso:");
        return;
    }
    const int n = matchCount();
    // The grid takes a fixed number of columns even if the export holds fewer; the loop below
    // writes code 0 into the cells without a sign of their own.
    SisteminoCount = split::kImportedSistemini;
    SetSisteminoColumns();
    FormatGrid();
    Grid& g = *MSFGestioneS;
    Grid::BulkUpdate hold(g);
    if (imported.contest) {
        g.setText(0, 0, QString::fromUtf8("Concorso del N°:"));
        g.setText(0, 1, Q(*imported.contest));
    }
    // The imported columns replace the old ones whole: no old sign survives where the export is blank.
    for (int r = 0; r < SisteminoCount; ++r) {
        const int c = r + kFirstSistemino;
        for (int m = 1; m <= 14; ++m) {
            const uint8_t code = r < static_cast<int>(imported.sistemini.size()) && m <= n
                                     ? imported.sistemini[static_cast<std::size_t>(r)][static_cast<std::size_t>(m - 1)]
                                     : 0;
            g.setText(m, c, Q(split::SignText(code)));
        }
        g.setText(15, c, QString::number(n));
    }
    EditState = 1;
}

// ---- slips ----------------------------------------------------------------------------------------

void SpemiRid2::StampaGenera_Click() {
    if (SisteminoCount == 0) {
        askBox(Avviso::OkWarning, {"", "Non ce nessun sistemino inserito", "per sviluppare le schedine devi creare", "prima i sistemini!"}, "Avviso:");
        return;
    }
    EditState = 1;
    Grid& g = *MSFGestioneS;
    const int n = matchCount();
    // Every match of every sistemino needs a sign. The first gap, searching column by column, gets
    // the cursor so the user can fill it at once.
    for (int c = kFirstSistemino; c < SisteminoCount + kFirstSistemino; ++c)
        for (int m = 1; m <= n; ++m)
            if (g.text(m, c).trimmed().isEmpty()) {
                askBox(Avviso::OkWarning, {"", "Manca o mancano alcuni", "pronostici ai sistemini."}, "Avviso:");
                g.setCurrent(m, c);
                g.setFocus();
                scrollToColumn(c);
                return;
            }
    program_.system.Il9ColumnCount = 0;
    const split::SplitSystem now = Current();
    const long long contest = core::text::WholeNumberOf<long long>(program_.picchetto.PicchettoContestNumber).value_or(0);
    split::ExpansionInput in;
    in.matchCount = n;
    in.sistemini = now.sistemini;
    in.quoteCount = HScrQuoteS->value();
    in.il9ColumnCount = program_.system.Il9ColumnCount;
    in.columnPrice = program_.settings.ColumnPrice;
    in.date = core::SlipHandOver::TodayText();
    in.time = core::SlipHandOver::NowText();
    g.setEnabled(false);
    ComAttesa->setVisible(true);
    setRunning(true);
    // Lets the waiting button be painted before the long call below. The window is marked as
    // running first, so a close that arrives among these events is refused.
    QApplication::processEvents();
    // The first pass serves only to find faults in the sistemini: its result is either an error or
    // thrown away, and a failure here uses up no slip numbers. Only if it succeeds are
    // SisteminoCount numbers taken, and the expansion is repeated with the first of them before
    // the files are written.
    split::ExpansionOutcome out = split::ExpandSistemini(program_.ProgramFolder, in);
    std::string error;
    bool written = false;
    if (out.error.empty()) {
        // The numbers are taken (and stored) before anything is written, so a rerun never reuses one.
        const int first = core::MovimDeiForm::TakeNextSlipNumber(program_.ProgramFolder, contest, SisteminoCount, &error);
        if (first > 0) {
            in.firstNumber = first;
            out = split::ExpandSistemini(program_.ProgramFolder, in);
            written = split::WriteExpansionFiles(program_.ProgramFolder, out, &error);
        }
    }
    ComAttesa->setVisible(false);
    setRunning(false);
    g.setEnabled(true);
    if (!out.error.empty()) {
        // The expansion's own advice comes first; without one, a fault in row 15 points to the
        // guarantee and any other to the signs. The failed row and column are grid coordinates and
        // set the cursor directly.
        const QString advice = !out.advice.empty() ? Q(out.advice) : out.failedRow == 15 ? "Correggere la garanzia del sistemino." : "pronostici ai sistemini.";
        askBox(Avviso::OkWarning, {"", Q(out.error), advice}, "Avviso:");
        g.setCurrent(out.failedRow, out.failedColumn);
        scrollToColumn(out.failedColumn);
        g.setFocus();
        return;
    }
    // Covers both remaining failures: no number could be taken from the counter, or the files
    // could not be written. `error` was handed to both steps.
    if (!written) {
        askBox(Avviso::OkWarning, {"", "Le schedine non sono state scritte:", Q(error)}, "Avviso:");
        return;
    }
    for (std::size_t i = 0; i < out.sistemini.size(); ++i)
        g.setText(18, static_cast<int>(i) + kFirstSistemino, StrQ(out.sistemini[i].columns + in.il9ColumnCount));
    g.setText(18, 0, QString::fromUtf8("N°Col Totali") + StrQ(out.total));
    g.setText(18, 1, QString::fromUtf8("N° Colonne -->"));
    g.fitColumnsToRows(15, 18);
    // Reached only once the files stand, because the printing frame reads its records from them by
    // column number.
    setHandingOver(true);
    g.setFocus();
}

void SpemiRid2::PulsanteChiudiStampa_Click() {
    StampaGenera->setVisible(true);
    setHandingOver(false);
}

void SpemiRid2::ComTabulato_Click() {
    const auto record = chosenRecord(false);
    if (!record) return;
    ListGeneratedRecord(program_, *record, [this] {
        if (OpenListing) OpenListing();
        else OpenListingWindow(this, program_, 98);
    });
}

// Fetches the record of the sistemino under the cursor and makes room for it as the current
// system. Everything that can refuse comes first: no sistemino selected, an unreadable file or
// record, the user keeping unsaved columns, the old slip order that cannot be deleted. The current
// columns are cleared only after all of these. An empty result tells the caller to stop; the
// messages have been shown here.
std::optional<core::SpemiRid2::GeneratedRecord> SpemiRid2::chosenRecord(bool forSlips) {
    const int col = MSFGestioneS->col();
    if (col < kFirstSistemino) {
        askBox(Avviso::OkWarning, {"", "Selezionare il sistema", "che si vuole visualizzare."}, "Avviso:");
        return std::nullopt;
    }
    std::string problem;
    const auto text = core::files::ReadText(program_.PathOf("giocate/cprova.txt"), core::files::ReadBounds::GeneratedPlay, &problem);
    if (!text && !problem.empty()) {
        ReportRefusedFile(this, problem);
        return std::nullopt;
    }
    // Records count from 1 in the order of the sistemini, so column 4 asks for record 1.
    auto record = text ? split::ReadPlayableRecord(*text, col - 3, &problem) : std::nullopt;
    if (!record && !problem.empty()) {
        ReportRefusedFile(this, problem);
        return std::nullopt;
    }
    // The chosen sistemino takes the current system's place for the hand-over; a user who keeps
    // his unsaved columns finds everything as it was.
    if (record && !MayDiscardCurrentColumns(program_, this, windowTitle())) return std::nullopt;
    // Only printing replaces the last slip order; a mere listing leaves it alone.
    if (forSlips && !DropLastSlipOrder(program_, this)) return std::nullopt;
    if (record) core::CaricaSistema::ClearFinalColumns(program_, program_.system);
    return record;
}

void SpemiRid2::StampaSistemi_Click() {
    auto record = chosenRecord(true);
    if (!record) return;
    // The values follow the order of SlipHandOver's fields: rows, column count, "il 9" count,
    // number, columns per slip. The final 0 leaves the slip width in the settings as it is. Moving
    // the rows out does not touch `numbers`, which are still read after it.
    const SlipHandOver handOver{std::move(record->rows), record->numbers[2], static_cast<int>(record->numbers[7]), record->numbers[5], 0};
    record.reset();  // the hand-over holds the rows now: the record's copy goes before the printing's
    HandOverToSlipPrinting(program_, this, handOver, [this](QDialog& d) { runDialog(d); });
}

void SpemiRid2::CommAzzeraNomi_Click() { AskResetSlipCounter(program_, this); }

// ---- result check ---------------------------------------------------------------------------------

void SpemiRid2::ShowSisteminoResult(int j, int best, int il9) {
    Grid& g = *MSFGestioneS;
    const int n = matchCount();
    // `j` is 2 for the first sistemino, as both callers pass index + 2, so it lands in column 4. A
    // column that the grid does not have is left out.
    const int c = j + 2;
    if (c >= g.columnCount()) return;
    g.setText(16, c, StrQ(best));
    if (core::PlaysIl9(n)) g.setText(17, c, StrQ(il9));
    g.setCurrent(16, c);
    // With 13 matches a best result of 13 turns the cell red, 12 orange, and anything lower leaves
    // it plain.
    g.setBackColour(16, c, best == n - 1 ? kOrange : best == n ? kRed : kPlain);
}

// Scores the split against column 3, which has to be filled for every match first. Index 1 checks
// the expanded rows that the slip generation wrote to the file; 0 and 2 check the sistemini as
// they stand in the grid. Either way each sistemino's best result goes under its column and the
// totals into row 16.
void SpemiRid2::CommSpoEsci_Click(int index) {
    Grid& g = *MSFGestioneS;
    const int n = matchCount();
    for (int m = 1; m <= n; ++m)
        if (g.text(m, 3).trimmed().isEmpty()) {
            askBox(Avviso::OkWarning, {"", "inserire la colonna vincente", "prima di avviare lo spoglio."}, "Colonna non Inserita:");
            g.setCurrent(m, 3);
            g.setFocus();
            return;
        }
    split::WinningCells win{};
    for (int m = 1; m <= n; ++m) {
        const QString t = g.text(m, 3).trimmed();
        // The signs become one bit each: "1" is 1, "x" is 2 and "2" is 4.
        win[static_cast<std::size_t>(m - 1)] = t == "1" ? 1 : t == "x" ? 2 : t == "2" ? 4 : 0;
    }
    long long wins = 0, oneError = 0;
    if (index == 1) {
        std::string problem;
        const auto text = core::files::ReadText(program_.PathOf("giocate/spoglio.txt"), core::files::ReadBounds::GeneratedPlay, &problem);
        if (!text) return ReportRefusedFile(this, problem);
        // Only the blocks the grid has columns for are shown; the totals count every block.
        const std::size_t shown = static_cast<std::size_t>(std::max(0, g.columnCount() - 4));
        // `shown` is the number of sistemini in the grid, its columns less the four fixed ones,
        // and is never negative.
        const auto check = split::CheckPlayedRows(*text, win, n, shown);
        if (check.blocks == 0) return;
        for (std::size_t b = 0; b < check.best.size(); ++b) ShowSisteminoResult(static_cast<int>(b) + 2, check.best[b], 0);
        wins = check.wins;
        oneError = check.oneError;
    } else {
        const split::SplitSystem now = Current();
        for (std::size_t i = 0; i < now.sistemini.size(); ++i) {
            const auto s = split::ScoreSistemino(now.sistemini[i].cells, win, n);
            // A sistemino adds at most one win, however many of its columns are full, while the
            // results with one error are summed as counted.
            wins += s.full > 0 ? 1 : 0;
            oneError += s.oneError;
            ShowSisteminoResult(static_cast<int>(i) + 2, s.best, 0);
        }
    }
    g.setText(16, 1, Q(split::TotalsText(n, wins, oneError)));
    if (core::PlaysIl9(n)) g.setText(17, 1, "     IL 9+= " + StrQ(0));
    g.fitColumnsToRows(15, 18);
}

// ---- wiring -----------------------------------------------------------------------------------------

void OpenSplitSystem(core::Program& program, QWidget* parent) {
    // The window lives only for this call: exec() returns when closeEvent ends the dialog through
    // done(), and the split is destroyed with it.
    SpemiRid2 window(program, parent);
    window.exec();
}

void InstallSplitSystem(Shell& main, core::Program& program) {
    // The handler keeps references to both arguments, so they have to live as long as the menu
    // entry can be used.
    main.setMenuHandler(Shell::Menu::Ricevitoria, 4, [&main, &program] { OpenSplitSystem(program, &main); });
}

}  // namespace ui
