#pragma once
// A small HTTP server for tests, on 127.0.0.1 at a free port, serving a table of paths. A path can
// answer with a body, answer with another status, drop the connection, keep silent for a while, or
// answer badly: a body cut short of its Content-Length, a chunked body cut before its last chunk,
// or raw bytes that are no HTTP answer at all.
#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace test_http {

struct Answer {
    enum Kind { Body, Drop, Silent, CutShort, Chunked, ChunkedCut, Raw } kind = Body;
    int status = 200;
    QByteArray body;
    int delayMs = 0;  // Silent: answers after this delay (or never when 0)
    int sent = 0;     // CutShort: the bytes of the body sent before the connection closes
    static Answer Ok(QByteArray b) { return {Body, 200, std::move(b), 0}; }
    static Answer Status(int s) { return {Body, s, "Not found", 0}; }
    static Answer DropConnection() { return {Drop, 0, {}, 0}; }
    static Answer Late(QByteArray b, int ms) { return {Silent, 200, std::move(b), ms}; }
    // Announces the whole body's length, sends its first `sent` bytes and closes.
    static Answer Cut(QByteArray whole, int sent) { return {CutShort, 200, std::move(whole), 0, sent}; }
    // The body in chunks of 7 bytes, ended by its last chunk, or (ChunkedCut) closed half way.
    static Answer InChunks(QByteArray b) { return {Chunked, 200, std::move(b), 0}; }
    static Answer InChunksCut(QByteArray b) { return {ChunkedCut, 200, std::move(b), 0}; }
    static Answer Garbage(QByteArray raw) { return {Raw, 0, std::move(raw), 0}; }
    // The answer exactly as given, head included.
    static Answer Verbatim(QByteArray raw) { return {Raw, 0, std::move(raw), 0}; }
};

class LocalHttpServer {
public:
    LocalHttpServer() {
        server_.listen(QHostAddress(QHostAddress::LocalHost), 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { OnData(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    // "127.0.0.1:<port>", as the server setting takes it.
    QString Host() const { return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort()); }
    // Answers in turn for each request of `path`; the last one repeats.
    void Set(const QString& path, QList<Answer> answers) { table_[path] = std::move(answers); }
    void Set(const QString& path, Answer answer) { table_[path] = {std::move(answer)}; }
    const QStringList& Requests() const { return requests_; }

private:
    void OnData(QTcpSocket* socket) {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QList<QByteArray> first = buffer.left(buffer.indexOf("\r\n")).split(' ');
        buffers_.remove(socket);
        const QString path = first.size() > 1 ? QString::fromLatin1(first[1]) : QString();
        requests_ << path;
        QList<Answer>& list = table_[path];
        Answer a = list.isEmpty() ? Answer::Status(404) : list.front();
        if (list.size() > 1) list.removeFirst();
        if (a.kind == Answer::Drop) {
            socket->abort();
            return;
        }
        if (a.kind == Answer::Silent) {
            if (a.delayMs > 0) QTimer::singleShot(a.delayMs, socket, [socket, a] { Reply(socket, a); });
            return;
        }
        Reply(socket, a);
    }
    static void Reply(QTcpSocket* socket, const Answer& a) {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + (a.status == 200 ? " OK" : " Error") + "\r\n";
        if (a.kind == Answer::Raw) {
            socket->write(a.body);
        } else if (a.kind == Answer::Chunked || a.kind == Answer::ChunkedCut) {
            QByteArray out = head + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
            // ChunkedCut stops at a chunk boundary half way: every chunk sent is whole, the rest
            // and the last chunk never come.
            const qsizetype end = a.kind == Answer::Chunked ? a.body.size() : a.body.size() / 14 * 7;
            for (qsizetype at = 0; at < end; at += 7) {
                const QByteArray part = a.body.mid(at, 7);
                out += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
            }
            if (a.kind == Answer::Chunked) out += "0\r\n\r\n";
            socket->write(out);
        } else {
            head += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n";
            socket->write(head + (a.kind == Answer::CutShort ? a.body.left(a.sent) : a.body));
        }
        socket->disconnectFromHost();
    }
    QTcpServer server_;
    QMap<QString, QList<Answer>> table_;
    QMap<QTcpSocket*, QByteArray> buffers_;
    QStringList requests_;
};

}  // namespace test_http
