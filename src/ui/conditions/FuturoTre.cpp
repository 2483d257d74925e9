#include "ui/conditions/FuturoTre.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/program/Program.h"
#include "core/conditions/GenericEditor.h"
#include "core/engine/Runner.h"
#include "ui/app/Avviso.h"
#include "ui/common/Grid.h"
#include "ui/common/RowsInLine.h"
#include "ui/common/Twips.h"
#include "ui/conditions/ConditionEditorTable.h"
#include "ui/conditions/FuturoImport.h"
#include "ui/conditions/ProgressFrame.h"

namespace ui {
namespace ct = core::FuturoTre;
namespace cc = core::conditions;

namespace {
constexpr int kHelpTopic = 2111;
constexpr int kLeastWidth = 14865;
constexpr int kHeight = 9960;
constexpr int kBand = 12632319;  // pink, stored blue-green-red
constexpr int kAccepted = cc::kCellAccepted;
const char* const kSign[3] = {"1", "X", "2"};

QString Blank(long long v) { return (v < 0 ? "" : " ") + QString::number(v); }
QString Percent(double v) { return (v < 0 ? "" : " ") + QString::number(v, 'f', 2).replace('.', ','); }
int Colour24(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }
std::size_t I(int v) { return static_cast<std::size_t>(v); }

void keepDependentTables(const core::CurrentSystem& from, core::CurrentSystem& to) {
    to.SectionMinima = from.SectionMinima;
    to.SectionMaxima = from.SectionMaxima;
    to.SectionTable = from.SectionTable;
    to.PositionSumValues = from.PositionSumValues;
    to.PositionSumMinima = from.PositionSumMinima;
    to.PositionSumMaxima = from.PositionSumMaxima;
    to.PositionSumLow = from.PositionSumLow;
    to.PositionSumHigh = from.PositionSumHigh;
    to.TripletRankMin = from.TripletRankMin;
    to.TripletRankMax = from.TripletRankMax;
    to.QuadrupletRankMin = from.QuadrupletRankMin;
    to.QuadrupletRankMax = from.QuadrupletRankMax;
    for (int k = 127; k <= 134; ++k) {
        to.ConditionActive[I(k)] = from.ConditionActive[I(k)];
        to.ConditionLevels[I(k)] = from.ConditionLevels[I(k)];
    }
    to.ConditionActive[142] = from.ConditionActive[142];
}
}  // namespace

FuturoTre::FuturoTre(core::Program& program, QWidget* parent) : ConditionDialog(program, parent) {
    setWindowTitle("Condizione Futuro:");
    auto& sys = program_.system;
    const int n = sys.MatchCount;
    busy_ = 1;
    // The opening state, read back by "Annulla"; no window without it.
    if (!ct::WriteStateFile(ct::StateFile(program_), sys)) return;
    loaded_ = true;
    if (sys.FuturoTreLimits[0][1] == 3)
        for (int p = 1; p <= n; ++p) outside_[I(p)] = sys.FuturoTreMatchFlags[I(p)];

    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* grids = new QVBoxLayout;
    grids->setSpacing(2);
    for (int s = 1; s <= kSections; ++s) {
        auto* row = new QHBoxLayout;
        auto* side = new QVBoxLayout;
        Option1_[I(s)] = new QRadioButton(this);
        Option1_[I(s)]->setObjectName(QString("Option1%1").arg(s));
        Cance_[I(s)] = new QPushButton("C", this);
        Cance_[I(s)]->setObjectName(QString("Cance%1").arg(s));
        Cance_[I(s)]->setAutoDefault(false);
        side->addWidget(Option1_[I(s)]);
        side->addWidget(Cance_[I(s)]);
        row->addLayout(side);
        auto* g = new Grid(this);
        g->setObjectName(QString("MSFl%1").arg(s));
        g->setShape(6, ct::kColumns + 1, 1, 1);
        g->setColWidthTwips(0, 1800);
        g->setColAlignment(0, Qt::AlignLeft | Qt::AlignTop);
        g->setText(0, 0, "Sez. N°" + Blank(s));
        for (int t = 1; t <= ct::kColumns; ++t) {
            g->setText(0, t, QString::number(t));
            g->setColAlignment(t, Qt::AlignCenter);
            g->setColWidthTwips(t, t <= 9 ? 220 : t <= 99 ? 250 : 340);
        }
        for (int r = 0; r < 6; ++r) g->setRowHeightTwips(r, 240);
        g->fitColumnsToFixedRows();  // the three-digit column numbers read whole at any font
        // Every row in sight above the scroll bar: the five sections share the window's height.
        int rows = 2 * g->frameWidth() + g->horizontalScrollBar()->sizeHint().height();
        for (int r = 0; r < 6; ++r) rows += g->rowHeight(r);
        g->setMinimumHeight(rows);
        // With no button held the pointer takes the keys and its cell's share; a drag is the selection's.
        g->setPointerRule({.follow = Grid::PointerRule::Follow::WithoutButton, .takesFocus = true});
        CellInput{[this, s](int r, int c, Qt::MouseButton) { pressColumn(s, r, c); },
                  [this, s](int r, int c, Qt::MouseButton) { releaseColumn(s, r, c); },
                  [this, s, g](int, int c, Qt::MouseButtons b) {
                      if (b != Qt::NoButton || c < 0) return;
                      g->setToolTip("%" + Percent(c >= 1 && c <= grids_[I(s)].Combinations() ? grids_[I(s)].Percent[I(c)] : 0.0));
                  },
                  [this, s](QChar key) {
                      if (key == ' ') typeSpace(s);
                  }}
            .installOn(g, this);
        MSFl_[I(s)] = g;
        row->addWidget(g, 1);
        grids->addLayout(row);
        connect(Option1_[I(s)], &QRadioButton::clicked, this, [this, s] { selectSection(s); });
        connect(Cance_[I(s)], &QPushButton::clicked, this, [this, s] {
            selectSection(s);
            busy_ = 1;
            for (int c = 1; c <= ct::kColumns; ++c) program_.system.FuturoTreCells[I(s)][I(c)] = 0;
            paintSelected(s);
            showSectionSums();
            busy_ = 0;
            pending_ = true;
            recalculateIfPending();
        });
    }
    left->addLayout(grids, 1);
    outer->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(3);  // the column of choices fits a 800-pixel screen
    auto* boxes = new QGridLayout;
    MSFlSquadrea_ = new Grid(this);
    MSFlSquadrea_->setObjectName("MSFlSquadrea");
    MSFlSquadrea_->setShape(std::max(n, 1), 6, 0, 0);
    const int widths[6] = {350, 1000, 1000, 350, 350, 350};
    for (int c = 0; c < 6; ++c) MSFlSquadrea_->setColWidthTwips(c, widths[c]);
    for (int c : {0, 3, 4, 5}) MSFlSquadrea_->setColAlignment(c, Qt::AlignCenter);
    for (int r = 0; r < n; ++r) {
        MSFlSquadrea_->setRowHeightTwips(r, 260);
        // Bands of three positions read apart.
        if ((r >= 3 && r <= 5) || (r >= 9 && r <= 12))
            for (int c = 0; c < 6; ++c) MSFlSquadrea_->setBackColour(r, c, kBand);
    }
    {
        int row = 0;
        for (int j = 1; j <= 20 && row < n; ++j)
            if (sys.FormulaRows[I(j)] > 0) MSFlSquadrea_->setText(row++, 0, j <= 8 ? Blank(j) : QString::number(j));
    }
    connect(MSFlSquadrea_, &Grid::cellClickedAt, this, [this](int row, int) { toggleListRow(row); });
    MSFlSquadrea_->installEventFilter(this);
    // The position boxes stand in a strip of their own, one box level with each row of the list.
    auto* checks = new QWidget(this);
    checks->setObjectName("Check1");
    auto* checkRows = new QGridLayout(checks);
    checkRows->setContentsMargins(0, 0, 0, 0);
    for (int p = 1; p <= 14; ++p) {
        Check1_[I(p)] = new QCheckBox(checks);
        Check1_[I(p)]->setObjectName(QString("Check1%1").arg(p));
        // Only the contest's positions have a box: one beyond them would stand beside no row.
        Check1_[I(p)]->setEnabled(p <= n);
        Check1_[I(p)]->setVisible(p <= n);
        // As high as a row of the list, so the column fits the screen's height.
        Check1_[I(p)]->setFixedHeight(Px(260));
        checkRows->addWidget(Check1_[I(p)], p - 1, 0);
        connect(Check1_[I(p)], &QCheckBox::clicked, this, [this, p] { positionClicked(p); });
    }
    boxes->addWidget(checks, 0, 0);
    boxes->addWidget(MSFlSquadrea_, 0, 1);
    right->addLayout(boxes);
    ComCancella_ = new QPushButton("Cancella", this);
    ComCancella_->setObjectName("ComCancella");
    ComCancella_->setAutoDefault(false);
    // The column of choices is the window's height: controls that fit side by side stand so.
    auto* clearRow = new QHBoxLayout;
    clearRow->addWidget(ComCancella_);
    right->addLayout(clearRow);
    connect(ComCancella_, &QPushButton::clicked, this, [this] {
        const int count = program_.system.MatchCount;
        boxClicksSuppressed_ = true;
        for (int p = 2; p <= count; ++p) Check1_[I(p)]->setChecked(false);
        boxClicksSuppressed_ = false;
        Check1_[1]->setChecked(false);
        positionClicked(1);
    });

    Check2_ = new QCheckBox("Solo colonnine nel pronostico", this);
    Check2_->setObjectName("Check2");
    Check2_->setChecked(true);
    right->addWidget(Check2_);
    connect(Check2_, &QCheckBox::clicked, this, [this] {
        busy_ = 1;
        const int keep = CurrentSection_;
        rebuildSection(keep);
        for (int s = 1; s <= kSections; ++s)
            if (s != keep) rebuildSection(s);
        CurrentSection_ = keep;
        busy_ = 0;
    });

    auto* orderings = new QGroupBox(this);
    auto* ol = new QVBoxLayout(orderings);
    const char* const names[4] = {"Futuro", "Più Quotate", "meno Quotate", "Vrelcampionato"};
    for (int i = 0; i < 4; ++i) {
        Option2_[I(i)] = new QRadioButton(names[i], orderings);
        Option2_[I(i)]->setObjectName(QString("Option2%1").arg(i));
        ol->addWidget(Option2_[I(i)]);
        connect(Option2_[I(i)], &QRadioButton::clicked, this, [this, i] { applyOrdering(i); });
    }
    Option2_[3]->setEnabled(false);
    auto* choices = new QHBoxLayout;
    choices->addWidget(orderings, 0, Qt::AlignTop);
    right->addLayout(choices);

    CombRec_ = new QComboBox(this);
    CombRec_->setObjectName("CombRec");
    for (const char* name : ct::kPresetNames) CombRec_->addItem(name);
    connect(CombRec_, &QComboBox::activated, this, [this](int index) { presetClicked(index); });
    clearRow->addWidget(CombRec_, 1);

    auto* FramConc = new QGroupBox("Picchetti:", this);
    FramConc->setObjectName("FramConc");
    auto* fc = new QGridLayout(FramConc);
    for (int i = 1; i <= ct::kPicchetti; ++i) {
        Check11_[I(i)] = new QCheckBox(i == 1 ? QString("Picchetto Tecnico") : QString("Picchetto %1").arg(i), FramConc);
        Check11_[I(i)]->setObjectName(QString("Check11%1").arg(i));
        fc->addWidget(Check11_[I(i)], (i - 1) / 2, (i - 1) % 2);
        connect(Check11_[I(i)], &QCheckBox::clicked, this, [this] { picchettoClicked(); });
    }
    choices->addWidget(FramConc, 1);

    auto* buttons = new QHBoxLayout;
    AddButtons(this, buttons, {{2, "Vrelcampionato", "Inserisci ordinamento sezioni di Vrelcampionato"}}, Cancella_);
    Cance_[0] = new QPushButton("Azzera", this);
    Cance_[0]->setObjectName("Cance0");
    Cance_[0]->setToolTip(" Azzera condizione ");
    Cance_[0]->setAutoDefault(false);
    buttons->addWidget(Cance_[0]);
    right->addLayout(buttons);
    connect(Cancella_[2], &QPushButton::clicked, this, [this] { importOutsideOrdering(); });
    connect(Cance_[0], &QPushButton::clicked, this, [this] {
        busy_ = 1;
        if (Avviso::Ask(this, Avviso::YesCancelWarning, {"", "", "Procedere alla Cancellazione dei dati inseriti?", ""}, QString("Avviso:")) != Avviso::Yes) {
            busy_ = 0;
            return;
        }
        for (int s = 1; s <= kSections; ++s) {
            program_.system.FuturoTreCells[I(s)].fill(0);
            paintSelected(s);
        }
        showSectionSums();
        busy_ = 0;
        pending_ = true;
        recalculateIfPending();
    });

    CheckCol_ = new QCheckBox("Attivazione", this);
    CheckCol_->setObjectName("CheckCol");
    right->addWidget(CheckCol_);
    connect(CheckCol_, &QCheckBox::clicked, this, [this](bool on) {
        program_.system.ConditionActive[ct::kKind] = on ? 1 : 0;
        pending_ = true;
        recalculateIfPending();
    });
    auto* dependentRow = new QHBoxLayout;
    auto* dependentButtons = new QVBoxLayout;
    dependentRow->addLayout(dependentButtons, 1);
    right->addLayout(dependentRow);
    const char* const dependent[3] = {"Sezioni Condizionate", "Somma Posizione", "Gioca su Terz. Quar."};
    const char* const windows[3] = {"FuturoTre2", "FuturoTre3", "FuturoTre4"};
    for (int i = 0; i < 3; ++i) {
        GCSP_[I(i)] = new QPushButton(dependent[i], this);
        GCSP_[I(i)]->setObjectName(QString("GCSP%1").arg(i));
        GCSP_[I(i)]->setAutoDefault(false);
        // A window not built yet leaves its button off rather than doing nothing.
        GCSP_[I(i)]->setEnabled(HasConditionEditorWindow(windows[i]));
        dependentButtons->addWidget(GCSP_[I(i)]);
        const std::string window = windows[i];
        connect(GCSP_[I(i)], &QPushButton::clicked, this, [this, window] {
            buildLists();
            OpenConditionEditorWindow(program_, window, this);
            showSectionSums();
        });
    }
    FramSviluppo_ = new ProgressFrame(program_, core::ConditionForm::FuturoTre, this);
    dependentRow->addWidget(FramSviluppo_, 0, Qt::AlignTop);
    right->addStretch();
    auto* closeRow = new QHBoxLayout;
    AddButtons(this, closeRow, {{0, "Annulla", " Chiudi e annulla tutto "}, {1, "OK", nullptr}}, Cancella_);
    addHelp(kHelpTopic, closeRow);
    right->addLayout(closeRow);
    outer->addLayout(right);
    // Every match in sight, none behind a scroll bar, each beside its box.
    ShowEveryColumn(MSFlSquadrea_);
    KeepRowsBeside(MSFlSquadrea_, checks);
    connect(Cancella_[0], &QPushButton::clicked, this, [this] { finish(false); });
    connect(Cancella_[1], &QPushButton::clicked, this, [this] { finish(true); });

    if (n != 14) {
        CombRec_->setEnabled(false);
        Cancella_[2]->hide();
    }

    // The picchetti to average: the stored choice, else "Picchetto Tecnico"; a saved picchetto that
    // holds nothing cannot be chosen.
    bool any = false;
    for (int i = 1; i <= ct::kPicchetti; ++i) {
        const int v = sys.FuturoTreOptions[I(i)];
        if (v == 0 || v == 1) Check11_[I(i)]->setChecked(v == 1);
        any = any || v == 1;
    }
    if (!any) Check11_[1]->setChecked(true);
    for (int k = 2; k <= ct::kPicchetti; ++k)
        if (!ct::SavedPicchettoInUse(program_, k)) Check11_[I(k)]->setEnabled(false);
    std::array<bool, ct::kPicchetti> ticked{};
    for (int i = 1; i <= ct::kPicchetti; ++i) ticked[I(i - 1)] = Check11_[I(i)]->isChecked();
    std::string problem;
    averaged_ = ct::AveragePicchetti(program_, ticked, &problem);
    ReportRefusedFile(this, problem);

    const int option = sys.FuturoTreLimits[0][1];
    if (option == 3) Option2_[3]->setEnabled(true);
    const int chosen = option >= 0 && option <= 3 ? option : 0;
    Option2_[I(chosen)]->setChecked(true);
    applyOrdering(chosen);
    CombRec_->setCurrentIndex(std::clamp(sys.FuturoTreLimits[0][2], 0, 6));
    Option1_[1]->setChecked(true);
    for (int s : {2, 3, 4, 5, 1}) {
        CurrentSection_ = s;
        rebuildSection(s);
        paintSelected(s);
    }
    selectSection(1);
    bool selected = false;
    for (int s = 1; s <= kSections; ++s)
        for (int c = 1; c <= ct::kColumns; ++c) selected = selected || sys.FuturoTreCells[I(s)][I(c)] == 1;
    if (!selected) sys.ConditionActive[ct::kKind] = 1;
    CheckCol_->setChecked(sys.ConditionActive[ct::kKind] == 1);
    // No parked activations on disk: those in memory stand.
    if (sys.ConditionActive[ct::kKind] == 0) (void)ct::ReadDependentActivations(ct::DependentFile(program_), sys);
    // Parked activations that came back stay back whatever the close does.
    keepDependentTables(sys, dependentAtOpening_);
    FramSviluppo_->OpenForImmediateCalculation();
    pending_ = false;
    busy_ = 0;
    showSectionSums();
    // The height is always the same and the width has a floor, both raised only where the contents need it.
    if (layout()) layout()->activate();
    setMinimumWidth(std::max(Px(kLeastWidth), minimumSizeHint().width()));
    setFixedHeight(std::max(Px(kHeight), minimumSizeHint().height()));
    resize(minimumWidth(), height());
}

void FuturoTre::toggleListRow(int row) {
    const int p = row + 1;
    if (p < 1 || p > program_.system.MatchCount) return;
    auto* box = Check1_[I(p)];
    if (!box->isChecked()) {
        int ticked = 0;
        for (int q = 1; q <= program_.system.MatchCount; ++q) ticked += Check1_[I(q)]->isChecked();
        if (ticked >= ct::kMembers) return;
    }
    box->setChecked(!box->isChecked());
    positionClicked(p);
}

bool FuturoTre::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MSFlSquadrea_ && event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
        toggleListRow(MSFlSquadrea_->row());
    return QDialog::eventFilter(watched, event);
}

