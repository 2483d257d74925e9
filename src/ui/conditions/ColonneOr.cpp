#include "ui/conditions/ColonneOr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>
#include <vector>

#include "core/app/Files.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/conditions/ColonneFiltro.h"
#include "core/conditions/ValueGrid.h"
#include "core/engine/Runner.h"
#include "ui/app/Avviso.h"
#include "ui/app/StandardBox.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/KeepRoom.h"
#include "ui/common/RowsInLine.h"
#include "ui/common/Twips.h"
#include "ui/conditions/ColonneFiltro.h"
#include "ui/conditions/FilterImportDialog.h"
#include "ui/conditions/FilterRangeDialog.h"
#include "ui/conditions/GestioneColFiltro.h"
#include "ui/conditions/ProgressFrame.h"

namespace ui {
namespace co = core::ColonneOr;

namespace {
constexpr int kHelpTopic = 2110;
constexpr int kCyan = 0xFFFF00;     // palette 11, RGB(0,255,255)
constexpr int kRed = 0x0000FF;      // palette 12
constexpr int kWhite = 0xFFFFFF;    // palette 15
constexpr int kYellow = 0x00FFFF;   // palette 14
constexpr int kGrey = 0x9F9F9F;     // RGB(159,159,159)
constexpr int kPink = 0xC0C0FF;     // RGB(255,192,192)

QString Num(long long n) { return QString::fromStdString(core::text::Str(n)); }

constexpr int kHeight = 9300, kLeastWidth = 12105;  // twips
constexpr int kGap = 4;   // px between the window's controls
constexpr int kEdge = 2;  // px between a frame's border and its controls

// A frame's controls close to its border and to one another.
void Tight(QLayout* l) {
    l->setContentsMargins(kEdge, 0, kEdge, kEdge);
    l->setSpacing(kGap);
}

// Extra row height by match count, so that few matches fill the same height as many.
// The frame "Pronostico:" and the filter columns within it, for a window `windowTwips` wide.
int FrameTwips(int windowTwips) { return windowTwips - 480; }
int GridTwips(int windowTwips) { return FrameTwips(windowTwips) - 3650; }
int StatisticsLeftTwips(int windowTwips) { return FrameTwips(windowTwips) - 2950; }

// A list's width when it shows `widest`, as the list would size itself for it.
int ComboWidthFor(const QComboBox* combo, const QString& widest) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    const QFontMetrics metrics = combo->fontMetrics();
    const QSize text(metrics.horizontalAdvance(widest), metrics.height());
    return combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, combo).width();
}

int ExtraHeight(int n) {
    static const int kExtra[15] = {0, 0, 0, 0, 750, 540, 410, 300, 230, 170, 120, 90, 50, 30, 0};
    return kExtra[std::clamp(n, 0, 14)];
}
}  // namespace

