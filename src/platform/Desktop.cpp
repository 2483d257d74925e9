#include "platform/Desktop.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

bool OpenDocument(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

bool OpenUrl(const QString& url) { return QDesktopServices::openUrl(QUrl(url)); }

}  // namespace platform
