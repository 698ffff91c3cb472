/*
 * Fetches the installer and then its signed manifest in one worker run, ending with a
 * DownloadOutcome. The callbacks given to httpGet share the file, the announced length, the
 * received count and the refused end with the code that runs after the transfer. onHead accepts
 * only a 200 with a known length within the limit and creates the file; onChunk writes each piece
 * and posts progress. The end is then decided, the file closed and, for a ready installer, the
 * manifest fetched; any other end deletes the file and posts its status.
 */
#include "app/update/update_download.h"

#include "app/update/update_http.h"
#include "app/update/update_manifest.h"
#include "platform/file_ops.h"
#include "store/error_stream.h"
#include "store/paths.h"

#include <QElapsedTimer>
#include <QFile>

namespace morv {
namespace {

// Never asked for Ready; a connection failure and any end without its own text share the
// connection message.
const QString& statusText(DownloadEnd end) {
    switch (end) {
    case DownloadEnd::ReadFailed:
        return kDownloadStatusRead;
    case DownloadEnd::WriteFailed:
        return kDownloadStatusWrite;
    case DownloadEnd::TooBig:
        return kDownloadStatusTooBig;
    case DownloadEnd::TooLong:
        return kDownloadStatusTooLong;
    case DownloadEnd::Stopped:
        return kDownloadStatusStopped;
    default:
        return kDownloadStatusConnection;
    }
}

// How a transfer that did not complete ends the download.
DownloadEnd endOf(const HttpResult& http) {
    switch (http.end) {
    case HttpEnd::TooLong:
        return DownloadEnd::TooLong;
    case HttpEnd::Cancelled:
    case HttpEnd::Interrupted:
        return DownloadEnd::Stopped;
    case HttpEnd::Failed:
        // Broken off in the middle of the body.
        return http.status == 200 ? DownloadEnd::ReadFailed : DownloadEnd::ConnectionFailed;
    // Timeouts, and a Stopped that no callback refused, such as a redirect httpGet would not
    // follow, count as connection failures.
    default:
        return DownloadEnd::ConnectionFailed;
    }
}

struct ManifestFetch {
    DownloadEnd end = DownloadEnd::Ready; // Ready: fetched, or the server has none
    std::optional<QByteArray> manifest;
};

// The signed manifest beside the installer. Any answer but 200 means the server has none; a
// manifest too long to be one is kept cut, so that it counts as broken, not as missing.
ManifestFetch fetchManifest(const UpdateSettings& settings, const std::atomic<bool>& stop) {
    QByteArray body;
    const HttpResult http = httpGet(
        settings, settings.signatureUrl(), kManifestMaxSize + 1,
        [](const HttpHead& head) { return head.status == 200; },
        [&body](const QByteArray& chunk) {
            body += chunk;
            return body.size() <= kManifestMaxSize;
        },
        &stop);
    // A non-zero status other than 200 means the server answered without a manifest: Ready with
    // nothing. Status 0 falls through to endOf.
    if (http.status != 0 && http.status != 200)
        return {};
    if (http.end == HttpEnd::Complete ||
        (http.end == HttpEnd::Stopped && body.size() > kManifestMaxSize))
        return {DownloadEnd::Ready, body};
    return {endOf(http), std::nullopt};
}

} // namespace

DownloadOutcome vFunUpdateDownloadThread(const UpdateSettings& settings,
                                         const DownloadEvents& events,
                                         const std::atomic<bool>& stop) {
    ErrorStream es;
    QFile file;
    qint64 length = -1;
    qint64 received = 0;
    QElapsedTimer sinceProgress;
    // Set where a step refuses to go on; otherwise the transfer's own end decides.
    std::optional<DownloadEnd> refused;

    auto onHead = [&](const HttpHead& head) {
        if (head.status != 200) {
            refused = DownloadEnd::ConnectionFailed;
            return false;
        }
        // Without a Content-Length the body cannot be counted, so it is treated as unreadable.
        if (head.contentLength < 0) {
            refused = DownloadEnd::ReadFailed;
            return false;
        }
        if (head.contentLength > kInstallerMaxSize) {
            refused = DownloadEnd::TooBig;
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
        // A leftover file from an earlier run is removed first, since NewOnly refuses to open an
        // existing file; the new file is readable and writable by its owner only.
        if (fileops::removeFile(file.fileName()) != 0 ||
            !file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            refused = DownloadEnd::WriteFailed;
            return false;
        }
        events.status(kDownloadStatusRunning);
        sinceProgress.start();
        return true;
    };
    auto onChunk = [&](const QByteArray& chunk) {
        // More bytes than announced end the transfer as unreadable: with a length of 1000 and 950
        // received, a chunk of 100 would reach 1050. A short write ends it as a write failure.
        if (received + chunk.size() > length || file.write(chunk) != chunk.size()) {
            refused = received + chunk.size() > length ? DownloadEnd::ReadFailed
                                                       : DownloadEnd::WriteFailed;
            return false;
        }
        received += chunk.size();
        // Every chunk posted would flood the dialog's thread with events.
        if (received == length || sinceProgress.elapsed() >= kProgressIntervalMs) {
            events.received(received);
            sinceProgress.restart();
        }
        return true;
    };

    const HttpResult http =
        httpGet(settings, settings.installerUrl(), kDownloadChunkSize, onHead, onChunk, &stop);

    DownloadOutcome outcome;
    // A refusal from a callback wins, because httpGet reports it only as Stopped, which endOf
    // would map to a connection failure.
    if (refused) {
        outcome.end = *refused;
    } else if (http.end == HttpEnd::Complete) {
        // A transfer that completed short of the announced length, say 900 of 1000 bytes, is
        // unreadable.
        outcome.end = received == length ? DownloadEnd::Ready : DownloadEnd::ReadFailed;
    } else {
        outcome.end = endOf(http);
    }
    const bool created = file.isOpen();
    if (created) {
        const bool flushed = file.flush();
        file.close();
        // A failed flush or close turns only a ready download into a write failure; any other end
        // keeps its own reason.
        if ((!flushed || file.error() != QFileDevice::NoError) && outcome.end == DownloadEnd::Ready)
            outcome.end = DownloadEnd::WriteFailed;
    }
    if (outcome.end == DownloadEnd::Ready) {
        // Fetched only once the installer is complete and closed; its end replaces the outcome, so
        // a failed manifest fetch also removes the installer.
        const ManifestFetch fetched = fetchManifest(settings, stop);
        outcome.end = fetched.end;
        outcome.manifest = fetched.manifest;
    }
    if (outcome.end != DownloadEnd::Ready) {
        if (created)
            fileops::removeFile(file.fileName());
        events.status(statusText(outcome.end));
        return outcome;
    }
    outcome.path = file.fileName();
    return outcome;
}

} // namespace morv