FuturoTre::~FuturoTre() = default;

void FuturoTre::selectSection(int s) {
    if (s < 1 || s > kSections) return;
    boxClicksSuppressed_ = true;
    for (int p = 1; p <= 14; ++p) Check1_[I(p)]->setChecked(false);
    CurrentSection_ = s;
    Option1_[I(s)]->setChecked(true);
    for (int k = 1; k <= ct::kMembers; ++k) {
        const int p = program_.system.FuturoTreLimits[I(s)][I(k)];
        if (p >= 1 && p <= 14) Check1_[I(p)]->setChecked(true);
    }
    boxClicksSuppressed_ = false;
}

void FuturoTre::positionClicked(int p) {
    if (boxClicksSuppressed_) return;
    auto& sys = program_.system;
    const int n = sys.MatchCount;
    int ticked = 0;
    for (int q = 1; q <= n; ++q) ticked += Check1_[I(q)]->isChecked();
    if (Check1_[I(p)]->isChecked() && ticked > ct::kMembers) {
        Check1_[I(p)]->setChecked(false);  // a sixth member is refused
    }
    auto& row = sys.FuturoTreLimits[I(CurrentSection_)];
    for (int k = 1; k <= ct::kMembers; ++k) row[I(k)] = 0;
    int k = 1;
    for (int q = 1; q <= n && k <= ct::kMembers; ++q)
        if (Check1_[I(q)]->isChecked()) row[I(k++)] = q;
    rebuildSection(CurrentSection_);
}

