#include "app/update/update_http.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

#include <memory>

namespace morv {

HttpResult httpGet(const UpdateSettings& settings, const QUrl& url, int chunkSize,
                   const std::function<bool(const HttpHead&)>& onHead,
                   const std::function<bool(const QByteArray&)>& onChunk) {
    HttpResult result;
    if (!isAllowedUpdateUrl(url))
        return result;
    if (QThread::currentThread()->isInterruptionRequested())
        return {HttpEnd::Interrupted, 0};

    QNetworkAccessManager manager;
    // A server on this machine is never reached through a proxy.
    if (isLoopbackUrl(url))
        manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, kUpdateUserAgent);
    // The body is counted against Content-Length, so it must arrive as sent.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);

    // Declared before the reply, so the reply (and its connections) goes first.
    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(settings.timeoutMs);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    bool headSeen = false;
    bool stopped = false;
    bool timedOut = false;

    // The reply is aborted only after the loop, just before it goes: aborting it inside its
    // own signals leaves events behind that report its end a second time.
    auto stop = [&] {
        stopped = true;
        loop.quit();
    };
    auto head = [&] {
        if (headSeen || stopped)
            return;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            return;
        // A redirect's own head is not the answer: the redirected signal decides whether the
        // request goes on to its target.
        if (status.toInt() / 100 == 3 && reply->hasRawHeader("Location"))
            return;
        headSeen = true;
        result.status = status.toInt();
        HttpHead h{result.status, -1};
        bool ok = false;
        const qint64 length = reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
        if (ok && length >= 0)
            h.contentLength = length;
        if (!onHead(h))
            stop();
    };
    auto drain = [&] {
        head();
        while (headSeen && !stopped && reply->bytesAvailable() > 0) {
            const QByteArray chunk = reply->read(chunkSize);
            if (chunk.isEmpty())
                break;
            if (!onChunk(chunk))
                stop();
        }
    };

    QObject::connect(&idle, &QTimer::timeout, [&] {
        timedOut = true;
        loop.quit();
    });
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, [&] {
        idle.start();
        head();
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, [&] {
        idle.start();
        drain();
    });
    QObject::connect(reply.get(), &QNetworkReply::redirected, [&](const QUrl& target) {
        idle.start();
        if (isAllowedUpdateUrl(target)) {
            Q_EMIT reply->redirectAllowed();
            return;
        }
        // A redirect to a place the program does not talk to (plain HTTP, no host): the
        // server cannot be reached as it should be, which the caller reports as such.
        result.status = 0;
        stop();
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);

    idle.start();
    if (!reply->isFinished())
        loop.exec();
    idle.stop();
    const bool finished = reply->isFinished();
    if (!finished)
        reply->abort();
    if (finished && !stopped && !timedOut)
        drain();

    if (timedOut)
        result.end = HttpEnd::TimedOut;
    else if (stopped)
        result.end = HttpEnd::Stopped;
    else if (!finished)
        result.end = HttpEnd::Interrupted; // the loop was ended from outside: the program ends
    else if (reply->error() != QNetworkReply::NoError || !headSeen)
        result.end = HttpEnd::Failed;
    else
        result.end = HttpEnd::Complete;
    return result;
}

} // namespace morv