ColonneOr::ColonneOr(core::Program& program, QWidget* parent) : FilterColumnEditor(program, parent) {
    setObjectName("ColonneOr");
    session_ = std::make_unique<co::Session>(program_);
    const int n = session_->matchCount();
    program_.system.NewFilterColumnCount = 0;

    // The window is always as high as its design and at least as wide: every frame holds its controls
    // close, so that the teams, the filter columns, the boxes and the commands all stand within it.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kEdge, kEdge, kEdge, kEdge);
    outer->setSpacing(kGap);
    const ForecastFrame contest = buildContestFrame("Frame2");
    Tight(contest.row);
    Frame5_ = BuildSignStrip(contest.frame, "Frame5", n, 350, [this](int k) { ComCF_Click(k); }, ComCF_);
    for (int k = 1; k <= 42; ++k) ComCF_[static_cast<std::size_t>(k)]->setFixedHeight(Px(300 + ExtraHeight(n)) - 1);
    model_ = new FilterSignModel(*session_, this);
    MSFGrande_ = BuildSignGridView(contest.frame, model_, "MSFGrande", 390, 300 + ExtraHeight(n));
    MSFGrande_->setSelectionMode(QAbstractItemView::SingleSelection);
    MSFGrande_->horizontalHeader()->setFixedHeight(Px(320));
    MSFGrande_->setStyleSheet("QTableView { background-color: rgb(192,255,255); }");
    MSFGrande_->installEventFilter(this);
    // The filter columns follow the window's width (placeDesign); the room after them is the frame's.
    MSFGrande_->setMinimumWidth(Px(GridTwips(kLeastWidth)));
    MSFGrande_->setSizePolicy(QSizePolicy::Expanding, MSFGrande_->sizePolicy().verticalPolicy());
    contest.row->addWidget(MSFGrande_, 1);
    contest.row->addStretch(0);
    KeepRowsInLine({MSFlSquadrea_, MSFlPicchetto_, MSFGrande_});
    // The sign strip and the statistics stand over the filter columns, at their own places.
    Frame5_->adjustSize();
    Frame5_->raise();
    Frame2_ = contest.frame;
    Frame2_->installEventFilter(this);
    if (QWidget* holder = MSFGrande_->parentWidget(); holder != Frame2_) holder->installEventFilter(this);
    BuildStatisticsFrame();
    // The height the design leaves over goes to the filter columns.
    outer->addWidget(contest.frame, 1);

    // The slider and the points strip, with the progress of a recalculation beside them.
    auto* strips = new QHBoxLayout;
    strips->setSpacing(kGap);
    auto* stripColumn = new QVBoxLayout;
    stripColumn->setSpacing(kGap);
    Slider1_ = BuildStripSlider(this, Frame5_, [this] { placeDesign(); });
    stripColumn->addWidget(Slider1_);
    addValueGrid(stripColumn);
    strips->addLayout(stripColumn);
    FramSviluppo_ = new ProgressFrame(program_, core::ConditionForm::ColonneOr, this);
    // Shown only while immediate calculation serves the window: nothing moves when it comes or goes.
    KeepRoomWhenHidden(FramSviluppo_);
    strips->addWidget(FramSviluppo_, 0, Qt::AlignTop);
    strips->addStretch(1);
    outer->addLayout(strips);

    // Two rows: the box list with the box's logic and activation, then the accepted numbers of OR
    // boxes with the limits of the box in view.
    auto* limitsRow = new QHBoxLayout;
    // The row is as wide as the window: its frames stand against their borders and close together.
    limitsRow->setSpacing(kEdge);
    auto* fram3 = new QGroupBox("quadro Attivo:", this);
    auto* fram3Layout = new QVBoxLayout(fram3);
    fram3Layout->setContentsMargins(0, 0, 0, kEdge);
    MSFlQuadri_ = new Grid(fram3);
    MSFlQuadri_->setObjectName("MSFlQuadri");
    fram3Layout->addWidget(MSFlQuadri_);
    fram3Layout->addStretch(1);
    limitsRow->addWidget(fram3);
    // Each frame's minimum above its maximum, each followed by the range its list offers.
    const char* frameTitles[2] = {"Colonne Indovinate:", "Punti Tra:"};
    std::array<QGroupBox*, 2> limitFrames{};
    for (int f = 0; f < 2; ++f) {
        auto* box = new QGroupBox(frameTitles[f], this);
        auto* l = new QGridLayout(box);
        l->setContentsMargins(0, 0, 0, kEdge);
        l->setSpacing(kEdge);
        for (int i = 0; i < 2; ++i) {
            const int which = 2 * f + i;
            auto* combo = new QComboBox(box);
            combo->setObjectName(QString("Combo1%1").arg(which));
            // As wide as the largest limit it can list, whatever it lists now: filling it moves nothing.
            combo->setFixedWidth(ComboWidthFor(combo, Num(f == 0 ? co::kMaxColumns : n * co::kMaxColumns).trimmed()));
            l->addWidget(new QLabel(i == 0 ? "Min:" : "Max:", box), i, 0);
            l->addWidget(combo, i, 1);
            Combo1_[static_cast<std::size_t>(which)] = combo;
            // The range the lists offer: texstat11 / texstat22 for the guessed columns, texstat1 /
            // texstat2 for the points.
            auto* range = new QLabel(box);
            range->setObjectName(QString(f == 0 ? "texstat%1%1" : "texstat%1").arg(i + 1));
            // As wide as the largest range the box can reach, so that filling it moves nothing.
            const int top = f == 0 ? co::kMaxColumns : n * co::kMaxColumns;
            range->setMinimumWidth(range->fontMetrics().horizontalAdvance("Max=" + Num(top)));
            l->addWidget(range, i, 2);
            texstat_[static_cast<std::size_t>(which)] = range;
            connect(combo, &QComboBox::activated, this, [this, which](int index) { chooseLimit(which, index); });
        }
        limitFrames[static_cast<std::size_t>(f)] = box;
    }

    auto* logicRow = new QHBoxLayout;
    logicRow->setSpacing(kGap);
    auto* frame4 = new QGroupBox("Quadri in OR da indovinare:", this);
    auto* frame4Layout = new QVBoxLayout(frame4);
    Tight(frame4Layout);
    MSFQuadro_ = new Grid(frame4);
    MSFQuadro_->setObjectName("MSFQuadro");
    frame4Layout->addWidget(MSFQuadro_);
    logicRow->addWidget(frame4);
    for (QGroupBox* box : limitFrames) logicRow->addWidget(box);
    auto* fram1 = new QGroupBox("Logica del quadro:", this);
    auto* fram1Layout = new QHBoxLayout(fram1);
    Tight(fram1Layout);
    Option1_[0] = new QRadioButton("AND", fram1);
    Option1_[1] = new QRadioButton("OR", fram1);
    for (int i = 0; i < 2; ++i) {
        Option1_[static_cast<std::size_t>(i)]->setObjectName(QString("Option1%1").arg(i));
        fram1Layout->addWidget(Option1_[static_cast<std::size_t>(i)]);
    }
    limitsRow->addWidget(fram1);
    CheckCol_ = new QCheckBox("Attivazione", this);
    CheckCol_->setObjectName("CheckCol");
    limitsRow->addWidget(CheckCol_);
    limitsRow->addStretch(1);
    outer->addLayout(limitsRow);
    logicRow->addStretch(1);
    outer->addLayout(logicRow);

    namespace fc = FilterCommand;
    static const ButtonSpec kButtons[] = {fc::Delete,
                {5, "Base Variante Sorpresa -->", nullptr},
                {8, "B", nullptr}, {9, "V", nullptr}, {10, "S", nullptr},
                fc::Archive, fc::Search, fc::System, fc::Import,
                {7, "Salva", "Salva le colonne del quadro "},
                {20, "Formula 13", nullptr},
                fc::Points,
                fc::DeleteRange,
                {14, "Segni", " Sostituzione dei segni "},
                fc::Vrelcampionato,
                fc::SuperVrel,
                fc::Cancel, fc::Ok};
    // Two rows of commands within the window's width; the help closes the second.
    constexpr std::size_t kFirstRow = 10;
    auto* row = new QHBoxLayout;
    row->setSpacing(kGap);
    AddButtonRows(this, outer, std::span(kButtons).first(kFirstRow), kFirstRow, Cancella_, row);
    auto* row2 = new QHBoxLayout;
    row2->setSpacing(kGap);
    AddButtons(this, row2, std::span(kButtons).subspan(kFirstRow), Cancella_);
    // One letter each: the three signs typed after the label that names them.
    for (int i = 8; i <= 10; ++i) Cancella_[static_cast<std::size_t>(i)]->setFixedWidth(Px(450));
    // "Impostazione di ricerca" shows with the archive statistics; the commands after it keep their places.
    KeepRoomWhenHidden(Cancella_[15]);
    Cancella_[15]->hide();
    if (program_.settings.RecalcMode == 2 && program_.system.ExpansionMode > 1) Cancella_[3]->setEnabled(false);
    addHelp(kHelpTopic, row2);
    outer->addLayout(row2);
    for (int i = 0; i <= 20; ++i)
        if (auto* b = Cancella_[static_cast<std::size_t>(i)]) connect(b, &QPushButton::clicked, this, [this, i] { Cancella_Click(i); });
    // Tab goes through the controls as they read: the contest, the slider and the points, the box
    // list with its logic and activation, the OR counts and the limits, then the commands row by row.
    std::vector<QWidget*> reading{MSFlSquadrea_, MSFlPicchetto_, MSFGrande_, MSFLStatistiche_, Slider1_, MSFlCondizione_, MSFlQuadri_,
                                  Option1_[0],   Option1_[1],    CheckCol_,  MSFQuadro_};
    for (QComboBox* combo : Combo1_) reading.push_back(combo);
    for (const ButtonSpec& b : kButtons) reading.push_back(Cancella_[static_cast<std::size_t>(b.index)]);
    reading.push_back(findChild<QWidget*>("ImageHelp"));
    for (std::size_t i = 1; i < reading.size(); ++i) setTabOrder(reading[i - 1], reading[i]);

    connect(MSFlCondizione_, &Grid::cellClickedAt, this, [this](int, int c) { clickPoints(c - 1); });
    InstallEditingInputs();
    connect(MSFlQuadri_, &Grid::cellClickedAt, this, [this](int, int c) { clickQuadro(c); });
    // The cursor follows the mouse without switching, and the list takes the keys: any key then
    // switches to the box under it.
    MSFlQuadri_->setPointerRule({.takesFocus = true});
    connect(MSFlQuadri_, &Grid::keyPressed, this, [this](int, const QString&) { clickQuadro(MSFlQuadri_->col()); });
    connect(MSFQuadro_, &Grid::cellClickedAt, this, [this](int, int c) { clickOrCount(c); });
    connect(CheckCol_, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_) return;
        session_->SetActive(on);
        PaintQuadroList();
        RefreshAfterEdit();
    });
    for (int i = 0; i < 2; ++i)
        connect(Option1_[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (filling_ || !on) return;
            session_->SetLogic(i == 0);
            session_->recalculationPending = true;
            RefreshAfterEdit();
        });
    connect(MSFGrande_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& now, const QModelIndex& before) {
        if (!now.isValid()) return;
        if (!gridEventGuard_) {
            shownColumn_ = now.column() + 1;
            model_->setHighlighted(shownColumn_);
            PaintPoints();
        }
        if (!before.isValid() || before.column() != now.column()) RefreshStatistics();
    });

    KeepPlace(this, program_, "ColonneOr");
    std::string error;
    // The restore point lives in memory; the file is for whoever reads it on disk.
    (void)session_->SaveSnapshotFile(&error);
    SetUpGrids();
    FillGridFromQuadro();
    PaintQuadroList();
    setWindowTitle("Quadro = A");
    std::string problem;
    const auto order = core::conditions::ReadSignOrder(program_, &problem);
    ReportRefusedFile(this, problem);
    for (int m = 1; m <= 14; ++m)
        for (int r = 0; r < 3; ++r) RankSigns_[static_cast<std::size_t>(m)][static_cast<std::size_t>(r)] = order[static_cast<std::size_t>(m)][static_cast<std::size_t>(r)];
    session_->recalculationPending = false;
    FramSviluppo_->OpenForImmediateCalculation();
    RefreshLimits();
    MSFQuadro_->setCurrent(0, 0);
    program_.flags.CalculationInProgress = 0;
    SetStripPosition(*Slider1_, *Frame5_, program_.settings.FilterGridSlider);
    layout()->activate();
    holdHeightAndLeastWidth(kHeight, kLeastWidth);
    resize(minimumWidth(), height());
}

