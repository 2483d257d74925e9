#include "ui/conditions/RendimentoCondizione.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/analysis/ConditionReplay.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "ui/app/Avviso.h"
#include "ui/app/HelpKey.h"
#include "ui/archive/Ricerca.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/Twips.h"
#include "ui/conditions/ConditionEditorTable.h"

namespace ui {
namespace {

namespace rc = core::RendimentoCondizione;

constexpr int kLightCyan = 0xFFFF00;  // palette colour 11
constexpr int kOrange = 0x0080FF;     // RGB(255, 128, 0)
constexpr int kRed = 0x0000FF;        // RGB(255, 0, 0)

// Each row is higher at fewer matches, so the hits grid keeps about the same height.
int RowExtraTwips(int matchCount) {
    switch (matchCount) {
        case 4: return 450;
        case 5: return 350;
        case 6: return 270;
        case 7: return 210;
        case 8: return 170;
        case 9: return 120;
        case 10: return 90;
        case 11: return 60;
        case 12: return 40;
        case 13: return 20;
        default: return 0;
    }
}

}  // namespace

RendimentoCondizione::RendimentoCondizione(core::Program& program, QWidget* parent) : QDialog(parent), program_(program) {
    setObjectName("RendimentoCondizione");
    setWindowTitle("Rendimento delle condizioni e del Pronostico inserito Sull'Archivio delle colonne vincenti:");
    setModal(true);
    build();
    KeepPlace(this, program_, "RendimentoCondizione");
    SetupResultGrids();
    ReplayConditionsOnArchive();
}

void RendimentoCondizione::build() {
    auto* outer = new QVBoxLayout(this);
    auto* frame = new QFrame(this);
    frame->setObjectName("Frame2");
    frame->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(frame);
    auto* layout = new QHBoxLayout(frame);

    Label7 = new QLabel("Analisi Condizioni indovinate e sbagliate tramite l'archivio", frame);
    Label7->setObjectName("Label7");
    Label7->setWordWrap(true);
    Label8 = new QLabel("Vincite che avremmo realizzate con il Pronostico inserito:", frame);
    Label8->setObjectName("Label8");
    Label8->setWordWrap(true);
    Label9 = new QLabel(frame);
    Label9->setObjectName("Label9");
    Label9->setWordWrap(true);

    auto* sortRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton("<>", frame);
        b->setObjectName(QString("AggElim%1").arg(i));
        b->setAutoDefault(false);
        b->setFixedWidth(Px(450));
        connect(b, &QPushButton::clicked, this, [this, i] { AggElim_Click(i); });
        AggElim[static_cast<std::size_t>(i)] = b;
    }
    // Each button stands over the column it sorts: 0 over the names (code order), 1 and 2 over theirs.
    sortRow->addWidget(AggElim[0]);
    sortGap_[0] = new QSpacerItem(Px(1800) - Px(450), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    sortRow->addSpacerItem(sortGap_[0]);
    sortRow->addWidget(AggElim[1]);
    sortGap_[1] = new QSpacerItem(Px(950) - Px(450), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    sortRow->addSpacerItem(sortGap_[1]);
    sortRow->addWidget(AggElim[2]);
    sortRow->addStretch(1);

    MSFLStatistiche1 = new Grid(frame);
    MSFLStatistiche1->setObjectName("MSFLStatistiche1");
    MSFLStatistiche = new Grid(frame);
    MSFLStatistiche->setObjectName("MSFLStatistiche");
    for (Grid* g : {MSFLStatistiche1, MSFLStatistiche}) {
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionMode(QAbstractItemView::NoSelection);
    }
    MSFLStatistiche1->viewport()->installEventFilter(this);
    MSFLStatistiche1->installEventFilter(this);
    connect(MSFLStatistiche1, &Grid::currentMoved, this, &RendimentoCondizione::RowColChange);

    Com = new QToolButton(frame);
    Com->setObjectName("Com");
    Com->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    Com->setToolTip("  Impostazione di ricerca dell'archivio  ");
    connect(Com, &QToolButton::clicked, this, [this] { Com_Click(); });
    Cancella = new QPushButton(" OK ", frame);
    Cancella->setObjectName("Cancella");
    Cancella->setAutoDefault(false);
    connect(Cancella, &QPushButton::clicked, this, &QDialog::accept);
    ImageHelp = MakeHelpButton(this, program_);

    auto* left = new QVBoxLayout;
    left->addWidget(Label7);
    left->addLayout(sortRow);
    left->addWidget(MSFLStatistiche1, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(Label8);
    right->addWidget(MSFLStatistiche, 1);
    right->addWidget(Label9);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ImageHelp);
    buttons->addStretch(1);
    buttons->addWidget(Com);
    buttons->addWidget(Cancella);
    right->addLayout(buttons);
    layout->addLayout(left, 1);
    layout->addLayout(right);
    keepSizeRule();
    resize(width(), minimumHeight());
}

void RendimentoCondizione::SetupResultGrids() {
    const int n = std::clamp(static_cast<int>(program_.system.MatchCount), core::paths::kMinMatchCount, core::paths::kMaxMatchCount);
    Grid* hits = MSFLStatistiche;
    hits->setShape(n + 2, 6, 1, 0);
    const char* headers[6] = {"Valore", "Usciti", "Frequenza", "Ritardo", "Rit.Max", "Ciclo"};
    const int widths[6] = {550, 750, 850, 650, 650, 450};
    for (int c = 0; c < 6; ++c) {
        hits->setText(0, c, headers[c]);
        hits->setColWidthTwips(c, widths[c]);
        if (c <= 4) hits->setColAlignment(c, Qt::AlignCenter);
    }
    // The headers' widths were measured in another font: widen a column whose header would be cut.
    hits->fitColumnsToFixedRows();
    int hitsWidth = 2 * hits->frameWidth() + hits->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < 6; ++c) hitsWidth += hits->columnWidth(c);
    hits->setMinimumWidth(hitsWidth);
    for (int r = 1; r <= n + 1; ++r) hits->setText(r, 0, QString::number(r - 1) + " =");
    for (int r = 0; r <= n + 1; ++r) hits->setRowHeightTwips(r, 270 + RowExtraTwips(n));

    Grid* results = MSFLStatistiche1;
    results->setShape(1, 4, 1, 0);
    const char* titles[4] = {"Condizione", "Sbagliata", "Indovinata", ""};
    const int resultWidths[4] = {1800, 950, 900, 1800};
    for (int c = 0; c < 4; ++c) {
        results->setText(0, c, titles[c]);
        results->setColWidthTwips(c, resultWidths[c]);
        if (c >= 1) results->setColAlignment(c, Qt::AlignCenter);
    }
    results->fitColumnsToFixedRows();
    // Keep each sort button over its column once the columns have their final widths.
    for (int i = 0; i < 2; ++i)
        sortGap_[static_cast<std::size_t>(i)]->changeSize(std::max(0, results->columnWidth(i) - Px(450)), 0, QSizePolicy::Fixed,
                                                          QSizePolicy::Minimum);
    // The names, wrong and right columns stay in view; the code column may scroll.
    int resultsWidth = 2 * results->frameWidth() + results->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < 3; ++c) resultsWidth += results->columnWidth(c);
    results->setMinimumWidth(resultsWidth);
    keepSizeRule();
}

