#include "ui/check/Spoglio.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QToolButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/app/PicchettoRanks.h"
#include "core/app/PerTutti.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/check/MergeRows.h"
#include "core/forecast/PicchettoDeviation.h"
#include "platform/printing/Printer.h"
#include "ui/app/Avviso.h"
#include "ui/printing/TextListing.h"
#include "ui/app/HelpKey.h"
#include "ui/check/ConditionEditorOpeners.h"
#include "ui/common/Activation.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/KeepRoom.h"
#include "ui/common/ReportedMerge.h"
#include "ui/common/RunReporter.h"
#include "ui/common/Twips.h"

namespace ui {
namespace {

constexpr int kMatchRows = 14;
constexpr int kLightOrange = 0xC0E0FF;  // RGB(255, 224, 192), red in the lowest byte
constexpr int kLightRed = 0xC0C0FF;     // RGB(255, 192, 192)
constexpr int kWrongSign = 0x8080FF;    // RGB(255, 128, 128)
constexpr int kFailedCondition = 0x0000FF;  // light red: a condition the winning column breaks
constexpr int kPositionLeft = 87, kPositionTop = 88;
// Row heights of the matches and the points grids of 7 to 12 points, and of those of 1 to 6 points.
// The taller rows are 270 twips rather than 320: at 320 the window is taller than an 800-pixel
// screen once the condition grid shows more than two conditions.
constexpr int kTallRowTwips = 270, kShortRowTwips = 240;
// Conditions in sight below the points grids.
constexpr int kConditionRowsShown = 4;
constexpr int kHelpTopic = 2501;

// Every row in view: the grid takes the height of its rows and, when it scrolls sideways, of that scroll bar.
void FitRows(Grid& g, bool sideways) {
    g.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (!sideways) g.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    int height = 2 * g.frameWidth();
    for (int r = 0; r < g.rowCount(); ++r) height += g.rowHeight(r);
    if (sideways) height += g.horizontalScrollBar()->sizeHint().height();
    g.setFixedHeight(height);
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The text of a SignBits cell of a merged row (the order of SignTexts is that of WinningSign).
const char* RowCellText(uint8_t code) {
    static const char* texts[8] = {"   ", "1  ", "x  ", "1x ", "2  ", "12 ", "x2 ", "1x2"};
    return code <= 7 ? texts[code] : "   ";
}

std::string Trimmed(std::string s) {
    const auto a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

int ColumnsPerSlip(const core::Program& p) { return p.settings.ColumnsPerSlip > 0 ? p.settings.ColumnsPerSlip : 8; }

}  // namespace

Spoglio::Spoglio(core::Program& program, QWidget* parent) : QDialog(parent), program_(program) {
    setObjectName("Spoglio");
    setWindowTitle("Spoglio:");
    setModal(true);
    build();
    SetHelpTopic(this, kHelpTopic, &program_);
    // A row of the condition grid opens its editor wherever one exists (the opener table grows with
    // the editors).
    openEditor = [this](const core::Spoglio::ConditionEditor& editor, int firstRow) {
        return check::OpenConditionEditor(program_, editor, firstRow, this);
    };
    checkConditions = [](Spoglio& w) { w.ShowConditionCheck(); };
    // Every activation checks, the first on the stored winning column, while the condition grid has
    // not been used: signs typed without "Avvia" are checked as the player comes back to the window.
    // After a click or a key on that grid it waits, so that an editor closing starts no second,
    // unasked check.
    RunOnActivation(this, {ActivationRun::Every, [this] { return ConditionGridAction == 0; }, [this] { return busy_ > 0; },
                           [this] { RunCheck(); }});

    // Load, in the documented order.
    MoveToStoredPosition(this, program_.positions.FormPositions[kPositionLeft], program_.positions.FormPositions[kPositionTop]);
    std::string refused;
    if (auto text = core::files::ReadText(program_.PathOf(core::Spoglio::kWinningColumnFile), core::files::ReadBounds::SmallState, &refused)) {
        core::Spoglio::ParseWinningColumn(*text, program_.check.WinningColumn);
    } else {
        ReportRefusedFile(this, refused);
        core::Spoglio::ParseWinningColumn("", program_.check.WinningColumn);
    }
    ColourGrids();
    ShowForecastGrid();
    FitCountColumn();
    for (Grid* g : {MSFlSquadrea, MSFlPicchetto1, MSFlPicchetto, MSFlPicchetto2, MSFlQuanti}) FitRows(*g, false);
    for (int p = 1; p <= 12; ++p) FitRows(*MSFleColFiltro[static_cast<std::size_t>(p)], true);
    for (int i = 0; i < 2; ++i) headerShift_[i]->changeSize(0, MSFleColFiltro[i == 0 ? 7 : 1]->rowHeight(0), QSizePolicy::Minimum, QSizePolicy::Fixed);
    layout()->invalidate();
    for (int i = 0; i < kMatchRows; ++i) Label1[static_cast<std::size_t>(i)]->setVisible(program_.check.MatchMarks[static_cast<std::size_t>(i)] == 1);
    auto& sys = program_.system;
    if (sys.SystemColumnCount < 800'000'000) {
        sys.UseMergedRows = 1;
        SpoglioVai[5]->setEnabled(true);
    }
    sys.MergedRows.assign(1, 0);
    MSFlPicchetto->setCurrent(0, 0);
    if (program_.tables.OpeningMode == "CedolinaNo" && sys.MatchCount == 13) {
        SpoglioVai[5]->hide();
        MergedMode = 1;
        sys.StoredMergedRowCount = sys.MergedRowCount;
        LoadMergedRows();
        ShowForecastGrid();
    }
    std::string archiveRefused;
    if (auto archive = core::files::ReadText(program_.PathOf("enal/archivio.cna"), core::files::ReadBounds::Archive, &archiveRefused)) {
        Archive = core::Spoglio::LoadArchiveTail(*archive);
        if (Archive.ArchiveLineCount > 0)
            LabArch->setText("Del " + Q(core::Spoglio::ArchiveLineDate(Archive.Lines[static_cast<std::size_t>(Archive.ArchiveIndex)])));
    } else {
        ReportRefusedFile(this, archiveRefused);
    }
    for (int r = sys.MatchCount; r < kMatchRows; ++r) {
        MSFlPicchetto->setText(r, 0, {});
        MSFlSquadrea->setText(r, 0, {});
        MSFlSquadrea->setText(r, 1, {});
    }
}

Spoglio::~Spoglio() = default;

void Spoglio::build() {
    auto* root = new QVBoxLayout(this);
    // Both points frames, the buttons and the conditions fit a 800-pixel screen: tight margins.
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(2);

    auto matchGrid = [this](const char* name, int cols, int width) {
        auto* g = new Grid(this);
        g->setObjectName(name);
        g->setShape(kMatchRows, cols, 0, 0);
        for (int c = 0; c < cols; ++c) g->setColWidthTwips(c, width);
        g->setFixedWidth(cols * (width / 15) + 4);
        return g;
    };

    auto* frame2 = new QGroupBox("Spoglio:", this);
    frame2->setObjectName("Frame2_1");
    auto* f2 = new QGridLayout(frame2);
    f2->setContentsMargins(6, 2, 6, 2);
    f2->setVerticalSpacing(2);
    MSFlSquadrea = matchGrid("MSFlSquadrea", 2, 1020);
    MSFlPicchetto1 = matchGrid("MSFlPicchetto1", 1, 470);
    MSFlPicchetto = matchGrid("MSFlPicchetto", 1, 470);
    MSFlPicchetto->setPointerRule({.takesFocus = true});
    MSFlPicchetto->viewport()->installEventFilter(this);
    auto* markers = new QVBoxLayout;
    for (int i = 0; i < 15; ++i) {
        auto* l = new QLabel(i == 14 ? "Accoppamento In corso.. Fase=" : "*", this);
        l->setObjectName(QString("Label1_%1").arg(i));
        l->hide();
        Label1[static_cast<std::size_t>(i)] = l;
        if (i < 14) markers->addWidget(l);
    }
    MSFlQuanti = new Grid(this);
    MSFlQuanti->setObjectName("MSFlQuanti");
    MSFlQuanti->setShape(15, 2, 0, 0);
    MSFlQuanti->setColWidthTwips(0, 280);
    MSFlQuanti->setColWidthTwips(1, 1060);
    MSFlQuanti->setFixedWidth(1340 / 15 + 4);

    // The points grids carry a caption row above their matches: the match grids start one such row
    // lower so that each match stands level with its row in the points grids.
    auto pointsGrids = [this](QGridLayout* into, int first) {
        for (int p = first; p < first + 6; ++p) {
            auto* g = new Grid(this);
            g->setObjectName(QString("MSFleColFiltro%1").arg(p, 2, 10, QChar('0')));
            g->setShape(kMatchRows + 1, p == 12 ? 365 : 501, 1, 0);
            // A merged row lists "1x2" in one cell: the column is never narrower than that text.
            const int width = std::max(Px(360), g->fontMetrics().horizontalAdvance("1x2") + 8);
            for (int c = 0; c < g->columnCount(); ++c) g->setColumnWidth(c, width);
            g->setMinimumWidth(Px(4 * 360));
            MSFleColFiltro[static_cast<std::size_t>(p)] = g;
            auto* caption = new QLabel(QString("%1 Punti").arg(p), this);
            caption->setObjectName(QString("Label4_%1").arg(p));
            into->addWidget(caption, 0, p - first + 1);
            into->addWidget(g, 1, p - first + 1, Qt::AlignTop);
            into->setColumnStretch(p - first + 1, 1);
        }
        auto* shift = new QVBoxLayout;
        shift->setSpacing(0);
        headerShift_[first == 1 ? 1 : 0] = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
        shift->addSpacerItem(headerShift_[first == 1 ? 1 : 0]);
        return shift;
    };

    auto* matches = pointsGrids(f2, 7);
    auto* matchRow = new QHBoxLayout;
    matchRow->setSpacing(2);
    for (QWidget* w : std::initializer_list<QWidget*>{MSFlSquadrea, MSFlPicchetto1, MSFlPicchetto}) matchRow->addWidget(w, 0, Qt::AlignTop);
    matchRow->addLayout(markers);
    matchRow->addWidget(MSFlQuanti, 0, Qt::AlignTop);
    matches->addLayout(matchRow);
    matches->addStretch(1);
    f2->addLayout(matches, 1, 0);
    Label3 = new QLabel("Schedina N° -->", this);
    Label3->setObjectName("Label3");
    KeepRoomWhenHidden(Label3);
    Label3->hide();
    // Above the matches, where the points captions leave the corner free.
    f2->addWidget(Label3, 0, 0);
    root->addWidget(frame2);

    auto* frame3 = new QGroupBox(this);
    frame3->setObjectName("Frame3");
    auto* f3 = new QGridLayout(frame3);
    f3->setContentsMargins(6, 2, 6, 2);
    f3->setVerticalSpacing(2);
    MSFlPicchetto2 = matchGrid("MSFlPicchetto2", 1, 470);
    auto* lowMatches = pointsGrids(f3, 1);
    lowMatches->addWidget(MSFlPicchetto2);
    lowMatches->addStretch(1);
    f3->addLayout(lowMatches, 1, 0);
    root->addWidget(frame3);

    auto* buttons = new QHBoxLayout;
    static const char* captions[10] = {"<>", "Inizia spoglio", "Interrompi lo spoglio", "Chiudi", "", "Colonnare",
                                       "Massima Consecutivita:", "", "", "<>"};
    static const char* tips[10] = {" Inserisci pronostico casuale ", " Inizia spoglio ", " Interrompi lo spoglio ", "", "", "",
                                   "", "", "", ""};
    for (int i = 0; i < 10; ++i) {
        auto* b = new QPushButton(captions[i], this);
        b->setObjectName(QString("SpoglioVai_%1").arg(i));
        b->setToolTip(tips[i]);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { ClickSpoglioVai(i); });
        SpoglioVai[static_cast<std::size_t>(i)] = b;
        if (i == 4 || i == 7 || i == 8) b->hide();
        else buttons->addWidget(b);
    }
    SpoglioVai[5]->setEnabled(false);

    Frame4 = new QGroupBox("Archivio, Ultime 1000 Colonne:", this);
    Frame4->setObjectName("Frame4");
    auto* f4 = new QHBoxLayout(Frame4);
    f4->setContentsMargins(6, 2, 6, 2);
    static const char* arc[4] = {"<---", "-->", "<<", ">>"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(arc[i], this);
        b->setObjectName(QString("CommArc_%1").arg(i));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { ClickCommArc(i); });
        CommArc[static_cast<std::size_t>(i)] = b;
        // Arrows need no push button's full width: the row keeps room for the merging progress.
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(arc[i]) + 20);
        f4->addWidget(b);
    }
    LabArch = new QLabel("Del 16-06-2011", this);
    LabArch->setObjectName("LabArch");
    f4->addWidget(LabArch);

