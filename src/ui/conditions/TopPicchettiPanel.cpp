#include "ui/conditions/TopPicchettiPanel.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/program/Program.h"
#include "ui/common/Grid.h"
#include "ui/common/RunReporter.h"
#include "ui/common/KeepRoom.h"
#include "ui/conditions/Top5Picchetti.h"
#include "ui/app/Avviso.h"

namespace ui {
namespace cc = core::conditions;

namespace {
constexpr int kShownRanks = 13;
constexpr int kLoadingState = 100;
constexpr int kThinSide = 3;  // px
}  // namespace

void TopPicchettiPanel::setThinSides() {
    layout()->setContentsMargins(kThinSide, 1, kThinSide, kThinSide);
    layout()->setSpacing(kThinSide);
}

TopPicchettiPanel::TopPicchettiPanel(core::Program& program, QWidget* parent)
    : QGroupBox("Top Picchetti:", parent), program_(program) {
    setObjectName("Frame2");
    auto* layout = new QVBoxLayout(this);
    MSFToPicc_ = new Grid(this);
    MSFToPicc_->setObjectName("MSFToPicc");
    Grid& g = *MSFToPicc_;
    g.setShape(kShownRanks + 1, 3, 1, 0);
    const char* headers[3] = {"Pos.", "Segno", "%Perc."};
    const int widths[3] = {400, 650, 640};
    for (int c = 0; c < 3; ++c) {
        g.setText(0, c, headers[c]);
        g.setColWidthTwips(c, widths[c]);
    }
    g.fitColumnsToFixedRows();
    g.setColAlignment(1, Qt::AlignCenter);
    g.setColAlignment(2, Qt::AlignCenter);
    // The rows keep their drawn height wherever it holds the font's letters: the header's own least
    // row adds a margin above and below that the cells do not need.
    g.verticalHeader()->setMinimumSectionSize(g.fontMetrics().height() + 2);
    g.setRowHeightTwips(0, 250);
    for (int r = 1; r <= kShownRanks; ++r) {
        g.setText(r, 0, QString::number(r));
        g.setRowHeightTwips(r, 240);
    }
    g.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    int width = 4, height = 4;
    for (int c = 0; c < 3; ++c) width += g.columnWidth(c);
    for (int r = 0; r <= kShownRanks; ++r) height += g.rowHeight(r);
    g.setFixedSize(width, height);

    // The notices stand over the ranking they stand for: a ranking of another window of positions
    // means nothing for this one, and a notice that took room of its own would move the buttons
    // below it and stretch the window each time it comes and goes.
    ComAttesa2_ = new QPushButton(this);
    ComAttesa2_->setObjectName("ComAttesa2");
    const QString changed =
        "Parametri colonna modificati.! Per poter avere la \"Tot Picchetti\" con questi parametri premere il Tasto \"Top Picchetti\"";
    ComAttesa2_->setToolTip(changed);
    ComAttesa2_->setAccessibleName(changed);
    // A push button draws its caption on one line; the label inside breaks it over as many lines
    // as the ranking's width asks.
    auto* wrapped = new QLabel(changed, ComAttesa2_);
    wrapped->setObjectName("ComAttesa2Text");
    wrapped->setWordWrap(true);
    wrapped->setAlignment(Qt::AlignCenter);
    wrapped->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* inside = new QVBoxLayout(ComAttesa2_);
    constexpr int kMargin = 4;
    inside->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    inside->addWidget(wrapped);
    // As large as the ranking; taller only where the font needs more lines than its rows give.
    const int textHeight = wrapped->heightForWidth(width - 2 * kMargin) + 2 * kMargin;
    ComAttesa2_->setFixedSize(width, std::max(height, textHeight));

    ComAttesa_ = new QPushButton("Attendi:", this);
    ComAttesa_->setObjectName("ComAttesa");
    progress_ = new QProgressBar(this);
    progress_->setObjectName("TopProgress");
    progress_->setRange(0, cc::kTopDrawnColumns);
    progress_->setTextVisible(false);
    progress_->setMaximumWidth(width);
    // One place for the ranking and what stands in its stead: the wait sign in the middle with the
    // progress at the foot while a ranking is elaborated, the notice over all of it.
    auto* place = new QWidget(this);
    auto* cell = new QGridLayout(place);
    cell->setContentsMargins(0, 0, 0, 0);
    cell->addWidget(MSFToPicc_, 0, 0);
    cell->addWidget(ComAttesa2_, 0, 0);
    cell->addWidget(ComAttesa_, 0, 0, Qt::AlignCenter);
    cell->addWidget(progress_, 0, 0, Qt::AlignBottom);
    for (QWidget* w : {static_cast<QWidget*>(MSFToPicc_), static_cast<QWidget*>(ComAttesa2_), static_cast<QWidget*>(ComAttesa_),
                       static_cast<QWidget*>(progress_)})
        KeepRoomWhenHidden(w);
    layout->addWidget(place, 0, Qt::AlignLeft);
    ComAttesa2_->raise();
    ComAttesa_->raise();
    progress_->raise();

    auto* buttons = new QHBoxLayout;
    compute_ = new QPushButton("Calcola", this);
    compute_->setObjectName("Cancella7");
    window_ = new QPushButton("Top Picchetti", this);
    window_->setObjectName("Cancella8");
    for (QPushButton* b : {compute_, window_}) {
        b->setToolTip(" Calcola Top Picchetti  ");
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    for (QPushButton* b : {ComAttesa_, ComAttesa2_}) b->setAutoDefault(false);
    layout->addLayout(buttons);
    layout->addStretch();
    ComAttesa_->hide();
    ComAttesa2_->hide();
    progress_->hide();
    // "Calcola" shows when the parameters change; its room is kept, so the panel keeps its width and
    // "Top Picchetti" its place.
    KeepRoomWhenHidden(compute_);
    compute_->hide();
    connect(compute_, &QPushButton::clicked, this, [this] { Compute(); });
    connect(window_, &QPushButton::clicked, this, [this] { OpenTopPicchettiWindow(); });
    // The selection window elaborates every ranking at once; tests may put another opener here.
    setTopPicchettiWindow([this] {
        Top5Picchetti window(program_, this);
        window.exec();
    });
}

void TopPicchettiPanel::setKinds(int firstSlot, int count) {
    firstSlot_ = firstSlot;
    count_ = std::max(count, 1);
    slot_ = firstSlot;
    // The caption names the row in use; the panel is as wide as the widest of its kinds' captions,
    // so a change of row never moves its buttons.
    const QString shown = title();
    int widest = 0;
    for (int s = firstSlot_; s < firstSlot_ + count_; ++s) {
        setTitle(QString::fromStdString(cc::TopPicchettiCaption(s)));
        widest = std::max(widest, minimumSizeHint().width());
    }
    setTitle(shown);
    setMinimumWidth(widest);
}

void TopPicchettiPanel::setTopPicchettiWindow(std::function<void()> open) {
    openWindow_ = std::move(open);
    window_->setVisible(static_cast<bool>(openWindow_));
}

bool TopPicchettiPanel::defaultWindow() const {
    const auto& table = program_.system.ConditionTable;
    if (slot_ < 0 || static_cast<std::size_t>(slot_) >= table.size()) return false;
    return cc::IsDefaultWindow(table[static_cast<std::size_t>(slot_)], program_.system.MatchCount);
}

void TopPicchettiPanel::loadDefaults(bool quiet) {
    auto& state = program_.conditions.TopPicchettiState;
    if (quiet) state = kLoadingState;
    std::string problem;
    const auto rows = cc::LoadTopConditions(program_.ProgramFolder, firstSlot_, count_ - 1, &problem);
    defaults_ = rows.value_or(std::vector<cc::TopRankingTexts>{});
    // A file refused as unreadable or too large is said at once, also while an editor opens; only
    // the offer for a ranking never elaborated waits for the user's own reload.
    ReportRefusedFile(this, problem);
    if (!rows && state < kLoadingState) ShowNotElaboratedNotice(program_, this, openWindow_);
    if (quiet) state = 0;
}

void TopPicchettiPanel::Open(bool always) {
    if (always || defaultWindow()) loadDefaults(true);
    ComAttesa_->hide();
    compute_->hide();
    // A window of its own shows the notice alone at opening: its ranking, or the compute button,
    // follows the first refresh (another row, or a new Passo, Da or A).
    if (defaultWindow()) {
        ComAttesa2_->hide();
        ShowTopPicchetti(1);
    } else {
        showChangedNotice(false);
    }
}

void TopPicchettiPanel::ShowTopPicchetti(int mode) {
    setTitle(QString::fromStdString(cc::TopPicchettiCaption(slot_)));
    static const cc::TopRankingTexts kNone{};
    const cc::TopRankingTexts* list = &current_;
    if (mode == 1) {
        const int kind = slot_ - firstSlot_;
        list = kind >= 0 && kind < static_cast<int>(defaults_.size()) ? &defaults_[static_cast<std::size_t>(kind)] : &kNone;
    }
    Grid::BulkUpdate hold(*MSFToPicc_);
    for (int r = 1; r <= kShownRanks; ++r) {
        const auto i = static_cast<std::size_t>(r - 1);
        MSFToPicc_->setText(r, 1, QString::number(list->Values[i]));
        MSFToPicc_->setText(r, 2, list->Shares[i].empty() ? QString() : QString::fromStdString(cc::ShareCell(list->Shares[i])));
    }
}

void TopPicchettiPanel::showChangedNotice(bool withCompute) {
    ComAttesa2_->show();
    compute_->setVisible(withCompute);
}

void TopPicchettiPanel::RefreshTopPicchetti() {
    if (busy_) return;
    ComAttesa_->hide();
    ComAttesa2_->hide();
    compute_->hide();
    const auto view = cc::ChooseTopRanking(program_, slot_);
    switch (view.Mode) {
        case cc::TopPanelMode::Default: ShowTopPicchetti(1); break;
        case cc::TopPanelMode::Window:
            current_ = view.Ranking;
            ShowTopPicchetti(2);
            break;
        case cc::TopPanelMode::Missing: showChangedNotice(true); break;
    }
}

void TopPicchettiPanel::setButtonsEnabled(bool on) {
    compute_->setEnabled(on);
    window_->setEnabled(on);
}

void TopPicchettiPanel::Compute() {
    setButtonsEnabled(false);
    busy_ = true;
    auto& state = program_.conditions.TopPicchettiState;
    auto view = cc::ChooseTopRanking(program_, slot_);
    bool failed = false;
    if (view.Mode == cc::TopPanelMode::Default) {
        ShowTopPicchetti(1);
    } else if (view.Mode == cc::TopPanelMode::Window) {
        current_ = view.Ranking;
        ShowTopPicchetti(2);
    } else {
        ComAttesa_->show();
        ComAttesa2_->hide();
        progress_->setValue(0);
        progress_->show();
        const auto& row = program_.system.ConditionTable[static_cast<std::size_t>(slot_)];
        const std::string file = cc::PerSlotFileName(slot_, row[core::kCellPasso], row[core::kCellDa], row[core::kCellA]);
        state = 0;
        // A new Passo, Da or A, or a close request, asks the run to stop.
        RunReporter reporter(QStringLiteral("TopPicchettiPanel"), [&state] { return state > 0; });
        // The wait sign and its bar are on screen before the run, however short it is.
        reporter.Paint({});
        cc::TopHooks hooks;
        hooks.Progress = [&](int32_t drawn) { (void)reporter.Report([&] { progress_->setValue(drawn); }); };
        hooks.StopRequested = [&reporter] { return reporter.Stopped(); };
        const auto outcome = cc::ElaborateTopPicchetti(program_.ProgramFolder, cc::TopInputOf(program_), slot_, slot_, file, hooks);
        progress_->hide();
        if (outcome != cc::TopOutcome::Completed) {
            state = 1;
            failed = true;
            ComAttesa_->hide();
            ComAttesa2_->show();
        } else {
            view = cc::ChooseTopRanking(program_, slot_);
            current_ = view.Ranking;
            ShowTopPicchetti(2);
        }
    }
    if (!failed) {
        ComAttesa_->hide();
        ComAttesa2_->hide();
    }
    busy_ = false;
    setButtonsEnabled(true);
    RefreshTopPicchetti();
}

void TopPicchettiPanel::OpenTopPicchettiWindow() {
    setButtonsEnabled(false);
    busy_ = true;
    if (openWindow_) openWindow_();
    if (defaultWindow()) {
        loadDefaults(false);
        ShowTopPicchetti(1);
    } else {
        ComAttesa2_->show();
    }
    busy_ = false;
    setButtonsEnabled(true);
}

}  // namespace ui
