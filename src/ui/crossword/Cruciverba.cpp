/*
 * Builds and runs the window in which a 13 by 13 grid of signs is filled by hand or by a weighted
 * draw, developed into columns and handed to printing or checking. Cells holds the signs and
 * MsCruciv shows them; edits to either the signs or the lines in play drop the developed result,
 * and RefreshLineTable decides whether the grid is complete enough for the scheme commands. While
 * open, the window borrows program_.system for its own name, counts and forecast. The constructor
 * therefore copies the system's fields into kept_ before loading a scheme, and restoreSystem gives
 * them back on closing. A development runs inside the event loop, so running_ and closeAfterRun_
 * hold back commands and closing until it ends.
 */
#include "ui/crossword/Cruciverba.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <system_error>

#include "core/app/CostText.h"
#include "core/app/Files.h"
#include "core/program/Program.h"
#include "core/printing/SlipOrder.h"
#include "core/system/CaricaSistema.h"
#include "ui/app/Avviso.h"
#include "ui/app/GestioneSalva.h"
#include "ui/app/Shell.h"
#include "ui/check/Quote.h"
#include "ui/check/Spoglio.h"
#include "ui/common/BackColour.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/Handlers.h"
#include "ui/common/RowsInLine.h"
#include "ui/common/RunReporter.h"
#include "ui/crossword/CruciverbaApri.h"
#include "platform/printing/Printer.h"
#include "ui/printing/SlipPrinting.h"
#include "ui/printing/StampaTabulato.h"
#include "ui/printing/frm_PrinterPreview.h"
#include "ui/shop/SpemiRiduci.h"