void FuturoTre::rebuildSection(int s) {
    auto& sys = program_.system;
    grids_[I(s)] = ct::BuildSection(sys, s, averaged_);
    const auto& g = grids_[I(s)];
    sys.FuturoTreLimits[I(s)][0] = g.Members;
    Grid& grid = *MSFl_[I(s)];
    const int button = Colour24(palette().color(QPalette::Button).darker(130));
    {
        Grid::BulkUpdate hold(grid);
        for (int k = 1; k <= ct::kMembers; ++k) {
            const int m = k <= g.Members ? g.Matches[I(k)] : 0;
            const int p = k <= g.Members ? m : 0;
            grid.setText(k, 0, k <= g.Members ? QString::fromStdString(ct::MemberLabel(
                                                    m, p >= 1 ? program_.picchetto.HomeTeams[I(p - 1)] : "",
                                                    p >= 1 ? program_.picchetto.AwayTeams[I(p - 1)] : ""))
                                              : QString());
        }
        for (int c = 1; c <= ct::kColumns; ++c) {
            const bool filled = c <= g.Combinations();
            const bool greyed = filled && Check2_->isChecked() && g.InForecast[I(c)] == 0;
            for (int k = 1; k <= ct::kMembers; ++k) {
                grid.setText(k, c, filled && k <= g.Members ? kSign[g.Signs[I(c)][I(k - 1)]] : "");
                grid.setForeColour(k, c, greyed ? button : 0);
            }
        }
    }
    if (busy_ == 0) {
        pending_ = true;
        recalculateIfPending();
    }
}

