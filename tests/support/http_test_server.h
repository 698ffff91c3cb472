#pragma once
// A tiny HTTP server on 127.0.0.1 for one test: each path gets a scripted answer, written as
// raw bytes, so a test can also send a wrong length, break an answer off or never answer.
// It runs on the test's thread, so the test must turn the event loop while a client waits
// (waitUntil below).
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <functional>

class QTcpSocket;

namespace morv::test {

struct HttpAnswer {
    enum class Kind {
        Normal,    // status, Content-Length and the whole body
        NoLength,  // no Content-Length: the body ends where the connection is closed
        CutOff,    // announces more bytes than it sends, then closes
        NeverSend, // reads the request and never answers
        Trickle,   // announces the body, then sends it one byte every kTrickleMs
        Stream,    // announces `streamed` bytes and sends that many, made up as they go out
        Chunked,   // no Content-Length: the body in chunked transfer encoding
    };
    int status = 200;
    QByteArray body;
    Kind kind = Kind::Normal;
    QByteArray location = {}; // sent as a Location header when not empty (redirects)
    qint64 streamed = 0;      // Stream: the length announced and sent
};

inline constexpr int kTrickleMs = 50;
// However a client behaves, the server stops sending after this long.
inline constexpr int kServerSendLimitMs = 30000;

struct HttpRequestSeen {
    QString path;
    QByteArray userAgent;
};

class HttpTestServer final : public QObject {
    Q_OBJECT
public:
    HttpTestServer();
    QUrl url() const; // http://127.0.0.1:<port>
    // Paths without an answer get 404.
    void answer(const QString& path, HttpAnswer answer) { m_answers.insert(path, answer); }
    QList<HttpRequestSeen> requests;

private:
    void serve(QTcpSocket* socket);
    void trickle(QTcpSocket* socket, const QByteArray& body);
    void stream(QTcpSocket* socket, qint64 length);
    QTcpServer m_server;
    QHash<QString, HttpAnswer> m_answers;
};

// An address on which nothing listens: the port stays bound (not listening) while the object
// lives, so no other test can take it and a connection is refused.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    QUrl url() const;

private:
    int m_fd = -1;
    quint16 m_port = 0;
};

// Turns the event loop until condition holds; false when it did not within the time limit.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 20000);

} // namespace morv::test
