/*
 * Supplies what the condition editors share: mouse and key routing for grids, builders for frames,
 * strips and buttons, and the dialog bases that size and close the windows. CellInput installs
 * event filters that turn raw events into cell callbacks, and KeyOf with ActionOf turns a typed
 * code into a cell edit. ConditionDialog sends its ways of closing to tryClose, which the editors
 * implement. A running calculation is never ended directly: closing raises flags in Program, and
 * the window stays until the run is over. FilterColumnEditor adds one statistics frame that serves
 * two tables in turn.
 */
#include "ui/conditions/EditorParts.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QAbstractScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/engine/ArchiveStatistics.h"
#include "core/engine/RunEnd.h"
#include "core/system/CaricaSistema.h"
#include "ui/app/Avviso.h"
#include "ui/app/HelpKey.h"
#include "ui/archive/Ricerca.h"
#include "ui/common/Grid.h"
#include "ui/common/KeepRoom.h"
#include "ui/common/Overlay.h"
#include "ui/common/RowsInLine.h"
#include "ui/common/Twips.h"
#include "ui/common/VirtualKey.h"
#include "ui/conditions/ProgressFrame.h"

namespace ui {
namespace {
// Calls the handlers of one CellInput and swallows the events they take, so that the grid does not
// act on them too. Mouse positions are read as viewport coordinates, so the handlers for presses
// and releases belong on the viewport; the filter on the grid itself serves the keys.
class CellFilter : public QObject {
public:
    CellFilter(QObject* owner, Grid* grid, CellInput input) : QObject(owner), grid_(grid), in_(std::move(input)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            const QModelIndex at = grid_->indexAt(me->position().toPoint());
            const int row = at.isValid() ? at.row() : -1, col = at.isValid() ? at.column() : -1;
            // A press outside the cells goes on to the grid, while a release there is still
            // reported, with row and column -1, so that a handler can end a drag that left the
            // cells.
            if (type == QEvent::MouseButtonPress && in_.press && at.isValid()) {
                in_.press(row, col, me->button());
                return true;
            }
            if (type == QEvent::MouseButtonRelease && in_.release) {
                in_.release(row, col, me->button());
                return true;
            }
        }
        // With a released handler set, the editor acts when the key comes up and this branch takes
        // precedence over in_.key. Keys that print nothing, such as the arrows, still reach the
        // grid on their press.
        if (in_.released && (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
            auto* ke = static_cast<QKeyEvent*>(event);
            if (type == QEvent::KeyRelease) {
                // A held key sends repeated releases; only the final one is reported, though all
                // are swallowed.
                if (!ke->isAutoRepeat()) in_.released(VirtualKeyOf(*ke));
                return true;
            }
            // A character would move the current cell to the next cell of that text.
            return ke->key() == Qt::Key_Backspace || (!ke->text().isEmpty() && ke->text().at(0).isPrint());
        }
        if (type == QEvent::KeyPress && in_.key) {
            auto* ke = static_cast<QKeyEvent*>(event);
            // Passed as code 8, which KeyOf reads as Clear, whatever text the platform gives the
            // key.
            if (ke->key() == Qt::Key_Backspace) {
                in_.key(QChar('\b'));
                return true;
            }
            // Escape and the two Tab keys can carry text as well, but they must reach the dialog
            // to close it or move the focus. Arrow keys have no text and go on to the grid.
            if (!ke->text().isEmpty() && ke->key() != Qt::Key_Escape && ke->key() != Qt::Key_Tab && ke->key() != Qt::Key_Backtab) {
                in_.key(ke->text().at(0));
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Grid* grid_;
    CellInput in_;
};
}  // namespace

// The filters take copies of the handlers and belong to owner, so the CellInput may be a
// temporary, as in the editors that build it in place.
void CellInput::installOn(Grid* grid, QObject* owner) const {
    grid->viewport()->installEventFilter(new CellFilter(owner, grid, *this));
    // The move comes after the grid's pointer rule, which has made the cell under it current.
    if (move)
        QObject::connect(grid, &Grid::pointerMoved, owner, [move = move](int row, int col, Qt::MouseButtons buttons) {
            // Moves outside the cells are left out, so a move handler can index by row and column
            // without checking for -1.
            if (row >= 0 && col >= 0) move(row, col, buttons);
        });
    // The grid also receives mouse events of its own, measured from its frame and not from the
    // viewport, so this filter gets the key handlers only.
    grid->installEventFilter(new CellFilter(owner, grid, CellInput{{}, {}, {}, key, released}));
}

// Fixes the grid at exactly the sum of its columns and rows plus the frame on both sides: three
// rows of 20 pixels in a 1 pixel frame give a height of 62. Call it after the last change to a
// width or height, since nothing adjusts the size later and the scroll bars are off. Headers are
// not counted.
void FitGridToCells(QTableWidget* grid) {
    int w = 2 * grid->frameWidth(), h = 2 * grid->frameWidth();
    for (int c = 0; c < grid->columnCount(); ++c) w += grid->columnWidth(c);
    for (int r = 0; r < grid->rowCount(); ++r) h += grid->rowHeight(r);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setFixedSize(w, h);
}

void ShapeStatisticsGrid(Grid& grid, int values, int rowTwips, const std::array<const char*, 6>& heads, const std::array<int, 6>& widthTwips) {
    // One row more than there are values, for the headings: 5 values give 6 rows, with value v in
    // row v + 1 and labels from 0 to 4.
    grid.setShape(values + 1, 6, 1, 0);
    for (int c = 0; c < 6; ++c) {
        grid.setText(0, c, heads[static_cast<std::size_t>(c)]);
        grid.setColWidthTwips(c, widthTwips[static_cast<std::size_t>(c)]);
        if (c < 5) grid.setColAlignment(c, Qt::AlignCenter);
    }
    for (int v = 0; v < values; ++v) {
        grid.setText(v + 1, 0, QString::number(v));
        grid.setRowHeightTwips(v + 1, rowTwips);
    }
    // Comes after the headings are written, as the columns are fitted to the text of the fixed
    // row.
    grid.fitColumnsToFixedRows();
}

void ShapeFilterStatisticsGrid(Grid& grid, int values, int rowTwips) {
    ShapeStatisticsGrid(grid, values, rowTwips, {"V.", "Usciti", "Freq", "Ritar.", "R.Max", "Cicl."}, {260, 760, 400, 430, 550, 400});
    // Follows the shaping, because fitting the columns to their headings can change the widths
    // that are summed here.
    FitGridToCells(&grid);
}

// Only creates the two grids side by side; their shape is left to the caller. The row layout is
// returned too, so an editor can add its own grid to the same frame.
ForecastFrame BuildForecastFrame(QWidget* parent, const char* name) {
    auto* frame = new QGroupBox("Pronostico:", parent);
    if (name) frame->setObjectName(name);
    auto* row = new QHBoxLayout(frame);
    auto* teams = new Grid(frame);
    teams->setObjectName("MSFlSquadrea");
    auto* forecast = new Grid(frame);
    forecast->setObjectName("MSFlPicchetto");
    row->addWidget(teams);
    row->addWidget(forecast);
    return {frame, row, teams, forecast};
}

// Sets sizes and colours but not the shape: the teams grid must already have three columns, and
// both grids at least matchCount rows.
void ShapeTeamsAndForecast(Grid& teams, Grid& forecast, int matchCount, int rowTwips) {
    constexpr int kTint = 0xC0C0FF;  // RGB(255,192,192)
    for (int e = 0; e < matchCount; ++e) {
        teams.setRowHeightTwips(e, rowTwips);
        forecast.setRowHeightTwips(e, rowTwips);
        // Tints alternate groups of three so that the matches are easier to tell apart: rows 3 to
        // 5 and everything from 9 on. With 13 matches, rows 0 to 2 and 6 to 8 stay plain.
        if (e >= 3 && (e < 6 || e > 8)) {
            for (int c = 0; c < 3; ++c) teams.setBackColour(e, c, kTint);
            forecast.setBackColour(e, 0, kTint);
        }
    }
    teams.setColWidthTwips(0, 300);
    teams.setColWidthTwips(1, 1050);
    teams.setColWidthTwips(2, 1050);
    forecast.setColWidthTwips(0, 600);
    forecast.setColAlignment(0, Qt::AlignCenter);
}

QWidget* BuildSignStrip(QWidget* parent, const char* name, int matchCount, int widthTwips, const std::function<void(int)>& clicked,
                        std::array<QPushButton*, 43>& buttons) {
    auto* strip = new QWidget(parent);
    strip->setObjectName(name);
    auto* signs = new QGridLayout(strip);
    signs->setContentsMargins(0, 0, 0, 0);
    signs->setSpacing(1);
    // Three buttons for each of 14 matches, numbered from 1. Button 5 has 5 % 3 = 2, so it reads
    // "x" and sits in row 1, column 1, and (5 + 2) / 3 = 2 makes it part of the second match. With
    // 13 matches, buttons 40 to 42 are hidden.
    for (int k = 1; k <= 42; ++k) {
        auto* b = new QPushButton(k % 3 == 1 ? "1" : k % 3 == 2 ? "x" : "2", strip);
        b->setObjectName(QString("ComCF%1").arg(k));
        b->setAutoDefault(false);
        // A click must not take the keyboard away from the grid being edited.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedWidth(Px(widthTwips));
        signs->addWidget(b, (k - 1) / 3, (k - 1) % 3);
        // Buttons of matches the grid does not have must not stay usable.
        b->setVisible((k + 2) / 3 <= matchCount);
        // Stored under its own number, so slot 0 of the array is not written.
        buttons[static_cast<std::size_t>(k)] = b;
        QObject::connect(b, &QPushButton::clicked, strip, [clicked, k] { clicked(k); });
    }
    // It stands over the contest's grids: nothing of them shows between its buttons.
    StandOver(strip);
    return strip;
}

QSlider* BuildStripSlider(QWidget* parent, QWidget* strip, const std::function<void()>& moved) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName("Slider1");
    slider->setRange(0, kStripTravelTwips);
    slider->setSingleStep(30);
    slider->setPageStep(390);  // one filter column
    // Position 0 means that the strip is put away; any other position shows it. The strip is the
    // connection's context, so the slot is gone once the strip is destroyed.
    QObject::connect(slider, &QSlider::valueChanged, strip, [strip, moved](int position) {
        strip->setVisible(position != 0);
        if (moved) moved();
    });
    return slider;
}

void SetStripPosition(QSlider& slider, QWidget& strip, int stored) {
    slider.setValue(stored);
    // Needed besides setValue, which emits nothing when the value does not change: a stored 0 on a
    // new slider would otherwise leave the strip visible. The slider is read back because it
    // limits the stored value to its range.
    strip.setVisible(slider.value() != 0);
}

// The grid must lie inside the strip's parent, whose coordinates are used for both. The strip is
// lowered or lifted until its first row stands level with the grid's first row.
void PlaceSignStrip(QWidget& strip, const QWidget& grid, int positionTwips) {
    const QWidget* frame = strip.parentWidget();
    const QPoint at = grid.mapTo(frame, QPoint(0, 0));
    // The furthest position puts the strip's right edge on the grid's: a grid at 100, 500 wide,
    // with a strip of 60 gives 540. The floor of 0 keeps the bounds of the clamp in order when the
    // strip is wider than that room.
    const int travel = std::max(0, at.x() + grid.width() - strip.width());
    strip.move(std::clamp(Px(positionTwips), 0, travel), at.y() + FirstRowTop(&grid) - FirstRowTop(&strip));
    strip.raise();
}

void PlaceStatisticsUnderStrip(QWidget& statistics, const QAbstractScrollArea& grid, QWidget& strip, int left, int right) {
    const QWidget* frame = statistics.parentWidget();
    // From the grid's own size, not the bar's place: on the grid's resize the bar takes its place later.
    const QScrollBar* bar = grid.horizontalScrollBar();
    int bottom = grid.mapTo(frame, QPoint(0, grid.height())).y();
    // Ends above the horizontal scroll bar, so that the grid can still be scrolled while the
    // statistics lie over it.
    if (bar->isVisibleTo(&grid)) bottom -= grid.frameWidth() + bar->sizeHint().height();
    statistics.setGeometry(left, 0, right - left, std::max(statistics.minimumSizeHint().height(), bottom));
    statistics.raise();
    // Raised last, so the strip stays above the statistics that have just been raised.
    strip.raise();
}

ColumnStatisticsFrame BuildColumnStatisticsFrame(QWidget* parent, const QString& title, const char* name) {
    auto* frame = new QGroupBox(title, parent);
    frame->setObjectName(name);
    auto* column = new QVBoxLayout(frame);
    auto* label = new QLabel(frame);
    label->setObjectName("LabCol");
    auto* grid = new Grid(frame);
    grid->setObjectName("MSFLStatistiche");
    column->addWidget(label);
    column->addWidget(grid);
    // Where a window lays it over its controls, they do not show through it.
    StandOver(frame);
    // Hidden explicitly, so isHidden is true from the start and the first toggle opens the frame.
    frame->hide();
    return {frame, column, label, grid};
}

// Wraps an editor's own controls in one widget, so that HoldSize can freeze them together while a
// panel opens. The outer layout must already be set on its window, from which the area takes its
// parent.
QWidget* AddContentArea(QBoxLayout* outer, QLayout* layout, Qt::Alignment alignment) {
    auto* area = new QWidget(outer->parentWidget());
    area->setObjectName("content");
    layout->setContentsMargins(0, 0, 0, 0);
    area->setLayout(layout);
    outer->addWidget(area, 0, alignment);
    return area;
}

void HoldSize(QWidget* content, bool hold) {
    if (!hold) {
        // Lifts both limits, because setFixedSize had set the minimum and the maximum to the same
        // size.
        content->setMinimumSize(0, 0);
        content->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        return;
    }
    // The places the window shows now, also before it first showed or while a resize is pending.
    QWidget* window = content->window();
    if (QLayout* l = window->layout()) {
        l->activate();
        l->setGeometry(window->contentsRect());
    }
    content->setFixedSize(content->size());
}

void AddButtons(QWidget* parent, QBoxLayout* row, std::initializer_list<ButtonSpec> specs, std::span<QPushButton*> buttons) {
    AddButtons(parent, row, std::span<const ButtonSpec>(specs.begin(), specs.size()), buttons);
}

void AddButtons(QWidget* parent, QBoxLayout* row, std::span<const ButtonSpec> specs, std::span<QPushButton*> buttons) {
    for (const auto& s : specs) {
        auto* b = new QPushButton(s.caption, parent);
        // Otherwise the dialog could make one of these buttons the default, and Enter typed in a
        // grid would press it.
        b->setAutoDefault(false);
        b->setObjectName(QString("Cancella%1").arg(s.index));
        if (s.tip) b->setToolTip(s.tip);
        // The index is the slot and the name, not the place in the row: an editor may list 6 first
        // and still find it in buttons[6]. An index outside the span gives a working button that
        // is not stored.
        if (static_cast<std::size_t>(s.index) < buttons.size()) buttons[static_cast<std::size_t>(s.index)] = b;
        row->addWidget(b);
    }
}

QHBoxLayout* AddButtonRows(QWidget* parent, QBoxLayout* column, std::span<const ButtonSpec> specs, std::size_t perRow, std::span<QPushButton*> buttons,
                           QHBoxLayout* first) {
    QHBoxLayout* row = nullptr;
    // Seven buttons at three per row make rows of 3, 3 and 1. perRow must be above 0, or the loop
    // would not advance.
    for (std::size_t from = 0; from < specs.size(); from += perRow) {
        row = from == 0 && first ? first : new QHBoxLayout;
        AddButtons(parent, row, specs.subspan(from, std::min(perRow, specs.size() - from)), buttons);
        row->addStretch(1);
        column->addLayout(row);
    }
    // The last row made, to which a caller can add more, or null when there were no specs.
    return row;
}

// The codes are characters: backspace, minus and C clear; space, plus and S accept; R sets a
// recovery, each letter in either case.
TypedKey KeyOf(int code) {
    switch (code) {
        case 8: case 45: case 67: case 99: return TypedKey::Clear;
        case 32: case 43: case 83: case 115: return TypedKey::Accept;
        case 82: case 114: return TypedKey::Recovery;
        default: return TypedKey::Other;
    }
}

core::conditions::CellAction ActionOf(TypedKey key) {
    using A = core::conditions::CellAction;
    switch (key) {
        case TypedKey::Clear: return A::Clear;
        case TypedKey::Accept: return A::SetAccepted;
        case TypedKey::Recovery: return A::SetRecovery;
        // Any other key gives Toggle, which callers must treat as no edit, as
        // ConsDifferenziata::typeKey does.
        default: return A::Toggle;
    }
}

QPushButton* BuildStopButton(QWidget* parent, core::Program& program) {
    auto* b = new QPushButton("Ann.Calcolo", parent);
    b->setObjectName("CommCalcolo");
    b->setAutoDefault(false);
    b->hide();
    // Only asks: the calculation ends when it next looks at the flags. A click while nothing runs
    // leaves them alone. The program is held by reference and must outlive the button.
    QObject::connect(b, &QPushButton::clicked, b, [&program] {
        if (program.flags.CalculationInProgress == 1) {
            program.flags.AbortRequest = core::kAbortStop;
            program.flags.StopCalculation = 1;
        }
    });
    return b;
}

// Returns the user's answer. The editors take Yes as a wish to go back and enter the level, and so
// stay open.
int AskMissingLevel(QWidget* owner) {
    const auto notice = core::Multiuso::ShowMissingLevelNotice();
    QStringList lines;
    for (const auto& l : notice.Lines) lines << QString::fromStdString(l);
    return Avviso::Ask(owner, notice.Code, lines);
}

int AskMissingLevelInColumn(QWidget* owner, int column) {
    return Avviso::Ask(owner, Avviso::YesNoWarningNoLevel,
                       {"Si e inserito un recupero (Casella Rossa), nella colonna N°" + QString::fromStdString(core::text::Str(static_cast<long long>(column))),
                        "ma si e dimenticato di inserire un livello se non si inserisce un",
                        "livello la condizione verra processata come se fosse stata",
                        "inserita normalmente,    (di Colore blu).   Inserire il Livello?"});
}

void AskFilterColumnGap(QWidget* owner, const QString& column, const QString& noColumn) {
    Avviso::Ask(owner, Avviso::OkWarning, {column, noColumn, "Non si devono lasciare spazi vuoti tra", "una colonna filtro e l'altra:"}, QString("Colonna filtro mancante:"));
}

void ShowSearchSettings(core::Program& program, QWidget* owner, const std::function<void(QWidget*)>& replacement) {
    // A replacement that is set takes the place of the standard window entirely. The standard one
    // is modal, so on return its settings have been dealt with and the caller can recompute.
    if (replacement) {
        replacement(owner);
        return;
    }
    Ricerca search(program, false, owner);
    search.exec();
}

ConditionDialog::ConditionDialog(core::Program& program, QWidget* parent) : QDialog(parent), program_(program) { setModal(true); }

// The choice is stored before tryClose reads it. If a calculation is running, it is told to stop
// here, and an editor that refuses to close during a run stays open.
void ConditionDialog::finish(bool keep) {
    PressCloseButton(program_, keep, keepChanges_);
    tryClose();
}

// Does more than ask: a true answer has also told the run to stop, so a later attempt passes once
// the calculation is over.
bool ConditionDialog::refuseCloseDuringRun() { return StopRunningCalculation(program_); }

void ConditionDialog::addHelp(int topic, QBoxLayout* where) {
    SetHelpTopic(this, topic, &program_);
    auto* picture = new QToolButton(this);
    picture->setObjectName("ImageHelp");
    picture->setText("?");
    picture->setToolTip(" Help ");
    connect(picture, &QToolButton::clicked, this, [this, topic] { ShowHelp(program_, topic); });
    where->addWidget(picture);
}

void ConditionDialog::fitToContents(int leastWidthTwips, int leastHeightTwips) {
    // Brings the layout up to date first, since the size hints read below come from it.
    if (layout()) layout()->activate();
    // Each side takes the larger of the design size and what the controls need: a design height of
    // 400 pixels with controls that need 430 gives 430.
    const QSize least(std::max(Px(leastWidthTwips), minimumSizeHint().width()), std::max(Px(leastHeightTwips), minimumSizeHint().height()));
    setMinimumSize(least);
    // Minimum and maximum width are then equal, so the user can change the height only.
    if (widthHeld_) setMaximumWidth(least.width());
    // Before the window has a size of its own it holds the toolkit's default size of a new window,
    // which is no room of its design: a side given a floor opens at it, a side without one at no more
    // than the room its controls ask for.
    QSize now = size();
    if (!testAttribute(Qt::WA_Resized))
        now = QSize(leastWidthTwips ? 0 : std::min(now.width(), sizeHint().width()), leastHeightTwips ? 0 : std::min(now.height(), sizeHint().height()));
    resize(std::max(now.width(), least.width()), std::max(now.height(), least.height()));
}

void ConditionDialog::toggleStatisticsPanel(QWidget* panel, QWidget* sortButton, QSize leastTwips, QSize shownTwips,
                                            const std::function<void()>& fill, QWidget* content, bool heldWhileShown) {
    // Decides the direction: a larger shown width opens the panel at the side, equal widths open
    // it below.
    const bool widens = shownTwips.width() > leastTwips.width();
    // isHidden looks at the panel's own state, so the toggle also works from a constructor, before
    // the dialog is on screen.
    if (!panel->isHidden()) {
        sortButton->hide();
        panel->hide();
        // The window's own controls follow it again before its least size is taken, or a held size
        // would stay the least one.
        if (content) HoldSize(content, false);
        // The old minimum must go first, or the window could not shrink back to the size without
        // the panel.
        setMinimumSize(0, 0);
        fitToContents(leastTwips.width(), leastTwips.height());
        if (widens) resize(minimumWidth(), height());
        else resize(width(), minimumHeight());
        return;
    }
    // The least size stays the one without the panel: dragged smaller, the panel gives up its room
    // (its tables scroll) and the window's own controls keep theirs.
    QSizePolicy policy = panel->sizePolicy();
    if (widens) policy.setHorizontalPolicy(QSizePolicy::Ignored);
    else policy.setVerticalPolicy(QSizePolicy::Ignored);
    panel->setSizePolicy(policy);
    // Taken before the content is held and the panel appears, and set again afterwards, so neither
    // of them raises the least size.
    const QSize least = minimumSize();
    if (content) HoldSize(content, true);
    sortButton->show();
    // Runs while the panel is still hidden, so it appears already filled. A fill function must
    // therefore not skip its work because the panel is hidden.
    fill();
    panel->show();
    setMinimumSize(least);
    // The panel's room is what the window gains from its size without it to its size with it; what
    // this platform's fonts added to the window's own side stays added.
    const QSize over(std::max(0, least.width() - Px(leastTwips.width())), std::max(0, least.height() - Px(leastTwips.height())));
    const int wide = widens ? Px(shownTwips.width()) + over.width() : width();
    // If the fonts made the least height 20 pixels more than the design's, the open height gains
    // the same 20, and the panel gets the room intended for it.
    const int high = shownTwips.height() > leastTwips.height() ? Px(shownTwips.height()) + over.height() : height();
    if (heldWhileShown) setMinimumSize(std::max(minimumWidth(), widens ? wide : 0), std::max(minimumHeight(), high));
    // Only ever grows the window: one the user has already made larger keeps its size, within the
    // width limit that a held width sets.
    resize(std::clamp(std::max(width(), wide), minimumWidth(), maximumWidth()), std::max(height(), high));
}

void ConditionDialog::discardColumns(bool expandedHere) {
    // Columns this window did not produce are not its own to clear, so they stay when the edits
    // are cancelled.
    if (!expandedHere) return;
    core::CaricaSistema::ClearFinalColumns(program_, program_.system);
    columnsDiscarded_ = true;
}

bool ConditionDialog::endClose() {
    done(keepChanges_ ? QDialog::Accepted : QDialog::Rejected);
    return true;
}

void ConditionDialog::closeEvent(QCloseEvent* event) {
    // The event is refused first, so the window goes away only if tryClose decides so. Closing
    // from the title bar counts as a cancel.
    event->ignore();
    keepChanges_ = false;
    tryClose();
}

// Escape arrives here. The base version is not called, as it would close the window without
// restoring the rule or waiting for a run.
void ConditionDialog::reject() {
    keepChanges_ = false;
    tryClose();
}

FilterColumnEditor::FilterColumnEditor(core::Program& program, QWidget* parent) : ConditionDialog(program, parent) {}

ForecastFrame FilterColumnEditor::buildContestFrame(const char* name) {
    const ForecastFrame contest = BuildForecastFrame(this, name);
    MSFlSquadrea_ = contest.teams;
    MSFlPicchetto_ = contest.forecast;
    return contest;
}

void FilterColumnEditor::addValueGrid(QBoxLayout* where) {
    MSFlCondizione_ = new Grid(this);
    MSFlCondizione_->setObjectName("MSFlCondizione");
    where->addWidget(MSFlCondizione_);
}

// Must come before either toggle is used, as both work on the frame and label stored here.
ColumnStatisticsFrame FilterColumnEditor::buildStatisticsFrame(const QString& title, const char* name) {
    const ColumnStatisticsFrame stats = BuildColumnStatisticsFrame(this, title, name);
    // The statistics come and go on request into room kept for them: the window and its buttons stay put.
    KeepRoomWhenHidden(stats.frame);
    Frame1_ = stats.frame;
    LabCol_ = stats.label;
    MSFLStatistiche_ = stats.grid;
    return stats;
}

// One frame serves both tables, with statisticsTable_ telling which is on show. Asking for the
// table already shown closes the frame; asking while the counts are up switches its content and
// leaves it open.
void FilterColumnEditor::toggleArchiveStatistics(QWidget* search) {
    if (!Frame1_->isHidden() && statisticsTable_ == StatisticsTable::Archive) {
        search->hide();
        Frame1_->hide();
        statisticsFrameToggled(false);
        return;
    }
    // Called only when the frame is about to appear, not when it changes from one table to the
    // other.
    if (Frame1_->isHidden()) statisticsFrameShowing();
    search->show();
    statisticsTable_ = StatisticsTable::Archive;
    ShowArchiveStatistics();
    Frame1_->show();
    statisticsFrameToggled(true);
}

// True means that the frame is open and the caller has to fill the counts, which this method does
// not do. False covers both closing the frame and refusing to open it.
bool FilterColumnEditor::toggleCountStatistics() {
    if (!Frame1_->isHidden() && statisticsTable_ == StatisticsTable::Counts) {
        Frame1_->hide();
        statisticsFrameToggled(false);
        return false;
    }
    // With both settings at 0 there are no expanded columns to count, so the user is told this and
    // the frame keeps its state.
    if (program_.settings.ImmediateCalculation == 0 && program_.settings.ShowPicchettoMode == 0) {
        const auto notice = core::Multiuso::ShowSystemNotExpandedNotice();
        QStringList lines;
        for (const auto& l : notice.Lines) lines << QString::fromStdString(l);
        Avviso::Ask(this, notice.Code, lines, QString::fromStdString(notice.Caption));
        return false;
    }
    if (Frame1_->isHidden()) statisticsFrameShowing();
    statisticsTable_ = StatisticsTable::Counts;
    Frame1_->show();
    statisticsFrameToggled(true);
    return true;
}

// Fixes the height but gives the width only a floor, each at least what the layout needs. Limits
// that already stand are not set again, which spares a needless layout pass when it is called
// repeatedly.
void FilterColumnEditor::holdHeightAndLeastWidth(int heightTwips, int leastWidthTwips) {
    const QSize need = layout()->totalMinimumSize();
    const int h = std::max(Px(heightTwips), need.height());
    if (minimumHeight() != h || maximumHeight() != h) setFixedHeight(h);
    const int w = std::max(Px(leastWidthTwips), need.width());
    if (minimumWidth() != w) setMinimumWidth(w);
}

void FilterColumnEditor::RefreshStatistics() {
    // Also covers an editor that has not built its frame yet, so edits may ask for a refresh at
    // any time.
    if (Frame1_ == nullptr || Frame1_->isHidden()) return;
    if (statisticsTable_ == StatisticsTable::Archive) ShowArchiveStatistics();
    else ShowCountStatistics();
}

// Records the choice and raises the stop request, but closes nothing; the caller goes on to its
// own closing step.
void PressCloseButton(core::Program& program, bool keep, bool& confirmed) {
    program.flags.AbortRequest = core::kAbortStop;
    confirmed = keep;
    if (program.flags.CalculationInProgress == 1) program.flags.StopCalculation = 1;
}

// True means that a run was under way and has been asked to stop; the caller must not close or
// touch the conditions yet.
bool StopRunningCalculation(core::Program& program) {
    auto& flags = program.flags;
    if (flags.CalculationInProgress == 0) return false;
    flags.AbortRequest = core::kAbortStop;
    flags.StopCalculation = 1;
    return true;
}

// The same closing rules for an editor that is not a dialog. A running calculation is refused
// first, so neither keep nor restore changes the conditions under it. columnsDiscarded is only
// ever set to true here, so the caller has to start it at false.
bool CloseInPlaceEditor(core::Program& program, bool confirmed, bool columnsProduced, const std::function<bool()>& keep,
                        const std::function<void()>& restore, bool& columnsDiscarded) {
    if (StopRunningCalculation(program)) return false;
    if (confirmed) {
        if (keep()) core::Multiuso::MarkConditionsModified(program.engine, program.system, program.settings);
    } else {
        restore();
        if (columnsProduced) {
            core::CaricaSistema::ClearFinalColumns(program, program.system);
            columnsDiscarded = true;
        }
    }
    return true;
}

}  // namespace ui