void FuturoTre::paintSelected(int s) {
    Grid& grid = *MSFl_[I(s)];
    Grid::BulkUpdate hold(grid);
    for (int c = 1; c <= ct::kColumns; ++c)
        for (int k = 1; k <= ct::kMembers; ++k) grid.setBackColour(k, c, program_.system.FuturoTreCells[I(s)][I(c)] == 1 ? kAccepted : 0);
}

void FuturoTre::showSectionSums() {
    for (int s = 1; s <= kSections; ++s) {
        QString corner = "Sez. N°" + Blank(s);
        bool anySelected = false;
        for (int c = 1; c <= ct::kColumns; ++c) anySelected = anySelected || program_.system.FuturoTreCells[I(s)][I(c)] == 1;
        if (anySelected) corner += "       %=" + Percent(ct::SelectedPercent(program_.system, s, grids_[I(s)], Check2_->isChecked()));
        MSFl_[I(s)]->setText(0, 0, corner);
    }
}

void FuturoTre::toggleColumn(int s, int col, bool respectInPlay) {
    if (col < 1 || col > ct::kColumns) return;
    auto& cell = program_.system.FuturoTreCells[I(s)][I(col)];
    const auto& g = grids_[I(s)];
    const bool inPlay = !Check2_->isChecked() || (col <= g.Combinations() && g.InForecast[I(col)] == 1);
    if (cell == 1) cell = 0;
    else if (!respectInPlay || inPlay) cell = 1;
    for (int k = 1; k <= ct::kMembers; ++k) MSFl_[I(s)]->setBackColour(k, col, cell == 1 ? kAccepted : 0);
}

