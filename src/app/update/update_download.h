#pragma once
// The installer download: its worker body fetches the installer into the per-user folder
// "aktualizacja", streaming it to the file, reports its progress a few times a second and ends
// with one outcome.
#include "app/update/update_settings.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

namespace morv {

inline const QString kDownloadStatusConnection = QStringLiteral("Błąd połączenia...");
inline const QString kDownloadStatusRead = QStringLiteral("Błąd podczas próby czytania pliku...");
inline const QString kDownloadStatusWrite = QStringLiteral("Błąd zapisu do pliku");
inline const QString kDownloadStatusRunning = QStringLiteral("Pobieranie nowej wersji programu");
inline const QString kDownloadStatusTooLong =
    QStringLiteral("Pobieranie trwało zbyt długo i zostało przerwane...");
inline const QString kDownloadStatusStopped = QStringLiteral("Pobieranie przerwane");

// The installer is transferred and written in pieces of at most this many bytes.
inline constexpr int kDownloadChunkSize = 100;
// No installer of ours comes near this; a larger answer is no installer.
inline constexpr qint64 kInstallerMaxSize = qint64(256) * 1024 * 1024;
inline const QString kDownloadStatusTooBig =
    QStringLiteral("Plik na serwerze jest za duży jak na plik instalacyjny (ponad %1 MB)...")
        .arg(kInstallerMaxSize >> 20);
// The gauge is moved no more often than this.
inline constexpr int kProgressIntervalMs = 250;

enum class DownloadEnd {
    Ready,
    ConnectionFailed,
    ReadFailed,
    WriteFailed,
    TooBig,
    TooLong,
    Stopped
};

struct DownloadOutcome {
    DownloadEnd end = DownloadEnd::ConnectionFailed;
    QString path; // the installer written, when ready
    // Its signed manifest as served; nothing when the server had none.
    std::optional<QByteArray> manifest;
};

// What the worker reports while it runs; each call posts to the dialog.
struct DownloadEvents {
    std::function<void(const QString& status)> status;
    std::function<void(qint64 length)> length; // the announced length, before the first byte
    std::function<void(qint64 received)> received;
};

// The worker body: runs on its own thread, resolves the installer's path with an error stream
// of its own and touches nothing else of the program. Setting stop ends the download. A
// download that does not end complete leaves no file behind.
DownloadOutcome vFunUpdateDownloadThread(const UpdateSettings& settings,
                                         const DownloadEvents& events,
                                         const std::atomic<bool>& stop);

} // namespace morv
