#pragma once
// Opening documents and web pages through the desktop.
#include <QString>

namespace platform {

// Opens a local file or folder with the desktop's default application; false when none could.
bool OpenDocument(const QString& path);
// Opens a web or mailto: address; false when nothing handles it.
bool OpenUrl(const QString& url);

}  // namespace platform
