// The AND/OR editor's step keys and right click on the sign grid, its points keys and drag, the
// keys on the accepted OR counts, and its "Formula 13" command.
#include <QEvent>
#include <QMouseEvent>
#include <QTableView>
#include <functional>

#include "core/program/Program.h"
#include "ui/common/Grid.h"
#include "ui/conditions/ColonneFiltro.h"
#include "ui/conditions/ColonneOr.h"
#include "ui/conditions/Formula13.h"

namespace ui {

namespace {
// The right button over a cell of a table view, taken when it is released.
class RightRelease : public QObject {
public:
    RightRelease(QObject* owner, QTableView* view, std::function<void(int row, int col)> take)
        : QObject(owner), view_(view), take_(std::move(take)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The press of the right button moves nothing: the release does the work, under its guard.
        if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) &&
            static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
            return true;
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            const QModelIndex at = view_->indexAt(me->position().toPoint());
            if (me->button() == Qt::RightButton && at.isValid()) {
                take_(at.row(), at.column());
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView* view_;
    std::function<void(int, int)> take_;
};
}  // namespace

void ColonneOr::InstallEditingInputs() {
    CellInput{{}, {}, [this](int, int c, Qt::MouseButtons buttons) { dragPoints(c - 1, buttons); }, [this](QChar k) { typePointsKey(k); }}
        .installOn(MSFlCondizione_, this);
    // The strip's cursor follows the pointer with no button held too, so a key typed next marks
    // the value under it.
    MSFlCondizione_->setPointerRule({});
    CellInput{{}, {}, {}, [this](QChar) { clickOrCount(MSFQuadro_->col()); }}.installOn(MSFQuadro_, this);
    MSFGrande_->viewport()->installEventFilter(new RightRelease(this, MSFGrande_, [this](int r, int c) { rightClickCell(r + 1, c + 1); }));
}

void ColonneOr::StepKey(QChar key) {
    const int r = currentMatch();
    auto& last = RowStepCode_[static_cast<std::size_t>(r)];
    int code = 0;
    switch (key.toLatin1()) {
        case ' ': case '+': code = last == 7 ? 0 : last + 1; break;
        case '-': code = last == 0 ? 7 : last - 1; break;
        case '\b': case 'C': case 'c': code = 0; break;
        default: return;
    }
    const int c = currentColumn();
    session_->setCellAt(c, r, static_cast<uint8_t>(code));
    last = code;
    model_->cellsChanged(c, c);
    MSFGrande_->setFocus();
    afterEdit();
}

void ColonneOr::rightClickCell(int match, int column) {
    // The header and the points strip stay on the column selected before: only the cell moves.
    gridEventGuard_ = true;
    selectCell(match, column);
    gridEventGuard_ = false;
    StepKey('\b');
}

void ColonneOr::typePointsKey(QChar key) {
    const int n = session_->matchCount();
    const int col = std::max(MSFlCondizione_->col(), 0);
    const TypedKey typed = KeyOf(key);
    if (col >= 1 && (typed == TypedKey::Accept || typed == TypedKey::Clear)) {
        const uint8_t target = typed == TypedKey::Accept ? 1 : 0;
        const int c = pointsColumn(), v = col - 1;
        for (int i = 0; i < 2 && session_->accepted(c, v) != target; ++i) session_->toggleAccepted(c, v);
        session_->recalculationPending = true;
        PaintPoints();
    }
    MSFlCondizione_->setCurrent(0, col < n + 1 ? col + 1 : 1);
    RefreshLimits();
    RefreshAfterEdit();
}

void ColonneOr::dragPoints(int value, Qt::MouseButtons buttons) {
    const bool onValue = value >= 0 && value <= session_->matchCount();
    if (onValue) MSFlCondizione_->setCurrent(0, value + 1);
    if (!onValue || (buttons != Qt::LeftButton && buttons != Qt::RightButton)) {
        // The drag is over: its recalculation, deferred while it painted, runs now.
        if (std::exchange(pointsDragged_, false)) {
            RefreshAfterEdit();
            RefreshLimits();
        }
        return;
    }
    const uint8_t target = buttons == Qt::LeftButton ? 1 : 0;
    const int c = pointsColumn();
    if (session_->accepted(c, value) == target) return;
    // A value read from a file as 2 passes through 1 on its way to 0.
    for (int i = 0; i < 2 && session_->accepted(c, value) != target; ++i) session_->toggleAccepted(c, value);
    pointsDragged_ = true;
    PaintPoints();
}

void ColonneOr::OpenFormula13() {
    Formula13 window(program_, *session_, Formula13::Destination::Quadro, this);
    if (runDialog) runDialog(window);
    else window.exec();
    if (window.transferred() == 0) return;
    model_->cellsChanged(1, core::ColonneOr::kMaxColumns);
    selectCell(currentMatch(), session_->count());
    afterEdit();
}

}  // namespace ui
