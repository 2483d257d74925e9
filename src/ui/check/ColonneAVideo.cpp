#include "ui/check/ColonneAVideo.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/check/ColumnViewer.h"
#include "core/check/MergeRows.h"
#include "platform/printing/PrintFonts.h"
#include "ui/app/Avviso.h"
#include "ui/common/Activation.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/ReportedMerge.h"
#include "ui/common/RunReporter.h"
#include "ui/common/Twips.h"

namespace ui {
namespace {
constexpr int kPositionLeft = 35, kPositionTop = 36;
}

ColonneAVideo::ColonneAVideo(core::Program& program, QWidget* parent) : QDialog(parent), program_(program) {
    setObjectName("ColonneAVideo");
    setWindowTitle("Sistema Accoppato:");
    setModal(true);
    auto* root = new QVBoxLayout(this);
    MSFleColFiltro = new Grid(this);
    MSFleColFiltro->setObjectName("MSFleColFiltro");
    MSFleColFiltro->setShape(5, 1, 1, 1);
    MSFleColFiltro->setCellSource({[this](int row, int col) { return CellText(row, col); }, {}, Qt::AlignLeft | Qt::AlignVCenter});
    root->addWidget(MSFleColFiltro, 1);
    auto* bar = new QHBoxLayout;
    for (int i = 1; i <= 2; ++i) {
        auto* b = new QPushButton(i == 1 ? "Avvia" : "Chiudi", this);
        b->setObjectName(QString("Esci_%1").arg(i));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { ClickEsci(i); });
        Esci[static_cast<std::size_t>(i)] = b;
    }
    Esci[1]->setToolTip(" Avvia  elaborazione ");
    ProgrBar = new QProgressBar(this);
    ProgrBar->setObjectName("ProgrBar");
    Label1 = new QLabel("Accoppamento In corso..    Fase=", this);
    Label1->setObjectName("Label1");
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    bar->addWidget(Esci[1]);
    bar->addWidget(ProgrBar, 1);
    bar->addWidget(Label1);
    bar->addWidget(Label2);
    bar->addWidget(Esci[2]);
    root->addLayout(bar);
    ShowProgress(false);
    resize(900, 520);
    // Only the first activation processes by itself, when the opening showed no stored rows: the
    // system's columns stay as they are while this modal window is open, and a later run is the
    // player's, through "Avvia".
    RunOnActivation(this, {ActivationRun::First, [this] { return !Shown; }, [this] { return ProcessingState == 1; },
                           [this] { ClickEsci(1); }});

