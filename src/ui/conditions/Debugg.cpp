#include "ui/conditions/Debugg.h"
#include "ui/app/Avviso.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QApplication>
#include <QVBoxLayout>
#include <algorithm>

#include "core/program/Program.h"
#include "platform/printing/DrawingTarget.h"
#include "ui/app/HelpKey.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/Twips.h"
#include "ui/app/Avviso.h"

namespace ui {
namespace dbg = core::Debugg;

namespace {
constexpr int kWidthTwips = 3300;
constexpr int kMinHeightTwips = 8055;
// Row height of the sign grid by match count (4 to 14); 3 matches keep the standard height.
int RowHeightTwips(int matches) {
    static constexpr int kHeights[] = {950, 750, 630, 540, 470, 420, 380, 350, 310, 290, 270};
    return matches >= 4 && matches <= 14 ? kHeights[matches - 4] : 0;
}
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The windows that rebuild the shared tables (the contest selection, the picchetto entry) are
// windows of their own: once one of them has gone, the debug window checks its results against
// the tables. Only the event's kind is looked at on the way of every other event.
class WindowClosedWatcher : public QObject {
public:
    explicit WindowClosedWatcher(Debugg* debug) : QObject(debug), debug_(debug) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow() &&
            watched != debug_->window())
            QTimer::singleShot(0, debug_, &Debugg::RefreshFromSharedTables);
        return false;
    }

private:
    Debugg* debug_;
};
}  // namespace

Debugg::Debugg(core::Program& program, QWidget* parent) : QWidget(parent), program_(program) {
    setWindowTitle("Debug:");
    setObjectName("Debugg");
    setAttribute(Qt::WA_DeleteOnClose);
    SetHelpTopic(this, 2047);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    auto* top = new QHBoxLayout;
    auto* frame = new QGroupBox("Col.Vincente:", this);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(2, 2, 2, 2);
    MSFlPicchetto_ = new Grid(frame);
    MSFlPicchetto_->setObjectName("MSFlPicchetto");
    frameLayout->addWidget(MSFlPicchetto_);
    top->addWidget(frame);
    auto* buttons = new QVBoxLayout;
    Command1_ = new QPushButton(this);
    Command1_->setObjectName("Command1");
    Command1_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    Command1_->setToolTip(" Chiudi ");
    PulsStampa_ = new QPushButton(this);
    PulsStampa_->setObjectName("PulsStampa");
    PulsStampa_->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    PulsStampa_->setToolTip(" Stampa Debug ");
    buttons->addWidget(Command1_);
    buttons->addWidget(PulsStampa_);
    buttons->addStretch();
    top->addLayout(buttons);
    layout->addLayout(top);
    MSFLStatistiche_ = new Grid(this);
    MSFLStatistiche_->setObjectName("MSFLStatistiche");
    layout->addWidget(MSFLStatistiche_, 1);
    connect(Command1_, &QPushButton::clicked, this, &QWidget::close);
    connect(PulsStampa_, &QPushButton::clicked, this, &Debugg::PrintResults);
    for (QWidget* w : {static_cast<QWidget*>(MSFlPicchetto_), static_cast<QWidget*>(MSFLStatistiche_),
                       static_cast<QWidget*>(Command1_), static_cast<QWidget*>(PulsStampa_)})
        w->installEventFilter(this);
    MSFlPicchetto_->viewport()->installEventFilter(this);
    qApp->installEventFilter(new WindowClosedWatcher(this));
    MSFlPicchetto_->setPointerRule({.takesFocus = true});

    // Opening: place and size, then the data (delays, picchetto and ranks, grids, sign order).
    KeepPlace(this, program_, "Debugg");
    setFixedWidth(Px(kWidthTwips));
    setMinimumHeight(Px(kMinHeightTwips));
    resize(Px(kWidthTwips), Px(kMinHeightTwips));
    Load();
}

