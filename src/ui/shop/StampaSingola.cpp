/*
 * Builds and drives a dialog that generates single betting slips, reduced systems or integral
 * systems from a 1x2 forecast for 3 to 14 matches. The constructor builds a settings face and a
 * results face, then loads the stored settings into the controls and Plan; the grid handlers keep
 * Plan in step with what is shown. StampaGenera_Click copies that state into a RunInput, runs one
 * generator and writes its results to disk. The print, the listing and the forecast view then work
 * from the files in giocate. While Running is set the window refuses to close, and reject() saves
 * the settings.
 */
#include "ui/shop/StampaSingola.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>

#include "core/app/CostText.h"
#include "core/app/PerTutti.h"
#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/program/Program.h"
#include "core/printing/SlipOrder.h"
#include "core/app/Text.h"
#include "core/shop/CounterSettings.h"
#include "core/system/CaricaSistema.h"
#include "ui/app/Avviso.h"
#include "ui/app/HelpKey.h"
#include "ui/app/Shell.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/Handlers.h"
#include "ui/common/RunReporter.h"
#include "ui/printing/StampaTabulato.h"
#include "ui/shop/SlipHandOver.h"

namespace ui {
namespace {

namespace ss = core::StampaSingola;
QString Q(const std::string& s) { return QString::fromStdString(s); }
// A string_view need not end in a null character, so its length is passed along with its data.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// Colours in this file hold blue in the high byte, then green, then red: 0xFFFF00 is blue 255,
// green 255, red 0, and the band colour 0xC0E0FF is red 255, green 224, blue 192.
constexpr int kAccepted = 0xFFFF00;  // light cyan (0, 255, 255)
const char* const kGroupHeadings[5] = {"A 1", "B 2", "C 3", "D 4", "E 5"};
// Indexed by sign code, a sum of 1 for "1", 2 for "x" and 4 for "2". Code 5 is 1 + 4 and reads
// "12"; code 0 has no sign and reads as an empty text.
const char* const kViewTexts[8] = {"", "1  ", "x  ", "1x ", "2 ", "12 ", "x2 ", "1x2"};

// Callers attach their handlers after this returns, so setting the range here runs none of them.
// setRange also moves the value into the range: a bar with minimum 1 starts at 1, which is why
// such bars get a label that starts with "1".
QScrollBar* Bar(QWidget* parent, const QString& name, int min, int max) {
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setObjectName(name);
    bar->setRange(min, max);
    // A click beside the slider moves the value by one, as an arrow does: the pair corrections
    // work one step at a time.
    bar->setPageStep(1);
    bar->setMinimumWidth(60);
    return bar;
}

QLabel* Label(QWidget* parent, const QString& name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// A bar set from code without its handler: the caller corrects pairs itself.
void SetQuietly(QScrollBar* bar, int value) {
    // Only the signals are blocked: the bar still clamps the value to its range and redraws. The
    // block ends with this function, so later moves by the user reach the handler again.
    QSignalBlocker block(bar);
    bar->setValue(value);
}

// The presence grid's last row: the count of every match right.
constexpr int kLastPresenceRowTwips = 270;

// The row height of the three grids by match count. Below 4 matches the rows take the height of the
// presence grid's last row: every row of the three grids is then one height, the presence counts
// 0 to 3 alike, and the grids still stand row for row.
int RowHeightTwips(int matches) {
    // One entry for each count from 4 to 14, so the index is the count less 4: 4 matches take 800,
    // 13 matches take entry 9, which is 240. A count above 14 would use the last entry.
    static const int heights[] = {800, 630, 540, 450, 390, 350, 310, 280, 270, 240, 220};
    if (matches < 4) return kLastPresenceRowTwips;
    return heights[std::min(matches, 14) - 4];
}

// Matches in bands of three: 1 to 3 and 7 to 9 light orange, the others light red.
int BandColour(int matchIndex) { return matchIndex <= 2 || (matchIndex >= 6 && matchIndex <= 8) ? 0xC0E0FF : 0xC0C0FF; }

// Row height of the results view, which has its own table because it stands alone and need not
// line up with the forecast grids. The clamp gives 3 matches the entry for 4, which is 840.
int ViewRowHeightTwips(int matches) {
    static const int heights[] = {840, 670, 570, 480, 420, 370, 330, 300, 280, 260, 240};
    return heights[std::clamp(matches, 4, 14) - 4];
}

}  // namespace

// The faces are built first because the loading steps write into their controls.
// LoadWindowSettings must come before SetUpForecastGrids, which paints the presence grid from
// Plan.Accepted, and the costs come once the bars hold their loaded values. The random seed is the
// clock's count with its lowest bit set, so it is never zero.
StampaSingola::StampaSingola(core::Program& program, QWidget* parent)
    : QDialog(parent),
      Random(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) | 1u),
      program_(program) {
    setObjectName("StampaSingola");
    // How the print hand-over runs its dialog: modally, unless this member is given another
    // function.
    RunDialog = [](QDialog& d) { d.exec(); };
    setWindowTitle("Generazione Schedine e Sistemi da Banco:");
    SetHelpTopic(this, 2506, &program_);
    auto* layout = new QVBoxLayout(this);
    Frame3 = new QGroupBox(this);
    Frame3->setObjectName("Frame3");
    Frame5 = new QGroupBox(this);
    Frame5->setObjectName("Frame5");
    // The two faces share one room, as large as the larger needs: showing the results moves nothing.
    faces_ = new QStackedLayout;
    faces_->addWidget(Frame3);
    faces_->addWidget(Frame5);
    layout->addLayout(faces_);
    BuildSettingsFace(Frame3);
    BuildResultsFace(Frame5);
    Frame5->hide();
    // CancelButton is the button that Escape clicks. It has to follow the face on show, so the
    // handlers that switch faces by button set it as well.
    CancelButton = CommSpoEsci[1];

    // Load: the slip columns in use, the guarantee options, the settings file, the grids, the costs.
    const int n = MatchCount();
    // The two guarantees are named by the points they stand for: with 14 matches the buttons read
    // 13 and 12, with 13 matches 12 and 11. ShopGuarantee itself stays 13 or 12 whatever the match
    // count.
    Opt1312[0]->setText(QString::number(n - 1));
    Opt1312[1]->setText(QString::number(n - 2));
    ShopGuarantee = 13;
    KeepPlace(this, program_, "StampaSingola");
    HScrNumSched->setValue(1);
    LoadWindowSettings();
    SetUpForecastGrids();
    ShowSlipCosts();
    ShowIntegralCosts();
    // The count is brought into the bar's range, so 0 shows as 1 and 1500 as 1000. When the bar's
    // value changes, its handler writes the number back to program_.tables.QuoteCount.
    HScrQuoteS->setValue(std::clamp(program_.tables.QuoteCount, 1, 1000));
    Quotes->setText(QString::number(HScrQuoteS->value()));
    // Called directly because tab 0 is already the current one, so the tab bar would send no
    // change signal. The call also sets the title of FrameS[0], which is why the title with the
    // colon is set after it.
    TabStrip1_Click(0);
    // The tabs name the count "da Generare" bare; the window opens with the colon.
    FrameS[0]->setTitle("Schedine da Generare:");
}

StampaSingola::~StampaSingola() = default;

// Every loop and array index over matches in this window goes through this clamp: a stored count
// of 2 counts as 3 and one of 15 as 14. Code that reads program_.system.MatchCount directly could
// step past the 14 rows the grids and plan are used with.
int StampaSingola::MatchCount() const { return std::clamp(program_.system.MatchCount, 3, 14); }

// Creates the controls of the settings face and connects them, but loads no values. Several
// handlers reach controls built further down, so no value may change between a connection here and
// the end of the method.
void StampaSingola::BuildSettingsFace(QWidget* face) {
    auto* layout = new QGridLayout(face);
    TabStrip1 = new QTabBar(face);
    TabStrip1->setObjectName("TabStrip1");
    TabStrip1->addTab("Schedine Singole");
    TabStrip1->addTab("Sistemi Ridotti");
    TabStrip1->addTab("Sistemi Integrali");
    // Connected after the tabs are added: the first addTab makes tab 0 current and sends
    // currentChanged, and TabStrip1_Click would then use FrameS and tabFaces_ before they exist.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int tab) { TabStrip1_Click(tab); });
    layout->addWidget(TabStrip1, 0, 0, 1, 2);

    auto* left = new QVBoxLayout;
    FrameS[0] = new QGroupBox("Schedine da Generare:", face);
    FrameS[0]->setObjectName("FrameS_0");
    auto* countRow = new QHBoxLayout(FrameS[0]);
    HScrNumSched = Bar(FrameS[0], "HScrNumSched", 1, ss::kMaxSystems);
    TexNumSched = Label(FrameS[0], "TexNumSched", "1");
    countRow->addWidget(HScrNumSched);
    countRow->addWidget(TexNumSched);
    OnChange(HScrNumSched, [this](int v) { TexNumSched->setText(QString::number(v)); });
    left->addWidget(FrameS[0]);

    // Each tab's frames on a page of their own: the pages share one room, as large as the largest
    // needs, so a tab switch moves nothing else and leaves the window its size.
    tabFaces_ = new QStackedWidget(face);
    tabFaces_->setObjectName("tabFaces");
    auto* singles = new QWidget(tabFaces_);
    auto* singlesLayout = new QVBoxLayout(singles);
    singlesLayout->setContentsMargins(0, 0, 0, 0);
    // Slip columns 1 to 12.
    auto* slipFrames = new QWidget(singles);
    auto* slipGrid = new QGridLayout(slipFrames);
    slipGrid->setContentsMargins(0, 0, 0, 0);
    // Slip columns are numbered from 1, so the arrays are indexed by k directly. Entry 0 of
    // TextCosto is the total of the slip columns, not a column of its own.
    for (int k = 1; k <= ss::kSlipColumnFrames; ++k) {
        FrameS[k] = new QGroupBox(QString("N°  %1:").arg(k), slipFrames);
        FrameS[k]->setObjectName(QString("FrameS_%1").arg(k));
        auto* g = new QGridLayout(FrameS[k]);
        HScrDoppia[k] = Bar(FrameS[k], QString("HScrDoppia_%1").arg(k), 0, 9);
        HScrTripla[k] = Bar(FrameS[k], QString("HScrTripla_%1").arg(k), 0, 8);
        TexDoppia[k] = Label(FrameS[k], QString("TexDoppia_%1").arg(k), "0");
        TexTripla[k] = Label(FrameS[k], QString("TexTripla_%1").arg(k), "0");
        TextCosto[k] = Label(FrameS[k], QString("TextCosto_%1").arg(k), "");
        CaptionDoppia[k] = new QLabel("D:", FrameS[k]);
        CaptionTripla[k] = new QLabel("T:", FrameS[k]);
        g->addWidget(CaptionDoppia[k], 0, 0);
        g->addWidget(HScrDoppia[k], 0, 1);
        g->addWidget(TexDoppia[k], 0, 2);
        g->addWidget(CaptionTripla[k], 1, 0);
        g->addWidget(HScrTripla[k], 1, 1);
        g->addWidget(TexTripla[k], 1, 2);
        g->addWidget(TextCosto[k], 2, 0, 1, 2);
        // Column 1 is always played and has no check box. Code that walks the columns therefore
        // tests k == 1 before it touches CheckSchedineSiNo[k].
        if (k >= 2) {
            CheckSchedineSiNo[k] = new QCheckBox("Si", FrameS[k]);
            CheckSchedineSiNo[k]->setObjectName(QString("CheckSchedineSiNo_%1").arg(k));
            CheckSchedineSiNo[k]->setChecked(true);
            g->addWidget(CheckSchedineSiNo[k], 2, 2);
            OnClick(CheckSchedineSiNo[k], [this, k](bool) { CheckClicked(k); });
        }
        // SlipBarMoved ends in ShowSlipCosts, which reads the bars of all the slip columns and
        // writes TextCosto[0]. These handlers can thus run only once the whole loop and the
        // total's label are done.
        OnChange(HScrDoppia[k], [this, k](int) { SlipBarMoved(k, false); });
        OnChange(HScrTripla[k], [this, k](int) { SlipBarMoved(k, true); });
        // Three to a row: four made the window wider than a 1280-pixel screen.
        slipGrid->addWidget(FrameS[k], (k - 1) / 3, (k - 1) % 3);
        // All the columns are built whatever the slip holds; those beyond the slip's number are
        // only hidden. Loading and cost code can therefore go through all of them without testing
        // for missing controls.
        FrameS[k]->setVisible(k <= ss::SlipColumnsShown(program_.settings.ColumnsPerSlip));
    }
    singlesLayout->addWidget(slipFrames);
    FrameS[13] = new QGroupBox("Costo Schedina:", singles);
    FrameS[13]->setObjectName("FrameS_13");
    TextCosto[0] = Label(FrameS[13], "TextCosto_0", "");
    (new QHBoxLayout(FrameS[13]))->addWidget(TextCosto[0]);
    singlesLayout->addWidget(FrameS[13]);
    singlesLayout->addStretch(1);
    // The page order has to match the tab order, since TabStrip1_Click uses the tab index as the
    // page index: singles 0, then reduced 1 and integral 2, added by the loop over Frame2[0] and
    // Frame2[2].
    tabFaces_->addWidget(singles);

    // Reduced systems: guarantee and the box of doubles and triples.
    Frame2[0] = new QGroupBox("Sistemi Ridotti:", face);
    Frame2[0]->setObjectName("Frame2_0");
    auto* r = new QGridLayout(Frame2[0]);
    auto* guarantee = new QGroupBox("Garanzia:", Frame2[0]);
    auto* gl = new QHBoxLayout(guarantee);
    for (int i = 0; i < 2; ++i) {
        Opt1312[i] = new QRadioButton(guarantee);
        Opt1312[i]->setObjectName(QString("Opt1312_%1").arg(i));
        gl->addWidget(Opt1312[i]);
    }
    Opt1312[0]->setChecked(true);
    // ShopGuarantee is a code, 13 for the first button and 12 for the second, not the points
    // printed on the button. ss::GuaranteePoints turns it into points for the match count when the
    // results are titled.
    for (int i = 0; i < 2; ++i) OnClick(Opt1312[i], [this, i](bool) { ShopGuarantee = i == 0 ? 13 : 12; });
    r->addWidget(guarantee, 0, 0, 1, 2);
    // Integral systems: the same box with costs.
    Frame2[2] = new QGroupBox("Sistemi Integrali:", face);
    Frame2[2]->setObjectName("Frame2_2");
    auto* ig = new QGridLayout(Frame2[2]);
    const char* sides[2] = {"Minimo:", "Massimo:"};
    // One "Minimo:" or "Massimo:" box of doubles and triples; `suffix` names its controls.
    const auto rangeBox = [this, &sides](QWidget* parent, const QString& suffix, int i, QScrollBar*& d, QScrollBar*& t, QLabel*& texD,
                                         QLabel*& texT) {
        auto* box = new QGroupBox(sides[i], parent);
        auto* l = new QGridLayout(box);
        d = Bar(box, QString("HScrDoppia%1_%2").arg(suffix).arg(i), 0, 10);
        t = Bar(box, QString("HScrTripla%1_%2").arg(suffix).arg(i), 0, 8);
        texD = Label(box, QString("TexDoppia%1_%2").arg(suffix).arg(i), "0");
        texT = Label(box, QString("TexTripla%1_%2").arg(suffix).arg(i), "0");
        l->addWidget(new QLabel("Doppie:", box), 0, 0);
        l->addWidget(d, 0, 1);
        l->addWidget(texD, 0, 2);
        l->addWidget(new QLabel("Triple:", box), 1, 0);
        l->addWidget(t, 1, 1);
        l->addWidget(texT, 1, 2);
        // ds and ts refer to member arrays of the window, not to locals, so the handlers may keep
        // them by reference after this lambda returns. A handler needs both arrays because
        // RangeBarMoved corrects the minimum and the maximum together.
        auto& ds = suffix == "R" ? HScrDoppiaR : HScrDoppiaI;
        auto& ts = suffix == "R" ? HScrTriplaR : HScrTriplaI;
        OnChange(d, [this, &ds, &ts, i](int) { RangeBarMoved(ds, ts, i, false); });
        OnChange(t, [this, &ds, &ts, i](int) { RangeBarMoved(ds, ts, i, true); });
        return std::pair{box, l};
    };
    for (int i = 0; i < 2; ++i) {
        r->addWidget(rangeBox(Frame2[0], "R", i, HScrDoppiaR[i], HScrTriplaR[i], TexDoppiaR[i], TexTriplaR[i]).first, 1, i);
        const auto [box, l] = rangeBox(Frame2[2], "I", i, HScrDoppiaI[i], HScrTriplaI[i], TexDoppiaI[i], TexTriplaI[i]);
        TextCostoI[i] = Label(box, QString("TextCostoI_%1").arg(i), "");
        l->addWidget(TextCostoI[i], 2, 0, 1, 3);
        ig->addWidget(box, 0, i);
    }
    // Leaving a minimum raises its maximum to it; leaving a maximum lowers its minimum. The bar so set
    // runs its own handler, which may make its frame's other kind give way.
    for (auto* bars : {&HScrDoppiaR, &HScrTriplaR, &HScrDoppiaI, &HScrTriplaI}) KeepRangeInOrder((*bars)[0], (*bars)[1]);
    // The frames were created with the face as parent and move here to a page of their own. The
    // stretch below keeps a frame at its natural height when another page makes the shared room
    // taller.
    for (QGroupBox* frame : {Frame2[0], Frame2[2]}) {
        auto* page = new QWidget(tabFaces_);
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        frame->setParent(page);
        pageLayout->addWidget(frame);
        pageLayout->addStretch(1);
        tabFaces_->addWidget(page);
    }
    left->addWidget(tabFaces_);

    FrameS[15] = new QGroupBox("Dividi in Quote:", face);
    FrameS[15]->setObjectName("FrameS_15");
    auto* ql = new QHBoxLayout(FrameS[15]);
    HScrQuoteS = Bar(FrameS[15], "HScrQuoteS", 1, 1000);
    Quotes = Label(FrameS[15], "Quotes", "1");
    ql->addWidget(HScrQuoteS);
    ql->addWidget(Quotes);
    // The quote count goes straight into the program's tables at each move, not into the window's
    // settings file, so it is in force without a run being started.
    OnChange(HScrQuoteS, [this](int v) {
        Quotes->setText(QString::number(v));
        program_.tables.QuoteCount = v;
    });
    left->addWidget(FrameS[15]);
    StampaGenera = new QPushButton("&Genera Sistemi", face);
    StampaGenera->setObjectName("StampaGenera");
    StampaGenera->setToolTip("  Crea i Sistemini  ");
    connect(StampaGenera, &QPushButton::clicked, this, [this] { StampaGenera_Click(); });
    ComRitorna = new QPushButton("<- &Return ->", face);
    ComRitorna->setObjectName("ComRitorna");
    ComRitorna->setToolTip("  Ritorna alla finestra precedente  ");
    ComRitorna->setEnabled(false);
    connect(ComRitorna, &QPushButton::clicked, this, [this] {
        // The list keeps one blank row when it has no entries, and a new run blanks it before
        // generating. A run that ends without a list can leave this button enabled from an earlier
        // one, so the first cell decides whether there are results to go back to.
        if (MSFGestioneS->text(1, 0).isEmpty()) return;
        ShowResults(true);
        CancelButton = PulsanteChiudiStampa;
    });
    // A picture button in the design; a short caption here.
    CommSpoEsci[1] = new QPushButton("Esci", face);
    CommSpoEsci[1]->setObjectName("CommSpoEsci_1");
    connect(CommSpoEsci[1], &QPushButton::clicked, this, [this] { CommSpoEsci_Click(1); });
    auto* runButtons = new QHBoxLayout;
    runButtons->addWidget(StampaGenera);
    runButtons->addWidget(CommSpoEsci[1]);
    runButtons->addWidget(ComRitorna);
    left->addLayout(runButtons);
    left->addStretch();
    layout->addLayout(left, 1, 0);

    Frame2[1] = new QGroupBox("Pronostico:", face);
    Frame2[1]->setObjectName("Frame2_1");
    BuildForecastFrame(Frame2[1]);
    layout->addWidget(Frame2[1], 1, 1);
}

// Builds the team list, the filter grid and the presence grid with their keys and clicks. A filter
// cell holds the signs one group allows for a match; a presence cell says whether a group may have
// that number of matches right. The handlers write to Plan and the grid together, as a run takes
// the plan and saving takes the filter texts from the grid.
void StampaSingola::BuildForecastFrame(QWidget* frame) {
    auto* layout = new QGridLayout(frame);
    MSFlSquadrea = new Grid(frame);
    MSFlSquadrea->setObjectName("MSFlSquadrea");
    MSFlPicchetto = new Grid(frame);
    MSFlPicchetto->setObjectName("MSFlPicchetto");
    MSFlPicchPunti = new Grid(frame);
    MSFlPicchPunti->setObjectName("MSFlPicchPunti");
    // The shapes are those for 14 matches: 14 teams rows, a heading plus 14 filter rows, a heading
    // plus the counts 0 to 14. LoadWindowSettings writes filter texts before SetUpForecastGrids
    // cuts the grids to the real match count, so the rows must be there from the start.
    MSFlSquadrea->setShape(14, 2, 0, 0);
    MSFlPicchetto->setShape(15, 5, 1, 0);
    MSFlPicchPunti->setShape(16, 5, 1, 0);
    // The teams stand level with their matches: below a gap as high as the title row of the
    // filter and presence grids.
    auto* teams = new QVBoxLayout;
    teams->setSpacing(0);
    teamsTop_ = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    teams->addSpacerItem(teamsTop_);
    teams->addWidget(MSFlSquadrea);
    teams->addStretch(1);
    layout->addLayout(teams, 0, 0, 2, 1);
    layout->addWidget(MSFlPicchetto, 0, 1, 2, 1, Qt::AlignTop);
    layout->addWidget(MSFlPicchPunti, 0, 2, 2, 1, Qt::AlignTop);
    CommAzzera[0] = new QPushButton("&Azzera", frame);
    CommAzzera[1] = new QPushButton("A&zzera --->", frame);
    CommPicchetto = new QPushButton("&Inser. da Picchetto", frame);
    CommAzzera[0]->setObjectName("CommAzzera_0");
    CommAzzera[1]->setObjectName("CommAzzera_1");
    CommPicchetto->setObjectName("CommPicchetto");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CommPicchetto);
    buttons->addWidget(CommAzzera[0]);
    buttons->addWidget(CommAzzera[1]);
    layout->addLayout(buttons, 2, 0, 1, 3);

