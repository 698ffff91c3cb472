#pragma once
// TFAktualizacja "Aktualizacja": downloads the new installer with its progress and, once it is
// complete and its signature verifies, starts it; after exec() closeProgram() tells the caller
// that the program should now end.
#include <QByteArray>
#include <QDialog>
#include <QString>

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
    QPushButton* btnClose = nullptr;

    QString strInstallerPath;
    bool bInstallerReady = false;

    // The installer was started on the last close: the program ends without asking.
    bool closeProgram() const { return m_closeProgram; }

    // Run when the dialog is shown: the link, the button, and the download on its worker.
    void FormShow();
    void btnDownloadViaBrowserClick();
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
    QByteArray m_signature;
    qint64 m_length = 0;
    bool m_closeProgram = false;
};

} // namespace morv