    // Load.
    MoveToStoredPosition(this, program_.positions.FormPositions[kPositionLeft], program_.positions.FormPositions[kPositionTop]);
    MSFleColFiltro->setRowHeightTwips(0, 300);
    for (int r = 1; r <= 3; ++r) MSFleColFiltro->setRowHeightTwips(r, 650);
    MSFleColFiltro->setRowHeightTwips(4, 1000);
    MSFleColFiltro->setColWidthTwips(0, 10);
    // Each cell holds lines of four-character sign texts, one per row of the block: a fixed pitch keeps
    // the rows in columns, and a row grows past its documented height when the font needs it, so that
    // no line is cut.
    QFont fixed = platform::printing::PrintFont("Courier New");
    fixed.setStyleHint(QFont::Monospace);
    fixed.setPointSize(9);
    MSFleColFiltro->setFont(fixed);
    const int lineHeight = QFontMetrics(fixed).lineSpacing();
    // The line feed that ends rows 1 to 3 lays out one more, empty, line; the last row holds matches
    // 10 to 13, or 10 to 14, and a line of blanks.
    const int lastLines = std::max(13, program_.system.MatchCount) - 9 + 1;
    const int linesInRow[5] = {1, 4, 4, 4, lastLines};
    for (int r = 0; r < 5; ++r) MSFleColFiltro->setRowHeight(r, std::max(MSFleColFiltro->rowHeight(r), linesInRow[r] * lineHeight + 6));
    auto& sys = program_.system;
    if (sys.SystemColumnCount >= core::ColonneAVideo::RowLimit(program_.settings.CouplingMode)) {
        sys.UseMergedRows = 0;
        Esci[1]->setEnabled(false);
        Avviso::Ask(this, Avviso::OkWarning,
                    {"Troppe colonne! Max 532000 colonne.", "Per visualizzare tutte le colonne mettere il",
                     "segno di spunta nella casella Accoppamento", "che si trova nella finestra''Imposta Sistema''"},
                    "Colonne N°= " + QString::fromStdString(core::text::Str(static_cast<long long>(sys.SystemColumnCount))));
        Shown = true;
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    sys.UseMergedRows = 1;
    if (sys.MergedRowCount > 0) {
        std::string problem;
        const auto rows = core::PerTutti::LoadSystemColumns(core::PerTutti::StoreFile(program_.ProgramFolder, sys.SystemName), sys.MergedRowCount, true, &problem);
        ReportRefusedFile(this, problem);
        if (rows) {
            rows_ = *rows;
            core::merge::StoreRowsInTable(sys.MergedRows, rows_);
        } else {
            sys.MergedRowCount = 0;
            sys.StoredMergedRowCount = 0;
            sys.MergedRows.assign(1, 0);
        }
    }
    if (sys.MergedRowCount > 0) {
        FillColumnGrid();
        Shown = true;
    }
}

void ColonneAVideo::ShowProgress(bool visible) {
    ProgrBar->setVisible(visible);
    Label1->setVisible(visible);
    Label2->setVisible(visible);
}

void ColonneAVideo::ClickEsci(int index) {
    if (index == 1) {
        if (Esci[1]->isEnabled()) Process();
        return;
    }
    if (index != 2) return;
    if (ProcessingState == 1) {
        ProcessingState = 3;
        suspend_ = true;
        program_.system.MergedRowCount = 0;
        program_.system.StoredMergedRowCount = 0;
        return;
    }
    close();
}

void ColonneAVideo::Process() {
    Esci[1]->setEnabled(false);
    Esci[2]->setText("Sospendi");
    ShowProgress(true);
    MergeColumnsIntoRows();
    ShowProgress(false);
    Esci[2]->setText("Chiudi");
    auto& sys = program_.system;
    if (ProcessingState != 3) {
        if (!core::PerTutti::SaveSystemColumns15(core::PerTutti::StoreFile(program_.ProgramFolder, sys.SystemName), rows_, true)) {
            sys.MergedRowCount = 0;
            sys.StoredMergedRowCount = 0;
            sys.MergedRows.assign(1, 0);
        }
    }
    ProcessingState = 0;
}

void ColonneAVideo::MergeColumnsIntoRows() {
    auto& sys = program_.system;
    const auto& store = sys.SystemColumns;
    // Cleared before the reporter reads it: a stop left from before is not this run's.
    suspend_ = false;
    RunReporter reporter(QStringLiteral("ColonneAVideo.MergeColumnsIntoRows"), [this] { return suspend_.load(); });
    std::vector<core::PerTutti::StoreRow> rows;
    ProcessingState = 1;
    sys.MergedRowCount = sys.SystemColumnCount;
    if (program_.settings.CouplingMode == 1) {
        rows = core::merge::RowsFromColumns(store, sys.SystemColumnCount, sys.MatchCount);
        sys.StoredMergedRowCount = sys.SystemColumnCount;
    } else {
        const auto rule = program_.settings.CouplingMode == 0 ? core::merge::JoinRule::DoublesAndTriples : core::merge::JoinRule::SinglesOnly;
        const ReportedMerge shown(reporter, [this](const core::merge::MergeProgress& p) {
            Label2->setText(QString::fromStdString(core::text::Str(static_cast<long long>(p.Pass))));
            ProgrBar->setRange(1, static_cast<int>(std::clamp<int64_t>(p.Maximum, 1, INT32_MAX)));
            ProgrBar->setValue(static_cast<int>(std::min<int64_t>(p.Value, INT32_MAX)));
        });
        auto merged = core::merge::MergeColumns(store, sys.SystemColumnCount, sys.MatchCount, rule, shown.Control());
        if (merged.Result.Cancelled) return;  // the grid and the stored rows stay as they were
        sys.MergedRowCount = sys.StoredMergedRowCount = static_cast<int32_t>(merged.Result.RowCount);
        rows = std::move(merged.Rows);
    }
    rows_ = std::move(rows);
    core::merge::StoreRowsInTable(sys.MergedRows, rows_);
    FillColumnGrid();
}

void ColonneAVideo::FillColumnGrid() {
    const int64_t n = std::min<int64_t>(program_.system.MergedRowCount, static_cast<int64_t>(rows_.size()));
    shownRows_ = static_cast<std::size_t>(std::max<int64_t>(n, 0));
    const int64_t blocks = core::ColonneAVideo::BlockCount(n);
    // Ten sign texts of four characters side by side.
    const int blockWidth = std::max(Px(4200), MSFleColFiltro->fontMetrics().horizontalAdvance(QString(40, '0')) + 8);
    // A system of hundreds of thousands of rows: every block column takes the block width at once (the
    // header's default, which the hidden first column is given back after), and its cells are written
    // when they come into sight.
    const int hidden = MSFleColFiltro->columnWidth(0);
    MSFleColFiltro->horizontalHeader()->setDefaultSectionSize(blockWidth);
    MSFleColFiltro->setColumnCount(static_cast<int>(blocks + 1));
    MSFleColFiltro->setColumnWidth(0, hidden);
    MSFleColFiltro->viewport()->update();
}

QString ColonneAVideo::CellText(int row, int col) const {
    if (col < 1 || row < 0 || row > 4) return {};
    const std::span<const core::PerTutti::StoreRow> rows(rows_.data(), std::min(shownRows_, rows_.size()));
    const auto cells = core::ColonneAVideo::BlockCells(rows, col, program_.system.MatchCount);
    return QString::fromStdString(cells[static_cast<std::size_t>(row)]);
}

void ColonneAVideo::reject() { close(); }

void ColonneAVideo::closeEvent(QCloseEvent* event) {
    if (ProcessingState == 1) {
        event->ignore();  // closing is refused while the merging runs
        return;
    }
    StorePosition(this, program_.positions.FormPositions[kPositionLeft], program_.positions.FormPositions[kPositionTop]);
    program_.system.MergedRows.assign(1, 0);
    event->accept();
    done(QDialog::Accepted);
}

}  // namespace ui