namespace ui {

namespace C = core::Cruciverba;

namespace {
// Colours keep red in the low byte and blue in the high one, so 0x0000FF is red and 0xFFFF00 is
// cyan.
constexpr int kCurrentColour = 0xFFFF00;   // light cyan
constexpr int kDiagonalColour = 0xC0C000;  // teal RGB(0, 192, 192)
constexpr int kLockGreen = 0x00FF00, kLockRed = 0x0000FF;  // the insertion open, locked
// The cell code of each sign button, as a sum of 1 for "1", 2 for "x" and 4 for "2". Button 4,
// "12", writes 1 + 4 = 5; button 6, "1x2", writes 7; the last one writes 0, an empty cell. The
// order must match kButtonCaptions.
constexpr std::array<uint8_t, 8> kButtonCodes = {1, 2, 4, 3, 5, 6, 7, 0};
constexpr std::array<const char*, 8> kButtonCaptions = {"1", "x", "2", "1x", "12", "x2", "1x2", "Cancella"};

// Takes the length from the view, so the text need not end in a null character.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

struct ToolDef {
    // The slot in Buttons, and the number by which kSchemeButtons refers to the command.
    int index;
    // Serves both as the action's object name and as the key that ButtonClick compares, so a
    // change here must be made there too.
    const char* key;  // empty for a separator
    const char* text;
};
// Button 10 carries "  Spoglio Cruciverba  " as its second text (its tooltip here).
constexpr ToolDef kTools[] = {
    {1, "Nuovo", "  Nuovo "},
    {2, "Apri", "  Apri Crucivrba  "},
    {3, "Salva", "  Salva Cruciverba  "},
    {4, "SalvaColNome", "  Salva Col Nome  "},
    {5, "", ""},
    {6, "DistribuzioneSegni", "  Distribuzione Segni  "},
    {7, "ConfrontoSistema", "  Confronto Sistema  "},
    {8, "GraficoVincite", "  Grafico  Vincite  "},
    {9, "DistribuzioneVincite", "  Distribuzione Vincite  "},
    {10, "CruciverbaSpoglio", "  Distribuzione Vincite  "},
    {11, "Spoglio", "  Spoglio  "},
    {12, "", ""},
    {13, "StampaSchedine", "  Stampa Schedine  "},
    {14, "StampaTabulato", "  Stampa Tabulato  "},
    {15, "AnteprimaProspetto", "  Anteprima  Prospetto  "},
    {16, "", ""},
    {17, "SviluppaCruciverba", "  Sviluppa Cruciverba  "},
    {18, "ImpostaSviluppo", "  Imposta Sviluppo  "},
    {19, "", ""},
    {20, "Cedolina", "  Cedolina Cruciverba  "},
    {21, "Chiudi", "  Chiudi  "},
};
// The keys that need a complete grid.
constexpr std::array<int, 13> kSchemeButtons = {3, 4, 6, 7, 8, 9, 10, 11, 13, 14, 15, 17, 20};

void Warn(QWidget* owner, const QStringList& lines) { Avviso::Ask(owner, Avviso::OkWarning, lines, QString("Cruciverba:")); }
}  // namespace

// Widgets are built and given their first values before the handlers are connected, and the
// system's fields are copied before any scheme is loaded. Both orders matter: a handler may run
// ClearExpansion, which zeroes the counts in program_.system, and LoadScheme replaces the system's
// name.
Cruciverba::Cruciverba(core::Program& program, QWidget* parent) : QDialog(parent), program_(program) {
    setObjectName("Cruciverba");
    setWindowTitle("Cruciverba:");
    auto* top = new QVBoxLayout(this);
    Toolbar2 = new QToolBar(this);
    Toolbar2->setObjectName("Toolbar2");
    Toolbar2->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The commands stand in two rows, so that none hides behind the bar's overflow button; every
    // action belongs to Toolbar2 whichever row shows it.
    Toolbar2Row2 = new QToolBar(this);
    Toolbar2Row2->setObjectName("Toolbar2Row2");
    Toolbar2Row2->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Indexes 1 to 11 go to the first bar and 13 to 21 to the second. Index 12 gets no action, so
    // its slot in Buttons is not filled here.
    constexpr int kFirstOfRow2 = 13;
    for (const auto& t : kTools) {
        QToolBar* bar = t.index < kFirstOfRow2 ? Toolbar2 : Toolbar2Row2;
        if (t.index == kFirstOfRow2 - 1) continue;  // the separator that the row break replaces
        if (!*t.key) {
            Buttons[static_cast<std::size_t>(t.index)] = bar->addSeparator();
            continue;
        }
        auto* a = new QAction(QString::fromUtf8(t.text), Toolbar2);
        bar->addAction(a);
        a->setObjectName(t.key);
        if (t.index == 10) a->setToolTip("  Spoglio Cruciverba  ");
        // Captured by value below, since the action fires long after this loop has ended.
        const QString key = t.key;
        connect(a, &QAction::triggered, this, [this, key] { RunGuarded(this, key, [this, key] { ButtonClick(key); }); });
        Buttons[static_cast<std::size_t>(t.index)] = a;
    }
    top->addWidget(Toolbar2);
    top->addWidget(Toolbar2Row2);

    auto* body = new QHBoxLayout;
    top->addLayout(body);
    Frame5 = new QFrame(this);
    Frame5->setObjectName("Frame5");
    auto* f5 = new QGridLayout(Frame5);
    MsCruciv = new Grid(Frame5);
    MsCruciv->setObjectName("MsCruciv");
    MsCruciv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MsCruciv->setShape(13, 13, 0, 0);
    {
        // "1x2" must read whole in a cell of 420 twips.
        QFont small = MsCruciv->font();
        small.setPixelSize(10);
        MsCruciv->setFont(small);
        MsCruciv->horizontalHeader()->hide();
        MsCruciv->verticalHeader()->hide();
        // At 15 twips to the pixel, 420 twips are 28 pixels; thirteen such cells plus 4 pixels for
        // the frame let the whole grid show without scrolling.
        MsCruciv->setFixedSize(13 * 28 + 4, 13 * 28 + 4);
    }
    f5->addWidget(MsCruciv, 0, 0, 1, 2);

    auto* forecastFrame = new QGroupBox("Pronostico:", Frame5);
    auto* ff = new QHBoxLayout(forecastFrame);
    MSFlPicchetto = new Grid(forecastFrame);
    MSFlPicchetto->setObjectName("MSFlPicchetto");
    MSFlPicchetto->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlPicchetto->setShape(13, 1, 0, 0);
    MSFlPicchetto->horizontalHeader()->hide();
    MSFlPicchetto->verticalHeader()->hide();
    // The column is 480 twips wide, which is 32 pixels at 15 twips each, plus 4 for the frame.
    MSFlPicchetto->setFixedWidth(32 + 4);
    ff->addWidget(MSFlPicchetto);
    // The sign buttons stand in a strip of their own, one row of buttons to each row of the column.
    auto* signStrip = new QWidget(forecastFrame);
    signStrip->setObjectName("Com1");
    auto* signGrid = new QGridLayout(signStrip);
    signGrid->setSpacing(0);
    signGrid->setContentsMargins(0, 0, 0, 0);
    for (int r = 0; r < 13; ++r)
        for (int s = 0; s < 3; ++s) {
            // Numbers the buttons from 1 along the rows: row 0 has 1, 2, 3 and row 12 has 37, 38,
            // 39. Slot 0 of Com1 is not used by this loop.
            const int index = 3 * r + s + 1;
            auto* b = new QPushButton(QString(QChar("1x2"[s])), signStrip);
            b->setObjectName(QString("Com1_%1").arg(index));
            b->setFixedWidth(22);
            b->setAutoDefault(false);
            signGrid->addWidget(b, r, s);
            Com1[static_cast<std::size_t>(index)] = b;
            connect(b, &QPushButton::clicked, this, [this, r, s] { ToggleForecastSign(r, "1x2"[s]); });
        }
    ff->addWidget(signStrip);
    ff->addStretch(1);
    KeepRowsBeside(MSFlPicchetto, signStrip);
    f5->addWidget(forecastFrame, 0, 2);

    auto* signs = new QHBoxLayout;
    for (int i = 0; i < 8; ++i) {
        auto* b = new QPushButton(kButtonCaptions[static_cast<std::size_t>(i)], Frame5);
        b->setObjectName(QString("ComSegniScedina_%1").arg(i));
        b->setAutoDefault(false);
        ComSegniScedina[static_cast<std::size_t>(i)] = b;
        signs->addWidget(b);
        // The position i is also the index into kButtonCodes that WriteSign uses.
        connect(b, &QPushButton::clicked, this, [this, i] { WriteSign(i); });
    }
    f5->addLayout(signs, 1, 0, 1, 3);

    auto* linesBox = new QGroupBox(Frame5);
    auto* lb = new QVBoxLayout(linesBox);
    CheckDV[0] = new QCheckBox("Verticali in Gioco:", linesBox);
    CheckDV[1] = new QCheckBox("Orizzontali in Gioco", linesBox);
    Checkdiagonali = new QCheckBox("Includi le due diagonali:", linesBox);
    CheckDV[0]->setObjectName("CheckDV_0");
    CheckDV[1]->setObjectName("CheckDV_1");
    Checkdiagonali->setObjectName("Checkdiagonali");
    for (QCheckBox* c : {CheckDV[0], CheckDV[1], Checkdiagonali}) {
        // Every line is in play until a scheme says otherwise, so the opening's reset ticks no box
        // and clears no stored result.
        c->setChecked(true);
        lb->addWidget(c);
    }
    f5->addWidget(linesBox, 2, 0);
    auto* guarantee = new QGroupBox("Garanzia:", Frame5);
    auto* gl = new QVBoxLayout(guarantee);
    const char* options[3] = {"Tredici", "Dodici", "Undici"};
    for (int i = 0; i < 3; ++i) {
        Opt1312[static_cast<std::size_t>(i)] = new QRadioButton(options[i], guarantee);
        Opt1312[static_cast<std::size_t>(i)]->setObjectName(QString("Opt1312_%1").arg(i));
        gl->addWidget(Opt1312[static_cast<std::size_t>(i)]);
    }
    // Ticked before the handlers are attached, so that building the window does not count as a
    // change of guarantee.
    Opt1312[0]->setChecked(true);
    for (int i = 0; i < 3; ++i)
        OnClick(Opt1312[static_cast<std::size_t>(i)], [this, i](bool) {
            // Holds the position of the option, not the points: 0, 1 and 2 become 13, 12 and 11
            // when the crossword is developed. Columns developed for another guarantee no longer
            // apply, hence the clearing.
            GuaranteeOption = i;
            ClearExpansion();
        });
    f5->addWidget(guarantee, 2, 1);
    auto* minimum = new QGroupBox("Minimo:", Frame5);
    auto* ml = new QGridLayout(minimum);
    HScrDoppiaR = new QScrollBar(Qt::Horizontal, minimum);
    HScrDoppiaR->setObjectName("HScrDoppiaR");
    HScrDoppiaR->setRange(0, 14);
    HScrTriplaR = new QScrollBar(Qt::Horizontal, minimum);
    HScrTriplaR->setObjectName("HScrTriplaR");
    HScrTriplaR->setRange(0, 9);
    LabDoppiaR = new QLabel(minimum);
    LabDoppiaR->setObjectName("LabDoppiaR");
    LabTriplaR = new QLabel(minimum);
    LabTriplaR->setObjectName("LabTriplaR");
    ml->addWidget(new QLabel("Doppie:", minimum), 0, 0);
    ml->addWidget(HScrDoppiaR, 0, 1);
    ml->addWidget(LabDoppiaR, 0, 2);
    ml->addWidget(new QLabel("Triple:", minimum), 1, 0);
    ml->addWidget(HScrTriplaR, 1, 1);
    ml->addWidget(LabTriplaR, 1, 2);
    CommInserisci = new QPushButton("<--- Inserisci_", minimum);
    CommInserisci->setObjectName("CommInserisci");
    CommInserisci->setAutoDefault(false);
    ComRossoNero = new QPushButton(minimum);
    ComRossoNero->setObjectName("ComRossoNero");
    ComRossoNero->setFixedSize(18, 18);
    ComRossoNero->setAutoDefault(false);
    // The colour is the lock's state; the click handler reads it back to know which way to switch.
    SetBackColour(*ComRossoNero, kLockGreen);
    ml->addWidget(CommInserisci, 2, 1);
    ml->addWidget(ComRossoNero, 2, 2);
    f5->addWidget(minimum, 2, 2);
    body->addWidget(Frame5, 1);

    auto* side = new QVBoxLayout;
    auto* cost = new QGroupBox("Costo Cruciverba:", this);
    auto* cl = new QGridLayout(cost);
    LabCurrency = new QLabel(Q(program_.settings.CurrencyName), cost);
    LabCurrency->setObjectName("LabCurrency");
    LabPrezzo = new QLabel("0,00", cost);
    LabPrezzo->setObjectName("LabPrezzo");
    LabNumCol = new QLabel("0", cost);
    LabNumCol->setObjectName("LabNumCol");
    cl->addWidget(LabCurrency, 0, 0);
    cl->addWidget(LabPrezzo, 0, 1);
    cl->addWidget(new QLabel("Col N°", cost), 1, 0);
    cl->addWidget(LabNumCol, 1, 1);
    side->addWidget(cost);
    auto* share = new QGroupBox(this);
    auto* sl = new QGridLayout(share);
    VScQuote = new QScrollBar(Qt::Vertical, share);
    VScQuote->setObjectName("VScQuote");
    VScQuote->setRange(1, 1000);
    // The top end is the most shares, and the arrows follow it: the up arrow (or a click above the
    // handle) raises the value, which a plain vertical bar would lower.
    VScQuote->setInvertedAppearance(true);
    // actionTriggered arrives when the slider position has moved but the value has not, so value()
    // is still the old one and the position set here replaces Qt's own. With a value of 10 and a
    // step of 1, the "Sub" action has put the position at 9 and this makes it 11.
    // setSliderPosition keeps the result within 1 to 1000, so no check is needed at the ends.
    connect(VScQuote, &QAbstractSlider::actionTriggered, VScQuote, [bar = VScQuote](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub: bar->setSliderPosition(bar->value() + bar->singleStep()); break;
        case QAbstractSlider::SliderSingleStepAdd: bar->setSliderPosition(bar->value() - bar->singleStep()); break;
        case QAbstractSlider::SliderPageStepSub: bar->setSliderPosition(bar->value() + bar->pageStep()); break;
        case QAbstractSlider::SliderPageStepAdd: bar->setSliderPosition(bar->value() - bar->pageStep()); break;
        default: break;
        }
    });
    LabQuota1 = new QLabel("1", share);
    LabQuota1->setObjectName("LabQuota1");
    LabQuota2 = new QLabel("1", share);
    LabQuota2->setObjectName("LabQuota2");
    LabCosto = new QLabel("Costo", share);
    LabCosto->setObjectName("LabCosto");
    // The rule between the two labels makes them read as a fraction, one over the number of
    // shares.
    auto* bar = new QFrame(share);
    bar->setFrameShape(QFrame::HLine);
    sl->addWidget(new QLabel("Quota:", share), 0, 0);
    sl->addWidget(LabQuota1, 0, 1);
    sl->addWidget(bar, 1, 1);
    sl->addWidget(LabQuota2, 2, 1);
    sl->addWidget(VScQuote, 0, 2, 3, 1);
    sl->addWidget(LabCosto, 3, 0, 1, 3);
    side->addWidget(share);
    Frame2 = new QGroupBox("Accoppamento:", this);
    Frame2->setObjectName("Frame2");
    auto* pl = new QGridLayout(Frame2);
    Label1_13 = new QLabel("Accoppamento In corso.. Sistema N° =", Frame2);
    Label2 = new QLabel(Frame2);
    Label2->setObjectName("Label2");
    ProgrBar = new QProgressBar(Frame2);
    ProgrBar->setObjectName("ProgrBar");
    Esci = new QPushButton("Annulla", Frame2);
    Esci->setObjectName("Esci");
    Esci->setAutoDefault(false);
    pl->addWidget(Label1_13, 0, 0);
    pl->addWidget(Label2, 0, 1);
    pl->addWidget(ProgrBar, 1, 0, 1, 2);
    pl->addWidget(Esci, 2, 1);
    // Shown by ExpandCrossword for the length of a run.
    Frame2->hide();
    side->addWidget(Frame2);
    side->addStretch(1);
    CommChiudi = new QPushButton("Chiudi", this);
    CommChiudi->setObjectName("CommChiudi");
    CommChiudi->setAutoDefault(false);
    side->addWidget(CommChiudi);
    body->addLayout(side);

