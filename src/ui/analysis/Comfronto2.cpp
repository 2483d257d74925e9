#include "ui/analysis/Comfronto2.h"

#include <algorithm>

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/program/Program.h"
#include "ui/analysis/Snapshot.h"
#include "ui/app/HelpKey.h"
#include "ui/common/DefaultButton.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/RowsInLine.h"
#include "ui/common/RunReporter.h"
#include "ui/common/StatedSize.h"
#include "ui/common/Twips.h"
#include "ui/printing/PerAnteprima.h"

namespace ui {

namespace {
namespace cd = core::Comfronto2;
QString Q(const std::string& s) { return QString::fromStdString(s); }
constexpr int kBandColour = 0xFFFF00;  // light cyan: red 0, green 255, blue 255
constexpr int kHelpTopic = 0;
constexpr double kFullBar = 2200;
}  // namespace

// Only the first activation computes by itself, not every later one while no result is shown: the run
// reads nothing but the forecast and the system's columns in memory, which no one can change while
// this modal window is open, so a run at a later activation (its own preview or a box closing, a switch
// back from another program) would hold the window still for the whole run to show the same table again.
Comfronto2::Comfronto2(core::Program& program, QWidget* parent) : SnapshotRunWindow(program, parent, ActivationRun::First) {
    setObjectName("Comfronto2");
    build();
    // The place is kept only for a window of normal width; a shrunken one would come back unusable.
    KeepPlace(this, program_, "Comfronto2", [this] { return width() > Px(2400); });
    setWindowTitle("Distribuzione vincite   ...Nome sistema = " + Q(program_.system.SystemName) + ".cna");
    setUpGrid();
    restoreCache();
}

void Comfronto2::build() {
    auto* layout = new QVBoxLayout(this);
    Frame2 = new QGroupBox("Distribuzione vincite", this);
    Frame2->setObjectName("Frame2");
    auto* gridBox = new QVBoxLayout(Frame2);
    MSFlexGrid2 = new Grid(Frame2);
    MSFlexGrid2->setObjectName("MSFlexGrid2");
    MSFlexGrid2->setStyleSheet("QTableWidget { gridline-color: rgb(192,192,192); }");
    // The score captions stay over their columns however far the classes scroll.
    MSFlexGrid2->setFixedRowsStayInSight(true);
    // The classes and the totals all in sight as far as the screen allows: the totals row never
    // opens half hidden under the grid's edge.
    ShowEveryRowWithinScreen(MSFlexGrid2);
    gridBox->addWidget(MSFlexGrid2);
    layout->addWidget(Frame2, 1);

    Frame3 = new QFrame(this);
    Frame3->setObjectName("Frame3");
    auto* bar = new QHBoxLayout(Frame3);
    ImageHelp = MakeHelpButton(this, program_);
    bar->addWidget(ImageHelp);
    for (int i = 0; i < 3; ++i) {
        Esci[static_cast<std::size_t>(i)] = new QPushButton(this);
        Esci[static_cast<std::size_t>(i)]->setObjectName(QString("Esci%1").arg(i));
        Esci[static_cast<std::size_t>(i)]->setAutoDefault(false);
        connect(Esci[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] { Esci_Click(i); });
    }
    Esci[0]->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    Esci[0]->setToolTip("  Anteprima di Stampa  ");
    Esci[1]->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    Esci[1]->setToolTip(" Avvia  elaborazione ");
    Esci[2]->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    // The stop button stays live during a run: it shows the normal pointer over the hourglass.
    Esci[2]->setCursor(Qt::ArrowCursor);
    Esci[0]->setCursor(Qt::ArrowCursor);
    bar->addWidget(Esci[0]);
    bar->addStretch(1);

    Frame1 = new QFrame(Frame3);
    Frame1->setObjectName("Frame1");
    Frame1->setFixedSize(PxSize(2415, 615));
    LabelCarica = new QLabel(Frame1);
    LabelCarica->setObjectName("LabelCarica");
    LabelCarica->setGeometry(PxRect(120, 160, 2205, 210));
    LabelCarica->setFrameShape(QFrame::Panel);
    LabelCarica->setFrameShadow(QFrame::Sunken);
    PictCalcolo = new QLabel(Frame1);
    PictCalcolo->setObjectName("PictCalcolo");
    PictCalcolo->setGeometry(PxRect(120, 160, 30, 210));
    PictCalcolo->setAutoFillBackground(true);
    PictCalcolo->setStyleSheet("background-color: rgb(0,0,160);");
    Frame1->hide();
    bar->addWidget(Frame1);
    bar->addWidget(Esci[1]);
    bar->addWidget(Esci[2]);
    layout->addWidget(Frame3);
    // Only the height can be dragged, and never below its least: the window opens at that height,
    // its design client area being lower than the least the window takes.
    HoldWidth(this, Px(14460));
    HoldLeastHeight(this, Px(5805));
    resize(width(), minimumHeight());
}

void Comfronto2::setUpGrid() {
    Grid& g = *MSFlexGrid2;
    g.setShape(1, cd::kGridColumns, 1, 1);
    g.setColWidthTwips(0, 700);  // wide enough for "Per.%" in the program's font
    g.setColWidthTwips(1, 1);
    for (int c = 2; c < cd::kGridColumns; ++c) g.setColWidthTwips(c, 850);
    for (int c = 0; c < cd::kShareColumn; ++c) g.setColAlignment(c, Qt::AlignCenter);
    g.setColAlignment(cd::kShareColumn, Qt::AlignLeft | Qt::AlignVCenter);
    g.setRowHeightTwips(0, 400);
    const auto header = cd::HeaderTexts();
    for (int c = 0; c < cd::kGridColumns; ++c) g.setText(0, c, Q(header[static_cast<std::size_t>(c)]));
}

void Comfronto2::restoreCache() {
    const auto rows = cd::RestoreResult(program_.system.WinDistributionTable);
    if (!rows) return;
    showRows(*rows);
    MSFlexGrid2->setCurrent(1, 1);
    ResultShown = 1;
}

void Comfronto2::AddGridRow() {
    ++ResultRowCount;
    MSFlexGrid2->setRowCount(ResultRowCount + 1);
    MSFlexGrid2->setRowHeightTwips(ResultRowCount, 300);
}

void Comfronto2::colourBand(int row) {
    for (int c = 1; c < cd::kGridColumns; ++c) MSFlexGrid2->setBackColour(row, c, kBandColour);
}

void Comfronto2::showRows(const std::vector<cd::GridRow>& rows) {
    Grid::BulkUpdate hold(*MSFlexGrid2);
    ResultRowCount = 0;
    MSFlexGrid2->setRowCount(1);
    for (const auto& row : rows) {
        AddGridRow();
        if (row.Kind != cd::RowKind::Class) MSFlexGrid2->setRowHeightTwips(ResultRowCount, 350);
        for (int c = 0; c < cd::kGridColumns; ++c) MSFlexGrid2->setText(ResultRowCount, c, Q(row.Cells[static_cast<std::size_t>(c)]));
        if (row.Kind == cd::RowKind::Band) colourBand(ResultRowCount);
    }
}

void Comfronto2::setProgressWidth(double twips) {
    ProgressWidth = twips;
    // A 14-match run updates every 11 outcomes; the bar moves only when its pixel width does.
    const int px = std::max(1, Px(static_cast<float>(twips)));
    if (px != PictCalcolo->width()) PictCalcolo->setFixedWidth(px);
}

void Comfronto2::Esci_Click(int index) {
    switch (index) {
        case 0:
            // Set before the preview opens: coming back from it activates the window again.
            ResultShown = 1;
            PrintWindow();
            Frame1->hide();
            unsetCursor();
            break;
        case 1: run(); break;
        case 2:
            if (inRun_) {
                DistributionRunning = 0;
                stopBeforeStart_ = true;
                Frame1->hide();
                unsetCursor();
            } else {
                close();
            }
            break;
        default: break;
    }
}

void Comfronto2::run() {
    auto& sys = program_.system;
    if (sys.SystemColumnCount == 0 || inRun_) return;  // one run at a time, never one inside another
    inRun_ = true;
    stopBeforeStart_ = false;
    ResultRowCount = 0;
    Esci[2]->setText("Annulla calcolo");
    setCursor(Qt::WaitCursor);
    Esci[0]->setEnabled(false);
    Esci[1]->setEnabled(false);
    Frame1->show();
    NameDefault(Esci[2]);
    // Every stop, the button's and a close's, raises stopBeforeStart_ with DistributionRunning at 0.
    RunReporter reporter(QStringLiteral("Comfronto2"), [this] { return stopBeforeStart_; });
    reporter.Paint({});
    if (!stopBeforeStart_) {
        DistributionRunning = 1;
        const int n = sys.MatchCount;
        const auto result = cd::ComputeWinDistribution(
            std::span<const core::ForecastCode>(sys.Forecast.data(), sys.Forecast.size()), n, sys.SystemColumns,
            sys.SystemColumnCount, ProgressTick, [&](double width) {
                ProgressWidth = width;
                return reporter.Report([&] { setProgressWidth(ProgressWidth); });
            },
            [&] { return reporter.Report(); });
        OutcomeCount = result.OutcomeCount;
        if (result.End == core::analysis::WalkEnd::Completed && DistributionRunning != 0) {
            setProgressWidth(kFullBar);
            const auto rows = cd::ResultRows(result.Classes, result.OutcomeCount, n);
            showRows(rows);
            cd::StoreResult(sys.WinDistributionTable, rows);
        } else {
            DistributionRunning = 0;
        }
    }
    endOfRun();
}

void Comfronto2::endOfRun() {
    Esci[1]->setEnabled(true);
    Esci[0]->setEnabled(true);
    unsetCursor();
    Esci[2]->setText("");
    NameDefault(Esci[2], false);
    Frame1->hide();
    inRun_ = false;
    if (DistributionRunning == 0) {
        // Stopped, failed, or closed while it ran: the window goes, the cache keeps what it held.
        close();
        return;
    }
    DistributionRunning = 0;
    MSFlexGrid2->setCurrent(1, 1);
}

void Comfronto2::PrintWindow() {
    SnapshotPage page(program_, 2, preparePrinter, showPreview, this);  // landscape
    setStyleSheet("QDialog, QGroupBox#Frame2, QTableWidget { background-color: white; }");
    Frame3->hide();
    QApplication::processEvents();
    // The picture holds every column whole: a grid wider than its room (a wide desktop font) widens
    // the window for the capture, and the window goes back to its size after it.
    const QSize size = this->size();
    int hidden = -MSFlexGrid2->viewport()->width();
    for (int c = 0; c < MSFlexGrid2->columnCount(); ++c)
        if (!MSFlexGrid2->isColumnHidden(c)) hidden += MSFlexGrid2->columnWidth(c);
    const int heldWidth = minimumWidth();
    if (hidden > 0) {
        setFixedWidth(width() + hidden);
        QApplication::processEvents();
    }
    const QImage picture = PerAnteprima::CaptureFormPicture(*this);
    if (this->size() != size) {
        setFixedWidth(heldWidth);
        resize(size);
    }
    page.Print(picture, program_.system.SystemName, 10, 20, 13);
    // After a print the grid and its frame stay pale cyan until the window closes.
    setStyleSheet("QGroupBox#Frame2, QTableWidget { background-color: rgb(192,255,255); }");
    Frame3->show();
}

}  // namespace ui