    Frame1 = new QGroupBox("Accoppamento:", this);
    Frame1->setObjectName("Frame1");
    auto* f1 = new QHBoxLayout(Frame1);
    ProgrBar = new QProgressBar(this);
    ProgrBar->setObjectName("ProgrBar");
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Esci = new QPushButton("Annulla", this);
    Esci->setObjectName("Esci");
    Esci->setAutoDefault(false);
    connect(Esci, &QPushButton::clicked, this, [this] { ClickEsci(); });
    Label1[14]->show();
    f1->addWidget(ProgrBar);
    f1->addWidget(Label1[14]);
    f1->addWidget(Label2);
    f1->addWidget(Esci);
    Frame1->hide();
    root->addLayout(buttons);

    auto* bottom = new QHBoxLayout;
    MSFlCondizion = new Grid(this);
    MSFlCondizion->setObjectName("MSFlCondizion");
    MSFlCondizion->setShape(0, 3, 0, 0);
    MSFlCondizion->setColWidthTwips(0, 2400);
    MSFlCondizion->setColWidthTwips(1, 650);
    MSFlCondizion->setPointerRule({.takesFocus = true});
    MSFlCondizion->viewport()->installEventFilter(this);
    MSFlCondizion->installEventFilter(this);
    // Rows as high as their text, several conditions in sight; the window's spare height goes to them.
    MSFlCondizion->verticalHeader()->setDefaultSectionSize(MSFlCondizion->fontMetrics().height() + 4);
    MSFlCondizion->setMinimumHeight(kConditionRowsShown * (MSFlCondizion->fontMetrics().height() + 4) + 2 * MSFlCondizion->frameWidth());
    bottom->addWidget(MSFlCondizion, 1);
    // The merging progress takes room from the condition grid, never from the screen: beside the
    // buttons it would widen the window past the screen's edge while it shows.
    bottom->addWidget(Frame1, 0, Qt::AlignTop);
    // The archive browser stands beside the conditions: on the buttons' row it made that row as
    // tall as its frame.
    bottom->addWidget(Frame4, 0, Qt::AlignTop);
    auto* prints = new QVBoxLayout;
    prints->setSpacing(2);
    static const char* printCaptions[2] = {"Stampa Debug", "Stampa Debug Errori"};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QPushButton(printCaptions[i], this);
        b->setObjectName(QString("ComStampaDebug_%1").arg(i));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { ClickComStampaDebug(i); });
        ComStampaDebug[static_cast<std::size_t>(i)] = b;
        prints->addWidget(b);
    }
    bottom->addLayout(prints);
    bottom->addWidget(MakeHelpButton(this, program_), 0, Qt::AlignBottom);
    root->addLayout(bottom);

    connect(MSFlPicchetto, &Grid::keyPressed, this, [this](int key, const QString& text) {
        // Only a key that types a character is an entry: Shift, Ctrl or an arrow alone types none and
        // must not move on to the next match (a capital "X" is Shift, then "X").
        if (key == Qt::Key_Backspace) EntryKey('\b');
        else if (!text.isEmpty()) EntryKey(text.at(0).toLatin1());
    });
}