    // The current cell has a colour of its own, so each move needs the colours laid again.
    connect(MsCruciv, &Grid::currentMoved, this, [this] { paintCells(); });
    // Ticking or clearing a line box from code (the reset, a loaded scheme) does what a click does.
    OnClick(CheckDV[0], [this](bool on) {
        // Lines changes first and the other box is then set from it, because the rule that ties
        // verticals to horizontals lies in the core function. Setting a box to the state it
        // already has signals nothing, which lets the two handlers settle instead of calling each
        // other without end.
        C::ClickVerticals(Lines, on);
        CheckDV[1]->setChecked(Lines.HorizontalsInPlay == 1);
        paintCells();
        ClearExpansion();
    });
    OnClick(CheckDV[1], [this](bool on) {
        C::ClickHorizontals(Lines, on);
        CheckDV[0]->setChecked(Lines.VerticalsInPlay == 1);
        paintCells();
        ClearExpansion();
    });
    OnClick(Checkdiagonali, [this](bool on) {
        // The diagonals do not depend on the other two boxes, so this handler sets its own flag
        // and touches neither of them.
        Lines.DiagonalsInPlay = on ? 1 : 0;
        paintCells();
        ClearExpansion();
    });
    OnChange(HScrDoppiaR, [this](int v) { LabDoppiaR->setText(QString::number(v)); });
    OnChange(HScrTriplaR, [this](int v) { LabTriplaR->setText(QString::number(v)); });
    connect(CommInserisci, &QPushButton::clicked, this, [this] { RunGuarded(this, "CommInserisci", [this] { Insert(); }); });
    connect(ComRossoNero, &QPushButton::clicked, this, [this] {
        // Green means open: a click turns the button red and disables the insertion controls, and
        // the next click undoes both.
        const bool green = BackColour(*ComRossoNero) == kLockGreen;
        SetBackColour(*ComRossoNero, green ? kLockRed : kLockGreen);
        for (QWidget* w : std::initializer_list<QWidget*>{CommInserisci, HScrDoppiaR, HScrTriplaR}) w->setEnabled(!green);
    });
    OnChange(VScQuote, [this](int v) {
        // The label must change before ShowShareCost runs, because that method reads the number of
        // shares from it.
        LabQuota2->setText(QString::number(v));
        if (!LabPrezzo->text().isEmpty()) ShowShareCost();
    });
    // Only raises the flag. The run sees it when it next asks whether to stop, so the window stays
    // busy until then.
    connect(Esci, &QPushButton::clicked, this, [this] { program_.flags.CancelRequested = 1; });
    connect(CommChiudi, &QPushButton::clicked, this, [this] { ButtonClick("Chiudi"); });

