/*
 * An event filter on the window turns its show and activation events into runs. Leaving the window
 * arms the next activation under `Every`. An activation that counts posts the run to the event
 * loop, where visibility, `running` and modal windows are checked before `wanted`.
 */
#include "ui/common/Activation.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace ui {

namespace {

class ActivationWatch : public QObject {
public:
    ActivationWatch(QWidget* window, ActivationRun run) : QObject(window), window_(window), run_(std::move(run)) {
        setObjectName(QStringLiteral("ActivationWatch"));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) return false;
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::WindowActivate:
            // Opening can send Show and then WindowActivate: the first sets `opened_` and clears
            // `left_`, so the second does not count again.
            if (!opened_ || (run_.rule == ActivationRun::Every && left_)) activated();
            break;
        case QEvent::WindowDeactivate:
        case QEvent::Hide: left_ = true; break;
        default: break;
        }
        return false;
    }

private:
    bool running() const { return run_.running && run_.running(); }

    void activated() {
        opened_ = true;
        left_ = false;
        // Both flags are already spent here, so an activation dropped during a run is lost.
        if (running() || queued_) return;
        queued_ = true;
        // With the watch as context, destroying the window also cancels the pending call.
        QTimer::singleShot(0, this, [this] {
            queued_ = false;
            const QWidget* modal = QApplication::activeModalWidget();
            if (!window_->isVisible() || running() || (modal && modal != window_)) return;
            if (run_.wanted()) run_.start();
        });
    }

    QWidget* window_;
    ActivationRun run_;
    bool opened_ = false;  // the opening's activation has come
    bool left_ = false;    // the window was left since the last activation that counted
    bool queued_ = false;
};

}  // namespace

void RunOnActivation(QWidget* window, ActivationRun run) { new ActivationWatch(window, std::move(run)); }

}  // namespace ui