bool ColonneOr::event(QEvent* event) {
    const bool handled = FilterColumnEditor::event(event);
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) holdHeightAndLeastWidth(kHeight, kLeastWidth);
    return handled;
}

void ColonneOr::resizeEvent(QResizeEvent* event) {
    FilterColumnEditor::resizeEvent(event);
    const int windowTwips = width() * 15;
    Frame2_->setMaximumWidth(Px(FrameTwips(windowTwips)));
    MSFGrande_->setMaximumWidth(Px(GridTwips(windowTwips)));
    // The new widths take effect now, not a layout pass later.
    if (QWidget* holder = MSFGrande_->parentWidget(); holder != Frame2_ && holder->layout()) holder->layout()->activate();
    Frame2_->layout()->activate();
    placeDesign();
}

// The sign strip over the filter columns where the slider puts it, level with their rows; the statistics at their
// left within the frame, over the last ones. Where this platform's font makes the statistics wider
// than the room right of that left, they stand left by just the excess, so that none of it is cut.
void ColonneOr::placeDesign() {
    PlaceSignStrip(*Frame5_, *MSFGrande_, Slider1_ ? Slider1_->value() : 0);
    const int frameWidth = Frame2_->width();
    const int right = frameWidth - kEdge;
    const int need = Frame1_->minimumSizeHint().width();
    const int left = std::min(Px(StatisticsLeftTwips(frameWidth * 15 + 480)), right - need);
    PlaceStatisticsUnderStrip(*Frame1_, *MSFGrande_, *Frame5_, left, right);
}