    // Loading: the draws repeat at every opening; the system's fields are kept to be given back.
    random_.Reseed();
    KeepPlace(this, program_, "Cruciverba");
    // Everything restoreSystem writes back is copied here. A field of the system that the window
    // starts to change must be added in both places, and in mayDiscardSystemColumns if saving the
    // system needs it.
    const auto& s = program_.system;
    kept_.SystemName = s.SystemName;
    kept_.SystemDescription = s.SystemDescription;
    kept_.SystemColumnCount = s.SystemColumnCount;
    kept_.GuaranteePoints = s.GuaranteePoints;
    kept_.Il9Participation = s.Il9Participation;
    kept_.Il9OncePerEqualColumns = s.Il9OncePerEqualColumns;
    kept_.Il9ColumnCount = s.Il9ColumnCount;
    kept_.MergedRowCount = s.MergedRowCount;
    kept_.StoredMergedRowCount = s.StoredMergedRowCount;
    kept_.MatchCount = s.MatchCount;
    kept_.Forecast = s.Forecast;
    // Puts the grid and labels in their starting state even when no scheme is loaded, since
    // LoadScheme with an empty name does not reset anything.
    ResetScheme();
    if (!program_.tables.TransferFileName.empty()) {
        TransferFileName = Q(program_.tables.TransferFileName);
        // The table holds the name without its extension, while LoadScheme expects it and cuts off
        // the last four characters.
        LoadScheme(TransferFileName + ".sck");
    } else {
        ChooseDefaultSchemeName();
        LoadScheme({});
    }
    RefreshLineTable();
    resize(1180, 560);
}

// Covers a window destroyed without passing through closeEvent; after a normal closing restored_
// makes this do nothing.
Cruciverba::~Cruciverba() { restoreSystem(); }

QString Cruciverba::ForecastText(int row) const { return MSFlPicchetto->text(row, 0); }

// The label itself is the record of whether the crossword is developed. Text that is empty or not
// a number converts to 0, which callers take as "develop first".
long long Cruciverba::ShownColumns() const { return LabNumCol->text().trimmed().toLongLong(); }

void Cruciverba::setCaption() {
    setWindowTitle("Nome Sistema   = " + TransferFileName + ".sck");
    // The constructor reads this name, so the next opening starts from the scheme shown last.
    program_.tables.TransferFileName = TransferFileName.toStdString();
}

// Lays all the colours again from Lines and the current cell, so it can be called after any change
// without knowing what was there before.
void Cruciverba::paintCells() {
    Grid& g = *MsCruciv;
    const Grid::BulkUpdate hold(g);
    for (int r = 0; r < 13; ++r)
        for (int c = 0; c < 13; ++c) {
            // The diagonals are the cells with equal row and column and those whose row and column
            // add up to 12, such as (0,12) and (12,0). Cell (6,6) lies on both.
            const bool diagonal = (r == c || r + c == 12) && Lines.DiagonalsInPlay == 1;
            g.setBackColour(r, c, diagonal ? kDiagonalColour : 0);
        }
    // Painted last so that the current cell stands out even on a diagonal. Row or column is
    // negative when there is no current cell.
    if (g.row() >= 0 && g.col() >= 0) g.setBackColour(g.row(), g.col(), kCurrentColour);
}

// Besides the actions, this sets GridComplete, on which saving depends. The two must stay
// together, or a scheme could be offered for saving while its buttons are off.
void Cruciverba::setSchemeButtonsEnabled(bool on) {
    for (int index : kSchemeButtons)
        if (QAction* a = Buttons[static_cast<std::size_t>(index)]) a->setEnabled(on);
    GridComplete = on ? 1 : 0;
}

// Brings the window to an empty, unmodified scheme without touching its name. Callers that change
// the name do so first: a box ticked below may run ClearExpansion, which empties the store of
// whatever name is current.
void Cruciverba::ResetScheme() {
    SchemeState = 0;
    SchemeReservedValue = 0;
    setSchemeButtonsEnabled(false);
    MSFlPicchetto->setColWidthTwips(0, 480);
    MSFlPicchetto->setColAlignment(0, Qt::AlignCenter);
    for (int r = 0; r < 13; ++r) {
        MSFlPicchetto->setRowHeightTwips(r, 300);
        // A new scheme admits all three signs for each match.
        MSFlPicchetto->setText(r, 0, "1x2");
        MsCruciv->setRowHeightTwips(r, 420);
        MsCruciv->setColWidthTwips(r, 420);
        MsCruciv->setColAlignment(r, Qt::AlignCenter);
        for (int c = 0; c < 13; ++c) MsCruciv->setText(r, c, "");
    }
    Cells = {};
    LineTable = {};
    LabPrezzo->setText("0,00");
    LabNumCol->setText("0");
    // Goes back to its defaults before the boxes are ticked, because their handlers work on it.
    Lines = {};
    Checkdiagonali->setChecked(true);
    CheckDV[0]->setChecked(true);
    CheckDV[1]->setChecked(true);
    HScrDoppiaR->setValue(5);
    HScrTriplaR->setValue(0);
    // The labels are also written directly, because a bar that already stands at the value signals
    // no change. The triples bar starts at 0, so at the first opening its label would otherwise
    // stay blank.
    LabDoppiaR->setText("5");
    LabTriplaR->setText("0");
    MsCruciv->setCurrent(0, 0);
    paintCells();
}

// Writes one sign into the current cell and moves on, so that a grid can be filled by pressing the
// sign buttons in sequence. Cells and the shown text change together, and the developed columns
// are dropped because they came from the old signs.
void Cruciverba::WriteSign(int button) {
    if (button < 0 || button > 7) return;
    // With no current cell the grid reports -1, and the sign goes to the first row or column
    // instead.
    const int r = std::max(MsCruciv->row(), 0), c = std::max(MsCruciv->col(), 0);
    const uint8_t code = kButtonCodes[static_cast<std::size_t>(button)];
    // A refused triple leaves the cell, the position and the developed columns as they were.
    if (code == 7 && !C::TripleAllowed(Cells, r, c)) return;
    Cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = code;
    MsCruciv->setText(r, c, Q(C::SignText(code)));
    const auto [nr, nc] = C::NextCell(r, c);
    MsCruciv->setCurrent(nr, nc);
    SchemeState = 1;
    ClearExpansion();
    paintCells();
    // One sign can complete the grid or, with "Cancella", make it incomplete, so the scheme
    // commands are judged again after each one.
    RefreshLineTable();
}

// The text in the cell is where the forecast lives: Insert, SaveScheme and ButtonClick all read it
// back through ForecastText.
void Cruciverba::ToggleForecastSign(int row, char sign) {
    MSFlPicchetto->setText(row, 0, Q(C::ToggleForecastSign(ForecastText(row).toStdString(), sign)));
}

// The core function fills LineTable from Cells and returns whether the grid is complete; that
// answer switches the scheme commands and GridComplete.
void Cruciverba::RefreshLineTable() { setSchemeButtonsEnabled(C::RefreshLineTable(Cells, LineTable)); }

