/*
 * Fetches over a raw TCP socket. Get sends the request, gathers the bytes until the connection
 * ends and hands them to ParseAnswer, which separates head from body and checks the framing. A
 * redirect starts another round with a new socket, while one timer runs across all rounds. The
 * response receives a body only after an answer has passed the checks; FetcherFor wraps Get for
 * the download logic.
 */
#include "platform/Http.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace platform {

namespace {

// Our own reading of the answer, so that its framing is checked to the last byte: a body that
// ends before its Content-Length or before its last chunk is an error, whatever moment the
// connection closes at.
struct Parsed {
    // Stays 0 until the status line has been read; Get uses this to tell an unreadable head from
    // an answer that failed later.
    int status = 0;
    QByteArray body;
    QString location;
    QString failure;  // empty when the answer was whole
    bool endKnown = true;  // false when nothing but the connection's end closed the body
};

// The end of the body is decided in a fixed order: chunks first, then Content-Length, then the end
// of the connection. On failure the body is empty and `failure` holds the text to show.
Parsed ParseAnswer(const QByteArray& raw, qint64 maxBody) {
    Parsed p;
    const qsizetype headEnd = raw.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        p.failure = QStringLiteral("Risposta del server interrotta o non valida.");
        return p;
    }
    // Splitting at '\n' leaves a '\r' at the end of the lines, which the later trimmed() calls
    // take off.
    const QList<QByteArray> head = raw.left(headEnd).split('\n');
    static const QRegularExpression statusLine(QStringLiteral("^HTTP/1\\.[01] ([0-9]{3})( .*)?$"));
    const auto match = statusLine.match(QString::fromLatin1(head.front().trimmed()));
    if (!match.hasMatch()) {
        p.failure = QStringLiteral("Risposta del server non valida.");
        return p;
    }
    p.status = match.captured(1).toInt();
    // -1 stands for no Content-Length, so that a given length of 0 still counts as one.
    qint64 length = -1;
    bool chunked = false;
    for (qsizetype i = 1; i < head.size(); ++i) {
        const QByteArray line = head[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Skips a line without a colon (-1) or with nothing before it (0).
        if (colon <= 0) continue;
        // Header names are case-insensitive, so they are compared in lower case.
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = false;
            const qint64 given = value.toLongLong(&ok);
            // Two different lengths leave the body's end unknown: such an answer is refused.
            if (!ok || given < 0 || (length >= 0 && given != length)) {
                p.failure = QStringLiteral("Risposta del server non valida.");
                return p;
            }
            length = given;
        } else if (name == "transfer-encoding") {
            chunked = value.toLower().contains("chunked");
        } else if (name == "location") {
            p.location = QString::fromLatin1(value);
        }
    }
    const QByteArray rest = raw.mid(headEnd + 4);
    if (chunked) {
        // `at` is the start of the next size line. For "4\r\nabcd\r\n0\r\n\r\n" the first line
        // ends at 1, the data starts at 3, and `at` moves to 1 + 2 + 4 + 2 = 9, where the "0"
        // stands.
        qsizetype at = 0;
        while (true) {
            const qsizetype lineEnd = rest.indexOf("\r\n", at);
            // Each break out of this loop means broken framing and ends in the failure below; only
            // a chunk of size 0 leaves with a body.
            if (lineEnd < 0) break;
            QByteArray sizeText = rest.mid(at, lineEnd - at);
            // Drops a chunk extension: "1a;x=1" leaves "1a", read as hexadecimal 26.
            if (const qsizetype semicolon = sizeText.indexOf(';'); semicolon >= 0) sizeText.truncate(semicolon);
            bool ok = false;
            const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
            // Sizes are compared with what is left, never added to: a huge size must not overflow.
            if (!ok || size < 0 || size > maxBody - p.body.size()) break;
            if (size == 0) return p;  // the last chunk: the body is whole
            const qsizetype dataAt = lineEnd + 2;
            // The chunk's data and its closing CRLF must both have arrived. The first test keeps
            // the subtraction in the second from going below zero.
            if (rest.size() - dataAt < 2 || size > rest.size() - dataAt - 2 || rest.mid(dataAt + size, 2) != "\r\n") break;
            p.body += rest.mid(lineEnd + 2, size);
            at = lineEnd + 2 + size + 2;
        }
        p.body.clear();
        p.failure = QStringLiteral("Risposta del server interrotta: manca la fine del file.");
        return p;
    }
    if (length >= 0) {
        if (rest.size() < length) {
            p.failure = QStringLiteral("Risposta del server incompleta: %1 byte su %2.").arg(rest.size()).arg(length);
            return p;
        }
        // Bytes beyond the stated length are left out.
        p.body = rest.left(length);
        return p;
    }
    if (rest.size() > maxBody) {
        p.failure = QStringLiteral("Risposta del server troppo grande.");
        return p;
    }
    // No length given: the body ends with the connection, whether the server meant it to or the
    // connection broke, so whoever needs the whole file must refuse it.
    p.body = rest;
    p.endKnown = false;
    return p;
}

}  // namespace

// Letters, digits, dots and hyphens only, with a letter or digit at both ends, so no path or user
// name can slip into the URL that Get builds. The port is checked here for its digits alone:
// "a:99999" passes and Get refuses it by range.
bool Http::IsValidHost(const QString& host) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?(:[0-9]{1,5})?$"));
    return pattern.match(host).hasMatch();
}

