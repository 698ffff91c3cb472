/*
 * Builds the warning for a link that would not open, telling a missing local file from one no
 * program opened, and giving a page's address.
 */
#include "platform/link_failure.h"

#include "platform/file_ops.h"

namespace morv {

QString linkFailureText(const QUrl& url) {
    if (url.isLocalFile()) {
        const QString file = url.toLocalFile();
        // fileExists accepts only a regular file, so a folder here is reported as not existing.
        return QStringLiteral("Nie można otworzyć pliku:\n") + file +
               (fileops::fileExists(file)
                    ? QStringLiteral("\n\nW systemie nie ma programu, który otwiera ten plik, "
                                     "lub nie udało się go uruchomić.")
                    : QStringLiteral("\n\nPlik nie istnieje."));
    }
    return QStringLiteral("Nie można otworzyć strony:\n") + url.toString() +
           QStringLiteral("\n\nW systemie nie ma przeglądarki internetowej lub nie udało się jej "
                          "uruchomić. Wpisz ten adres w przeglądarce.");
}

} // namespace morv