// Discards the developed columns: it empties the scheme's store and zeroes the labels and the
// counts in program_.system. The system's own counts are not lost, since kept_ has them. The
// scheme's signs and SchemeState are left alone, so callers that change the scheme mark it
// themselves.
void Cruciverba::ClearExpansion() {
    // The store is the scheme's own; a name that a saved system bears is never emptied here.
    const std::string name = TransferFileName.toStdString();
    if (!name.empty() && !C::SystemNameTaken(program_.ProgramFolder, name)) {
        const auto store = core::PerTutti::StoreFile(program_.ProgramFolder, name);
        // The column count is 0: nothing reads the store past it.
        if (!store.empty()) (void)core::files::WriteAtomic(store, "");
    }
    LabCosto->setText("0,00");
    // This zero is what makes ButtonClick develop the crossword again before the next command that
    // needs columns.
    LabNumCol->setText("0");
    LabPrezzo->setText("0,00");
    program_.system.SystemColumnCount = 0;
    program_.system.MergedRowCount = 0;
    program_.system.StoredMergedRowCount = 0;
}

// Fills the whole grid by a draw: it reads the weights, adjusts them by the forecast, lays out
// where doubles and triples go, draws the signs and writes them into Cells. The steps depend on
// each other in that order.
void Cruciverba::Insert() {
    SchemeState = 1;
    ClearExpansion();
    std::string problem;
    auto weights = C::ReadPicchetto13(program_.ProgramFolder, &problem);
    // A failure with a problem text is a file that was refused, and the text says why; without one
    // the file could not be read, and the warning below gives its path.
    if (!weights && !problem.empty()) return ReportRefusedFile(this, problem);
    if (!weights) {
        // The file as it stands on this machine, so the user can find it.
        Warn(this, {"", "Impossibile leggere il picchetto:",
                    QString::fromStdString(program_.PathOf("Picchetto13/picchetto.qmg").string()), ""});
        return;
    }
    std::array<std::string, C::kMatches> forecast;
    for (int r = 0; r < 13; ++r) forecast[static_cast<std::size_t>(r)] = ForecastText(r).toStdString();
    // Works on the weights in place, so it must come before DrawSigns uses them.
    C::WeightPicchetto(*weights, forecast);
    C::CellKinds kinds{};
    const int d = HScrDoppiaR->value(), t = HScrTriplaR->value();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Decides the kind of each cell from the two minimums. This call and DrawSigns take their
    // numbers from the same random_, so changing their order would change the grids that a given
    // sequence of insertions produces.
    C::ApplyLayoutTemplate(C::LayoutTemplateKey(d, t), d, t, random_, kinds);
    QApplication::restoreOverrideCursor();
    C::DrawSigns(kinds, *weights, random_);
    C::WriteKindsIntoGrid(kinds, Cells);
    // Only Cells has been filled so far; the shown texts have to follow it.
    for (int r = 0; r < 13; ++r)
        for (int c = 0; c < 13; ++c) MsCruciv->setText(r, c, Q(C::SignText(Cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])));
    RefreshLineTable();
}

// Gathers the scheme from the controls and members and writes it, returning false after having
// warned the user, so callers need not report again. It does not change SchemeState or the current
// name; that is left to the caller.
bool Cruciverba::SaveScheme(const QString& name, const QString& rowsFrom) {
    C::Scheme s;
    s.MinDoubles = HScrDoppiaR->value();
    s.MinTriples = HScrTriplaR->value();
    s.Cells = Cells;
    s.SchemeReservedValue = SchemeReservedValue;
    // These codes are turned back into text with SignText on loading. The forecast put into
    // program_.system goes through ForecastCodeOfText instead, so the two conversions are not to
    // be exchanged.
    for (int r = 0; r < 13; ++r) s.Forecast[static_cast<std::size_t>(r)] = C::CodeOfText(ForecastText(r).toStdString());
    s.CrosswordShares = CrosswordShares;
    s.Lines = Lines;
    s.GuaranteeOption = GuaranteeOption;
    s.Il9Participation = program_.system.Il9Participation;
    s.Il9OncePerEqualColumns = program_.system.Il9OncePerEqualColumns;
    std::string error;
    // A null rowsFrom means a plain save under the name. Otherwise it names the scheme whose
    // developed rows are to go with the new one.
    const bool saved = rowsFrom.isNull() ? C::SaveScheme(program_.ProgramFolder, name.toStdString(), s, &error)
                                         : C::SaveSchemeAs(program_.ProgramFolder, rowsFrom.toStdString(), name.toStdString(), s, &error);
    if (saved) return true;
    Warn(this, {"", "Impossibile salvare lo schema:", name + ".sck", Q(error)});
    return false;
}

// setCaption belongs to the change of name: it also passes the new name to the shared table.
void Cruciverba::ChooseDefaultSchemeName() {
    TransferFileName = Q(C::ChooseDefaultSchemeName(program_.ProgramFolder));
    setCaption();
}

// Loads a scheme by file name, extension included. An empty name, as when the browser is left
// without a choice, keeps the current scheme and only refreshes what depends on it. A file that
// cannot be loaded leaves an empty scheme under a default name.
void Cruciverba::LoadScheme(const QString& fileName) {
    if (fileName.isEmpty()) {
        paintCells();
        program_.system.SystemName = TransferFileName.toStdString();
        RefreshLineTable();
        return;
    }
    // Cuts off ".sck": "prova.sck" has nine characters and leaves "prova".
    TransferFileName = fileName.left(fileName.size() - 4);
    ResetScheme();
    const auto read = C::LoadScheme(program_.ProgramFolder, fileName.toStdString());
    if (!read.scheme) {
        // Asked before ChooseDefaultSchemeName replaces the name being tested. It separates a file
        // that is missing, which passes silently, from one that is there but cannot be read, which
        // gets a warning.
        const bool existed = C::SchemeExists(program_.ProgramFolder, TransferFileName.toStdString());
        const QString name = fileName;
        ChooseDefaultSchemeName();
        ResetScheme();
        program_.system.SystemName = TransferFileName.toStdString();
        if (existed) Warn(this, {"", "Schema danneggiato:", name, Q(read.problem)});
        return;
    }
    const C::Scheme& s = *read.scheme;
    HScrDoppiaR->setValue(s.MinDoubles);
    HScrTriplaR->setValue(s.MinTriples);
    Cells = s.Cells;
    for (int r = 0; r < 13; ++r) {
        for (int c = 0; c < 13; ++c) MsCruciv->setText(r, c, Q(C::SignText(Cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])));
        MSFlPicchetto->setText(r, 0, Q(C::SignText(s.Forecast[static_cast<std::size_t>(r)])));
    }
    SchemeReservedValue = s.SchemeReservedValue;
    program_.system.Il9Participation = s.Il9Participation;
    program_.system.Il9OncePerEqualColumns = s.Il9OncePerEqualColumns;
    setCaption();
    // Ticking the option may run its handler, which clears the development; the option is an index
    // into Opt1312, so it has to be 0, 1 or 2.
    Opt1312[static_cast<std::size_t>(s.GuaranteeOption)]->setChecked(true);
    GuaranteeOption = s.GuaranteeOption;
    // Set before the boxes, because their handlers change Lines and take the other box's tick from
    // it.
    Lines = s.Lines;
    Checkdiagonali->setChecked(Lines.DiagonalsInPlay == 1);
    CheckDV[1]->setChecked(Lines.HorizontalsInPlay == 1);
    CheckDV[0]->setChecked(Lines.VerticalsInPlay == 1);
    // A loaded scheme always starts undeveloped, with the counts at 0, even if none of the
    // controls above changed and ran a handler.
    ClearExpansion();
    VScQuote->setValue(s.CrosswordShares);
    // Set here as well because a bar that already stands at this number does not signal, and its
    // handler would then not store the shares.
    CrosswordShares = s.CrosswordShares;
    paintCells();
    program_.system.SystemName = TransferFileName.toStdString();
    RefreshLineTable();
}

