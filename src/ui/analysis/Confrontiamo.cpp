#include "ui/analysis/Confrontiamo.h"

#include <algorithm>

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/analysis/ArchiveComparison.h"
#include "core/program/Program.h"
#include "core/engine/ArchiveStatistics.h"
#include "platform/printing/PrintFonts.h"
#include "platform/printing/Printer.h"
#include "ui/app/Avviso.h"
#include "ui/app/HelpKey.h"
#include "ui/archive/ArchiveMenu.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/RowsInLine.h"
#include "ui/common/RunReporter.h"
#include "ui/common/StatedSize.h"
#include "ui/common/Twips.h"
#include "ui/printing/TextListing.h"

namespace ui {

namespace {
namespace cc = core::Confrontiamo;
QString Q(const std::string& s) { return QString::fromStdString(s); }

Grid* MakeGrid(QWidget* parent, const char* name, bool fixedPitch) {
    auto* grid = new Grid(parent);
    grid->setObjectName(name);
    if (fixedPitch) {
        QFont font = platform::printing::PrintFont("Courier New");
        font.setStyleHint(QFont::Monospace);
        font.setPointSizeF(8.25);
        grid->setFont(font);
        grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 4);  // one listing line a row
    }
    return grid;
}
}  // namespace

// Every activation compares again until a choice of contests is made here: the run reads the contest
// selection from its file at each start, and while the user was away from the window that file may
// have been written anew.
Confrontiamo::Confrontiamo(core::Program& program, QWidget* parent)
    : AnalysisRunWindow(program, parent, ActivationRun::Every), matchCount_(std::clamp(program.system.MatchCount, 0, core::analysis::kMaxMatches)) {
    setObjectName("Confrontiamo");
    setWindowTitle("Confronta sistema Archivio:");
    build();
    KeepPlace(this, program_, "Confrontiamo");
    SetUpGrids();
}

void Confrontiamo::build() {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* frameConfronto = new QGroupBox(this);
    frameConfronto->setObjectName("FrameConfronto");
    MSFlexGrid1 = MakeGrid(frameConfronto, "MSFlexGrid1", true);
    (new QVBoxLayout(frameConfronto))->addWidget(MSFlexGrid1);
    auto* frame2 = new QGroupBox("Presenze dei singoli punteggi sull'archivio:", this);
    frame2->setObjectName("Frame2");
    MSFlexGrid2 = MakeGrid(frame2, "MSFlexGrid2", false);
    (new QVBoxLayout(frame2))->addWidget(MSFlexGrid2);
    auto* frame1 = new QGroupBox(this);
    frame1->setObjectName("Frame1");
    MSFLStatistiche = MakeGrid(frame1, "MSFLStatistiche", false);
    (new QVBoxLayout(frame1))->addWidget(MSFLStatistiche);
    frameConfronto->setMinimumWidth(Px(3585));
    top->addWidget(frameConfronto);
    top->addWidget(frame2);
    top->addWidget(frame1);
    layout->addLayout(top);

    auto* frame3 = new QGroupBox(this);
    frame3->setObjectName("Frame3");
    MSFlexGrid6 = MakeGrid(frame3, "MSFlexGrid6", true);
    (new QVBoxLayout(frame3))->addWidget(MSFlexGrid6);
    layout->addWidget(frame3, 1);

    auto* bar = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString("Esci%1").arg(i));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { Esci_Click(i); });
        Esci[static_cast<std::size_t>(i)] = b;
    }
    Esci[3]->setText("Stampa");
    Esci[2]->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    Esci[2]->setToolTip("  Impostazione di ricerca ");
    Esci[1]->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    Esci[1]->setToolTip(" Avvia  elaborazione ");
    Esci[0]->setText("Chiudi");
    Esci[0]->setCursor(Qt::ArrowCursor);
    ImageHelp = MakeHelpButton(this, program_);
    bar->addWidget(Esci[3]);
    bar->addStretch(1);
    bar->addWidget(ImageHelp);
    bar->addStretch(1);
    bar->addWidget(Esci[2]);
    bar->addWidget(Esci[1]);
    bar->addWidget(Esci[0]);
    layout->addLayout(bar);
    // Any change of width is undone: the width is held; a lower height is raised to the least.
    HoldWidth(this, Px(13140));
    HoldLeastHeight(this, Px(8500));
    resize(width(), minimumHeight());
}