HttpResponse Http::Get(const QString& host, const QString& path) const {
    HttpResponse response;
    if (!IsValidHost(host) || !path.startsWith(QLatin1Char('/'))) {
        response.error = QNetworkReply::HostNotFoundError;
        response.errorText = QStringLiteral("Indirizzo del server non valido.");
        return response;
    }
    QUrl url(QStringLiteral("http://") + host + path, QUrl::StrictMode);
    if (!url.isValid() || url.port(80) < 1 || url.port(80) > 65535) {
        response.error = QNetworkReply::ProtocolUnknownError;
        response.errorText = QStringLiteral("Indirizzo non valido.");
        return response;
    }
    // Started once, before the rounds: redirects share the time-out rather than each getting a new
    // one.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(timeoutMs_);
    // A few redirects on the same plain-HTTP footing are followed, as a browser would.
    for (int redirects = 0; redirects <= 5; ++redirects) {
        QTcpSocket socket;
        QEventLoop loop;
        QByteArray raw;
        bool timedOut = false, tooLarge = false, failed = false;
        // The loop is the context object of these connections. It goes at the end of the round,
        // and they go with it, so the longer-lived timer cannot call a lambda whose captured
        // locals are gone.
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            socket.abort();
            loop.quit();
        });
        QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] {
            const QByteArray target = url.path(QUrl::FullyEncoded).toLatin1() +
                                      (url.hasQuery() ? "?" + url.query(QUrl::FullyEncoded).toLatin1() : QByteArray());
            // "Connection: close" asks the server to end the answer by closing, which is what
            // stops the loop. "identity" asks for an uncompressed body, since nothing here unpacks
            // one.
            socket.write("GET " + target + " HTTP/1.1\r\nHost: " + url.authority(QUrl::FullyEncoded).toLatin1() +
                         "\r\nConnection: close\r\nAccept-Encoding: identity\r\nUser-Agent: vrel\r\n\r\n");
        });
        QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] {
            raw += socket.readAll();
            // `raw` also holds the head and the chunk sizes, so it may grow 64 KB past the body
            // limit.
            if (raw.size() > kMaxBodyBytes + 64 * 1024) {
                tooLarge = true;
                socket.abort();
                loop.quit();
            }
        });
        QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError e) {
            if (e == QAbstractSocket::RemoteHostClosedError) return;  // the end of the answer: judged below
            failed = true;
            response.errorText = socket.errorString();
            response.error = e == QAbstractSocket::ConnectionRefusedError ? QNetworkReply::ConnectionRefusedError
                             : e == QAbstractSocket::HostNotFoundError    ? QNetworkReply::HostNotFoundError
                                                                          : QNetworkReply::UnknownNetworkError;
            loop.quit();
        });
        socket.connectToHost(url.host(), static_cast<quint16>(url.port(80)));
        // A single-shot timer that has already fired would not quit this loop, so the loop is not
        // entered.
        if (!timer.isActive()) timedOut = true;
        else loop.exec();
        // Takes what the socket still buffers before abort() discards it.
        if (!timedOut && !tooLarge && !failed && socket.bytesAvailable() > 0) raw += socket.readAll();
        socket.abort();

        if (timedOut) {
            // Clears what the socket's error handler may have filled in before the time-out won.
            response = {};
            response.error = QNetworkReply::TimeoutError;
            response.errorText = QStringLiteral("Il server non ha risposto in tempo.");
            return response;
        }
        if (tooLarge) {
            response = {};
            response.error = QNetworkReply::UnknownContentError;
            response.errorText = QStringLiteral("Risposta del server troppo grande.");
            return response;
        }
        if (failed) return response;
        const Parsed p = ParseAnswer(raw, kMaxBodyBytes);
        if (!p.failure.isEmpty()) {
            // No bytes at all counts as a closed connection, bytes without a readable status line
            // as a protocol failure. Once a status was read, as with a 200 that brought 10 of 20
            // bytes, it counts as a closed connection again.
            response.error = raw.isEmpty() ? QNetworkReply::RemoteHostClosedError : QNetworkReply::ProtocolFailure;
            if (p.status != 0) response.error = QNetworkReply::RemoteHostClosedError;
            response.errorText = raw.isEmpty() ? QStringLiteral("Il server ha chiuso la connessione.") : p.failure;
            return response;
        }
        const bool redirect = p.status == 301 || p.status == 302 || p.status == 303 || p.status == 307 || p.status == 308;
        if (redirect && !p.location.isEmpty()) {
            const QUrl next = url.resolved(QUrl(p.location));
            // A target with another scheme, such as https, is not followed: the redirect answer
            // itself is returned, with its 3xx status and error 0.
            if (next.scheme() == QLatin1String("http") && next.isValid() && !next.host().isEmpty()) {
                url = next;
                continue;
            }
        }
        response.status = p.status;
        response.body = p.body;
        response.endKnown = p.endKnown;
        return response;
    }
    // Reached when the sixth request is redirected too: rounds 0 to 5 allow five redirects to be
    // followed.
    response.error = QNetworkReply::TooManyRedirectsError;
    response.errorText = QStringLiteral("Troppi reindirizzamenti.");
    return response;
}

core::Collegamento::Fetcher Http::FetcherFor(const std::string& host) const {
    // The lambda holds its own copies of the Http object and the host name, so the fetcher may
    // outlive both.
    const Http http = *this;
    const QString server = QString::fromStdString(host);
    return [http, server](std::string_view path) {
        const HttpResponse r = http.Get(server, QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
        core::Collegamento::FetchResult result;
        result.Status = r.status;
        result.Body = r.body.toStdString();
        result.Error = r.error;
        result.ErrorText = r.errorText.toStdString();
        result.EndKnown = r.endKnown;
        return result;
    };
}

}  // namespace platform
