/*
 * Asks the update server for the version record on a worker thread and turns the transfer into one
 * VersionCheckResult. On the main thread, versionCheckDone then reports the result or offers the
 * update. A silent check shows nothing unless a newer version is found. Accepting the offer fills
 * the update dialog's version labels and starts the main window's update timer, unless the
 * document has unsaved changes.
 */
#include "app/update/update_check.h"

#include "app/main_window.h"
#include "app/update/update_dialog.h"
#include "app/update/update_http.h"
#include "platform/dialogs.h"

#include <QLabel>
#include <QTimer>

namespace morv {
namespace {

// Both version lines and a blank line; each caller appends its own closing sentence.
QString versionsText(const VersionNumber& server) {
    return QStringLiteral("Aktualna wersja programu to: ") + programVersion().text() +
           QStringLiteral("\nWersja dostępna na serwerze to: ") + server.text() +
           QStringLiteral("\n\n");
}

} // namespace

VersionCheckResult vFunVersionCheckThread(bool silent, const UpdateSettings& settings) {
    VersionCheckResult result;
    result.silent = silent;
    QByteArray body;
    const HttpResult http = httpGet(
        settings, settings.versionUrl(), kVersionRecordSize,
        [](const HttpHead& head) { return head.status == 200; },
        [&body](const QByteArray& chunk) {
            body += chunk;
            // Bytes after the twelfth are ignored: no need to wait for them.
            return body.size() < kVersionRecordSize;
        });
    // Complete takes whatever arrived as the record; Stopped counts only when the chunk callback
    // ended the transfer after the full record had come.
    const bool recordWhole = http.end == HttpEnd::Complete ||
                             (http.end == HttpEnd::Stopped && body.size() >= kVersionRecordSize);
    // Status 0 means no answer was taken, including a redirect that httpGet would not follow; any
    // other status but 200 is an answer that is not the record.
    if (http.status == 0) {
        result.outcome = CheckOutcome::NoConnection;
    } else if (http.status != 200) {
        result.outcome = CheckOutcome::Refused;
    } else if (recordWhole) {
        result.outcome = CheckOutcome::RecordRead;
        result.server = parseVersionRecord(body);
    } else {
        result.outcome =
            http.end == HttpEnd::Stopped ? CheckOutcome::Refused : CheckOutcome::NoConnection;
    }
    return result;
}

void showSaveBeforeUpdate() {
    dialogs().message(QStringLiteral("Przed aktualizacją programu zapisz dane, a następnie "
                                     "uruchom aktualizację.\nPomoc->Sprawdź czy jest nowa wersja"),
                      QStringLiteral("Zapisz dane"), MsgIcon::None);
}

void versionCheckDone(TFGlowna& main, TFAktualizacja& dialog, const VersionCheckResult& result) {
    switch (result.outcome) {
    case CheckOutcome::NoConnection:
        if (!result.silent)
            showWarning(QStringLiteral("Błąd podczas próby połączenia z internetem"),
                        QStringLiteral("Aktualizacja"));
        return;
    // A refusal is never reported, even when the check was not silent.
    case CheckOutcome::Refused:
        return;
    case CheckOutcome::RecordRead:
        break;
    }
    if (!isNewerThanProgram(result.server)) {
        if (!result.silent)
            dialogs().message(versionsText(result.server) +
                                  QStringLiteral("Brak nowej wersji do pobrania."),
                              QString(), MsgIcon::None);
        return;
    }
    // Asked even on a silent check, once a newer version is found.
    if (!askYesNo(versionsText(result.server) +
                      QStringLiteral("Czy chcesz pobrać nową wersje programu ?"),
                  QStringLiteral("Nowa wersja")))
        return;
    dialog.AWersjaLabel->setText(programVersion().text());
    dialog.setOfferedVersion(result.server);
    // The labels are set before this check, so they are filled even when the update waits for a
    // save; the timer starts only with no unsaved changes.
    if (main.session().isModified()) {
        showSaveBeforeUpdate();
        return;
    }
    main.startUpdateTimer();
}

} // namespace morv