void Confrontiamo::SetUpGrids() {
    const int rows = matchCount_ + 2;  // the header and the scores 0..MatchCount
    MSFlexGrid2->setShape(rows, 3, 1, 1);
    const char* presence[3] = {"Valore", "Usciti", "Per%"};
    const int presenceWidths[3] = {600, 1450, 1450};
    for (int c = 0; c < 3; ++c) {
        MSFlexGrid2->setText(0, c, presence[c]);
        MSFlexGrid2->setColWidthTwips(c, presenceWidths[c]);
        MSFlexGrid2->setColAlignment(c, Qt::AlignCenter);
    }
    MSFLStatistiche->setShape(rows, 6, 1, 1);
    const char* statistics[6] = {"Val.", "Usciti", "Frequen", "Ritardo", "Rit.Max", "Ciclo"};
    const int statisticsWidths[6] = {350, 800, 700, 800, 800, 500};
    for (int c = 0; c < 6; ++c) {
        MSFLStatistiche->setText(0, c, statistics[c]);
        MSFLStatistiche->setColWidthTwips(c, statisticsWidths[c]);
        MSFLStatistiche->setColAlignment(c, Qt::AlignCenter);
    }
    for (int r = 0; r < rows; ++r) {
        if (r > 0) {
            MSFlexGrid2->setText(r, 0, QString::number(r - 1));
            MSFLStatistiche->setText(r, 0, QString::number(r - 1));
        }
        MSFlexGrid2->setRowHeightTwips(r, 230);
        MSFLStatistiche->setRowHeightTwips(r, 220);
    }
    MSFlexGrid2->fitColumnsToFixedRows();
    MSFLStatistiche->fitColumnsToFixedRows();
    // Both tables are short: every score and every figure in sight, none behind a scroll bar.
    for (Grid* g : {MSFlexGrid2, MSFLStatistiche}) {
        ShowEveryRow(g);
        ShowEveryColumn(g);
    }
}

void Confrontiamo::CheckArchiveFile() {
    if (program_.tables.ArchiveContestCount == 0) {
        ComparisonState = 5;
        return;
    }
    ComparisonState = 1;
    if (!core::Multiuso::OpenArchiveFile(program_)) ComparisonState = 5;
}

void Confrontiamo::CompareWithArchive() {
    setCursor(Qt::WaitCursor);
    const int n = matchCount_;
    MSFlexGrid1->clear();
    MSFlexGrid1->setShape(1, 1, 1, 0);
    MSFlexGrid1->setRowHeightTwips(0, 350);
    MSFlexGrid1->setColAlignment(0, Qt::AlignCenter);
    MSFlexGrid1->setColWidthTwips(0, 2880);
    MSFlexGrid1->setText(0, 0, Q(cc::YearHeader(n)));
    MSFlexGrid6->clear();
    MSFlexGrid6->setShape(1, 1, 1, 0);
    MSFlexGrid6->setRowHeightTwips(0, 350);
    MSFlexGrid6->setColAlignment(0, Qt::AlignLeft | Qt::AlignTop);
    MSFlexGrid6->setColWidthTwips(0, 12200);
    MSFlexGrid6->setText(0, 0, Q(cc::ListingHeader(n)));
    ComparisonState = 1;
    const int32_t total = program_.tables.ArchiveContestCount;
    auto file = core::Multiuso::OpenArchiveFile(program_);
    // The selection's lines, at most as many as it counts.
    std::vector<std::string> lines;
    if (file) {
        std::string signs, line;
        int32_t more = 1;
        while (static_cast<int32_t>(lines.size()) < total) {
            core::Multiuso::ReadArchiveResult(*file, signs, line, more);
            if (more == 0) break;
            lines.push_back(line);
        }
    }
    // The lines of the contests done since the last paint; the grids take them in bulk, so that a
    // contest costs its line, not a grid's growth and a pass of the event queue.
    QStringList contestLines, yearLines;
    const auto append = [](Grid* grid, QStringList& lines) {
        if (lines.isEmpty()) return;
        const Grid::BulkUpdate hold(*grid);
        int row = grid->rowCount();
        grid->setRowCount(row + static_cast<int>(lines.size()));
        for (const QString& line : lines) grid->setText(row++, 0, line);
        lines.clear();
    };
    const auto showLines = [&] {
        append(MSFlexGrid6, contestLines);
        append(MSFlexGrid1, yearLines);
    };
    cc::Comparison run(n, total);
    const auto& sys = program_.system;
    RunReporter reporter(QStringLiteral("Confrontiamo"), [this] { return ComparisonState == 0; });
    const bool whole = cc::CompareContests(sys.SystemColumns, sys.SystemColumnCount, n, lines, run, [&](const cc::Comparison::Lines& added) {
        contestLines << Q(added.Contest);
        if (added.YearDone) yearLines << Q(*added.YearDone);
        return reporter.Report(showLines);
    });
    showLines();
    if (!whole) {
        // Cancelled: the lines so far stay, the statistics keep what they showed.
        unsetCursor();
        return;
    }
    const auto appendOne = [&](Grid* grid, const std::string& text) {
        QStringList one{Q(text)};
        append(grid, one);
    };
    if (auto year = run.Finish()) appendOne(MSFlexGrid1, *year);
    const auto stats = run.Statistics();
    for (int k = 0; k <= n; ++k) {
        const auto& s = stats[static_cast<std::size_t>(k)];
        const int r = k + 1;
        MSFLStatistiche->setText(r, 1, QString::number(s.Hits));
        MSFlexGrid2->setText(r, 1, QString::number(s.Presence));
        MSFlexGrid2->setText(r, 2, Q(s.PresenceShare));
        MSFLStatistiche->setText(r, 2, Q(s.Frequency));
        MSFLStatistiche->setText(r, 3, QString::number(s.Delay));
        MSFLStatistiche->setText(r, 4, QString::number(s.MaxGap));
        MSFLStatistiche->setText(r, 5, Q(s.Cycle));
    }
    ComparisonState = 0;
    unsetCursor();
    Esci[1]->setEnabled(true);
}