QSize Debugg::sizeHint() const { return {Px(kWidthTwips), std::max(Px(kMinHeightTwips), minimumHeight())}; }

void Debugg::Load() {
    std::string problem;
    context_ = dbg::LoadContext(program_, &problem);
    ReportRefusedFile(this, problem);
    const int n = context_.MatchCount;
    column_ = {};
    measured_ = false;
    MSFLStatistiche_->clearContents();
    MSFlPicchetto_->clearContents();
    MSFLStatistiche_->setShape(dbg::kResultRows, 2, 1, 0);
    MSFLStatistiche_->setColWidthTwips(0, 1740);
    MSFLStatistiche_->setColWidthTwips(1, 800);
    MSFLStatistiche_->setColAlignment(1, Qt::AlignCenter);
    for (int r = 0; r < dbg::kResultRows; ++r) MSFLStatistiche_->setRowHeightTwips(r, 255);
    MSFlPicchetto_->setShape(n, 1, 0, 0);
    MSFlPicchetto_->setColWidthTwips(0, 560);
    MSFlPicchetto_->setColAlignment(0, Qt::AlignCenter);
    const int h = RowHeightTwips(n);
    if (h > 0)
        for (int r = 0; r < n; ++r) MSFlPicchetto_->setRowHeightTwips(r, h);
    // The grid as tall as its rows in whole pixels: the twips of all rows rounded at once differ
    // from the rows rounded one by one, and would leave a strip that reads as a match more, or cut
    // the last match.
    int rowsHeight = 0;
    for (int r = 0; r < n; ++r) rowsHeight += MSFlPicchetto_->rowHeight(r);
    MSFlPicchetto_->setFixedHeight(rowsHeight + 2 * MSFlPicchetto_->frameWidth());
    MSFlPicchetto_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSFlPicchetto_->setFixedWidth(Px(560) + 2 * MSFlPicchetto_->frameWidth());
    MSFlPicchetto_->setCurrent(0, 0);
}

bool Debugg::ReloadIfStale() {
    if (dbg::MatchCountOf(program_) == context_.MatchCount) return false;
    Load();
    return true;
}

void Debugg::typeCharacter(const QString& text) {
    if (text.isEmpty()) return;
    if (text == "p") {
        close();
        return;
    }
    if (ReloadIfStale()) return;  // the key was meant for a grid of the old count
    const int n = context_.MatchCount;
    const int r = std::clamp(MSFlPicchetto_->row(), 0, n - 1);
    const QChar c = text.at(0);
    dbg::EntryCode code = dbg::EntryCode::None;
    if (c == '1') code = dbg::EntryCode::One;
    else if (c == '2') code = dbg::EntryCode::Two;
    else if (c == 'x' || c == 'X') code = dbg::EntryCode::Draw;
    if (code != dbg::EntryCode::None) {
        column_[static_cast<std::size_t>(r)] = code;
        ShowSignAndMeasure(r);
    }
    MSFlPicchetto_->setCurrent((r + 1) % n, 0);
}

void Debugg::releaseButton(int row, Qt::MouseButton button) {
    if (ReloadIfStale() || row < 0 || row >= context_.MatchCount) return;
    auto& code = column_[static_cast<std::size_t>(row)];
    if (button == Qt::LeftButton) code = dbg::NextOnClick(code);
    else if (button == Qt::MiddleButton) code = dbg::EntryCode::None;
    else return;
    ShowSignAndMeasure(row);
}

void Debugg::ShowSignAndMeasure(int row) {
    MSFlPicchetto_->setText(row, 0, dbg::CellText(column_[static_cast<std::size_t>(row)]));
    const std::span<const dbg::EntryCode> column(column_.data(), static_cast<std::size_t>(context_.MatchCount));
    if (!dbg::Complete(column, context_.MatchCount)) return;  // the last results stay on show
    Measure(column_);
}

