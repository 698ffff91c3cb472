#pragma once
// One HTTP GET to the update server, run to its end on the calling (worker) thread with a
// network access manager of its own. The body is handed over in chunks as it arrives and is
// never gathered whole: the reply holds at most kHttpReadBuffer bytes that were not handed
// over yet, so the server waits while the chunks are written out.
#include "app/update/update_settings.h"

#include <QByteArray>
#include <QUrl>

#include <atomic>
#include <functional>

namespace morv {

inline constexpr qint64 kHttpReadBuffer = 64 * 1024;

struct HttpHead {
    int status = 0;            // the HTTP status code
    qint64 contentLength = -1; // the announced length; -1 when missing or not a number
};

enum class HttpEnd {
    Complete,    // the whole body arrived
    Stopped,     // a callback refused the head or a chunk, or a redirect was refused
                 // (status 0 then: no answer the program may use)
    Failed,      // no connection, a redirect loop, or the transfer broke off
    TimedOut,    // the server was silent for longer than the settings allow
    TooLong,     // the answer took longer than the settings' deadline
    Cancelled,   // the caller's stop flag was set (the user stopped the download)
    Interrupted, // the program is ending
};

struct HttpResult {
    HttpEnd end = HttpEnd::Failed;
    int status = 0; // 0 when no answer arrived
};

// onHead is called once, when the status and headers are there; onChunk with each piece of
// the body (at most chunkSize bytes). Either stops the transfer by returning false. When stop
// is given, setting it ends the transfer within a tenth of a second.
HttpResult httpGet(const UpdateSettings& settings, const QUrl& url, int chunkSize,
                   const std::function<bool(const HttpHead&)>& onHead,
                   const std::function<bool(const QByteArray&)>& onChunk,
                   const std::atomic<bool>* stop = nullptr);

} // namespace morv