    // The plan and the texts are cleared separately, because setting a grid text does not touch
    // Plan. Code 0 and the text "-" both mean that no sign is set.
    connect(CommAzzera[0], &QPushButton::clicked, this, [this] {
        for (auto& col : Plan.Filter) col.fill(0);
        for (int m = 1; m <= MatchCount(); ++m)
            for (int c = 0; c < 5; ++c) MSFlPicchetto->setText(m, c, "-");
    });
    // Grid row r stands for r - 1 matches right, so the rows run to MatchCount() + 1: with 13
    // matches, row 14 is the count 13.
    connect(CommAzzera[1], &QPushButton::clicked, this, [this] {
        for (auto& row : Plan.Accepted) row.fill(0);
        for (int r = 1; r <= MatchCount() + 1; ++r)
            for (int c = 0; c < 5; ++c) MSFlPicchPunti->setBackColour(r, c, 0);
    });
    connect(CommPicchetto, &QPushButton::clicked, this, [this] { InsertFromPicchetto(); });

    // Filter cells: keys set a sign set, a left click advances it, a right click clears it.
    connect(MSFlPicchetto, &Grid::keyPressed, this, [this](int key, const QString& text) {
        const int row = MSFlPicchetto->row(), col = MSFlPicchetto->col();
        if (row < 1 || col < 0) return;
        static const std::pair<const char*, uint8_t> keys[] = {{"-", 0}, {"C", 0}, {"c", 0}, {"1", 1}, {"x", 2}, {"2", 4},
                                                               {"3", 3}, {"4", 5}, {"5", 6}, {"6", 7}};
        if (key == Qt::Key_Backspace) return SetFilterCell(row, col, 0);
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            // Enter and the space bar only move down one match in the same group, and from the
            // last match back to row 1, so a group can be filled in from the keyboard.
            MSFlPicchetto->setCurrent(row >= MatchCount() ? 1 : row + 1, col);
            return;
        }
        for (const auto& [k, code] : keys)
            if (text == k) return SetFilterCell(row, col, code);
    });
    connect(MSFlPicchetto, &Grid::cellClickedAt, this, [this](int row, int col) {
        if (row < 1) return;
        // The cell is made current first because AdvanceFilterCell works on the grid's current
        // cell and takes no position.
        MSFlPicchetto->setCurrent(row, col);
        AdvanceFilterCell();
    });
    // Qt sends customContextMenuRequested only under this policy. The request is used as a right
    // click, and no menu is opened.
    MSFlPicchetto->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MSFlPicchetto, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = MSFlPicchetto->indexAt(at);
        if (!index.isValid() || index.row() < 1) return;
        MSFlPicchetto->setCurrent(index.row(), index.column());
        SetFilterCell(index.row(), index.column(), 0);
    });
    connect(MSFlPicchPunti, &Grid::cellClickedAt, this, [this](int row, int col) {
        if (row < 1) return;
        MSFlPicchPunti->setCurrent(row, col);
        TogglePresenceCell(0);
    });
    // The arguments are actions, not values: 3 clears the current cell, 1 accepts it and 0, used
    // by the click, flips it. Clearing or accepting twice therefore leaves the cell as it was.
    connect(MSFlPicchPunti, &Grid::keyPressed, this, [this](int key, const QString& text) {
        if (key == Qt::Key_Backspace || text == "-" || text == "C" || text == "c") TogglePresenceCell(3);
        else if (text == " " || text == "+" || text == "S" || text == "s") TogglePresenceCell(1);
    });
}