void FuturoTre::pressColumn(int s, int row, int col) {
    (void)row;
    anchor_ = col;
    MSFl_[I(s)]->setCurrent(std::max(row, 1), std::max(col, 1));
}

void FuturoTre::releaseColumn(int s, int row, int col) {
    selectSection(s);
    const int from = anchor_ >= 1 ? anchor_ : col;
    anchor_ = -1;
    if (col >= 0 && row >= 0) MSFl_[I(s)]->setCurrent(std::max(row, 1), std::max(col, 1));
    if (!(row >= 1 && col == 0) && col >= 1) {
        for (int c = std::min(from, col); c <= std::max(from, col); ++c) toggleColumn(s, c, true);
        showSectionSums();
    }
    pending_ = true;
    recalculateIfPending();
}

void FuturoTre::typeSpace(int s) {
    selectSection(s);
    toggleColumn(s, MSFl_[I(s)]->col(), false);
    pending_ = true;
    recalculateIfPending();
}

int FuturoTre::selectedOrdering() const {
    for (int i = 0; i < 4; ++i)
        if (Option2_[I(i)]->isChecked()) return i;
    return -1;
}

void FuturoTre::applyOrdering(int option) {
    auto& sys = program_.system;
    const int n = sys.MatchCount;
    const auto order = ct::OrderingFor(option, averaged_, outside_, n);
    for (int p = 1; p <= n; ++p) {
        const int m = order[I(p)];
        sys.FuturoTreMatchFlags[I(p)] = static_cast<uint8_t>(m);
        MSFlSquadrea_->setText(p - 1, 1, QString::fromStdString(ct::ListName(program_.picchetto.HomeTeams[I(m - 1)])));
        MSFlSquadrea_->setText(p - 1, 2, QString::fromStdString(ct::ListName(program_.picchetto.AwayTeams[I(m - 1)])));
        for (int sign = 0; sign < 3; ++sign) MSFlSquadrea_->setText(p - 1, 3 + sign, QString::number(averaged_[I(m)][I(sign)]));
    }
    if (busy_ == 1) return;
    busy_ = 100;
    presetClicked(CombRec_->currentIndex());
    busy_ = 0;
}