void Spoglio::FitCountColumn() {
    // The widest count the check can write: every column of the system at one score, on the last
    // slip. The column holds it whole, and the grid does not grow while the check runs.
    const long long most = std::max<long long>(program_.system.SystemColumnCount, 1);
    const QString widest = Q(core::text::Str(most) + "  N°=" + core::text::Str(most));
    const int needed = MSFlQuanti->fontMetrics().horizontalAdvance(widest) + 12;
    MSFlQuanti->setColumnWidth(1, std::max(MSFlQuanti->columnWidth(1), needed));
    MSFlQuanti->setFixedWidth(MSFlQuanti->columnWidth(0) + MSFlQuanti->columnWidth(1) + 2 * MSFlQuanti->frameWidth());
    // The points grids likewise hold the number of the last slip at the head of their columns.
    const QString lastSlip = QString::number(core::Spoglio::SlipOf(most, ColumnsPerSlip(program_)));
    for (int p = 1; p <= 12; ++p) {
        Grid* g = MSFleColFiltro[static_cast<std::size_t>(p)];
        const int slipWidth = g->widthToShow(lastSlip);
        if (slipWidth <= g->columnWidth(0)) continue;
        for (int c = 0; c < g->columnCount(); ++c) g->setColumnWidth(c, slipWidth);
    }
}