// The sign grid's model reads the session, which goes before the dialog hides its children: a
// window destroyed while shown hides them first, while both are whole.
ColonneOr::~ColonneOr() { hide(); }

int ColonneOr::currentColumn() const { return std::clamp(MSFGrande_->currentIndex().column() + 1, 1, co::kMaxColumns); }
int ColonneOr::currentMatch() const { return std::clamp(MSFGrande_->currentIndex().row() + 1, 1, session_->matchCount()); }

void ColonneOr::SetUpGrids() {
    const int n = session_->matchCount();
    FillTeamsAndForecast(program_, *MSFlSquadrea_, *MSFlPicchetto_, n, 300 + ExtraHeight(n));
    Grid& strip = *MSFlCondizione_;
    strip.setShape(1, n + 2, 0, 1);
    strip.setText(0, 0, "Punti");
    strip.setBackColour(0, 0, kPink);
    strip.setColWidthTwips(0, 630);
    strip.setRowHeightTwips(0, 420);
    for (int v = 0; v <= n; ++v) {
        strip.setText(0, v + 1, Num(v));
        strip.setColWidthTwips(v + 1, 530);
        strip.setColAlignment(v + 1, Qt::AlignCenter);
    }
    FitGridToCells(&strip);
    Grid& list = *MSFlQuadri_;
    list.setShape(1, 21, 0, 1);
    list.setColWidthTwips(0, 1);
    list.setRowHeightTwips(0, 370);
    for (int q = 1; q <= co::kQuadri; ++q) {
        list.setText(0, q, QString::fromStdString(program_.system.QuadroLetters[static_cast<std::size_t>(q)]));
        if (list.text(0, q).isEmpty()) list.setText(0, q, QString(QChar('A' + q - 1)));
        list.setColWidthTwips(q, 390);
        list.setColAlignment(q, Qt::AlignCenter);
    }
    FitGridToCells(&list);
    Grid& counts = *MSFQuadro_;
    counts.setShape(1, 21, 0, 0);
    counts.setRowHeightTwips(0, 380);
    for (int i = 0; i <= co::kQuadri; ++i) {
        counts.setText(0, i, QString::number(i));
        counts.setColWidthTwips(i, 345);
        counts.setColAlignment(i, Qt::AlignCenter);
    }
    FitGridToCells(&counts);
    PaintOrQuadroCounts();
}

