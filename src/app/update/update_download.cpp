#include "app/update/update_download.h"

#include "app/update/update_http.h"
#include "platform/file_ops.h"
#include "store/error_stream.h"
#include "store/paths.h"

#include <QFile>

#include <optional>

namespace morv {
namespace {

const QString& statusText(DownloadEnd end) {
    switch (end) {
    case DownloadEnd::ReadFailed:
        return kDownloadStatusRead;
    case DownloadEnd::WriteFailed:
        return kDownloadStatusWrite;
    default:
        return kDownloadStatusConnection;
    }
}

// The detached signature: exactly one Ed25519 signature, or nothing.
QByteArray fetchSignature(const UpdateSettings& settings) {
    QByteArray signature;
    const HttpResult http = httpGet(
        settings, settings.signatureUrl(), kEd25519SignatureSize + 1,
        [](const HttpHead& head) { return head.status == 200; },
        [&signature](const QByteArray& chunk) {
            signature += chunk;
            return signature.size() <= kEd25519SignatureSize;
        });
    if (http.end != HttpEnd::Complete || signature.size() != kEd25519SignatureSize)
        return {};
    return signature;
}

} // namespace

DownloadOutcome vFunUpdateDownloadThread(const UpdateSettings& settings,
                                         const DownloadEvents& events) {
    ErrorStream es;
    QFile file;
    qint64 length = -1;
    qint64 received = 0;
    // Set where a step refuses to go on; otherwise the transfer's own end decides.
    std::optional<DownloadEnd> refused;

    auto onHead = [&](const HttpHead& head) {
        if (head.status != 200) {
            refused = DownloadEnd::ConnectionFailed;
            return false;
        }
        if (head.contentLength < 0) {
            refused = DownloadEnd::ReadFailed;
            return false;
        }
        length = head.contentLength;
        events.length(length);
        const QString dir = strFunGetMainDirPath(es);
        if (dir.isEmpty()) {
            refused = DownloadEnd::WriteFailed;
            return false;
        }
        // The folder comes with the per-user folder; it is not created here.
        file.setFileName(dir + QLatin1Char('/') + kUpdateDirName + QLatin1Char('/') +
                         kInstallerFileName);
        if (fileops::removeFile(file.fileName()) != 0 ||
            !file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            refused = DownloadEnd::WriteFailed;
            return false;
        }
        events.status(kDownloadStatusRunning);
        return true;
    };
    auto onChunk = [&](const QByteArray& chunk) {
        if (received + chunk.size() > length || file.write(chunk) != chunk.size()) {
            refused = received + chunk.size() > length ? DownloadEnd::ReadFailed
                                                       : DownloadEnd::WriteFailed;
            return false;
        }
        received += chunk.size();
        events.received(received);
        return true;
    };

    const HttpResult http =
        httpGet(settings, settings.installerUrl(), kDownloadChunkSize, onHead, onChunk);

    DownloadOutcome outcome;
    if (refused) {
        outcome.end = *refused;
    } else if (http.end == HttpEnd::Complete) {
        outcome.end = received == length ? DownloadEnd::Ready : DownloadEnd::ReadFailed;
    } else if (http.end == HttpEnd::Failed && http.status == 200) {
        outcome.end = DownloadEnd::ReadFailed; // broken off in the middle of the body
    } else {
        outcome.end = DownloadEnd::ConnectionFailed;
    }
    if (file.isOpen()) {
        const bool flushed = file.flush();
        file.close();
        if ((!flushed || file.error() != QFileDevice::NoError) && outcome.end == DownloadEnd::Ready)
            outcome.end = DownloadEnd::WriteFailed;
        if (outcome.end != DownloadEnd::Ready)
            fileops::removeFile(file.fileName());
    }
    if (outcome.end != DownloadEnd::Ready) {
        events.status(statusText(outcome.end));
        return outcome;
    }
    outcome.path = file.fileName();
    outcome.signature = fetchSignature(settings);
    return outcome;
}

} // namespace morv
