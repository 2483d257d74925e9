#include "ui/analysis/Comfronto.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/program/Program.h"
#include "ui/analysis/Snapshot.h"
#include "ui/app/HelpKey.h"
#include "ui/common/FormPosition.h"
#include "ui/common/RunReporter.h"
#include "ui/common/Twips.h"
#include "ui/printing/PerAnteprima.h"

namespace ui {

namespace {
namespace cg = core::Comfronto;
QString Q(const std::string& s) { return QString::fromStdString(s); }
constexpr std::size_t U(int v) { return static_cast<std::size_t>(v); }
constexpr int kColumnWidth = 650;  // one score column of the graph
constexpr int kGraphLeft = 350;
constexpr int kGraphTop = 800;     // 100 %
constexpr int kColumns = cg::kBars;
constexpr int kGraphRight = kGraphLeft + kColumnWidth * kColumns;

// The graph's frame: the grid lines every 10 % and between the score columns, and the score axis.
class GraphFrame : public QGroupBox {
public:
    using QGroupBox::QGroupBox;
protected:
    void paintEvent(QPaintEvent* event) override {
        QGroupBox::paintEvent(event);
        QPainter p(this);
        p.setPen(QColor(128, 128, 128));
        for (int i = 0; i <= 10; ++i) {
            const int y = Px(kGraphTop + 350 * i);
            p.drawLine(Px(kGraphLeft), y, Px(kGraphRight), y);
        }
        for (int j = 0; j <= kColumns; ++j) {
            const int x = Px(kGraphLeft + kColumnWidth * j);
            p.drawLine(x, Px(cg::kBaseLine), x, Px(kGraphTop));
        }
        p.setPen(Qt::black);
        for (int s = 0; s < kColumns; ++s)
            p.drawText(QRect(Px(kGraphLeft + kColumnWidth * s), Px(cg::kBaseLine + 60), Px(kColumnWidth), Px(260)), Qt::AlignCenter,
                       QString::number(s));
    }
};
}  // namespace

// Only the first activation draws the graph by itself, not every later one while no graph is shown:
// the run reads nothing but the system's columns in memory, which no one can change while this modal
// window is open, so a run at a later activation (its own preview or a box closing, a switch back from
// another program) would hold the window still for the whole run to draw the same graph again.
Comfronto::Comfronto(core::Program& program, QWidget* parent) : SnapshotRunWindow(program, parent, ActivationRun::First) {
    setObjectName("Comfronto");
    build();
    KeepPlace(this, program_, "Comfronto", [this] { return width() > Px(2400); });
    DrawScale();
    setWindowTitle("Grafico vincite   ...Nome sistema = " + Q(program_.system.SystemName) + ".cna");
    if (const auto bars = cg::RestoreBars(program_.system.WinGraphBars)) {
        for (int s = 0; s < kColumns; ++s) {
            SpogRis2[U(s)]->setText(Q((*bars)[U(s)].Label));
            setBar(s, (*bars)[U(s)].Top, (*bars)[U(s)].Height);
        }
        ResultShown = 1;
    }
}

void Comfronto::build() {
    auto* layout = new QVBoxLayout(this);
    Frame22 = new GraphFrame(this);
    Frame22->setObjectName("Frame22");
    Frame22->setFixedSize(PxSize(kGraphRight + 1300, 4860));
    for (int s = 0; s < kColumns; ++s) {
        auto* bar = new QLabel(Frame22);
        bar->setObjectName(QString("Picture12_%1").arg(s));
        bar->setAutoFillBackground(true);
        bar->setStyleSheet(QString("background-color: %1;").arg(QColor::fromHsv((s * 23) % 360, 160, 220).name()));
        Picture12[U(s)] = bar;
        setBar(s, 4320, cg::kResetHeight);
        auto* label = new QLabel("  ", Frame22);
        label->setObjectName(QString("SpogRis2_%1").arg(s));
        label->setAlignment(Qt::AlignCenter);
        // Even scores in the lower row, odd ones above, so that neighbours' texts never overlap.
        label->setGeometry(PxRect(kGraphLeft + kColumnWidth * s + kColumnWidth / 2 - 650, s % 2 == 0 ? 480 : 120, 1300, 300));
        SpogRis2[U(s)] = label;
    }
    for (int i = 1; i <= 10; ++i) {
        auto* scale = new QLabel(QString::number(10 * i), Frame22);
        scale->setObjectName(QString("SpogRis%1").arg(15 + i));
        scale->setGeometry(PxRect(kGraphRight + 130, kGraphTop + 350 * (10 - i) - 120, 600, 240));
    }
    layout->addWidget(Frame22);

    auto* bar = new QHBoxLayout;
    ComStampa = new QPushButton(this);
    ComStampa->setObjectName("ComStampa");
    ComStampa->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ComStampa->setToolTip("  Anteprima di Stampa  ");
    ComStampa->setAutoDefault(false);
    connect(ComStampa, &QPushButton::clicked, this, [this] { ComStampa_Click(); });
    bar->addWidget(ComStampa);
    ImageHelp = MakeHelpButton(this, program_);
    bar->addWidget(ImageHelp);
    bar->addStretch(1);
    for (int i : {1, 0}) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString("Esci%1").arg(i));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { Esci_Click(i); });
        Esci[U(i)] = b;
        bar->addWidget(b);
    }
    Esci[1]->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    Esci[1]->setToolTip(" Avvia  elaborazione ");
    Esci[0]->setText("Chiudi");
    Esci[0]->setCursor(Qt::ArrowCursor);  // live during a run
    layout->addLayout(bar);
}