// Works from the two labels, so LabPrezzo and LabQuota2 must be up to date before the call. It
// also stores the share count that is saved with the scheme and used for the slips.
void Cruciverba::ShowShareCost() {
    CrosswordShares = LabQuota2->text().toInt();
    LabCosto->setText(Q(C::ShareCostText(LabPrezzo->text().toStdString(), CrosswordShares)));
}

// Returns 0 when there is nothing to ask, 1 after a save, 2 for "No" and 3 when the caller must
// stop. The callers test for 3 alone.
int Cruciverba::AskSaveScheme() {
    // An incomplete grid cannot be saved, so leaving it raises no question even if it was changed.
    if (SchemeState != 1 || GridComplete != 1) return 0;
    const int answer = Avviso::Ask(this, Avviso::YesNoCancelQuestion, {"", "Salvare le modifiche al File     =  " + TransferFileName, "", ""},
                                   "Nome sistema = " + TransferFileName);
    if (answer == Avviso::No) return 2;
    // A save that failed is as good as "Annulla": nothing of the scheme may be lost.
    if (answer == Avviso::Yes && SaveScheme(TransferFileName)) return 1;
    SchemeState = 5;
    SchemeState = 1;
    return 3;
}

// Asks about the system's unsaved columns before a development throws them away, and returns
// whether the development may go on.
bool Cruciverba::mayDiscardSystemColumns() {
    auto& s = program_.system;
    // The count comes from kept_, because ClearExpansion may already have zeroed the one in
    // program_.system. There is no question when it has been settled before, when the system has
    // no columns, or when nothing is unsaved.
    if (columnsDiscardAsked_ || kept_.SystemColumnCount <= 0 || !(s.ColumnsUnsaved || s.SystemModified)) return true;
    const QString name = Q(kept_.SystemName);
    const int answer = Avviso::Ask(this, Avviso::YesNoCancelQuestion,
                                   {"", "Lo sviluppo del cruciverba elimina le colonne del sistema", "Salvare il sistema?  " + name + ".cna", ""},
                                   "Nome sistema = " + name + ".cna");
    if (answer == Avviso::Cancel || answer == Avviso::YesNoCancelQuestion) return false;
    if (answer == Avviso::Yes) {
        // The system is saved as it was: its own fields go back for the save.
        const auto swapFields = [this, &s] {
            // Exchanging instead of copying lets the same function undo itself: the first call
            // puts the system's values in place for the save, the second brings the crossword's
            // back. MatchCount is not in the list because it differs from the system's value only
            // while handOver has a window open.
            std::swap(s.SystemName, kept_.SystemName);
            std::swap(s.SystemDescription, kept_.SystemDescription);
            std::swap(s.SystemColumnCount, kept_.SystemColumnCount);
            std::swap(s.GuaranteePoints, kept_.GuaranteePoints);
            std::swap(s.Il9Participation, kept_.Il9Participation);
            std::swap(s.Il9OncePerEqualColumns, kept_.Il9OncePerEqualColumns);
            std::swap(s.Il9ColumnCount, kept_.Il9ColumnCount);
            std::swap(s.MergedRowCount, kept_.MergedRowCount);
            std::swap(s.StoredMergedRowCount, kept_.StoredMergedRowCount);
            std::swap(s.Forecast, kept_.Forecast);
        };
        swapFields();
        // Writing the column file closes the shares window, whose cost was of the columns before.
        UnloadQuote();
        const auto outcome = core::CaricaSistema::SaveSystem(program_, program_.system, program_.systemRun, program_.settings);
        // Done before the outcome is tested, so the crossword's fields return after a failed save
        // too.
        swapFields();
        if (!outcome) {
            Warn(this, {"", "Il sistema non e stato salvato:", Q(outcome.message), ""});
            return false;
        }
    }
    // Reached after "No" or a successful save. "Annulla" and a failed save return earlier, so the
    // question comes again at the next attempt.
    columnsDiscardAsked_ = true;
    return true;
}