void FuturoTre::presetClicked(int index) {
    if (busy_ == 1) return;
    const bool clear = busy_ != 100;
    busy_ = 1;
    ct::ApplyPreset(program_.system, index, clear);
    for (int s = 1; s <= kSections; ++s) rebuildSection(s);
    busy_ = 0;
    CurrentSection_ = 1;
    selectSection(1);
    if (index != 0) rebuildSection(1);
    showSectionSums();
}

void FuturoTre::picchettoClicked() {
    std::array<bool, ct::kPicchetti> ticked{};
    for (int i = 1; i <= ct::kPicchetti; ++i) ticked[I(i - 1)] = Check11_[I(i)]->isChecked();
    std::string problem;
    averaged_ = ct::AveragePicchetti(program_, ticked, &problem);
    ReportRefusedFile(this, problem);
    const int option = selectedOrdering();
    applyOrdering(option < 0 ? 0 : option);
}

void FuturoTre::buildLists() { ct::BuildSectionLists(program_.system, grids_, CombRec_->currentIndex(), selectedOrdering()); }

void FuturoTre::recalculateIfPending() {
    if (!pending_ || !FramSviluppo_->isVisibleTo(this)) return;
    pending_ = false;
    runImmediateCalculation();
}

void FuturoTre::runImmediateCalculation() {
    FramSviluppo_->Recalculate(
        [this] {
            buildLists();
            GCSP_[0]->setEnabled(false);
            GCSP_[1]->setEnabled(false);
            if (program_.settings.RecalcMode != 2) columnsExpandedHere_ = true;
        },
        [this] {
            GCSP_[0]->setEnabled(HasConditionEditorWindow("FuturoTre2"));
            GCSP_[1]->setEnabled(HasConditionEditorWindow("FuturoTre3"));
            program_.system.ConditionActive[ct::kKind] = CheckCol_->isChecked() ? 1 : 0;
        });
}