// Builds the list of generated entries, the view of the chosen entry's forecast and the buttons.
// Handlers that read the generated files run through RunGuarded; the others only change window
// state or set a flag.
void StampaSingola::BuildResultsFace(QWidget* face) {
    auto* layout = new QGridLayout(face);
    FrameS[18] = new QGroupBox("Scegli  ridotto..", face);
    FrameS[18]->setObjectName("FrameS_18");
    MSFGestioneS = new Grid(FrameS[18]);
    MSFGestioneS->setObjectName("MSFGestioneS");
    // The heading and one blank row: the list is never cut below two rows, so row 1 can be read
    // and made current even when nothing was generated.
    MSFGestioneS->setShape(2, 5, 1, 0);
    const char* headings[5] = {"Nome S.", "Dop. Triple", "Sch.", "Colonne", "Euro Lire"};
    const int widths[5] = {750, 900, 650, 1050, 1000};
    for (int c = 0; c < 5; ++c) {
        MSFGestioneS->setText(0, c, headings[c]);
        MSFGestioneS->setColWidthTwips(c, widths[c]);
        MSFGestioneS->setColAlignment(c, Qt::AlignCenter);
    }
    (new QVBoxLayout(FrameS[18]))->addWidget(MSFGestioneS);
    FrameS[19] = new QGroupBox(face);
    FrameS[19]->setObjectName("FrameS_19");
    MsCasualeDue = new Grid(FrameS[19]);
    MsCasualeDue->setObjectName("MsCasualeDue");
    // One column to start with; ShowChosenEntry sets the number of columns for each entry it
    // shows.
    MsCasualeDue->setShape(MatchCount(), 1, 0, 0);
    (new QVBoxLayout(FrameS[19]))->addWidget(MsCasualeDue);
    PulsanteChiudiStampa = new QPushButton("<- &Return ->", face);
    PulsanteChiudiStampa->setObjectName("PulsanteChiudiStampa");
    PulsanteChiudiStampa->setToolTip("  Ritorna alla finestra precedente  ");
    StampaSistemi = new QPushButton("  Stampa Schedine  ", face);
    StampaSistemi->setObjectName("StampaSistemi");
    ComTabulato = new QPushButton("  Visualizza Sistema Selezionato  ", face);
    ComTabulato->setObjectName("ComTabulato");
    // Only reduced systems are listed from here: the button waits for a run of the "Ridotti" tab.
    ComTabulato->setEnabled(false);
    CommAzzeraNomi = new QPushButton("Azzera &Nomi", face);
    CommAzzeraNomi->setObjectName("CommAzzeraNomi");
    CommAzzeraNomi->setToolTip("  Azzera l'incremento dei numeri che si danno ai sistemini  ");
    CommStop = new QPushButton("Stop", face);
    CommStop->setObjectName("CommStop");
    CommStop->setEnabled(false);
    layout->addWidget(FrameS[18], 0, 0);
    layout->addWidget(FrameS[19], 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CommStop);
    buttons->addWidget(StampaSistemi);
    buttons->addWidget(ComTabulato);
    buttons->addWidget(CommAzzeraNomi);
    buttons->addStretch();
    buttons->addWidget(PulsanteChiudiStampa);
    buttons->addWidget(MakeHelpButton(this, program_));
    layout->addLayout(buttons, 1, 0, 1, 2);
    connect(PulsanteChiudiStampa, &QPushButton::clicked, this, [this] {
        ShowResults(false);
        CancelButton = CommSpoEsci[1];
    });
    connect(StampaSistemi, &QPushButton::clicked, this, [this] { RunGuarded(this, "StampaSistemi", [this] { StampaSistemi_Click(); }); });
    connect(ComTabulato, &QPushButton::clicked, this, [this] { RunGuarded(this, "ComTabulato", [this] { ComTabulato_Click(); }); });
    connect(CommAzzeraNomi, &QPushButton::clicked, this, [this] { AskResetSlipCounter(program_, this); });
    // The click only raises the flag. The run itself ends when its stop callback next asks the
    // reporter, whose condition reads this flag, so results made up to then can still be listed.
    connect(CommStop, &QPushButton::clicked, this, [this] { program_.flags.CancelRequested = 1; });
    connect(MSFGestioneS, &Grid::currentMoved, this, [this](int r, int c, int oldR, int oldC) {
        // The list may have been rebuilt with fewer rows since the old cell was current, so its
        // row is checked before it is repainted.
        if (oldR >= 1 && oldC >= 0 && oldR < MSFGestioneS->rowCount()) MSFGestioneS->setBackColour(oldR, oldC, Grid::kBlack);
        if (r >= 1 && c >= 0) MSFGestioneS->setBackColour(r, c, kAccepted);
        ShowChosenEntry();
    });
    connect(MSFGestioneS, &Grid::cellClickedAt, this, [this](int, int) { ShowChosenEntry(); });
    // Any key shows the chosen entry, as a click does.
    connect(MSFGestioneS, &Grid::keyPressed, this, [this](int, const QString&) { ShowChosenEntry(); });
}