void RendimentoCondizione::keepSizeRule() {
    // The width is always 9735 twips and the height at least 7110, each raised only where the
    // contents need more: a drag to another width is undone, one lower is held.
    QSize need;
    if (QLayout* l = layout()) {
        l->activate();
        need = l->minimumSize();
    }
    setFixedWidth(std::max(Px(9735), need.width()));
    setMinimumHeight(std::max(Px(7110), need.height()));
    resize(width(), std::max(height(), minimumHeight()));
}

void RendimentoCondizione::ReplayConditionsOnArchive() {
    const rc::ReplayOutcome outcome = rc::ReplayConditionsOnArchive(program_);
    SortMarker = 0;
    if (outcome.Result == rc::ReplayOutcome::End::RankFileShort) {
        const auto notice = rc::RankFileNotice();
        QStringList lines;
        for (const auto& line : notice.Lines) lines << QString::fromStdString(line);
        Avviso::Ask(this, notice.Code, lines, QString::fromStdString(notice.Caption));
        return;
    }
    // Any other failure leaves the grids as they were.
    if (outcome.Result != rc::ReplayOutcome::End::Done) return;

    Grid* results = MSFLStatistiche1;
    {
        Grid::BulkUpdate hold(*results);
        // Exactly the rows of this replay: rows of conditions no longer in play must not stay behind.
        results->setRowCount(static_cast<int>(outcome.Rows.size()) + 1);
        for (std::size_t i = 0; i < outcome.Rows.size(); ++i) {
            const auto& row = outcome.Rows[i];
            const int r = static_cast<int>(i) + 1;
            results->setText(r, 0, QString::fromStdString(row.Name));
            results->setText(r, 1, QString::number(row.Wrong));
            results->setText(r, 2, QString::number(row.Right));
            results->setText(r, 3, QString::number(row.Code));
            for (int c = 0; c < 4; ++c) results->setBackColour(r, c, 0);
        }
    }
    Label9->setText(QString::fromStdString(outcome.Passed));
    Grid* hits = MSFLStatistiche;
    Grid::BulkUpdate hold(*hits);
    for (std::size_t v = 0; v < outcome.Hits.size() && static_cast<int>(v) + 1 < hits->rowCount(); ++v) {
        const auto& h = outcome.Hits[v];
        const int r = static_cast<int>(v) + 1;
        hits->setText(r, 1, QString::fromStdString(h.Outings));
        hits->setText(r, 2, QString::fromStdString(h.Frequency));
        hits->setText(r, 3, QString::fromStdString(h.Delay));
        hits->setText(r, 4, QString::fromStdString(h.LongestDelay));
        hits->setText(r, 5, QString::fromStdString(h.Cycle));
        using C = core::conditions::CycleColour;
        hits->setForeColour(r, 5, h.Colour == C::Red ? kRed : h.Colour == C::Orange ? kOrange : 0);
        hits->setBold(r, 5, h.Colour != C::Black);
    }
    // The hits grid shows every column whole: the window's font is wider than the widths were made for.
    hits->fitColumnsToRows(0, hits->rowCount() - 1);
    int width = 2 * hits->frameWidth() + hits->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < hits->columnCount(); ++c) width += hits->columnWidth(c);
    hits->setFixedWidth(width);
    results->fitColumnsToRows(0, results->rowCount() - 1);
}

