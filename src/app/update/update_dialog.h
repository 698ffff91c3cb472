#pragma once
// TFAktualizacja "Aktualizacja": downloads the new installer with its progress and, once it is
// complete and its signed manifest verifies for the version offered, starts it; after exec()
// closeProgram() tells the caller that the program should now end. A download under way can be
// stopped.
#include "app/update/update_version.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace morv {

struct DownloadOutcome;
class TFGlowna;
class UpdateService;

class TFAktualizacja final : public QDialog {
    Q_OBJECT
public:
    TFAktualizacja(TFGlowna& main, UpdateService& service);

    QLabel* AWersjaLabel = nullptr;
    QLabel* NWersjaLabel = nullptr;
    QProgressBar* Postep = nullptr;
    QLineEdit* editStatus = nullptr;
    QLineEdit* editDownloadLink = nullptr;
    QPushButton* btnDownloadViaBrowser = nullptr;
    QPushButton* btnStop = nullptr;
    QPushButton* btnClose = nullptr;

    QString strInstallerPath;
    bool bInstallerReady = false;

    // The installer was started on the last close: the program ends without asking.
    bool closeProgram() const { return m_closeProgram; }

    // The version of the record the user accepted; shown, and the only one started.
    void setOfferedVersion(const VersionNumber& version);

    // Run when the dialog is shown: the link, the button, and the download on its worker.
    void FormShow();
    void btnDownloadViaBrowserClick();
    void btnStopClick();
    void btnCloseClick();

Q_SIGNALS:
    // The download's worker has ended and its outcome is shown.
    void downloadFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Only the dialog's own button closes it, not Escape.
    void reject() override {}

private:
    void setLength(qint64 length);
    void setReceived(qint64 received);
    void downloadDone(const DownloadOutcome& outcome);
    bool launchInstaller();

    TFGlowna& m_main;
    UpdateService& m_service;
    std::optional<QByteArray> m_manifest;
    VersionNumber m_offered;
    // Shared with the download's worker, which may outlive a showing of the dialog.
    std::shared_ptr<std::atomic<bool>> m_stop;
    qint64 m_length = 0;
    bool m_closeProgram = false;
};

} // namespace morv
