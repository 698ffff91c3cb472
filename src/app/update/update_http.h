#pragma once
// One HTTP GET to the update server, run to its end on the calling (worker) thread with a
// network access manager of its own. The body is handed over in chunks as it arrives.
#include "app/update/update_settings.h"

#include <QByteArray>
#include <QUrl>

#include <functional>

namespace morv {

struct HttpHead {
    int status = 0;            // the HTTP status code
    qint64 contentLength = -1; // the announced length; -1 when missing or not a number
};

enum class HttpEnd {
    Complete,    // the whole body arrived
    Stopped,     // a callback refused the head or a chunk, or a redirect was refused
                 // (status 0 then: no answer the program may use)
    Failed,      // no connection, or the transfer broke off
    TimedOut,    // nothing arrived for longer than the settings allow
    Interrupted, // the program is ending
};

struct HttpResult {
    HttpEnd end = HttpEnd::Failed;
    int status = 0; // 0 when no answer arrived
};

// onHead is called once, when the status and headers are there; onChunk with each piece of
// the body (at most chunkSize bytes). Either stops the transfer by returning false.
HttpResult httpGet(const UpdateSettings& settings, const QUrl& url, int chunkSize,
                   const std::function<bool(const HttpHead&)>& onHead,
                   const std::function<bool(const QByteArray&)>& onChunk);

} // namespace morv