void ColonneOr::FillGridFromQuadro() {
    filling_ = true;
    model_->cellsChanged(1, co::kMaxColumns);
    const int count = session_->count();
    selectCell(1, std::max(count, 1));
    CheckCol_->setChecked(program_.system.QuadroActive[static_cast<std::size_t>(session_->activeQuadro())] == 1);
    Option1_[program_.system.QuadroLogic[static_cast<std::size_t>(session_->activeQuadro())] == 1 ? 0 : 1]->setChecked(true);
    filling_ = false;
    MSFGrande_->scrollTo(MSFGrande_->currentIndex());
    PaintPoints();
}

void ColonneOr::PaintQuadroList() {
    const auto& s = program_.system;
    Grid::BulkUpdate hold(*MSFlQuadri_);
    for (int q = 1; q <= co::kQuadri; ++q) {
        const auto i = static_cast<std::size_t>(q);
        int colour = s.QuadroColumnCount[i] <= 0 ? Grid::kBlack : s.QuadroActive[i] == 1 ? kGrey : kWhite;
        if (q == session_->activeQuadro()) colour = kRed;
        MSFlQuadri_->setBackColour(0, q, colour);
        // A letter on black would not be read.
        MSFlQuadri_->setForeColour(0, q, colour == Grid::kBlack ? kWhite : 0);
    }
    setWindowTitle("Quadro  = " + MSFlQuadri_->text(0, session_->activeQuadro()) + "       colonne filtro AND OR");
}

void ColonneOr::PaintOrQuadroCounts() {
    for (int i = 0; i <= OrQuadroCount_ && i <= co::kQuadri; ++i) {
        const bool accepted = program_.system.QuadriToGuessAccepted[static_cast<std::size_t>(i)] == 1;
        MSFQuadro_->setBackColour(0, i, accepted ? kCyan : Grid::kBlack);
        MSFQuadro_->setForeColour(0, i, accepted ? 0 : kWhite);
    }
}

void ColonneOr::PaintPoints() {
    const int c = pointsColumn();
    Grid::BulkUpdate hold(*MSFlCondizione_);
    for (int v = 0; v <= session_->matchCount(); ++v) MSFlCondizione_->setBackColour(0, v + 1, session_->accepted(c, v) == 1 ? kCyan : Grid::kBlack);
}

// The lists run from 0 to what the box can reach; a stored limit above the top comes down to it.
void ColonneOr::RefreshLimits() {
    const int columns = session_->count();
    int scoring = 0;
    for (int c = 1; c <= columns; ++c) scoring += session_->hasPoints(c) ? 1 : 0;
    const int tops[4] = {columns, columns, session_->matchCount() * scoring, session_->matchCount() * scoring};
    filling_ = true;
    for (int which = 0; which < 4; ++which) {
        QComboBox* combo = Combo1_[static_cast<std::size_t>(which)];
        combo->clear();
        for (int v = 0; v <= tops[which]; ++v) combo->addItem(QString::number(v));
        const int stored = session_->limit(which);
        if (stored > tops[which]) {
            const bool pending = session_->recalculationPending;
            session_->SetLimit(which, tops[which]);
            session_->recalculationPending = pending;
        }
        combo->setCurrentIndex(session_->limit(which));
        texstat_[static_cast<std::size_t>(which)]->setText(which % 2 == 0 ? QString("Min= 0") : "Max=" + Num(tops[which]));
    }
    filling_ = false;
}

