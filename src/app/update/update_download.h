#pragma once
// The installer download: its worker body fetches the installer into the per-user folder
// "aktualizacja", reports its progress as it goes and ends with one outcome.
#include "app/update/update_settings.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace morv {

inline const QString kDownloadStatusConnection = QStringLiteral("Błąd połączenia...");
inline const QString kDownloadStatusRead = QStringLiteral("Błąd podczas próby czytania pliku...");
inline const QString kDownloadStatusWrite = QStringLiteral("Błąd zapisu do pliku");
inline const QString kDownloadStatusRunning = QStringLiteral("Pobieranie nowej wersji programu");

// The installer is transferred and written in pieces of at most this many bytes.
inline constexpr int kDownloadChunkSize = 100;

enum class DownloadEnd { Ready, ConnectionFailed, ReadFailed, WriteFailed };

struct DownloadOutcome {
    DownloadEnd end = DownloadEnd::ConnectionFailed;
    QString path;         // the installer written, when ready
    QByteArray signature; // its detached signature; empty when the server had none
};

// What the worker reports while it runs; each call posts to the dialog.
struct DownloadEvents {
    std::function<void(const QString& status)> status;
    std::function<void(qint64 length)> length; // the announced length, before the first byte
    std::function<void(qint64 received)> received;
};

// The worker body: runs on its own thread, resolves the installer's path with an error stream
// of its own and touches nothing else of the program. A download that does not end complete
// leaves no file behind.
DownloadOutcome vFunUpdateDownloadThread(const UpdateSettings& settings,
                                         const DownloadEvents& events);

} // namespace morv