void RendimentoCondizione::OpenConditionEditor(int conditionNumber) {
    Grid* g = MSFLStatistiche1;
    const int row = g->row(), col = g->col();
    const int top = g->rowAt(0);
    if (const auto choice = rc::EditorForRow(conditionNumber)) {
        if (choice->ConditionToEdit) program_.conditions.ConditionToEdit = *choice->ConditionToEdit;
        const auto closed = OpenConditionEditorWindow(program_, choice->Window, this, choice->FirstRow);
        if (closed && closed->columnsDiscarded) columnsDiscarded_ = true;
    }
    ReplayConditionsOnArchive();
    if (row >= 0 && g->rowCount() > row) {
        g->setCurrent(row, std::clamp(col, 0, 2));
        if (top >= 0 && top < g->rowCount()) g->scrollTo(g->model()->index(top, 0), QAbstractItemView::PositionAtTop);
    }
}

void RendimentoCondizione::AggElim_Click(int index) {
    Grid* g = MSFLStatistiche1;
    if (index < 0 || index > 2 || g->rowCount() < 2) return;
    SortMarker = 100;
    const int col = index == 0 ? 3 : index;
    g->setCurrent(1, col);
    g->setBackColour(1, col, 0);
    if (index == 0) {
        g->sortNumeric(3, true);
    } else {
        g->sortNumeric(index, sortToggle_ != 0);
        sortToggle_ = sortToggle_ == 0 ? 1 : 0;
    }
    g->setCurrent(1, index);
    g->setBackColour(1, index, kLightCyan);
    SortMarker = 0;
}

void RendimentoCondizione::Com_Click() {
    if (chooseContests) {
        chooseContests();
    } else {
        Ricerca search(program_, false, this);
        search.exec();
    }
    ReplayConditionsOnArchive();
}

void RendimentoCondizione::RowColChange(int row, int col, int previousRow, int previousCol) {
    Grid* g = MSFLStatistiche1;
    if (previousRow >= 1 && previousCol >= 0) g->setBackColour(previousRow, previousCol, 0);
    if (row < 1 || col < 0) return;
    // The number column is no place for the cursor, except while a sort moves it there.
    if (SortMarker < 100 && col > 2) {
        col = 2;
        g->setCurrent(row, col);
    }
    g->setBackColour(row, col, kLightCyan);
}

bool RendimentoCondizione::eventFilter(QObject* watched, QEvent* event) {
    Grid* g = MSFLStatistiche1;
    if (watched == g && event->type() == QEvent::FocusOut) {
        if (g->row() >= 1 && g->col() >= 0) g->setBackColour(g->row(), g->col(), 0);
    } else if (watched == g->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::RightButton) {
            const int row = g->rowAt(e->position().toPoint().y());
            if (row >= 1) {
                g->setCurrent(row, std::max(g->col(), 0));
                // An empty or unreadable number opens nothing and still replays.
                const double number = core::text::Val(g->text(row, 3).toStdString());
                OpenConditionEditor(static_cast<int>(std::lround(std::clamp(number, -1e9, 1e9))));
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace ui