void Spoglio::ColourGrids() {
    const auto& pic = program_.picchetto;
    for (int r = 0; r < kMatchRows; ++r) {
        const int colour = (r <= 2 || (r >= 6 && r <= 8)) ? kLightOrange : kLightRed;
        MSFlSquadrea->setBackColour(r, 0, colour);
        MSFlSquadrea->setBackColour(r, 1, colour);
        MSFlPicchetto->setBackColour(r, 0, colour);
        MSFlPicchetto2->setBackColour(r, 0, colour);
        MSFlSquadrea->setText(r, 0, Q(Trimmed(pic.HomeTeams[static_cast<std::size_t>(r)])));
        MSFlSquadrea->setText(r, 1, Q(Trimmed(pic.AwayTeams[static_cast<std::size_t>(r)])));
        MSFlSquadrea->setRowHeightTwips(r, kTallRowTwips);
        MSFlPicchetto->setRowHeightTwips(r, kTallRowTwips);
        MSFlPicchetto1->setRowHeightTwips(r, kTallRowTwips);
        MSFlPicchetto2->setRowHeightTwips(r, kShortRowTwips);
    }
    MSFlPicchetto->setColAlignment(0, Qt::AlignCenter);
    MSFlPicchetto2->setColAlignment(0, Qt::AlignCenter);
    for (int r = 0; r < program_.system.MatchCount && r < kMatchRows; ++r) {
        const auto text = Q(core::Spoglio::TrimmedSignText(program_.check.WinningColumn[static_cast<std::size_t>(r)]));
        MSFlPicchetto->setText(r, 0, text);
        MSFlPicchetto2->setText(r, 0, text);
    }
    for (int p = 1; p <= 12; ++p) {
        auto* g = MSFleColFiltro[static_cast<std::size_t>(p)];
        g->setCellSource({[this, p](int row, int col) { return ListedText(p, row, col); },
                          [this, p](int row, int col) { return ListedColour(p, row, col); }, Qt::AlignCenter});
        for (int r = 0; r <= kMatchRows; ++r) g->setRowHeightTwips(r, p <= 6 ? kShortRowTwips : kTallRowTwips);
    }
}

void Spoglio::ShowForecastGrid() {
    static const char* texts[7] = {"1x2", "1  ", "x  ", "2  ", "1x ", "12 ", "x2 "};
    for (int m = 0; m < program_.system.MatchCount && m < kMatchRows; ++m) {
        const auto code = static_cast<int>(program_.system.Forecast[static_cast<std::size_t>(m)]);
        if (code >= 0 && code <= 6) MSFlPicchetto1->setText(m, 0, texts[code]);
        MSFlPicchetto1->setRowHeightTwips(m, kTallRowTwips);
    }
    MSFlPicchetto1->setColAlignment(0, Qt::AlignCenter);
    for (int r = 0; r <= 14; ++r) {
        MSFlQuanti->setRowHeightTwips(r, kTallRowTwips);
        MSFlQuanti->setText(r, 0, QString::number(r));
        MSFlQuanti->setBackColour(r, 1, r % 2 == 0 ? kLightRed : kLightOrange);
    }
}

// ---- the check run --------------------------------------------------------------------------

void Spoglio::SetCheckRunning(int value) {
    CheckRunning = value;
    if (value == 0) stopCheck_ = true;
}

void Spoglio::SetRunControls(bool enabled) {
    SpoglioVai[1]->setEnabled(enabled);
    SpoglioVai[5]->setEnabled(enabled && program_.system.UseMergedRows == 1);
    SpoglioVai[0]->setEnabled(enabled);
    MSFlCondizion->setEnabled(enabled);
}

void Spoglio::RunCheck() {
    ++busy_;
    SetRunControls(false);
    for (int p = 1; p <= 12; ++p) MSFleColFiltro[static_cast<std::size_t>(p)]->scrollToTop();
    if (MergedMode != 0) CheckMergedRows();
    else CheckColumns();
    SetRunControls(true);
    CheckRunning = 0;
    if (checkConditions) checkConditions(*this);
    for (int p = 1; p <= 12; ++p) MSFleColFiltro[static_cast<std::size_t>(p)]->setCurrent(1, 0);
    FinishBusy();
}