// Cuts the grids to the match count, fills in teams, headings and counts, and fixes the sizes.
// Filter texts are left alone, since LoadWindowSettings has already put them there; presence cells
// are painted from Plan.Accepted.
void StampaSingola::SetUpForecastGrids() {
    const int n = MatchCount();
    const int h = RowHeightTwips(n);
    MSFlPicchetto->setRowCount(n + 1);
    MSFlPicchPunti->setRowCount(n + 2);
    MSFlSquadrea->setRowCount(n);
    for (int m = 1; m <= n; ++m) {
        const int band = BandColour(m - 1);
        MSFlSquadrea->setText(m - 1, 0, Q(program_.picchetto.HomeTeams[m - 1]));
        MSFlSquadrea->setText(m - 1, 1, Q(program_.picchetto.AwayTeams[m - 1]));
        MSFlSquadrea->setRowHeightTwips(m - 1, h);
        MSFlPicchetto->setRowHeightTwips(m, h);
        MSFlPicchPunti->setRowHeightTwips(m, h);
        for (int c = 0; c < 2; ++c) MSFlSquadrea->setBackColour(m - 1, c, band);
        for (int c = 0; c < 5; ++c) MSFlPicchetto->setBackColour(m, c, band);
    }
    // The loop above gives heights to the rows of the counts 0 to n - 1, which stand beside the n
    // matches. The count n has no match beside it and takes its own fixed height.
    MSFlPicchPunti->setRowHeightTwips(n + 1, kLastPresenceRowTwips);
    MSFlPicchetto->setRowHeightTwips(0, 220);
    MSFlPicchPunti->setRowHeightTwips(0, 220);
    for (int c = 0; c < 5; ++c) {
        MSFlPicchetto->setText(0, c, kGroupHeadings[c]);
        MSFlPicchPunti->setText(0, c, kGroupHeadings[c]);
        MSFlPicchetto->setColWidthTwips(c, 690);
        MSFlPicchPunti->setColWidthTwips(c, 690);
        MSFlPicchetto->setColAlignment(c, Qt::AlignCenter);
        MSFlPicchPunti->setColAlignment(c, Qt::AlignCenter);
        // The count p stands in row p + 1, below the heading, and runs from 0 to n inclusive: 14
        // matches give 15 rows.
        for (int p = 0; p <= n; ++p) {
            MSFlPicchPunti->setText(p + 1, c, QString::number(p));
            PaintPresence(p, c);
        }
    }
    for (int c = 0; c < 2; ++c) MSFlSquadrea->setColWidthTwips(c, 1550);
    // Each grid shows all its columns and rows at once, so no grid scrolls out of line with the others.
    for (Grid* g : {MSFlSquadrea, MSFlPicchetto, MSFlPicchPunti}) {
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The frame is drawn on both sides, so it counts twice. Without it the fixed size would
        // cut off the edge of the last column and row, and the scroll bars are switched off.
        int width = 2 * g->frameWidth(), height = 2 * g->frameWidth();
        for (int c = 0; c < g->columnCount(); ++c) width += g->columnWidth(c);
        for (int r = 0; r < g->rowCount(); ++r) height += g->rowHeight(r);
        g->setFixedSize(width, height);
    }
    // The spacer takes the real height of the title row, so it has to follow the setting of that
    // height. A spacer's new size takes effect only when the layout is worked out again, hence the
    // invalidate.
    teamsTop_->changeSize(0, MSFlPicchetto->rowHeight(0), QSizePolicy::Minimum, QSizePolicy::Fixed);
    if (layout()) layout()->invalidate();
    MSFlPicchetto->setCurrent(1, 0);
    MSFlPicchPunti->setCurrent(1, 0);
}