void Debugg::Measure(const std::array<dbg::EntryCode, 14>& column) {
    measuredColumn_ = column;
    measuredWith_ = dbg::SharedTablesOf(program_);
    // The picchetto entry rewrites ter.ter along with the picchetto: a measurement takes the sign
    // order that stands now, as it takes the tables.
    context_.PicchettoSignOrder = dbg::ReadSignOrder(program_, context_.MatchCount);
    measured_ = true;
    const auto rows = dbg::MeasureColumn(context_, measuredWith_, std::span(column.data(), static_cast<std::size_t>(context_.MatchCount)));
    Grid::BulkUpdate hold(*MSFLStatistiche_);
    for (int r = 1; r < dbg::kResultRows - 1; ++r) {
        MSFLStatistiche_->setText(r, 0, Q(rows[static_cast<std::size_t>(r)].label));
        MSFLStatistiche_->setText(r, 1, Q(rows[static_cast<std::size_t>(r)].value));
    }
}

void Debugg::RefreshFromSharedTables() {
    // A dialog still up may be a step of a switch that has not yet written all its tables: the
    // check waits for the last one to close.
    if (QApplication::activeModalWidget()) return;
    if (ReloadIfStale() || !measured_) return;
    if (dbg::TablesChangedSince(program_, context_, measuredWith_)) Measure(measuredColumn_);
}

void Debugg::PrintResults() {
    if (ReloadIfStale()) return;  // nothing measured at the count now in play
    namespace pp = platform::printing;
    pp::Printer printer(program_.ProgramFolder);
    if (preparePrinter) preparePrinter(printer);
    if (!printer.Select(QString::fromStdString(program_.settings.LastUsedPrinter)) && !printer.Installed().isEmpty())
        (void)printer.Select(printer.Installed().back());  // an installed one: it is there
    pp::MessageRequest ask;
    ask.icon = pp::MessageRequest::Icon::Information;
    ask.title = " Stampa Debug:";
    ask.yesNo = true;
    ask.text = "Stampante in corso... " + printer.DeviceName() + "\n Accettarsi che la carta sia inserita\n Premere 'Sì' Per Procedere con la Stampa.:";
    if (!ShowMessage || ShowMessage(ask) != pp::kAnswerYes) return;

    std::vector<std::string> cells;
    for (int r = 0; r < context_.MatchCount; ++r) cells.push_back(MSFlPicchetto_->text(r, 0).toStdString());
    dbg::Results rows;
    for (int r = 0; r < dbg::kResultRows; ++r)
        rows[static_cast<std::size_t>(r)] = {MSFLStatistiche_->text(r, 0).toStdString(), MSFLStatistiche_->text(r, 1).toStdString()};
    LastPrintedLines = dbg::PrintLines(cells, rows);

    pp::PrinterTarget target(printer);
    target.SetScaleMode(pp::kScaleTwips);
    target.SetFontName("Courier New");
    target.SetFontBold(false);
    target.SetFontSize(10);
    for (const auto& line : LastPrintedLines) target.PrintLine(Q(line));
    // The bare target reports nothing itself: its failure is told here, as every listing's is.
    QString error;
    if (!target.EndDoc(&error)) Avviso::Ask(this, Avviso::OkWarning, {"", "La stampa non e riuscita:", error}, QString("Avviso:"));
    target.SetScaleMode(pp::kScaleTwips);
}

bool Debugg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (watched == MSFlPicchetto_) {
            typeCharacter(text);
            return !text.isEmpty();
        }
        if (text == "p" && (watched == MSFLStatistiche_ || watched == Command1_ || watched == PulsStampa_)) {
            close();
            return true;
        }
    } else if (watched == MSFlPicchetto_->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* e = static_cast<QMouseEvent*>(event);
            releaseButton(MSFlPicchetto_->rowAt(e->position().toPoint().y()), e->button());
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Debugg::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    MSFLStatistiche_->setFixedHeight(std::max(Px(1000), height() - Px(4400)));
}

}  // namespace ui