// Develops the lines in play into columns and puts the counts and cost into program_.system and
// the labels. All checks and questions come before the wait cursor is set; from there on the
// method has no early return, so the cursor, the frames and the toolbars are restored whatever the
// outcome.
void Cruciverba::ExpandCrossword() {
    if (running_) return;
    const auto lines = C::CollectLinesInPlay(Cells, Lines);
    // Without a line to develop, the buttons are judged again and the shown count stays as it was.
    if (lines.empty()) {
        RefreshLineTable();
        return;
    }
    const std::string name = TransferFileName.toStdString();
    // The store file is named after the scheme, so developing under the name of a saved system
    // would write over that system's rows.
    if (C::SystemNameTaken(program_.ProgramFolder, name)) {
        Warn(this, {"", "Lo schema  = " + TransferFileName, "ha il nome di un sistema salvato:", "salvarlo con un altro nome."});
        return;
    }
    if (!mayDiscardSystemColumns()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ClearExpansion();
    // Marks the scheme as changed, so that leaving it offers to save it.
    SchemeState = 1;
    // The system's columns are discarded: closing gives it back without columns.
    kept_.SystemColumnCount = kept_.MergedRowCount = kept_.StoredMergedRowCount = kept_.Il9ColumnCount = 0;
    columnsDiscardAsked_ = true;
    auto& s = program_.system;
    // The name first, so that the discarding empties the scheme's store, never the system's.
    s.SystemName = name;
    core::CaricaSistema::ClearFinalColumns(program_, program_.system);
    // Option 0 gives 13, 1 gives 12 and 2 gives 11.
    crosswordGuarantee_ = GuaranteeOption == 1 ? 12 : GuaranteeOption == 2 ? 11 : 13;
    // The run lets events through so that "Annulla" can work. Turning off the editing frame and
    // both bars keeps the signs and options from changing under it; CommChiudi stays active.
    Frame5->setEnabled(false);
    Frame2->show();
    Toolbar2->setEnabled(false);
    Toolbar2Row2->setEnabled(false);
    // Must be cleared before the run, or a cancel left from an earlier one would stop this one at
    // its first check.
    program_.flags.CancelRequested = 0;
    s.MergedRowCount = 0;
    running_ = true;
    C::RunInput in;
    in.lines = lines;
    in.guarantee = crosswordGuarantee_;
    in.Il9Participation = s.Il9Participation;
    in.Il9OncePerEqualColumns = s.Il9OncePerEqualColumns;
    in.programFolder = program_.ProgramFolder;
    in.storeFile = core::PerTutti::StoreFile(program_.ProgramFolder, name);
    const bool il9 = in.Il9Participation == 2;
    if (!il9 || in.Il9OncePerEqualColumns != 2) {
        ProgrBar->setRange(1, 30);
        ProgrBar->setValue(1);
    }
    // Closing the window counts as cancelling too. The sink's functions hold this and other locals
    // by reference, which works because the run ends before this method returns.
    const auto cancelled = [this] { return program_.flags.CancelRequested == 1 || closeAfterRun_; };
    RunReporter reporter(QStringLiteral("Cruciverba"), cancelled);
    C::RunSink sink;
    // Without "il 9" the run yields once a line; with it, at every coupling pass.
    sink.system = [&, il9](int system) {
        // The lines count from 0, so the first shows as 1. The reporter's own answer is dropped
        // because cancelled() is asked afterwards, when a click handled during the report already
        // counts.
        if (!il9) (void)reporter.Report([&] { ProgrBar->setValue(system + 1); });
        return cancelled();
    };
    sink.coupling = [&](int system, const C::CouplingStep& step) {
        // The core counts in size_t and the progress bar in int, so larger values are cut to the
        // largest int.
        const int value = static_cast<int>(std::min<std::size_t>(step.value, INT_MAX));
        if (step.neighbours && !step.done) {
            Label2->setText(QString::number(system + 1));
            // The limit of INT_MAX - 2 is applied before adding 2, so the sum cannot overflow.
            // With 100 rows the bar runs from 1 to 102.
            ProgrBar->setRange(1, static_cast<int>(std::min<std::size_t>(step.rows, INT_MAX - 2)) + 2);
        }
        // The closing step of a pass sets the bar at once, not through the reporter, and does not
        // ask for a stop.
        if (step.done) {
            ProgrBar->setValue(value);
            return false;
        }
        (void)reporter.Report([&] { ProgrBar->setValue(value); });
        return cancelled();
    };
    sink.counted = [this](long long pay) { LabNumCol->setText(QString::number(pay)); };
    const auto result = C::ExpandCrossword(in, program_.readyReduced, sink);
    running_ = false;
    Frame5->setEnabled(true);
    Frame2->hide();
    Toolbar2->setEnabled(true);
    Toolbar2Row2->setEnabled(true);
    // Stays 0 when the run is cancelled or fails, so the cost below is then worked out for no
    // columns.
    long long pay = 0;
    if (result.outcome == C::RunResult::Outcome::Done) {
        pay = result.payColumns;
        LabNumCol->setText(QString::number(pay));
        // The system's field has 32 bits, so a larger count is held at INT32_MAX. The label and
        // the cost use the pay columns, which are a separate count and are not cut.
        s.SystemColumnCount = static_cast<int32_t>(std::min<long long>(result.systemColumns, INT32_MAX));
        s.MergedRowCount = s.StoredMergedRowCount = result.mergedRows;
        s.Il9ColumnCount = static_cast<int32_t>(std::min<long long>(result.il9Columns, INT32_MAX));
    } else {
        // Rows written before the stop are only part of the result, so the store is emptied.
        ClearExpansion();
        s.Il9ColumnCount = 0;
        // Leaves the flag raised, because handOver and the prospectus test it to avoid opening on
        // a result that is not there.
        if (result.outcome == C::RunResult::Outcome::Cancelled) program_.flags.CancelRequested = 1;
    }
    s.SystemCostText = core::Midi::FormatCost(pay, program_.settings.ColumnPrice);
    LabPrezzo->setText(Q(s.SystemCostText));
    // Comes after LabPrezzo is written, since it reads the price from there.
    ShowShareCost();
    // Taken off before the warning, so that the message does not appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (result.outcome == C::RunResult::Outcome::Failed) {
        lastRunFailed_ = true;
        Warn(this, {"", "Sviluppo Cruciverba interrotto:", Q(result.message), ""});
    } else {
        lastRunFailed_ = false;
    }
    // A closing asked for during the run was put off; now that running_ is false, closeEvent
    // carries it out, including the question about saving.
    if (closeAfterRun_) close();
}

// Opens another window on the crossword's result. A description marks program_.system as a
// crossword system with its guarantee; an empty one leaves both fields unchanged. Nothing opens
// after a cancelled or failed run, or when no function was installed.
void Cruciverba::handOver(const std::function<void()>& open, const std::string& description) {
    auto& s = program_.system;
    if (!description.empty()) {
        s.SystemDescription = description;
        s.GuaranteePoints = crosswordGuarantee_ = GuaranteeOption == 1 ? 12 : GuaranteeOption == 2 ? 11 : 13;
    }
    // Holds only while the other window is open, and is cleared below even if none was opened.
    program_.tables.OpeningMode = "CedolinaNo";
    if (program_.flags.CancelRequested != 1 && !lastRunFailed_ && open) {
        // The crossword's rows are 13-match rows whatever the count in play.
        const int32_t matches = s.MatchCount;
        // The count is put back as soon as open returns, so open must not return before its window
        // has finished with it.
        s.MatchCount = C::kMatches;
        open();
        s.MatchCount = matches;
    }
    program_.tables.OpeningMode.clear();
}

// The order is built from program_, but the share count must be the crossword's own. Returns false
// after warning the user, and the slip window is then not opened.
bool Cruciverba::WriteSlipHandOver() {
    auto order = core::SlipHandOver::SlipOrderOf(program_);
    order.ShareCount = CrosswordShares;
    std::string error;
    if (core::SlipHandOver::WriteSlipOrderFile(program_.ProgramFolder, order, &error)) return true;
    Warn(this, {"", "Impossibile scrivere il file della schedina:", "giocate\\cedolina.txt", Q(error)});
    return false;
}