// Draws one cell from Plan.Accepted, which is the true state; callers change the plan first and
// paint after. A count with no row in the grid is passed over.
void StampaSingola::PaintPresence(int p, int c) {
    if (p + 1 < MSFlPicchPunti->rowCount()) MSFlPicchPunti->setBackColour(p + 1, c, Plan.Accepted[p][c] ? kAccepted : 0);
}

// The one place where a click or key changes a filter cell, so text and plan stay equal.
// Plan.Filter is indexed by group and then by match from 0, while Plan.Accepted is indexed by
// count and then by group.
void StampaSingola::SetFilterCell(int row, int col, uint8_t code) {
    if (row < 1 || row > MatchCount() || col < 0 || col >= 5) return;
    MSFlPicchetto->setText(row, col, Q(ss::SignText(code)));
    Plan.Filter[col][row - 1] = code;
}

void StampaSingola::AdvanceFilterCell() {
    const int row = MSFlPicchetto->row(), col = MSFlPicchetto->col();
    if (row < 1) return;
    // The order goes through single signs, pairs, all three and back to none: "-", 1, x, 2, 1x,
    // 12, x2, 1x2. A cell showing "2" has code 4 at position 3, so the next is position 4, code 3,
    // "1x"; code 7 at position 7 wraps to 0.
    static const uint8_t cycle[] = {0, 1, 2, 4, 3, 5, 6, 7};
    const QString text = MSFlPicchetto->text(row, col);
    uint8_t next = 0;
    // SignCode gives 0 both for "-" and for a text without a usable sign, so "-" is tested by
    // itself. A text that is neither goes to "-" instead of on through the cycle.
    if (text == "-" || ss::SignCode(text.toStdString()) != 0) {
        const uint8_t code = ss::SignCode(text.toStdString());
        const auto at = std::find(std::begin(cycle), std::end(cycle), code) - std::begin(cycle);
        next = cycle[(at + 1) % 8];
    }
    SetFilterCell(row, col, next);
}

// Every action ends in the same flip, so an action that wants a fixed result first sets the
// opposite: 3 sets the cell to 1 and the flip makes it 0, 1 sets it to 0 and the flip makes it 1.
// Action 0 flips what is there.
void StampaSingola::TogglePresenceCell(int action) {
    const int row = MSFlPicchPunti->row(), col = MSFlPicchPunti->col();
    if (row < 1 || row > MatchCount() + 1 || col < 0 || col >= 5) return;
    auto& cell = Plan.Accepted[row - 1][col];
    if (action == 3) cell = 1;
    if (action == 1) cell = 0;
    cell = cell ? 0 : 1;
    PaintPresence(row - 1, col);
}

// Turns the program's 1x2 percentages into filter texts and accepted counts for the last four
// groups. The percentages are rounded to whole numbers with halves going to the even neighbour:
// 32.5 becomes 32 and 33.5 becomes 34.
void StampaSingola::InsertFromPicchetto() {
    const int n = MatchCount();
    std::vector<std::array<int, 3>> percentages(static_cast<std::size_t>(n));
    for (int m = 0; m < n; ++m)
        for (int s = 0; s < 3; ++s)
            percentages[m][s] = static_cast<int>(core::text::RoundHalfEven(program_.picchetto.PicchettoValues[m][s]));
    const auto groups = ss::InsertFromPicchetto(percentages, n);
    for (int g = 0; g < 4; ++g) {
        for (int m = 1; m <= n; ++m) MSFlPicchetto->setText(m, g + 1, Q(groups.Texts[g][m - 1]));
        // Both ends are included: From 4 and To 6 accept the counts 4, 5 and 6. Counts are only
        // added here, so those accepted earlier stay until the presence grid is cleared. A From
        // above To adds nothing.
        for (int v = groups.From[g]; v <= groups.To[g]; ++v) {
            Plan.Accepted[v][g + 1] = 1;
            PaintPresence(v, g + 1);
        }
    }
    // Group A is the user's: only its texts are put in sign order and recoded with the others.
    for (int c = 0; c < 5; ++c)
        for (int m = 1; m <= n; ++m) {
            // The codes are taken from the grid texts, after the loop above has written the new
            // ones. Reading them back makes Plan.Filter agree with what every cell shows.
            const std::string text = ss::InSignOrder(MSFlPicchetto->text(m, c).toStdString());
            MSFlPicchetto->setText(m, c, Q(text));
            Plan.Filter[c][m - 1] = ss::SignCode(text);
        }
}

// Runs when one bar of a slip column moves; `triples` says which, so that the correction can tell
// the moved bar from its partner. The limit for the pair is the match count but at most 9: 6
// matches give 6, 14 give 9.
void StampaSingola::SlipBarMoved(int k, bool triples) {
    const auto [d, t] = ss::CorrectSlipColumn(HScrDoppia[k]->value(), HScrTripla[k]->value(), triples, std::min(MatchCount(), 9));
    // Written back without signals, or each correction would start this method again through the
    // other bar. As the handlers stay silent, the labels and costs are brought up to date here.
    SetQuietly(HScrDoppia[k], d);
    SetQuietly(HScrTripla[k], t);
    TexDoppia[k]->setText(QString::number(d));
    TexTripla[k]->setText(QString::number(t));
    ShowSlipCosts();
}

// Serves the reduced and the integral box alike, with the arrays telling which. Index 0 is the
// minimum and 1 the maximum, and both are written back because the correction returns the whole
// range. The limit is the match count but at most 10.
void StampaSingola::RangeBarMoved(std::array<QScrollBar*, 2>& doubles, std::array<QScrollBar*, 2>& triples, int i, bool movedTriples) {
    // The other bar of the pair gives way by one step; the moved bar keeps what the user set.
    const auto bars = core::SpemiRid2::CorrectRange({{doubles[0]->value(), doubles[1]->value()}, {triples[0]->value(), triples[1]->value()}}, i,
                                                    movedTriples, std::min(MatchCount(), 10));
    for (std::size_t j = 0; j < 2; ++j) {
        SetQuietly(doubles[j], bars.doubles[j]);
        SetQuietly(triples[j], bars.triples[j]);
    }
    ShowRangeLabels();
}

// Refreshes the labels of both boxes whichever one moved, then the integral costs. Code that sets
// the bars quietly has to call this, as none of their handlers has run.
void StampaSingola::ShowRangeLabels() {
    for (int j = 0; j < 2; ++j) {
        TexDoppiaR[j]->setText(QString::number(HScrDoppiaR[j]->value()));
        TexTriplaR[j]->setText(QString::number(HScrTriplaR[j]->value()));
        TexDoppiaI[j]->setText(QString::number(HScrDoppiaI[j]->value()));
        TexTriplaI[j]->setText(QString::number(HScrTriplaI[j]->value()));
    }
    ShowIntegralCosts();
}

