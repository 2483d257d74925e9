#pragma once
// Fetching a file from a web server over plain HTTP/1.1: the body as bytes, with a time-out. The
// caller waits (the event loop keeps running, so windows stay painted and can refuse to close).
// The answer is read and framed here rather than by QNetworkAccessManager, which hands on a
// chunked body whose connection closed between two chunks as if it were whole.
#include <QByteArray>
#include <QString>

#include <string>

#include "core/archive/Collegamento.h"

namespace platform {

// A body that ends before its Content-Length or its last chunk, or a connection that breaks, is an
// error with an empty body: a caller never sees part of a file as the whole.
struct [[nodiscard]] HttpResponse {
    int status = 0;      // HTTP status; 0 when no whole answer arrived
    QByteArray body;
    int error = 0;       // 0 when the transfer completed, else a QNetworkReply::NetworkError number
    QString errorText;
    // False when the answer gave neither a length nor chunks: the body ran to the connection's
    // end, which a break in the connection gives just as well as the server's own close.
    bool endKnown = true;
};

class Http {
public:
    static constexpr int kDefaultTimeoutMs = 30000;
    static constexpr qint64 kMaxBodyBytes = 16 * 1024 * 1024;

    explicit Http(int timeoutMs = kDefaultTimeoutMs) : timeoutMs_(timeoutMs) {}

    // GET http://<host><path>. `host` is "name" or "name:port", with no scheme and no path.
    HttpResponse Get(const QString& host, const QString& path) const;
    static bool IsValidHost(const QString& host);

    // The fetcher the download logic calls, bound to one server.
    core::Collegamento::Fetcher FetcherFor(const std::string& host) const;

private:
    int timeoutMs_;
};

}  // namespace platform
