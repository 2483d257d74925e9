#include "platform/Http.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

namespace platform {

namespace {
// The errors Qt derives from an HTTP error status: the status itself is the answer, and the
// caller judges it. Every other error means the transfer itself failed.
bool IsStatusError(QNetworkReply::NetworkError error, int status) {
    const bool fromStatus = (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
                            (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
    return fromStatus && status >= 400;
}
}  // namespace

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
    if (!url.isValid()) {
        response.error = QNetworkReply::ProtocolUnknownError;
        response.errorText = QStringLiteral("Indirizzo non valido.");
        return response;
    }
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false, tooLarge = false;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) {
        if (received > kMaxBodyBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs_);
    if (!reply->isFinished()) loop.exec();
    timer.stop();

    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (timedOut) {
        response.error = QNetworkReply::TimeoutError;
        response.errorText = QStringLiteral("Il server non ha risposto in tempo.");
        response.status = 0;
    } else if (tooLarge) {
        response.error = QNetworkReply::UnknownContentError;
        response.errorText = QStringLiteral("Risposta del server troppo grande.");
    } else if (reply->error() != QNetworkReply::NoError && !IsStatusError(reply->error(), response.status)) {
        // A connection closed or a chunked body broken before its end: what arrived is not the file.
        response.error = reply->error();
        response.errorText = QStringLiteral("Risposta del server interrotta: ") + reply->errorString();
        response.status = 0;
    } else {
        response.body = reply->readAll();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() != response.body.size()) {
            response.error = QNetworkReply::RemoteHostClosedError;
            response.errorText = QStringLiteral("Risposta del server incompleta: %1 byte su %2.")
                                     .arg(response.body.size())
                                     .arg(length.toLongLong());
            response.body.clear();
            response.status = 0;
        }
    }
    reply->deleteLater();
    return response;
}

core::Collegamento::Fetcher Http::FetcherFor(const std::string& host) const {
    const Http http = *this;
    const QString server = QString::fromStdString(host);
    return [http, server](std::string_view path) {
        const HttpResponse r = http.Get(server, QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
        core::Collegamento::FetchResult result;
        result.Status = r.status;
        result.Body = r.body.toStdString();
        result.Error = r.error;
        result.ErrorText = r.errorText.toStdString();
        return result;
    };
}

}  // namespace platform