// Greys a slip column that is not played and counts the total again. The bars keep their values,
// so switching the column back on restores its doubles and triples.
void StampaSingola::CheckClicked(int k) {
    const bool on = CheckSchedineSiNo[k]->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(HScrDoppia[k]), static_cast<QWidget*>(HScrTripla[k]), static_cast<QWidget*>(TexDoppia[k]),
                       static_cast<QWidget*>(TexTripla[k])})
        w->setEnabled(on);
    // The captions stay enabled: a played column shows them in the button text colour, one not
    // played in a fixed grey, whatever the style greys disabled text with.
    for (QLabel* caption : {CaptionDoppia[k], CaptionTripla[k]}) {
        QPalette colours = caption->palette();
        colours.setColor(QPalette::WindowText, on ? palette().color(QPalette::ButtonText) : QColor(0x80, 0x80, 0x80));
        caption->setPalette(colours);
    }
    ShowSlipCosts();
}

// Writes the cost of every slip column and adds up the total anew each time, so it can be called
// after any change. A column not played shows dashes in place of a cost.
void StampaSingola::ShowSlipCosts() {
    const double price = program_.settings.ColumnPrice;
    SlipColumnTotal = 0;
    const int shown = ss::SlipColumnsShown(program_.settings.ColumnsPerSlip);
    for (int k = 1; k <= ss::kSlipColumnFrames; ++k) {
        const bool on = k == 1 || CheckSchedineSiNo[k]->isChecked();
        if (!on) {
            TextCosto[k]->setText("|--------------|");
            continue;
        }
        const long long n = ss::ColumnsOf(HScrDoppia[k]->value(), HScrTripla[k]->value());
        TextCosto[k]->setText(Q(core::Midi::FormatCost(n, price)));
        // Columns beyond those of the slip still get their own text, but count nothing: with 4
        // columns to a slip, a checked column 5 leaves the total as it is.
        if (k <= shown) SlipColumnTotal += n;
    }
    TextCosto[0]->setText(Q(core::Midi::FormatCost(SlipColumnTotal, price)));
}

void StampaSingola::ShowIntegralCosts() {
    for (int i = 0; i < 2; ++i)
        TextCostoI[i]->setText(
            Q(core::Midi::FormatCost(ss::ColumnsOf(HScrDoppiaI[i]->value(), HScrTriplaI[i]->value()), program_.settings.ColumnPrice)));
}

// Reached from the tab bar's signal and by a direct call. In a direct call for another tab the bar
// is moved with its signals blocked, so the method does not run a second time from inside itself.
void StampaSingola::TabStrip1_Click(int tab) {
    if (TabStrip1->currentIndex() != tab) {
        QSignalBlocker block(TabStrip1);
        TabStrip1->setCurrentIndex(tab);
    }
    // A QTabBar reports -1 when it has no current tab, and there is no page for that.
    if (tab < 0 || tab > 2) return;
    // The frames of the tab's page show with it; the slip columns beyond a slip's stay hidden.
    const int shown = ss::SlipColumnsShown(program_.settings.ColumnsPerSlip);
    for (int k = 1; k <= ss::kSlipColumnFrames; ++k) FrameS[k]->setVisible(k <= shown);
    tabFaces_->setCurrentIndex(tab);
    FrameS[0]->setTitle(tab == 0 ? "Schedine da Generare" : "Sistemi da Generare");
    if (tab == 0) GeneratedKind = Q(ss::kSingleKind);
}

// Collects the controls and the plan into one value, so a run works on a copy and not on the
// controls. The bounds read from the picchetto file are not in it yet: StampaGenera_Click adds
// them.
ss::RunInput StampaSingola::MakeRunInput() const {
    ss::RunInput in;
    in.ProgramFolder = program_.ProgramFolder;
    in.Plan = Plan;
    // Set after the plan is copied, as the copy would overwrite it.
    in.Plan.MatchCount = MatchCount();
    in.Systems = HScrNumSched->value();
    in.ColumnsPerSlip = program_.settings.ColumnsPerSlip;
    for (int k = 1; k <= ss::kSlipColumnFrames; ++k)
        in.SlipColumns[k - 1] = {k == 1 || CheckSchedineSiNo[k]->isChecked(), HScrDoppia[k]->value(), HScrTripla[k]->value()};
    // Only the reduced tab takes the reduced box; the other two take the integral one. For single
    // slips the range is not checked before the run, since their doubles and triples come from
    // SlipColumns.
    const bool reduced = TabStrip1->currentIndex() == 1;
    const auto& d = reduced ? HScrDoppiaR : HScrDoppiaI;
    const auto& t = reduced ? HScrTriplaR : HScrTriplaI;
    // The order is minimum doubles, minimum triples, maximum doubles, maximum triples, the same as
    // in the boxes of the settings file.
    in.Range = {d[0]->value(), t[0]->value(), d[1]->value(), t[1]->value()};
    in.ShopGuarantee = ShopGuarantee;
    return in;
}

// Switches the face only. CancelButton stays as it is, so a caller that wants Escape to act on the
// new face has to set it.
void StampaSingola::ShowResults(bool results) { faces_->setCurrentWidget(results ? static_cast<QWidget*>(Frame5) : Frame3); }

// Leaving goes through close(), whose event ends in reject(), where the settings are saved. A
// contest number that is not a whole number is looked up as 0.
void StampaSingola::CommSpoEsci_Click(int index) {
    if (index != 1 || Running) return;
    // The numbers the runs took are stored already: the counter read back is the one they left.
    core::MovimDeiForm::LoadSlipCounter(program_, core::text::WholeNumberOf<long long>(program_.picchetto.PicchettoContestNumber).value_or(0));
    close();
}

