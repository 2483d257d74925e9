// The AND/OR editor's points drag and its "Formula 13" command.
#include <QTableView>

#include "core/app/Program.h"
#include "ui/common/Grid.h"
#include "ui/conditions/ColonneFiltro.h"
#include "ui/conditions/ColonneOr.h"
#include "ui/conditions/Formula13.h"

namespace ui {

void ColonneOr::InstallPointsDrag() {
    CellInput{{}, {}, [this](int, int c, Qt::MouseButtons buttons) { dragPoints(c - 1, buttons); }, {}}.installOn(MSFlCondizione_, this);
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
    const int c = currentColumn();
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