// Carries out a command by its key, whether it comes from an action or from the "Chiudi" button.
// The forecast is copied into program_.system before the command, so that windows opened from here
// see the signs now shown.
void Cruciverba::ButtonClick(const QString& key) {
    // During a run only "Chiudi" acts: it stops the run and the window closes when it has.
    if (running_) {
        if (key == "Chiudi") close();
        return;
    }
    for (int m = 0; m < C::kMatches; ++m)
        program_.system.Forecast[static_cast<std::size_t>(m)] = C::ForecastCodeOfText(ForecastText(m).toStdString());
    if (key == "Nuovo") {
        if (AskSaveScheme() == 3) return;
        // The name changes before the reset, so that any clearing the reset sets off falls on the
        // new scheme's store and not on the one just left.
        ChooseDefaultSchemeName();
        ResetScheme();
        program_.system.SystemName = TransferFileName.toStdString();
    } else if (key == "Apri") {
        if (AskSaveScheme() == 3) return;
        // An empty result, also given when no browser is installed, makes LoadScheme keep the
        // current scheme.
        const QString chosen = OpenBrowser ? OpenBrowser() : QString();
        QApplication::processEvents();
        LoadScheme(chosen);
    } else if (key == "Salva") {
        // The scheme counts as unchanged only once the file is written; after a failed save the
        // question on leaving still comes.
        if (GridComplete == 1 && SaveScheme(TransferFileName)) SchemeState = 0;
    } else if (key == "Chiudi") {
        close();
    } else if (key == "SalvaColNome") {
        // From here an empty name means that the command is dropped. Each check that fails clears
        // it, so the later ones and the save are skipped.
        QString name = AskSaveAsName ? AskSaveAsName(TransferFileName).trimmed() : QString();
        if (!name.isEmpty() && C::SchemeExists(program_.ProgramFolder, name.toStdString()) &&
            Avviso::Ask(this, Avviso::YesNoCancelQuestion, {"", "File gia esistente     =  " + name, "Sostituire il file?", ""}, "Nome sistema = " + name) != Avviso::Yes)
            name.clear();
        if (!name.isEmpty() && C::SystemNameTaken(program_.ProgramFolder, name.toStdString())) {
            Warn(this, {"", "Il nome  = " + name, "e gia di un sistema salvato:", "scegliere un altro nome."});
            name.clear();
        }
        // The developed rows follow the scheme to its new name, in the same save.
        if (!name.isEmpty() && SaveScheme(name, TransferFileName)) {
            // Changed only after the save, which needed the old name to find the developed rows.
            TransferFileName = name;
            program_.system.SystemName = name.toStdString();
            setCaption();
        }
    } else if (key == "SviluppaCruciverba") {
        if (ShownColumns() == 0) ExpandCrossword();
    } else {
        // The remaining commands work on developed columns, so they develop first when the count
        // is 0 and otherwise use the result already there. If that run is stopped, the flags it
        // leaves keep the windows below from opening.
        if (ShownColumns() == 0) ExpandCrossword();
        if (key == "StampaTabulato") handOver(OpenListing, "Sistema Cruciverba");
        else if (key == "StampaSchedine")
            handOver(
                [this] {
                    // Written inside the function passed to handOver, so the slip file is made
                    // while MatchCount is 13 and only when the result can be used.
                    if (!OpenSlipPrinting || !WriteSlipHandOver()) return;
                    // The receipt takes the crossword's shares, as the main window's printing does the system's.
                    const int32_t shares = program_.tables.QuoteCount;
                    program_.tables.QuoteCount = CrosswordShares;
                    OpenSlipPrinting();
                    // The main window's share count comes back once the slip window returns.
                    program_.tables.QuoteCount = shares;
                },
                "Sistema Cruciverba");
        else if (key == "Spoglio") handOver(OpenResultCheck, {});
        else if (key == "AnteprimaProspetto" && program_.flags.CancelRequested != 1 && !lastRunFailed_ && OpenProspectus) OpenProspectus();
    }
}

// Gives the system back the fields it had at opening, once only. After a development its column
// counts in kept_ are 0, because its columns were discarded. restored_ also tells closeEvent that
// everything is done.
void Cruciverba::restoreSystem() {
    if (restored_) return;
    restored_ = true;
    auto& s = program_.system;
    s.SystemName = kept_.SystemName;
    s.SystemDescription = kept_.SystemDescription;
    s.SystemColumnCount = kept_.SystemColumnCount;
    s.GuaranteePoints = kept_.GuaranteePoints;
    s.Il9Participation = kept_.Il9Participation;
    s.Il9OncePerEqualColumns = kept_.Il9OncePerEqualColumns;
    s.Il9ColumnCount = kept_.Il9ColumnCount;
    s.MergedRowCount = kept_.MergedRowCount;
    s.StoredMergedRowCount = kept_.StoredMergedRowCount;
    s.MatchCount = kept_.MatchCount;
    s.Forecast = kept_.Forecast;
    // A cancel meant for the crossword must not stop the next run started elsewhere.
    program_.flags.CancelRequested = 0;
}

void Cruciverba::closeEvent(QCloseEvent* event) {
    // The window has already been through its closing, so a second close event asks nothing.
    if (restored_) {
        event->accept();
        return;
    }
    if (running_) {
        // The run stops first; the window closes when it has.
        program_.flags.CancelRequested = 1;
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    // Cleared before the question: if the user then chooses to stay, a flag left set would make
    // the next development count as cancelled from the start.
    closeAfterRun_ = false;
    if (AskSaveScheme() == 3) {
        event->ignore();
        return;
    }
    restoreSystem();
    event->accept();
}

// Escape reaches a dialog through reject, which by itself hides it without a close event. Passing
// through close() gives it the same question and the same return of the system's fields.
void Cruciverba::reject() { close(); }

// Draws the prospectus into a preview and shows it. The locals are destroyed in reverse order, so
// the job goes before the preview it draws on, and the preview before its printer.
void Cruciverba::PrintProspectus() {
    platform::printing::Printer printer(program_.ProgramFolder);
    frm_PrinterPreview preview(program_, printer, this);
    platform::printing::PrintJob job(preview.Preview(), program_.flags);
    // Nothing is shown if the drawing reports failure.
    if (!DrawProspectus(preview.Preview())) return;
    // When a ShowPreview function is set it takes the place of the modal preview.
    if (ShowPreview) ShowPreview(preview);
    else preview.exec();
}

// Creates the window, connects it to the dialogs it can open and runs it modally. The functions
// hold the window and the program by reference, which holds good because the window lives on this
// stack frame until exec returns.
void OpenCrossword(QWidget* owner, core::Program& program, const std::function<void(Cruciverba&)>& prepare) {
    Cruciverba window(program, owner);
    window.OpenBrowser = [&program, &window] {
        CruciverbaApri browser(program, &window);
        browser.exec();
        // Read after exec while the browser still exists; this is the file name that LoadScheme
        // receives.
        return browser.OpenFormMode;
    };
    window.AskSaveAsName = [&window](const QString& proposed) { return GestioneSalva::Ask(&window, proposed); };
    window.OpenSlipPrinting = [&program, &window] { OpenSlipPrintingDialog(&window, program); };
    window.OpenListing = [&program, &window] { OpenListingWindow(&window, program, 97); };
    window.OpenResultCheck = [&program, &window] {
        Spoglio check(program, &window);
        check.exec();
    };
    window.OpenProspectus = [&window] { window.PrintProspectus(); };
    // Runs after the functions are installed, so that prepare can replace any of them before the
    // window opens.
    if (prepare) prepare(window);
    window.exec();
}

// The handler keeps references to the main window and the program, so both must outlive the menu
// entry.
void InstallCrossword(Shell& main, core::Program& program) {
    main.setMenuHandler(Shell::Menu::Condizioni, 5, [&main, &program] {
        // Returns only after the window has been destroyed, by which time restoreSystem has run;
        // the refresh that follows therefore shows the system's fields and not the crossword's.
        OpenCrossword(&main, program);
        // The system's own forecast and counts come back on the main window.
        ShowCurrentSystemOnMain(main, program);
    });
}

}  // namespace ui