// Keeps Escape away from QDialog, which would close the window from either face. It clicks the
// current cancel button instead: on the results that is a step back, on the settings the exit.
// During a run the click does nothing, because the button is disabled or its handler sees Running.
void StampaSingola::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (CancelButton) CancelButton->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Checks the input, runs the generator of the current tab, takes numbers for the results, writes
// the files and fills the list. The checks come before any state is changed, so a refused start
// leaves the last results as they were.
void StampaSingola::StampaGenera_Click() {
    if (Running) return;
    const int tab = TabStrip1->currentIndex();
    const int n = MatchCount();
    ss::RunInput in = MakeRunInput();
    // A box without a usable combination would make the run step for ever: refused before it starts.
    if (tab != 0 && !ss::HasUsableCombination(in.Range, tab == 1 ? 3 : 1, n)) {
        Avviso::Ask(this, Avviso::OkWarning, {"", "Nessuna combinazione di doppie e triple utilizzabile:", "la somma deve stare tra " +
                                QString::number(tab == 1 ? 3 : 1) + " e " + QString::number(n) + ".", ""},
                    QString("Doppie e Triple:"));
        return;
    }
    std::string problem;
    const auto bounds = core::SpemiRid2::ReadPicchettoBounds(program_.PathOf(core::paths::DataFolderName(n) + "/picchetto.qmg"), n, &problem);
    // A problem text means the file was there but refused, and is reported as it is. No bounds and
    // no text means the picchetto is missing or incomplete, which gets a message of its own.
    if (!bounds && !problem.empty()) return ReportRefusedFile(this, problem);
    if (!bounds) {
        Avviso::Ask(this, Avviso::OkWarning, {"", "Il picchetto del concorso in gioco", "manca o e incompleto."}, QString("Picchetto:"));
        return;
    }
    for (int m = 0; m < n; ++m) {
        in.Plan.B1[m] = (*bounds)[m][0];
        in.Plan.B2[m] = (*bounds)[m][1];
    }
    // The groups returned get the count 0 accepted in the window's own plan and grid too, so the
    // user sees it and SaveWindowSettings stores it.
    for (const int c : ss::CompleteAcceptedPresences(in.Plan)) {
        Plan.Accepted[0][c] = 1;
        PaintPresence(0, c);
    }
    ShowSlipCosts();
    // A stale stop flag of another window never stops this run.
    program_.flags.CancelRequested = 0;
    // Set before the run because window events can arrive while it works: StampaGenera_Click, the
    // exit button, closeEvent and reject all test it. The buttons of the results face are disabled
    // for the same reason.
    Running = true;
    ShowResults(true);
    PulsanteChiudiStampa->setEnabled(false);
    StampaSistemi->setEnabled(false);
    ComTabulato->setEnabled(false);
    // The single slips take no stop callback, so Stop would have no effect for them and stays
    // disabled.
    CommStop->setEnabled(tab != 0);
    MSFGestioneS->setRowCount(2);
    for (int c = 0; c < 5; ++c) MSFGestioneS->setText(1, c, "");
    RunReporter reporter(QStringLiteral("StampaSingola"), [this] { return program_.flags.CancelRequested == 1; });
    reporter.Paint({});
    // The generators ask whether to stop, while Report() tells whether to go on, so the answer is
    // turned round.
    const auto stop = [&reporter] { return !reporter.Report(); };
    ss::RunOutcome run = tab == 0 ? ss::GenerateSingleSlips(in, Random)
                         : tab == 1 ? ss::GenerateReducedSystems(in, Random, stop)
                                    : ss::GenerateIntegralSystems(in, Random, stop);
    Running = false;
    CommStop->setEnabled(false);
    PulsanteChiudiStampa->setEnabled(true);
    // Escape steps back from the results, also after a run that went back to the settings itself.
    CancelButton = PulsanteChiudiStampa;
    StampaSistemi->setEnabled(true);
    program_.flags.CancelRequested = 0;
    // Kept for comparison with the number really made, once the list is filled.
    SystemsToGenerate = in.Systems;
    GeneratedKind = Q(run.Kind);

    // Nothing has been numbered or written at this point, so the files in giocate are still those
    // of the run before. The list on the results face has already been blanked.
    if (run.Exhausted) {
        Avviso::Ask(this, Avviso::OkWarning, {"", "Presenze non Sufficienti:", "Aumentare qualche valore nelle", "colonne filtro che avete inserito."},
                    QString("Presenze non Sufficienti:"));
        ShowResults(false);
        return;
    }
    Entries.clear();
    // Forgotten at each run, so that a file refused again after new results is reported again.
    ReportedPronoProblem.clear();
    PronoLines = run.Prono;
    const int count = static_cast<int>(run.Systems.size());
    if (count > 0) {
        // The numbers are taken and stored before anything is written, so the next run never reuses one.
        const long long contest = core::text::WholeNumberOf<long long>(program_.picchetto.PicchettoContestNumber).value_or(0);
        std::string error;
        // All the numbers for the run are taken in one call. A result of 0 or less means the
        // counter was not stored; the run then ends here without writing, since its numbers could
        // be given out a second time.
        const int first = core::MovimDeiForm::TakeNextSlipNumber(program_.ProgramFolder, contest, count, &error);
        if (first <= 0) {
            Avviso::Ask(this, Avviso::OkWarning, {"", "Il contatore dei nomi non e stato salvato:", Q(error)}, QString("Avviso:"));
            ShowResults(false);
            return;
        }
        ss::GenerationSettings s;
        s.MatchCount = n;
        s.ColumnsPerSlip = ss::SlipColumnsShown(program_.settings.ColumnsPerSlip);
        s.ShopGuarantee = ShopGuarantee;
        s.QuoteCount = HScrQuoteS->value();
        s.Il9ColumnCount = 0;  // a run starts with no il 9 columns
        s.ColumnPrice = program_.settings.ColumnPrice;
        s.Date = core::SlipHandOver::TodayText();
        s.Time = core::SlipHandOver::NowText();
        Entries = ss::MakeEntries(s, run, first);
    }
    // Written also when the run made no systems, with an empty list of records.
    std::vector<core::SpemiRid2::GeneratedRecord> records;
    for (const auto& e : Entries) records.push_back(e.Record);
    std::string error;
    if (!ss::WriteGeneratedFiles(program_.ProgramFolder, records, PronoLines, &error))
        Avviso::Ask(this, Avviso::OkWarning, {"", "I sistemi generati non sono stati scritti:", Q(error)}, QString("Avviso:"));
    else
        ComTabulato->setEnabled(tab == 1 && !Entries.empty());

    FrameS[18]->setTitle(GeneratedKind + (tab == 1 ? QString::number(ss::GuaranteePoints(ShopGuarantee, n)) : QString()));
    {
        Grid::BulkUpdate hold(*MSFGestioneS);
        // One row for the heading and one for each system, but at least two: 5 systems give 6
        // rows, none gives 2. The loop below takes Entries[i] for each system counted, so Entries
        // must hold one entry per system.
        MSFGestioneS->setRowCount(std::max(2, count + 1));
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < 5; ++c) MSFGestioneS->setText(i + 1, c, Q(Entries[i].Row[c]));
    }
    if (!run.MissingSystems.empty()) {
        QString combos;
        // Each missing pair adds a space and its text, such as " 3D+2T"; trimmed() then drops the
        // space before the first.
        for (const auto& [d, t] : run.MissingSystems) combos += QString(" %1D+%2T").arg(d).arg(t);
        Avviso::Ask(this, Avviso::OkWarning, {"", "Ridotti non trovati in archivio:", combos.trimmed(), "queste combinazioni non sono state generate."},
                    QString("Ridotti mancanti:"));
    }
    // Ten systems asked for and seven made brings the message. It is left out when the user
    // stopped the run, as a shortfall is then expected.
    if (tab != 0 && !run.Stopped && count != SystemsToGenerate) {
        Avviso::Ask(this, Avviso::OkWarning,
                    {"Presenze non Sufficienti sistemi generati " + QString::number(count) + " Su " + QString::number(SystemsToGenerate),
                     tab == 1 ? "Per poter generare tutti i sistemi" : "Per poter stampare tutti i sistemi",
                     "Aumentate qualche valore nelle colonne filtro.", "che avete inserito."},
                    QString("Presenze non Sufficienti:"));
    }
    if (count > 0) MSFGestioneS->setCurrent(1, 0);
    // Called outright because making row 1 current reports no move when it was current already,
    // and the view would keep the forecast of the run before.
    ShowChosenEntry();
    // A run that lists nothing leaves the window on its settings.
    ComRitorna->setEnabled(count > 0);
    if (count == 0) ShowResults(false);
}

// Gathers what to print from giocate/cprova.txt and hands it on. Single slips are printed as one
// batch of the whole list, while for systems only the chosen row is printed.
void StampaSingola::StampaSistemi_Click() {
    std::string problem;
    SlipHandOver handOver;
    {
        // The file's text and the record go before the printing takes the rows.
        const auto text = core::files::ReadText(program_.PathOf("giocate/cprova.txt"), core::files::ReadBounds::GeneratedPlay, &problem);
        if (!text) return ReportRefusedFile(this, problem);
        if (GeneratedKind == Q(ss::kSingleKind)) {
            // Every slip of the list, each filling one printed slip with exactly its played columns.
            const int shown = ss::SlipColumnsShown(program_.settings.ColumnsPerSlip);
            // Starts at 1 for column 1, which has no box. With 4 columns to a slip and column 3
            // switched off, the loop adds columns 2 and 4 and gives 3.
            int played = 1;
            for (int j = 2; j <= shown; ++j) played += CheckSchedineSiNo[j]->isChecked();
            handOver.ColumnsPerSlip = played;
            // The heading row is not a slip, so the number of slips is one less than the rows.
            const auto slips = ss::GatherListedSlips(*text, MSFGestioneS->rowCount() - 1, played, &problem);
            if (!problem.empty()) return ReportRefusedFile(this, problem);
            if (slips.rows.empty()) return;
            handOver.RowLines = slips.rows;
            handOver.Number = slips.number;
            handOver.ColumnCount = slips.columns;
        } else {
            // The list's heading is row 0, so the current row is also the number of the record in
            // the file, counted from 1.
            const auto record = core::SpemiRid2::ReadPlayableRecord(*text, MSFGestioneS->row(), &problem);
            if (!problem.empty()) return ReportRefusedFile(this, problem);
            if (!record) return;
            handOver = SlipHandOver{record->rows, record->numbers[2], static_cast<int>(record->numbers[7]), record->numbers[5], 0};
        }
    }
    // Asked only when there is something to print, so a refused file or an absent record never
    // makes the user decide about the current columns.
    if (!MayDiscardCurrentColumns(program_, this, windowTitle())) return;
    HandOverToSlipPrinting(program_, this, handOver, RunDialog);
}

// Opens a listing of the chosen system. The record is read and the user asked before
// ClearFinalColumns runs, so a refused file or a refusal leaves the current system's columns in
// place.
void StampaSingola::ComTabulato_Click() {
    std::string problem;
    const auto text = core::files::ReadText(program_.PathOf("giocate/cprova.txt"), core::files::ReadBounds::GeneratedPlay, &problem);
    if (!text) return ReportRefusedFile(this, problem);
    const auto record = core::SpemiRid2::ReadPlayableRecord(*text, MSFGestioneS->row(), &problem);
    if (!problem.empty()) return ReportRefusedFile(this, problem);
    if (!record || !MayDiscardCurrentColumns(program_, this, windowTitle())) return;
    // The listing takes the chosen system's rows in place of the current system's columns, which it
    // discards as the print does.
    core::CaricaSistema::ClearFinalColumns(program_, program_.system);
    // The window is opened from a callback handed to ListGeneratedRecord. OpenListing, when set,
    // takes the place of the standard listing window.
    ListGeneratedRecord(program_, *record, [this] {
        if (OpenListing) OpenListing();
        else OpenListingWindow(this, program_, 98);
    });
}