void Confrontiamo::runSequence() {
    if (inRun_) return;  // one comparison at a time
    inRun_ = true;
    Esci[2]->setEnabled(false);
    Esci[0]->setText("Annulla calcolo");
    Esci[1]->setEnabled(false);
    CheckArchiveFile();
    Esci[0]->setFocus();
    if (ComparisonState != 5) CompareWithArchive();
    ComparisonState = 0;
    unsetCursor();
    Esci[1]->setEnabled(true);
    Esci[0]->setText("Chiudi");
    Esci[2]->setEnabled(true);
    inRun_ = false;
}

void Confrontiamo::Esci_Click(int index) {
    switch (index) {
        case 0:
            if (ComparisonState == 1) ComparisonState = 0;
            else close();
            break;
        case 1: runSequence(); break;
        case 2:
            if (chooseContests) chooseContests();
            else OpenContestSelection(this, program_);
            SelectionApplied = 1;
            runSequence();
            break;
        case 3: {
            if (MSFlexGrid6->rowCount() < 3) return;
            platform::printing::Printer printer(program_.ProgramFolder);
            if (preparePrinter) preparePrinter(printer);
            // A printer no longer there leaves the current one, which the question below names.
            (void)printer.Select(Q(program_.settings.LastUsedPrinter));
            const int answer = Avviso::Ask(this, Avviso::YesCancelWarning,
                                           {"", "Accettarsi che la carta sia", "inserita nella stampante.",
                                            "Premere 'Sì' Per Procedere con la Stampa.:"},
                                           "Stampante in corso... " + printer.DeviceName());
            if (answer != Avviso::Yes) return;
            LastPrintedLines.clear();
            PrintListing();
            break;
        }
        default: break;
    }
}

void Confrontiamo::PrintListing() {
    std::vector<std::array<std::string, 3>> presence;
    for (int r = 0; r < MSFlexGrid2->rowCount(); ++r)
        presence.push_back({MSFlexGrid2->text(r, 0).toStdString(), MSFlexGrid2->text(r, 1).toStdString(),
                            MSFlexGrid2->text(r, 2).toStdString()});
    std::vector<std::array<std::string, 6>> statistics;
    for (int r = 0; r < MSFLStatistiche->rowCount(); ++r) {
        std::array<std::string, 6> row;
        for (int c = 0; c < 6; ++c) row[static_cast<std::size_t>(c)] = MSFLStatistiche->text(r, c).toStdString();
        statistics.push_back(row);
    }
    std::vector<std::string> listing;
    for (int r = 0; r < MSFlexGrid6->rowCount(); ++r) listing.push_back(MSFlexGrid6->text(r, 0).toStdString());
    LastPrintedLines = cc::PrintLines(program_.system.SystemName, program_.system.SystemColumnCount, presence, statistics, listing);

    platform::printing::Printer printer(program_.ProgramFolder);
    if (preparePrinter) preparePrinter(printer);
    // A printer no longer there leaves the current one.
    (void)printer.Select(Q(program_.settings.LastUsedPrinter));
    QString error;
    if (!PrintTextLines(printer, LastPrintedLines, 9, &error))
        Avviso::Ask(this, Avviso::OkWarning, {"", "La stampa non e riuscita:", error}, QString("Avviso:"));
}

}  // namespace ui
