#pragma once
// The rules the program holds every window to (Enter, Tab, a window on its screen) watch the events of
// the whole application, each through one filter installed once.
#include <QApplication>
#include <QPointer>

namespace ui {

// Installs a `Filter` on the application unless one is there already (or no application runs yet).
template <class Filter> void InstallAppFilterOnce() {
    static QPointer<QObject> filter;
    if (filter || !qApp) return;
    filter = new Filter(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace ui