// Rebuilds the forecast view for the current row of the list. A single-slip entry takes one column
// for each column of the slip, a system just one. The view is hidden at the start and shown at the
// end, so each early return leaves it hidden.
void StampaSingola::ShowChosenEntry() {
    const int row = MSFGestioneS->row();
    const bool slips = GeneratedKind == Q(ss::kSingleKind);
    const int perEntry = slips ? ss::SlipColumnsShown(program_.settings.ColumnsPerSlip) : 1;
    const int n = MatchCount();
    Grid::BulkUpdate hold(*MsCasualeDue);
    MsCasualeDue->setRowCount(n);
    MsCasualeDue->setColumnCount(perEntry);
    for (int c = 0; c < perEntry; ++c) {
        MsCasualeDue->setColWidthTwips(c, 400);
        MsCasualeDue->setColAlignment(c, Qt::AlignCenter);
    }
    for (int r = 0; r < n; ++r) {
        MsCasualeDue->setRowHeightTwips(r, ViewRowHeightTwips(n));
        for (int c = 0; c < perEntry; ++c) {
            MsCasualeDue->setText(r, c, "");
            MsCasualeDue->setBackColour(r, c, BandColour(r));
        }
    }
    // The view shows what giocate\prono.txt holds for the row, never what a run kept in memory: a
    // run whose files were not written, or a file short of the row's lines, leaves it hidden.
    MsCasualeDue->setVisible(false);
    if (row < 1 || row >= MSFGestioneS->rowCount()) return;
    std::string problem;
    const auto prono = core::files::ReadText(program_.PathOf("giocate/prono.txt"), core::files::ReadBounds::GeneratedPlay, &problem);
    if (!prono) {
        // A file that is there but refused is said once, not at every move through the list.
        if (problem != ReportedPronoProblem) ReportRefusedFile(this, problem);
        ReportedPronoProblem = problem;
        return;
    }
    // Each list row owns perEntry lines of the file, so perEntry has to match the number written
    // per entry when the results were generated.
    const auto lines = ss::ForecastLinesOfRow(*prono, row, perEntry);
    if (!lines) return;
    QString previous;
    for (int j = 0; j < perEntry; ++j) {
        const QString line = Q((*lines)[static_cast<std::size_t>(j)]);
        // A column equal to the one before (a slip column not played repeats it) stays empty.
        const bool repeated = j > 0 && line == previous;
        previous = line;
        if (repeated) continue;
        for (int m = 0; m < n && m < line.size(); ++m) {
            // Each character is the sign code of one match: "3" shows "1x" and "5" shows "12".
            // digitValue() gives -1 for a character that is not a digit; that and the digits 8 and
            // 9 show as empty, and a short line leaves its last matches empty.
            const int digit = line[m].digitValue();
            MsCasualeDue->setText(m, j, digit >= 0 && digit <= 7 ? kViewTexts[digit] : "");
        }
    }
    MsCasualeDue->setVisible(true);
}

// Puts the stored settings into the controls and the plan. Bars in pairs are set quietly so that
// no correction acts on a half-loaded pair; their labels are therefore written here. The presence
// grid is not painted, as the constructor does that next through SetUpForecastGrids.
void StampaSingola::LoadWindowSettings() {
    const int n = MatchCount();
    std::string problem;
    const auto s = ss::LoadWindowSettings(ss::SettingsPath(program_.ProgramFolder), n, &problem);
    ReportRefusedFile(this, problem);
    for (int k = 1; k <= ss::kSlipColumnFrames; ++k) {
        SetQuietly(HScrDoppia[k], s.SlipColumns[k - 1].first);
        SetQuietly(HScrTripla[k], s.SlipColumns[k - 1].second);
        // The label is read back from the bar, not from the file, because the bar clamps: a stored
        // 12 doubles becomes 9 on a bar that ends at 9, and the label has to say 9.
        TexDoppia[k]->setText(QString::number(HScrDoppia[k]->value()));
        TexTripla[k]->setText(QString::number(HScrTripla[k]->value()));
        // A box whose value changes does its own work.
        if (k >= 2) CheckSchedineSiNo[k]->setChecked(s.SlipColumnOn[k - 1] == 1);
    }
    HScrNumSched->setValue(s.SlipCount);
    TexNumSched->setText(QString::number(s.SlipCount));
    const auto setBox = [](const ss::Box& box, auto& d, auto& t) {
        SetQuietly(d[0], box.MinD);
        SetQuietly(t[0], box.MinT);
        SetQuietly(d[1], box.MaxD);
        SetQuietly(t[1], box.MaxT);
    };
    setBox(s.Reduced, HScrDoppiaR, HScrTriplaR);
    setBox(s.Integral, HScrDoppiaI, HScrTriplaI);
    ShowRangeLabels();
    for (int c = 0; c < 5; ++c)
        for (int m = 1; m <= n; ++m) {
            const std::string& text = s.FilterTexts[c][m - 1];
            MSFlPicchetto->setText(m, c, Q(text));
            // The code is worked out from the stored text, so the plan and the cell start equal;
            // only the texts are kept in the settings.
            Plan.Filter[c][m - 1] = ss::SignCode(text);
        }
    Plan.Accepted = s.Accepted;
}

// The counterpart of LoadWindowSettings, called from reject(). Values come from the controls and
// the filter texts from the grid; the accepted counts come from Plan, as the grid shows them only
// as colours.
void StampaSingola::SaveWindowSettings() {
    ss::WindowSettings s;
    const int n = MatchCount();
    const int shown = ss::SlipColumnsShown(program_.settings.ColumnsPerSlip);
    for (int k = 1; k <= ss::kSlipColumnFrames; ++k) {
        // A column the slip does not have keeps the default of ss::WindowSettings instead of its
        // hidden bars' values, while its on or off state is stored as it stands.
        if (k <= shown) s.SlipColumns[k - 1] = {HScrDoppia[k]->value(), HScrTripla[k]->value()};
        s.SlipColumnOn[k - 1] = k == 1 || CheckSchedineSiNo[k]->isChecked() ? 1 : 0;
    }
    s.SlipCount = HScrNumSched->value();
    s.Reduced = {HScrDoppiaR[0]->value(), HScrTriplaR[0]->value(), HScrDoppiaR[1]->value(), HScrTriplaR[1]->value()};
    s.Integral = {HScrDoppiaI[0]->value(), HScrTriplaI[0]->value(), HScrDoppiaI[1]->value(), HScrTriplaI[1]->value()};
    for (int c = 0; c < 5; ++c)
        for (int m = 1; m <= n; ++m) s.FilterTexts[c][m - 1] = MSFlPicchetto->text(m, c).toStdString();
    s.Accepted = Plan.Accepted;
    // Only the next opening's settings are lost.
    (void)ss::SaveWindowSettings(ss::SettingsPath(program_.ProgramFolder), s, n);
}

// Both the exit button and the window's close box end here, so this is the one place where the
// settings are saved. The stop flag belongs to the whole program and is lowered so that it does
// not reach another window's run.
void StampaSingola::reject() {
    if (Running) return;  // the run ends first; its stop button is live
    SaveWindowSettings();
    program_.flags.CancelRequested = 0;
    QDialog::reject();
}

void StampaSingola::closeEvent(QCloseEvent* event) {
    if (Running) {
        event->ignore();
        return;
    }
    // For a visible dialog QDialog's handler calls reject(), which saves the settings.
    QDialog::closeEvent(event);
}

// The window lives only for this modal call, so each opening builds it anew and reads the settings
// that the last closing saved.
void OpenCounterSlips(core::Program& program, QWidget* parent) {
    StampaSingola window(program, parent);
    window.exec();
}

void InstallCounterSlips(Shell& main, core::Program& program) {
    // The handler keeps references to the shell and the program, so both must live as long as the
    // menu can be used.
    main.setMenuHandler(Shell::Menu::Ricevitoria, 2, [&main, &program] { OpenCounterSlips(program, &main); });
}

}  // namespace ui
