/*
 * Runs a loopback HTTP server for tests and gives two related helpers. The server gathers each
 * socket's request until the blank line that ends the headers, records the path and user agent in
 * requests, then answers from m_answers by path. The answer's kind picks how it is sent: whole,
 * chunked, with a longer announced length, one byte at a time, streamed, or never. ClosedPort
 * gives a local port that refuses connections, and waitUntil runs the event loop until a condition
 * holds or time runs out.
 */
#include "support/http_test_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace morv::test {

HttpTestServer::HttpTestServer() {
    EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            // Parenting each socket to the server deletes it with the server; readyRead can fire
            // several times for one request, so serve gathers the pieces.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

QUrl HttpTestServer::url() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

void HttpTestServer::serve(QTcpSocket* socket) {
    // Bytes gather in a dynamic property because the headers may arrive in pieces; the "answered"
    // flag stops later bytes on the same socket from getting a second reply.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n") || socket->property("answered").toBool())
        return;
    socket->setProperty("answered", true);

    const QList<QByteArray> lines = request.left(request.indexOf("\r\n\r\n")).split('\n');
    HttpRequestSeen seen;
    // The path is the second word of the request line: "GET /a HTTP/1.1" gives "/a", and a missing
    // word gives an empty path.
    seen.path = QString::fromLatin1(lines.value(0).split(' ').value(1));
    for (const QByteArray& line : lines)
        if (line.toLower().startsWith("user-agent:"))
            seen.userAgent = line.mid(11).trimmed();
    requests.append(seen);

    // A path with no registered answer gets 404 with the body "not found".
    const HttpAnswer a = m_answers.value(seen.path, HttpAnswer{404, "not found"});
    if (a.kind == HttpAnswer::Kind::NeverSend)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + " Status\r\n";
    if (a.kind == HttpAnswer::Kind::Normal || a.kind == HttpAnswer::Kind::Trickle)
        head += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
    else if (a.kind == HttpAnswer::Kind::Stream)
        head += "Content-Length: " + QByteArray::number(a.streamed) + "\r\n";
    else if (a.kind == HttpAnswer::Kind::CutOff)
        head += "Content-Length: " + QByteArray::number(a.body.size() + 100) + "\r\n";
    else if (a.kind == HttpAnswer::Kind::Chunked)
        head += "Transfer-Encoding: chunked\r\n";
    if (!a.location.isEmpty())
        head += "Location: " + a.location + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (a.kind == HttpAnswer::Kind::Trickle) {
        socket->write(head);
        trickle(socket, a.body);
        return;
    }
    if (a.kind == HttpAnswer::Kind::Stream) {
        socket->write(head);
        stream(socket, a.streamed);
        return;
    }
    if (a.kind == HttpAnswer::Kind::Chunked) {
        // Two chunks, then the empty one that ends the body.
        const QByteArray first = a.body.left(a.body.size() / 2);
        // A 5-byte body gives chunks of 2 and 3 bytes, sized in hex; an empty body sends only the
        // ending "0" chunk.
        const QByteArray second = a.body.mid(first.size());
        for (const QByteArray& chunk : {first, second})
            if (!chunk.isEmpty())
                head += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
        socket->write(head + "0\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    socket->write(head + a.body);
    socket->disconnectFromHost();
}

void HttpTestServer::trickle(QTcpSocket* socket, const QByteArray& body) {
    auto* timer = new QTimer(socket);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto sent = std::make_shared<qsizetype>(0);
    // A timer sends one byte every kTrickleMs and disconnects once the socket is gone, the body is
    // sent, or kServerSendLimitMs has passed; the counters live in shared_ptrs because the lambda
    // holds copies.
    connect(timer, &QTimer::timeout, socket, [=] {
        if (socket->state() != QAbstractSocket::ConnectedState || *sent >= body.size() ||
            clock->elapsed() > kServerSendLimitMs) {
            timer->stop();
            socket->disconnectFromHost();
            return;
        }
        socket->write(body.mid(*sent, 1));
        ++*sent;
    });
    timer->start(kTrickleMs);
}

void HttpTestServer::stream(QTcpSocket* socket, qint64 length) {
    // One piece, sent again and again, while the socket's own buffer stays small.
    static const QByteArray piece(64 * 1024, 'x');
    auto sent = std::make_shared<qint64>(0);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto more = [=] {
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
        if (*sent >= length || clock->elapsed() > kServerSendLimitMs) {
            socket->disconnectFromHost();
            return;
        }
        // The buffer is refilled only while under four pieces (256 KiB) are queued; bytesWritten
        // calls more again as it drains, and the last piece is cut to the remaining length.
        while (*sent < length && socket->bytesToWrite() < 4 * piece.size()) {
            const qint64 n = std::min<qint64>(piece.size(), length - *sent);
            socket->write(piece.constData(), n);
            *sent += n;
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, more);
    // The first call starts the stream; bytesWritten drives every later call.
    more();
}

ClosedPort::ClosedPort() {
    // Bound without listening: the kernel refuses every connection to the port.
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_GE(m_fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname then reads back.
    address.sin_port = 0;
    socklen_t size = sizeof address;
    EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size), 0);
    m_port = ntohs(address.sin_port);
}

ClosedPort::~ClosedPort() {
    if (m_fd >= 0)
        ::close(m_fd);
}

QUrl ClosedPort::url() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        // Running events lets the server's signals fire while waiting; the 1 ms sleep keeps the
        // loop from spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

} // namespace morv::test
