/*
 * Puts a window at its remembered place and keeps an event filter on it that writes the place back
 * at every hide.
 */
#include "ui/system/WindowPlace.h"

#include <QEvent>
#include <QWidget>

#include "core/app/Program.h"
#include "ui/common/FormPosition.h"

namespace ui {
namespace {

class PlaceKeeper : public QObject {
public:
    PlaceKeeper(QWidget* window, int32_t& left, int32_t& top) : QObject(window), left_(left), top_(top) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide) StorePosition(static_cast<QWidget*>(watched), left_, top_);
        return false;
    }

private:
    int32_t& left_;
    int32_t& top_;
};

}  // namespace

void RememberPlace(QWidget* window, core::Program& program, std::string_view windowName) {
    const int pair = core::MovimDeiForm::PositionPairOf(windowName);
    // Both numbers of the pair must fit the table, so a pair starting at its last index is
    // refused.
    if (!window || pair < 0 || pair + 1 >= core::WindowPositionTable::kSize) return;
    auto& positions = program.positions.FormPositions;
    MoveToStoredPosition(window, positions[pair], positions[pair + 1]);
    // The window owns the filter, which holds references into program, so program must outlive the
    // window.
    window->installEventFilter(new PlaceKeeper(window, positions[pair], positions[pair + 1]));
}

}  // namespace ui