void ColonneOr::chooseLimit(int which, int index) {
    if (filling_ || which < 0 || which > 3 || index < 0) return;
    session_->SetLimit(which, index);
    // A minimum above its maximum pulls the maximum up; a maximum below its minimum pulls it down.
    const int other = which ^ 1;
    const bool isMin = which % 2 == 0;
    if ((isMin && session_->limit(other) < index) || (!isMin && session_->limit(other) > index)) {
        session_->SetLimit(other, index);
        filling_ = true;
        Combo1_[static_cast<std::size_t>(other)]->setCurrentIndex(index);
        filling_ = false;
    }
    RefreshAfterEdit();
}

void ColonneOr::selectCell(int match, int column) { SelectSignCell(*MSFGrande_, *session_, match, column); }

void ColonneOr::ComCF_Click(int k) {
    const auto button = SignOfButton(k, session_->matchCount());
    if (!button) return;
    const int column = session_->ToggleCell(button->match, currentColumn(), button->sign);
    model_->cellsChanged(column, column);
    selectCell(button->match, column);
    MSFGrande_->scrollTo(MSFGrande_->currentIndex());
    RefreshLimits();
    RefreshAfterEdit();
}

void ColonneOr::typeSignKey(QChar key) {
    const int r = currentMatch();
    switch (key.toLatin1()) {
        case '1': ComCF_Click(3 * r - 2); break;
        case 'x': case 'X': case '3': ComCF_Click(3 * r - 1); break;
        case '2': ComCF_Click(3 * r); break;
        default: StepKey(key); break;
    }
}

bool ColonneOr::eventFilter(QObject* watched, QEvent* event) {
    // Events reach the filter while the window is still being built, before the box list exists.
    if (Frame2_ && (watched == MSFGrande_ || watched == Frame2_ || watched == MSFGrande_->parentWidget()) && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) placeDesign();
    if (watched == MSFGrande_) {
        if (const auto typed = SignGridKey(event, [](QChar c) { return QString("1xX32 +-Cc").contains(c); })) {
            typeSignKey(*typed);
            return true;
        }
    }
    return ConditionDialog::eventFilter(watched, event);
}

void ColonneOr::clickPoints(int value) {
    if (value < 0 || value > session_->matchCount()) return;
    // The click that ends a drag keeps what the drag painted.
    if (!std::exchange(pointsDragged_, false)) session_->toggleAccepted(pointsColumn(), value);
    PaintPoints();
    RefreshLimits();
    RefreshAfterEdit();
}

void ColonneOr::clickQuadro(int quadro) {
    if (quadro < 1 || quadro > co::kQuadri || quadro == session_->activeQuadro()) return;
    session_->SetLogic(Option1_[0]->isChecked());
    if (!showProblem(session_->SwitchQuadro(quadro))) return;
    FillGridFromQuadro();
    PaintQuadroList();
    RefreshLimits();
    RefreshAfterEdit();
}

void ColonneOr::clickOrCount(int n) {
    if (n < 0 || n > OrQuadroCount_) return;
    session_->ToggleQuadriToGuess(n);
    PaintOrQuadroCounts();
    RefreshAfterEdit();
}

// Every change of the boxes: recalculated at once while immediate calculation serves this window,
// then the statistics of the column in view.
void ColonneOr::RefreshAfterEdit() {
    RecalculateIfPending();
    RefreshStatistics();
}

void ColonneOr::RecalculateIfPending() {
    if (!session_->recalculationPending || !FramSviluppo_->isVisibleTo(this)) return;
    session_->recalculationPending = false;
    auto& s = program_.system;
    std::array<uint8_t, 21> activation{};
    FramSviluppo_->Recalculate(
        [this, &s, &activation] {
            session_->SetLogic(Option1_[0]->isChecked());
            session_->StoreGridIntoQuadro();
            // Empty boxes sit out the run; their activation comes back after it.
            activation = s.QuadroActive;
            for (int q = 1; q <= co::kQuadri; ++q)
                if (s.QuadroColumnCount[static_cast<std::size_t>(q)] == 0) s.QuadroActive[static_cast<std::size_t>(q)] = 0;
            if (program_.settings.RecalcMode != 2) session_->expansionStarted = true;
            Cancella_[3]->setEnabled(false);
        },
        [this, &s, &activation] {
            Cancella_[3]->setEnabled(!(program_.settings.RecalcMode == 2 && program_.system.ExpansionMode > 1));
            s.QuadroActive = activation;
            // A tick of "Attivazione" during the run counts for the next one.
            s.QuadroActive[static_cast<std::size_t>(session_->activeQuadro())] = CheckCol_->isChecked() ? 1 : 0;
        });
}

