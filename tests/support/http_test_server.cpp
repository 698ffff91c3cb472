#include "support/http_test_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

namespace morv::test {

HttpTestServer::HttpTestServer() {
    EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

QUrl HttpTestServer::url() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

void HttpTestServer::serve(QTcpSocket* socket) {
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n") || socket->property("answered").toBool())
        return;
    socket->setProperty("answered", true);

    const QList<QByteArray> lines = request.left(request.indexOf("\r\n\r\n")).split('\n');
    HttpRequestSeen seen;
    seen.path = QString::fromLatin1(lines.value(0).split(' ').value(1));
    for (const QByteArray& line : lines)
        if (line.toLower().startsWith("user-agent:"))
            seen.userAgent = line.mid(11).trimmed();
    requests.append(seen);

    const HttpAnswer a = m_answers.value(seen.path, HttpAnswer{404, "not found"});
    if (a.kind == HttpAnswer::Kind::NeverSend)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + " Status\r\n";
    if (a.kind == HttpAnswer::Kind::Normal)
        head += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
    else if (a.kind == HttpAnswer::Kind::CutOff)
        head += "Content-Length: " + QByteArray::number(a.body.size() + 100) + "\r\n";
    if (!a.location.isEmpty())
        head += "Location: " + a.location + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head + a.body);
    socket->disconnectFromHost();
}

QUrl closedPortUrl() {
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

} // namespace morv::test
