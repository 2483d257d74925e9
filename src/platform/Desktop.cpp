/*
 * Turns paths, addresses and mails into a QUrl that goes through Open, which hands it to the
 * function set by SetUrlOpener or else to the desktop.
 */
#include "platform/Desktop.h"

#include <QDesktopServices>
#include <QUrlQuery>

namespace platform {

namespace {
UrlOpener& Opener() {
    static UrlOpener opener;
    return opener;
}

[[nodiscard]] bool Open(const QUrl& url) {
    // Tested ahead of the opener, so a replacement sees valid URLs only.
    if (!url.isValid()) return false;
    if (Opener()) return Opener()(url);
    return QDesktopServices::openUrl(url);
}
}  // namespace

void SetUrlOpener(UrlOpener opener) { Opener() = std::move(opener); }

bool OpenDocument(const QString& path) { return Open(QUrl::fromLocalFile(path)); }

bool OpenUrl(const QString& url) { return Open(QUrl(url)); }

bool OpenMail(const QString& address, const QString& subject, const QString& body) {
    QUrl url;
    url.setScheme("mailto");
    url.setPath(address);
    QUrlQuery query;
    // QUrlQuery takes its items percent-encoded: a '&' in the subject goes in as %26 and cannot
    // start another item.
    query.addQueryItem("subject", QString::fromUtf8(QUrl::toPercentEncoding(subject)));
    if (!body.isEmpty()) query.addQueryItem("body", QString::fromUtf8(QUrl::toPercentEncoding(body)));
    url.setQuery(query);
    return Open(url);
}

}  // namespace platform