void ColonneOr::afterEdit() {
    session_->recalculationPending = true;
    MSFGrande_->scrollTo(MSFGrande_->currentIndex());
    PaintPoints();
    RefreshLimits();
    RefreshAfterEdit();
}

void ColonneOr::DeleteColumn() {
    const int c = currentColumn();
    if (Avviso::Ask(this, Avviso::YesNoQuestion, {"", "Eliminare la colonne N°= " + Num(c), "", ""}, QString("Elimina Colonne:")) == Avviso::No) return;
    session_->deleteColumns(c, c);
    model_->cellsChanged(c, co::kMaxColumns);
    afterEdit();
}

void ColonneOr::RankSigns(int rank) {
    // One calculation after the last match, not one per match.
    auto& immediate = program_.settings.ImmediateCalculation;
    const auto kept = immediate;
    immediate = 0;
    const int column = currentColumn();
    for (int m = 1; m <= session_->matchCount(); ++m) {
        const int sign = RankSigns_[static_cast<std::size_t>(m)][static_cast<std::size_t>(rank)];
        if (sign == 1 || sign == 2 || sign == 4) session_->ToggleCell(m, column, static_cast<core::SignBits>(sign));
    }
    immediate = kept;
    model_->cellsChanged(column, column);
    afterEdit();
}

void ColonneOr::Import() {
    const QString source = chooseSource ? chooseSource() : ColonneFiltroMatr(this);
    std::unique_ptr<FilterImportDialog> dialog;
    using K = FilterImportDialog::Kind;
    const auto quadro = FilterImportDialog::Variant::Quadro;
    if (source == "Matrici") {
        LoadMatrix();
        return;
    }
    if (source == "Random") {
        dialog = std::make_unique<FilterImportDialog>(program_, K::Random, *session_, this, std::filesystem::path{}, quadro);
    } else if (source == "Vincenti") {
        dialog = std::make_unique<FilterImportDialog>(program_, K::Archive, *session_, this, std::filesystem::path{}, quadro);
    } else if (source == "Sistemi") {
        const QString name = chooseSystem ? chooseSystem() : GestioneColFiltro::Choose(program_, ".cna", this);
        if (name.isEmpty() || name == ".cna") return;
        const auto file = program_.PathOf(std::string(core::paths::kQmr) + "/" + name.toStdString());
        dialog = std::make_unique<FilterImportDialog>(program_, K::System, *session_, this, file, quadro);
    } else if (source == "Personali") {
        InsertPersonalReduced();
        return;
    } else {
        return;
    }
    if (runDialog) runDialog(*dialog);
    else dialog->exec();
    if (dialog->added() == 0) return;
    model_->cellsChanged(1, co::kMaxColumns);
    selectCell(1, session_->count());
    afterEdit();
}

void ColonneOr::LoadMatrix() {
    const QString name = chooseMatrix ? chooseMatrix() : GestioneColFiltro::Choose(program_, ".car", this);
    if (name.isEmpty()) return;
    const auto out = session_->LoadMatrixFile(program_.PathOf(std::string(core::paths::kAndor) + "/" + name.toStdString()));
    using K = co::LoadOutcome::Kind;
    if (out.kind == K::TooMany) {
        Avviso::Ask(this, Avviso::OkWarning, {"", "Troppe colonne  N°=" + Num(out.total), "Max 500 colonne", ""}, QString("Troppe colonne filtro: Max 500"));
        return;
    }
    // A file too large or unreadable is reported as such, not as a tampered matrix.
    if (out.kind == K::Damaged && !out.problem.empty()) return ReportRefusedFile(this, out.problem);
    if (out.kind == K::Damaged) {
        Avviso::Ask(this, Avviso::OkWarning, {"", "La matrice in questione deve essere stata", "manomessa sara meglio che sia Eliminata:", "Nome Matrice" + name},
                    QString("Matrice manomessa:"));
        return;
    }
    if (out.kind != K::Loaded) return;
    model_->cellsChanged(1, co::kMaxColumns);
    selectCell(1, out.total);
    MSFGrande_->setFocus();
    afterEdit();
}

void ColonneOr::SaveMatrix() {
    const QString name = AskFilterSaveName(this, session_->signedColumns() != 0, askName);
    if (name.isEmpty()) return;
    const auto path = program_.PathOf(std::string(core::paths::kAndor) + "/" + name.toStdString() + ".car");
    if (std::filesystem::exists(path) &&
        AskStandard(this, StandardBox::YesNo | StandardBox::Exclamation, "Nome sistema = " + name + ".car", "File gia esistente  = " + name + ".car\nSostituire il file?") != StandardBox::Yes)
        return;
    std::string error;
    if (!session_->SaveMatrixFile(path, &error))
        Avviso::Ask(this, Avviso::OkWarning, {"", "Salvataggio non riuscito:", QString::fromStdString(error), ""}, QString("Salva:"));
}