void Comfronto::DrawScale() { Frame22->update(); }

void Comfronto::setBar(int score, int32_t top, int32_t height) {
    QLabel* bar = Picture12[U(score)];
    bar->setGeometry(PxRect(kGraphLeft + kColumnWidth * score + 40, top, 600 - 80, height));
    bar->setVisible(height > 0);
}

void Comfronto::showScore(int score, int64_t count, double total) {
    const cg::Bar bar = cg::ScoreBar(count, total);
    setBar(score, bar.Top, bar.Height);
    SpogRis2[U(score)]->setText(Q(bar.Label));
}

void Comfronto::Esci_Click(int index) {
    if (index == 0) {
        if (RunState == 1) RunState = 0;  // the run stops at its next refresh and closes the window
        else close();
        return;
    }
    if (program_.system.SystemColumnCount == 0 || inRun_) return;
    inRun_ = true;
    Esci[0]->setText("Annulla calcolo");
    Esci[1]->setEnabled(false);
    setCursor(Qt::WaitCursor);
    DrawScale();
    ComputeBestScoreGraph();
    inRun_ = false;
    if (RunState != 0) {
        RunState = 0;
        unsetCursor();
        Esci[0]->setText("Chiudi");
    }
}

void Comfronto::ComputeBestScoreGraph() {
    auto& sys = program_.system;
    for (int s = 0; s < kColumns; ++s) {
        setBar(s, Picture12[U(s)]->y() * kTwipsPerPixel, cg::kResetHeight);
        SpogRis2[U(s)]->setText("");
    }
    pending_.fill(false);
    RunState = 1;
    RunReporter reporter(QStringLiteral("Comfronto"), [this] { return RunState == 0; });
    reporter.Paint({});
    if (reporter.Stopped()) return cancelRun();  // closed before the first outcome
    const auto showPending = [this] {
        for (int s = 0; s < kColumns; ++s)
            if (pending_[U(s)]) showScore(s, pendingCount_[U(s)], static_cast<double>(pendingTotal_));
        pending_.fill(false);
    };
    const int n = sys.MatchCount;
    const auto run = cg::ComputeBestScoreGraph(std::span<const core::ForecastCode>(sys.Forecast.data(), sys.Forecast.size()), n,
                                               sys.SystemColumns, sys.SystemColumnCount, [&](int best, int64_t count, int64_t total) {
                                                   pendingCount_[U(best)] = count;
                                                   pending_[U(best)] = true;
                                                   pendingTotal_ = total;
                                                   return reporter.Report(showPending);
                                               },
                                               [&] { return reporter.Report(); });
    if (run.End != core::analysis::WalkEnd::Completed || RunState == 0) return cancelRun();
    for (int s = 0; s <= n; ++s) showScore(s, run.Counts[U(s)], static_cast<double>(run.Total));
    cg::StoreBars(sys.WinGraphBars, run, n);
    DrawScale();
    Esci[1]->setEnabled(true);
    RunState = 5;
}

void Comfronto::cancelRun() {
    unsetCursor();
    RunState = 0;
    Esci[1]->setEnabled(true);
    Esci[0]->setText("Chiudi");
    inRun_ = false;
    close();
}

void Comfronto::ComStampa_Click() {
    // Set before the preview opens: coming back from it activates the window again.
    ResultShown = 10;
    SnapshotPage page(program_, 1, preparePrinter, showPreview, this);  // portrait
    const std::array<QWidget*, 4> controls = {Esci[0], Esci[1], ComStampa, ImageHelp};
    std::array<bool, 4> visible{};
    for (std::size_t i = 0; i < controls.size(); ++i) {
        visible[i] = !controls[i]->isHidden();
        controls[i]->hide();
    }
    setStyleSheet("QDialog, QGroupBox#Frame22 { background-color: white; }");
    QApplication::processEvents();
    page.Print(PerAnteprima::CaptureFormPicture(*this), program_.system.SystemName, 13, 3, 20);
    setStyleSheet({});
    for (std::size_t i = 0; i < controls.size(); ++i) controls[i]->setVisible(visible[i]);
}

}  // namespace ui
