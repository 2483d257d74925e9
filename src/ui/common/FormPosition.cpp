#include "ui/common/FormPosition.h"

#include <QEvent>
#include <QLayout>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

#include "core/app/FormPositionRule.h"
#include "core/program/Program.h"
#include "ui/common/Twips.h"

#include <algorithm>

namespace ui {

namespace {
QSize ScreenTwips(const QWidget* window) {
    const QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QSize px = screen ? screen->geometry().size() : QSize(1024, 768);
    return {Twips(px.width()), Twips(px.height())};
}
}  // namespace

bool MoveToStoredPosition(QWidget* window, int left, int top) {
    if (!window) return false;
    const QSize screen = ScreenTwips(window);
    if (!core::MovimDeiForm::PositionFitsScreen(left, top, screen.width(), screen.height())) return false;
    window->move(Px(left), Px(top));
    return true;
}

void StorePosition(const QWidget* window, int& left, int& top) {
    if (!window) return;
    const QSize screen = ScreenTwips(window);
    const QPoint at = window->pos();
    core::MovimDeiForm::StorePosition(Twips(at.x()), Twips(at.y()), screen.width(), screen.height(), left, top);
}

QWidget* PlacedWidget(QWidget* window) {
    if (!window) return nullptr;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) return frame;
    return window;
}

namespace {

// A window is never smaller than its layout needs: inside the main window nothing else holds a
// child at its least size, and a shorter one hides rows behind scroll bars.
void ShowWhole(QWidget* window) {
    if (!window->layout()) return;
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    const QSize lack(std::max(0, least.width() - window->width()), std::max(0, least.height() - window->height()));
    if (lack.isNull()) return;
    QWidget* frame = PlacedWidget(window);
    frame->resize(frame->size() + lack);
}

enum class LoadTest { Screen, OwnSize };

bool MoveWithinOwnSize(QWidget* window, int left, int top) {
    const QSize own = window->frameGeometry().size();
    if (!core::MovimDeiForm::PositionFitsOwnSize(left, top, Twips(own.width()), Twips(own.height()))) return false;
    window->move(Px(left), Px(top));
    return true;
}

class PlaceKeeper : public QObject {
public:
    PlaceKeeper(QWidget* window, int32_t& left, int32_t& top, std::function<bool()> storeWhen, LoadTest test = LoadTest::Screen)
        : QObject(window), left_(left), top_(top), storeWhen_(std::move(storeWhen)), test_(test) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && !placed_) {
            // At the first show an MDI child already has its frame, which is what moves.
            placed_ = true;
            if (test_ == LoadTest::OwnSize) MoveWithinOwnSize(PlacedWidget(window), left_, top_);
            else MoveToStoredPosition(PlacedWidget(window), left_, top_);
            ShowWhole(window);
        } else if (event->type() == QEvent::Resize && placed_) {
            // A child of the main window restored or resized from code to less than it needs grows
            // back; a window of its own has its layout for that, and a shaded or minimised child
            // is left as it is.
            const QWidget* frame = PlacedWidget(window);
            if (frame != window && window->isVisible() && !frame->isMinimized()) ShowWhole(window);
        } else if (event->type() == QEvent::Hide && placed_) {
            const QWidget* frame = PlacedWidget(window);
            if (frame->isMinimized() || frame->isMaximized()) return false;
            if (storeWhen_ && !storeWhen_()) return false;
            StorePosition(frame, left_, top_);
        }
        return false;
    }

private:
    int32_t& left_;
    int32_t& top_;
    std::function<bool()> storeWhen_;
    LoadTest test_;
    bool placed_ = false;
};

}  // namespace

void KeepPlace(QWidget* window, int32_t& left, int32_t& top, std::function<bool()> storeWhen) {
    if (!window) return;
    window->installEventFilter(new PlaceKeeper(window, left, top, std::move(storeWhen)));
}

void KeepPlaceWithinOwnSize(QWidget* window, int32_t& left, int32_t& top) {
    if (!window) return;
    window->installEventFilter(new PlaceKeeper(window, left, top, {}, LoadTest::OwnSize));
}

void KeepPlace(QWidget* window, core::Program& program, std::string_view windowName, std::function<bool()> storeWhen) {
    const int pair = core::MovimDeiForm::PositionPairOf(windowName);
    if (pair < 1 || pair + 1 >= core::WindowPositionTable::kSize) return;
    auto& positions = program.positions.FormPositions;
    KeepPlace(window, positions[pair], positions[pair + 1], std::move(storeWhen));
}

}  // namespace ui
