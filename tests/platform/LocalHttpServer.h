#pragma once
// A small HTTP server for tests, on 127.0.0.1 at a free port, serving a table of paths. A path can
// answer with a body, answer with another status, drop the connection or keep silent for a while.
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
    enum Kind { Body, Drop, Silent } kind = Body;
    int status = 200;
    QByteArray body;
    int delayMs = 0;  // Silent: answers after this delay (or never when 0)
    static Answer Ok(QByteArray b) { return {Body, 200, std::move(b), 0}; }
    static Answer Status(int s) { return {Body, s, "Not found", 0}; }
    static Answer DropConnection() { return {Drop, 0, {}, 0}; }
    static Answer Late(QByteArray b, int ms) { return {Silent, 200, std::move(b), ms}; }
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
        head += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n";
        socket->write(head + a.body);
        socket->disconnectFromHost();
    }
    QTcpServer server_;
    QMap<QString, QList<Answer>> table_;
    QMap<QTcpSocket*, QByteArray> buffers_;
    QStringList requests_;
};

}  // namespace test_http