void Spoglio::FinishBusy() {
    if (--busy_ > 0) return;
    if (closeRequested_) {
        closeRequested_ = false;
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

void Spoglio::ResetCheck() {
    for (int r = 0; r <= 14; ++r) MSFlQuanti->setText(r, 1, {});
    for (int p = 1; p <= 12; ++p) {
        listed_[static_cast<std::size_t>(p)].clear();
        MSFleColFiltro[static_cast<std::size_t>(p)]->viewport()->update();
    }
    GridEntryCounts.fill(0);
    LastResult = {};
}

void Spoglio::ShowCounts(const core::Spoglio::CheckResult& result) {
    const int n = program_.system.MatchCount;
    for (int k = 0; k <= 14; ++k) {
        const int64_t count = result.ColumnsByPoints[static_cast<std::size_t>(k)];
        if (count == 0) continue;
        // The row of all matches right, and for columns the 13-point row, name the last column
        // (for rows, the slip) that made them.
        const bool named = k == n || (MergedMode == 0 && k == 13);
        MSFlQuanti->setText(k, 1, named ? Q(core::text::Str(static_cast<long long>(count)) + "  N°=" + core::text::Str(static_cast<long long>(result.LastNumber[static_cast<std::size_t>(k)])))
                                        : QString::number(count));
    }
}

// The core yields every 301 columns; the counts grow on screen and the stop button is heard by time.
core::Spoglio::CheckControl Spoglio::CheckYields(RunReporter& reporter) {
    return {[this, &reporter](const core::Spoglio::CheckResult& partial) { reporter.Report([&] { ShowCounts(partial); }); }, &stopCheck_};
}

void Spoglio::CheckColumns() {
    ResetCheck();
    clearedDuringRun_ = false;
    stopCheck_ = false;
    CheckRunning = 1;
    RunReporter reporter(QStringLiteral("Spoglio.CheckColumns"), [this] { return stopCheck_.load(); });
    const auto& sys = program_.system;
    const auto packed = core::Spoglio::PackColumns(sys.SystemColumns, sys.SystemColumnCount, sys.MatchCount);
    const auto result = core::Spoglio::CheckColumns(packed, program_.check.WinningColumn, sys.MatchCount, ColumnsPerSlip(program_),
                                                    CheckYields(reporter));
    if (clearedDuringRun_) return;  // a changed winning sign stopped the run and cleared it
    LastResult = result;
    ShowCounts(result);
    ListColumns(result);
}

void Spoglio::ListEntries(const core::Spoglio::CheckResult& result, const std::function<Cell(int32_t number, int match)>& cellOf) {
    for (int p = 1; p <= 12; ++p) {
        const auto& list = result.Listed[static_cast<std::size_t>(p)];
        auto& entries = listed_[static_cast<std::size_t>(p)];
        entries.assign(list.size(), {});
        for (std::size_t e = 0; e < list.size(); ++e) {
            entries[e].slip = list[e].Slip;
            for (int m = 1; m <= kMatchRows; ++m) {
                const Cell cell = cellOf(list[e].Number, m);
                entries[e].texts[static_cast<std::size_t>(m - 1)] = cell.text;
                if (cell.wrong) entries[e].wrong = static_cast<uint16_t>(entries[e].wrong | 1u << (m - 1));
            }
        }
        GridEntryCounts[static_cast<std::size_t>(p)] = static_cast<int32_t>(list.size());
        MSFleColFiltro[static_cast<std::size_t>(p)]->viewport()->update();
    }
}

QString Spoglio::ListedText(int points, int row, int col) const {
    const auto& entries = listed_[static_cast<std::size_t>(points)];
    if (col < 0 || static_cast<std::size_t>(col) >= entries.size() || row < 0 || row > kMatchRows) return {};
    const ListedEntry& entry = entries[static_cast<std::size_t>(col)];
    return row == 0 ? QString::number(entry.slip) : QString::fromLatin1(entry.texts[static_cast<std::size_t>(row - 1)]);
}

int Spoglio::ListedColour(int points, int row, int col) const {
    const auto& entries = listed_[static_cast<std::size_t>(points)];
    if (col < 0 || static_cast<std::size_t>(col) >= entries.size() || row < 1 || row > kMatchRows) return 0;
    return entries[static_cast<std::size_t>(col)].wrong >> (row - 1) & 1u ? kWrongSign : 0;
}

void Spoglio::ListColumns(const core::Spoglio::CheckResult& result) {
    const auto& sys = program_.system;
    const auto& win = program_.check.WinningColumn;
    ListEntries(result, [&](int32_t number, int m) {
        const auto column = sys.SystemColumns.Column(static_cast<std::size_t>(number));
        const uint8_t bits = m <= sys.MatchCount && m <= static_cast<int>(column.size()) ? column[static_cast<std::size_t>(m - 1)] : 0;
        const uint8_t sign = bits == 4 ? 3 : bits;
        return Cell{core::Spoglio::SignTexts()[sign <= 7 ? sign : 0].c_str(),
                    core::Spoglio::ColumnRowJudged(m, sys.MatchCount) && core::Spoglio::ColumnCellWrong(bits, win[static_cast<std::size_t>(m - 1)])};
    });
}

void Spoglio::CheckMergedRows() {
    ResetCheck();
    clearedDuringRun_ = false;
    stopCheck_ = false;
    CheckRunning = 1;
    RunReporter reporter(QStringLiteral("Spoglio.CheckMergedRows"), [this] { return stopCheck_.load(); });
    const auto& sys = program_.system;
    const auto count = static_cast<std::size_t>(std::clamp<int64_t>(sys.MergedRowCount, 0, static_cast<int64_t>(rows_.size())));
    const auto result = core::Spoglio::CheckMergedRows(std::span(rows_.data(), count), program_.check.WinningColumn, sys.MatchCount,
                                                       ColumnsPerSlip(program_), CheckYields(reporter));
    if (clearedDuringRun_) return;
    LastResult = result;
    ShowCounts(result);
    ListMergedRows(result);
}

void Spoglio::ListMergedRows(const core::Spoglio::CheckResult& result) {
    const int n = program_.system.MatchCount;
    const auto& win = program_.check.WinningColumn;
    ListEntries(result, [&](int32_t number, int k) {
        const uint8_t code = rows_[static_cast<std::size_t>(number - 1)][static_cast<std::size_t>(k - 1)];
        // Matches after the match count are not in play: never shown wrong.
        return Cell{RowCellText(code), k <= n && core::Spoglio::RowCellWrong(code, win[static_cast<std::size_t>(k - 1)])};
    });
}

// ---- buttons ----------------------------------------------------------------------------------

void Spoglio::ClickSpoglioVai(int index) {
    random_.seed(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    switch (index) {
    case 0: DrawWinningColumn(); break;
    case 1: RunCheck(); break;
    case 2: SetCheckRunning(0); break;
    case 3: close(); break;
    case 5: ToggleMergedMode(); break;
    case 9:
        FailedConditionsOnly = 1 - FailedConditionsOnly;
        if (checkConditions) checkConditions(*this);
        break;
    default: break;
    }
}

void Spoglio::DrawWinningColumn() {
    const auto& sys = program_.system;
    std::string picchetto, refused;
    if (auto text = core::files::ReadText(program_.PathOf(core::paths::DataFolderName(sys.MatchCount) + "/picchetto.qmg"), core::files::ReadBounds::Picchetto, &refused)) {
        picchetto = *text;
    } else if (!refused.empty()) {
        return ReportRefusedFile(this, refused);
    }
    const auto percentages = core::Spoglio::ReadDrawPercentages(picchetto, sys.MatchCount);
    const auto outcome =
        core::Spoglio::DrawWinningColumn(sys.Forecast, sys.MatchCount, percentages, program_.check.MatchMarks, program_.check.WinningColumn, random_);
    if (!outcome.Drawn) {
        // A double that no percentage lets through would be drawn again for ever: say why instead.
        Avviso::Ask(this, Avviso::OkWarning,
                    {"", QString("Partita %1: il picchetto non lascia nessun segno").arg(outcome.RefusedMatch),
                     "estraibile per il pronostico della partita.", "Nessuna colonna estratta."},
                    QString("Colonna casuale:"));
        return;
    }
    for (int m = 0; m < sys.MatchCount && m < kMatchRows; ++m) {
        if (program_.check.MatchMarks[static_cast<std::size_t>(m)] == 1) continue;
        MSFlPicchetto->setCurrent(m, 0);
        const auto text = Q(core::Spoglio::TrimmedSignText(program_.check.WinningColumn[static_cast<std::size_t>(m)]));
        MSFlPicchetto->setText(m, 0, text);
        MSFlPicchetto2->setText(m, 0, text);
    }
    QCoreApplication::processEvents();
    RunCheck();
}

void Spoglio::ClickEsci() {
    SetCheckRunning(0);
    program_.flags.CancelRequested = 1;
    stopMerge_ = true;
}

void Spoglio::ClickCommArc(int index) {
    if (CheckRunning == 1) return;
    auto& i = Archive.ArchiveIndex;
    switch (index) {
    case 0: if (i > 1) --i; break;
    case 1: if (i < Archive.ArchiveLineCount) ++i; break;
    case 2: i = 1; break;
    case 3: i = Archive.ArchiveLineCount; break;
    default: return;
    }
    ShowArchiveLine();
    RunCheck();
    CommArc[static_cast<std::size_t>(index)]->setFocus();
}

void Spoglio::ShowArchiveLine() {
    const int i = Archive.ArchiveIndex;
    Frame4->setTitle("Archivio " + QString::number(i));
    const bool hasLine = i >= 1 && i < static_cast<int>(Archive.Lines.size());
    const std::string line = hasLine ? Archive.Lines[static_cast<std::size_t>(i)] : std::string();
    if (hasLine) LabArch->setText("Del " + Q(core::Spoglio::ArchiveLineDate(line)));
    program_.check.WinningColumn = core::Spoglio::WinningColumnOfArchiveLine(line);
    for (int r = 0; r < kMatchRows; ++r) {
        const auto text = Q(core::Spoglio::TrimmedSignText(program_.check.WinningColumn[static_cast<std::size_t>(r)]));
        MSFlPicchetto->setText(r, 0, text);
        MSFlPicchetto2->setText(r, 0, text);
    }
}

// ---- entry of the winning signs ---------------------------------------------------------------

void Spoglio::EntryKey(char key) {
    const int r = MSFlPicchetto->row() < 0 ? 0 : MSFlPicchetto->row();
    if (r >= program_.system.MatchCount) return;
    auto& sign = program_.check.WinningColumn[static_cast<std::size_t>(r)];
    auto& mark = program_.check.MatchMarks[static_cast<std::size_t>(r)];
    const auto effect = core::Spoglio::ApplyEntryKey(key, sign, mark);
    if (effect == core::Spoglio::EntryEffect::MarkToggled) Label1[static_cast<std::size_t>(r)]->setVisible(mark == 1);
    if (effect == core::Spoglio::EntryEffect::SignSet) ShowWinningSign();
    MSFlPicchetto->setCurrent(core::Spoglio::NextEntryRow(r, program_.system.MatchCount), 0);
}

void Spoglio::EntryMouseUp(int row, Qt::MouseButton button) {
    if (row < 0 || row >= program_.system.MatchCount) return;
    MSFlPicchetto->setCurrent(row, 0);
    auto& sign = program_.check.WinningColumn[static_cast<std::size_t>(row)];
    if (button == Qt::LeftButton) sign = core::Spoglio::NextSign(sign);
    else if (button == Qt::MiddleButton) sign = 0;
    else if (button == Qt::RightButton) {
        auto& mark = program_.check.MatchMarks[static_cast<std::size_t>(row)];
        mark = static_cast<uint8_t>(1 - (mark ? 1 : 0));
        Label1[static_cast<std::size_t>(row)]->setVisible(mark == 1);
        return;
    } else return;
    ShowWinningSign();
}

void Spoglio::ShowWinningSign() {
    const int r = std::max(0, MSFlPicchetto->row());
    const auto text = Q(core::Spoglio::TrimmedSignText(program_.check.WinningColumn[static_cast<std::size_t>(r)]));
    MSFlPicchetto->setText(r, 0, text);
    MSFlPicchetto2->setText(r, 0, text);
    if (CheckRunning == 1) {
        SetCheckRunning(0);
        clearedDuringRun_ = true;
        ResetCheck();
    }
    for (int p = 1; p <= 12; ++p) MSFleColFiltro[static_cast<std::size_t>(p)]->setCurrent(1, 0);
}

// ---- merged rows ----------------------------------------------------------------------------

void Spoglio::LoadMergedRows() {
    MergedMode = 0;
    auto& sys = program_.system;
    std::string problem;
    const auto rows = core::Spoglio::LoadMergedRows(core::PerTutti::StoreFile(program_.ProgramFolder, sys.SystemName), sys.StoredMergedRowCount, &problem);
    ReportRefusedFile(this, problem);
    if (!rows) {
        sys.MergedRowCount = 0;
        sys.MergedRows.assign(1, 0);
        sys.StoredMergedRowCount = 0;
        rows_.clear();
        return;
    }
    MergedRowsLoaded = 1;
    rows_ = *rows;
    sys.MergedRowCount = static_cast<int32_t>(rows_.size());
    core::merge::StoreRowsInTable(sys.MergedRows, rows_);
    MergedMode = 1;
}

void Spoglio::ToggleMergedMode() {
    auto& sys = program_.system;
    if (MergedMode == 1) {
        Label3->hide();
        SpoglioVai[5]->setText("Colonnare");
        MergedMode = 0;
        RunCheck();
        return;
    }
    Label3->show();
    SpoglioVai[5]->setText("Accorpato");
    MergedMode = 1;
    program_.flags.CancelRequested = 0;
    stopMerge_ = false;
    if (sys.MergedRowCount >= 1) {
        if (MergedRowsLoaded == 0) LoadMergedRows();
        RunCheck();
        return;
    }
    const int answer = Avviso::Ask(this, Avviso::YesNoWarningPairing, {"", "Per poter procedere alla spoglio,", "bisogna accoppare prima il sistema,", "procedere all'accoppamento?"});
    if (answer == Avviso::No) {
        SpoglioVai[5]->setText("Colonnare");
        MergedMode = 0;
        program_.flags.CancelRequested = 1;
        return;
    }
    ++busy_;
    ConditionGridAction = 1;
    QWidget* locked[] = {SpoglioVai[0], SpoglioVai[1], SpoglioVai[2], SpoglioVai[3], SpoglioVai[5], MSFlCondizion, MSFlPicchetto};
    for (auto* w : locked) w->setEnabled(false);
    QCoreApplication::processEvents();
    if (sys.UseMergedRows == 1 && !closeRequested_) {
        Frame1->show();
        if (program_.flags.CancelRequested == 1) stopMerge_ = true;
        RunReporter reporter(QStringLiteral("Spoglio.MergeColumnsIntoRows"), [this] { return stopMerge_.load(); });
        // The result check joins with doubles only unless "Doppie e Triple" is chosen.
        const auto rule = program_.settings.CouplingMode == 0 ? core::merge::JoinRule::DoublesAndTriples : core::merge::JoinRule::SinglesOnly;
        const ReportedMerge shown(reporter, [this](const core::merge::MergeProgress& p) {
            Label2->setText(Q(core::text::Str(static_cast<long long>(p.Pass))));
            ProgrBar->setRange(1, static_cast<int>(std::clamp<int64_t>(p.Maximum, 1, INT32_MAX)));
            ProgrBar->setValue(static_cast<int>(std::min<int64_t>(p.Value, INT32_MAX)));
        });
        auto merged = core::merge::MergeColumns(sys.SystemColumns, sys.SystemColumnCount, sys.MatchCount, rule, shown.Control());
        const auto& result = merged.Result;
        auto& rows = merged.Rows;
        if (result.Cancelled) {
            // Nothing of a cancelled merging reaches the merged-rows file: the old one stays whole.
            program_.flags.CancelRequested = 1;
        } else {
            sys.StoredMergedRowCount = static_cast<int32_t>(result.RowCount);
            rows_ = std::move(rows);
            core::merge::StoreRowsInTable(sys.MergedRows, rows_);
            if (!core::PerTutti::SaveSystemColumns15(core::PerTutti::StoreFile(program_.ProgramFolder, sys.SystemName), rows_, true)) {
                sys.StoredMergedRowCount = 0;
                sys.MergedRows.assign(1, 0);
            }
            sys.MergedRowCount = sys.StoredMergedRowCount;
            MergedRowsLoaded = 1;
        }
        Frame1->hide();
    }
    ConditionGridAction = 0;
    if (program_.flags.CancelRequested == 1 || closeRequested_) {
        SpoglioVai[5]->setText("Colonnare");
        MergedMode = 0;
        sys.MergedRowCount = 0;
        sys.MergedRows.assign(1, 0);
        sys.StoredMergedRowCount = 0;
        rows_.clear();
    }
    for (auto* w : locked) w->setEnabled(true);
    if (!closeRequested_) RunCheck();
    FinishBusy();
}

// ---- the condition grid -----------------------------------------------------------------------

void Spoglio::ConditionGridMouseUp(Qt::MouseButton button) {
    const int row = MSFlCondizion->row(), col = MSFlCondizion->col();
    ConditionGridAction = button == Qt::LeftButton ? 1 : button == Qt::RightButton ? 2 : button == Qt::MiddleButton ? 4 : 0;
    OpenConditionEditor();
    if (button == Qt::RightButton) RunCheck();
    MSFlCondizion->setCurrent(row, col);
    MSFlCondizion->setFocus();
}

void Spoglio::ConditionGridKeyUp() {
    ConditionGridAction = 2;
    const int row = MSFlCondizion->row(), col = MSFlCondizion->col();
    OpenConditionEditor();
    RunCheck();
    MSFlCondizion->setCurrent(row, col);
    MSFlCondizion->setFocus();
}

void Spoglio::OpenConditionEditor() {
    program_.flags.AbortRequest = core::kNoAbort;
    if (ConditionGridAction == 1) return;
    const int row = MSFlCondizion->row();
    if (row >= 0 && static_cast<std::size_t>(row) < ConditionRowCodes.size()) {
        const int firstRow = row < static_cast<int>(ConditionRowValues.size()) ? ConditionRowValues[static_cast<std::size_t>(row)] : 0;
        if (const auto editor = core::Spoglio::EditorOfCondition(ConditionRowCodes[static_cast<std::size_t>(row)]); editor && openEditor)
            openEditor(*editor, firstRow);
    }
    auto& sys = program_.system;
    if (sys.UseMergedRows == 0) {
        MergedMode = 0;
        SpoglioVai[5]->setText("Colonnare");
    }
    if (sys.SystemColumnCount < 800'000'000) {
        sys.UseMergedRows = 1;
        SpoglioVai[5]->setEnabled(true);
    }
}

void Spoglio::ShowConditionCheck() {
    core::Spoglio::ConditionCheckInput input;
    input.System = &program_.system;
    for (int m = 1; m <= 14; ++m) {
        // A winning cell of several signs is no single sign: the conditions see it as not entered.
        const uint8_t bits = core::Spoglio::WinningBitsOf(program_.check.WinningColumn[static_cast<std::size_t>(m - 1)]);
        input.WinningBits[static_cast<std::size_t>(m)] = bits == 1 || bits == 2 || bits == 4 ? bits : 0;
    }
    // What the expansion reads besides the system; a rank file that is missing or short leaves the
    // Futuro lists empty, and only the rows that need them show it.
    core::ExpansionEnvironment environment;
    const int n = program_.system.MatchCount;
    const auto dataFolder = program_.PathOf(core::paths::DataFolderName(n));
    try {
        // At 12 matches the rank file also ranks the triple of matches 10-12, which the last
        // Futuro group is measured in.
        auto settings = core::ExpansionWorkerSettingsFor(n);
        if (core::MovimDeiForm::TerExtraBlock(n) == core::MovimDeiForm::ExtraBlock::Triple10) settings.FuturoFourthLength = 27;
        if (core::ReadExpansionRankFiles(dataFolder, settings, environment.Ranks) == core::RankFileRead::Short)
            for (auto& list : environment.Ranks.FuturoLists)  // a list cut short ranks nothing
                if (std::find(list.begin() + std::min<std::ptrdiff_t>(1, std::ssize(list)), list.end(), 0) != list.end()) list.clear();
    } catch (const std::exception&) {
        environment.Ranks = {};
    }
    environment.PicchettoRanks = program_.tables.PicchettoRanks;
    environment.SignDelays = program_.tables.SignDelays;
    environment.PicchettoTable = program_.picchetto;
    core::Multiuso::ComputePicchettoDeviation(dataFolder / "ter.ter", program_.picchetto, n, environment.Deviation);
    input.Environment = &environment;
    input.LevelLabels = &program_.tables.LevelLabels;
    LastConditionCheck = core::Spoglio::CheckConditions(input);
    const auto rows = FailedConditionsOnly == 1 ? core::Spoglio::FailedRowsOnly(LastConditionCheck.Rows) : LastConditionCheck.Rows;

    Grid& g = *MSFlCondizion;
    Grid::BulkUpdate hold(g);
    const int count = static_cast<int>(rows.size());
    // The full view never shrinks the grid (rows of a longer earlier check stay empty below); the
    // failed-only view is exactly its rows.
    g.setRowCount(FailedConditionsOnly == 1 ? count : std::max(g.rowCount(), count));
    for (int r = 0; r < g.rowCount(); ++r)
        for (int c = 0; c < 3; ++c) {
            g.setText(r, c, {});
            g.setBackColour(r, c, 0);
        }
    ConditionRowCodes.assign(static_cast<std::size_t>(g.rowCount()), 0);
    ConditionRowValues.assign(static_cast<std::size_t>(g.rowCount()), 0);
    for (int r = 0; r < count; ++r) {
        const auto& row = rows[static_cast<std::size_t>(r)];
        g.setText(r, 0, Q(row.Caption));
        g.setText(r, 1, Q(row.Value));
        if (row.Failed) g.setText(r, 2, "1");
        if (row.Marked) g.setBackColour(r, 1, kFailedCondition);
        ConditionRowCodes[static_cast<std::size_t>(r)] = row.Code;
        ConditionRowValues[static_cast<std::size_t>(r)] = row.SubIndex;
    }
    g.setCurrent(0, 1);
}

// ---- the printout of the check ----------------------------------------------------------------

void Spoglio::ClickComStampaDebug(int index) {
    platform::printing::Printer printer(program_.ProgramFolder);
    if (preparePrinter) preparePrinter(printer);
    // The printer of the last chosen name; with none of that name the last installed one.
    const QString wanted = Q(program_.settings.LastUsedPrinter);
    if (!printer.Select(wanted) && !printer.Installed().isEmpty()) (void)printer.Select(printer.Installed().back());
    // A4 is taken by every printer.
    (void)printer.SetPaperSize(platform::printing::kPaperA4);
    const int answer = Avviso::Ask(this, Avviso::YesCancelWarning,
                                   {"", "Accettarsi che la carta sia inserita", "è che la stampante sia accesa.",
                                    "Premere 'Sì' Per Procedere con la Stampa."},
                                   "Stampante in corso... " + printer.DeviceName());
    if (answer != Avviso::Yes) return;
    std::vector<core::Spoglio::GridRowForPrint> rows;
    const int tested = std::max(0, MSFlCondizion->col());
    for (int r = 0; r < MSFlCondizion->rowCount(); ++r)
        rows.push_back({MSFlCondizion->text(r, 0).toStdString(), MSFlCondizion->text(r, 1).toStdString(),
                        MSFlCondizion->backColour(r, tested) == kFailedCondition});
    LastPrintedLines = core::Spoglio::DebugPrintLines(rows, index == 1);
    QString error;
    if (!PrintTextLines(printer, LastPrintedLines, 9, &error))
        Avviso::Ask(this, Avviso::OkWarning, {"", "La stampa non e riuscita:", error}, QString("Avviso:"));
}

// ---- events -----------------------------------------------------------------------------------

bool Spoglio::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MSFlPicchetto->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* e = static_cast<QMouseEvent*>(event);
        EntryMouseUp(MSFlPicchetto->rowAt(e->position().toPoint().y()), e->button());
    } else if (watched == MSFlCondizion->viewport() && event->type() == QEvent::MouseButtonRelease) {
        ConditionGridMouseUp(static_cast<QMouseEvent*>(event)->button());
    } else if (watched == MSFlCondizion && event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
        ConditionGridKeyUp();
    }
    return QDialog::eventFilter(watched, event);
}

void Spoglio::reject() { close(); }

void Spoglio::closeEvent(QCloseEvent* event) {
    if (busy_ > 0) {
        // A check or a merging is under way below this event: stop it first, close once it returned.
        SetCheckRunning(0);
        stopMerge_ = true;
        closeRequested_ = true;
        event->ignore();
        return;
    }
    StorePosition(this, program_.positions.FormPositions[kPositionLeft], program_.positions.FormPositions[kPositionTop]);
    CheckRunning = 0;
    auto& sys = program_.system;
    sys.PrintResult = 0;
    sys.MergedRows.assign(1, 0);
    rows_.clear();
    // The winning column stays in memory; the file only brings it back at the next opening.
    (void)core::files::WriteAtomic(program_.PathOf(core::Spoglio::kWinningColumnFile), core::Spoglio::FormatWinningColumn(program_.check.WinningColumn));
    if (program_.settings.CouplingMode == 1) {
        sys.MergedRowCount = 0;
        sys.StoredMergedRowCount = 0;
    }
    event->accept();
    done(QDialog::Accepted);
}

}  // namespace ui