void ColonneOr::runRangeDialog(int index) {
    std::unique_ptr<QDialog> dialog;
    if (index == 12) dialog = std::make_unique<FilterImportDialog>(program_, FilterImportDialog::Kind::Change, *session_, this, std::filesystem::path{},
                                                                   FilterImportDialog::Variant::Quadro);
    else dialog = std::make_unique<FilterRangeDialog>(program_, index == 13 ? FilterRangeDialog::Kind::Delete : FilterRangeDialog::Kind::Change, *session_, this);
    if (runDialog) runDialog(*dialog);
    else dialog->exec();
    model_->cellsChanged(1, co::kMaxColumns);
    selectCell(currentMatch(), std::clamp(currentColumn(), 1, std::max(session_->count(), 1)));
    afterEdit();
}

void ColonneOr::Cancella_Click(int index) {
    switch (index) {
        case 0: DeleteColumn(); break;
        case 1:
            session_->SetLogic(Option1_[0]->isChecked());
            finish(true);
            break;
        case 4: finish(false); break;
        case 6: Import(); break;
        case 7: SaveMatrix(); break;
        case 20: OpenFormula13(); break;
        case 8: case 9: case 10: RankSigns(index - 8); break;
        case 12: case 13: case 14: runRangeDialog(index); break;
        case 2: ToggleArchiveStatistics(); break;
        case 3: ToggleSystemStatistics(); break;
        case 15:
            ShowSearchSettings(program_, this, openSearchSettings);
            ShowArchiveStatistics();
            break;
        case 11: PresetCommand(0); break;
        case 17: PresetCommand(1); break;
        default: break;
    }
}

// The validation's message for the first faulty column; false when there was one.
bool ColonneOr::showProblem(const co::Validation& v) {
    if (v.problem == co::Problem::None) return true;
    const QString number = Num(v.column);
    selectCell(1, v.column);
    MSFGrande_->scrollTo(MSFGrande_->currentIndex());
    MSFGrande_->setFocus();
    switch (v.problem) {
        case co::Problem::NoPoints:
            MSFlCondizione_->setCurrent(0, 1);
            Avviso::Ask(this, Avviso::OkWarning,
                        {"Nella colonna filtro N°" + number, "Non e inserito alcun valore.", "Bisogna inserire i punti da voler", "conseguire nella colonna filtro."},
                        QString("Punti colonna Mancanti:"));
            break;
        case co::Problem::NoSigns:
            Avviso::Ask(this, Avviso::OkWarning, {"Nella colonna N°" + number, "Non e inserito alcun segno.", "Bisogna inserire almeno un segno", "nella colonna filtro."},
                        QString("Segni mancanti:"));
            break;
        default:
            Avviso::Ask(this, Avviso::OkWarning,
                        {"Nella colonna N°" + number, "Non e inserito nessuna colonna filtro.", "Non si devono lasciare spazi vuoti", "tra una colonna filtro e l'altra."},
                        QString("Segni mancanti:"));
            break;
    }
    return false;
}

bool ColonneOr::tryClose() {
    if (refuseCloseDuringRun()) return false;
    program_.settings.FilterGridSlider = Slider1_->value();
    if (keepChanges_) {
        // A refused "OK" must not turn the next close (the title bar's button) into a keep.
        keepChanges_ = false;
        if (!showProblem(session_->ValidateAndStore())) return false;
        const co::CloseCheck check = session_->TidyOnClose();
        OrQuadroCount_ = check.orQuadri;
        if (!check.ok) {
            PaintQuadroList();
            for (int i = 0; i <= co::kQuadri; ++i) MSFQuadro_->setBackColour(0, i, i <= check.orQuadri ? kYellow : Grid::kBlack);
            MSFQuadro_->setCurrent(0, 0);
            MSFQuadro_->setFocus();
            Avviso::Ask(this, Avviso::OkWarning,
                        {"Bisogna inserire un valore al", "(Quadri in OR da indovinare:)", "bisogna inserire quanti dei", "quadri in OR bisogna indovinarne!"},
                        "Quadri in OR Inseriti:" + Num(check.orQuadri));
            return false;
        }
        program_.system.SystemModified = true;
        core::Multiuso::MarkConditionsModified(program_.engine, program_.system, program_.settings);
        done(QDialog::Accepted);
        return true;
    }
    session_->Restore();
    discardColumns(session_->expansionStarted);
    done(QDialog::Rejected);
    return true;
}

}  // namespace ui
