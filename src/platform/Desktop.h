#pragma once
// Opening documents, web pages and mail through the desktop. Nothing here runs a program of its
// own: the desktop decides which application opens what.
#include <QString>
#include <QUrl>
#include <functional>

namespace platform {

// Opens a local file or folder with the desktop's default application; false when none could.
[[nodiscard]] bool OpenDocument(const QString& path);
// Opens a web or mailto: address; false when nothing handles it.
[[nodiscard]] bool OpenUrl(const QString& url);
// A new mail in the user's mail client: "mailto:" the address (may be empty), with subject and body.
[[nodiscard]] bool OpenMail(const QString& address, const QString& subject, const QString& body = {});

// Tests replace the desktop with a recorder; an empty function restores the desktop.
using UrlOpener = std::function<bool(const QUrl&)>;
void SetUrlOpener(UrlOpener opener);

}  // namespace platform