void FuturoTre::importOutsideOrdering() {
    const auto layout = ImportOutsideOrdering(program_, this, chooseOutsideOrdering, openOutsideFolder);
    if (!layout) return;
    for (int p = 1; p <= 14; ++p) outside_[I(p)] = layout->Matches[I(p)];
    for (int p = 1; p <= program_.system.MatchCount; ++p) program_.system.FuturoTreMatchFlags[I(p)] = static_cast<uint8_t>(layout->Matches[I(p)]);
    Option2_[3]->setEnabled(true);
    Option2_[3]->setChecked(true);
    applyOrdering(3);
    if (CombRec_->currentIndex() != layout->Preset) {
        CombRec_->setCurrentIndex(layout->Preset);
        presetClicked(layout->Preset);
    }
}

bool FuturoTre::tryClose() {
    if (refuseCloseDuringRun()) return false;
    auto& sys = program_.system;
    if (keepChanges_) {
        buildLists();
        for (int i = 1; i <= ct::kPicchetti; ++i) sys.FuturoTreOptions[I(i)] = Check11_[I(i)]->isChecked() ? 1 : 0;
        if (sys.ConditionActive[ct::kKind] == 0) {
            if (ct::WriteDependentActivations(ct::DependentFile(program_), sys)) {
                for (int k = 127; k <= 134; ++k) sys.ConditionActive[I(k)] = 0;
                core::Multiuso::MarkConditionsModified(program_.engine, program_.system, program_.settings);
            }
        } else {
            core::Multiuso::MarkConditionsModified(program_.engine, program_.system, program_.settings);
        }
    } else {
        // The opening state back, and the lists rebuilt from it: the abandoned selections must
        // not stay in force for the expansion.
        if (ct::ReadStateFile(ct::StateFile(program_), sys)) {
            for (int s = 1; s <= kSections; ++s) grids_[I(s)] = ct::BuildSection(sys, s, averaged_);
            for (int s = 1; s <= kSections; ++s) sys.FuturoTreLimits[I(s)][0] = grids_[I(s)].Members;
            const int active = sys.ConditionActive[ct::kKind];
            ct::BuildSectionLists(sys, grids_, sys.FuturoTreLimits[0][2], sys.FuturoTreLimits[0][1]);
            sys.ConditionActive[ct::kKind] = static_cast<uint8_t>(active);
        }
        keepDependentTables(dependentAtOpening_, sys);
        discardColumns(columnsExpandedHere_);
    }
    done(keepChanges_ ? QDialog::Accepted : QDialog::Rejected);
    return true;
}

}  // namespace ui
