/*
 * Downloads the installer on a worker thread while showing its progress, then verifies and starts
 * it on the user's click. Each non-spontaneous showing runs FormShow, which resets the dialog's
 * state and starts the worker with a fresh stop flag. The worker's events come back through postTo
 * and end in downloadDone, which records the installer's path and manifest. btnCloseClick then
 * closes the dialog, trying the installer first when one is ready, and closeProgram reports
 * whether that launch succeeded.
 */
#include "app/update/update_dialog.h"

#include "app/main_window.h"
#include "app/update/update_check.h"
#include "app/update/update_download.h"
#include "app/update/update_installer_copy.h"
#include "app/update/update_service.h"
#include "app/update/update_signature.h"
#include "app/update/update_version.h"
#include "forms/document_form.h"
#include "platform/dialogs.h"
#include "platform/file_ops.h"
#include "platform/link_failure.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <climits>

namespace morv {
namespace {

const QString kCaption = QStringLiteral("Aktualizacja");

// Each signature outcome maps to its own message; any other result is reported as a file that
// could not be read or copied, with the failing path and error code.
QString refusalText(const InstallerCheck& result, const VersionNumber& offered) {
    switch (result.check) {
    case SignatureCheck::NoKey:
        return QStringLiteral("Program nie ma klucza do sprawdzenia podpisu cyfrowego, dlatego "
                              "pobrany plik instalacyjny traktowany jest jako niepodpisany i nie "
                              "zostanie uruchomiony.");
    case SignatureCheck::Unsigned:
        return QStringLiteral("Pobrany plik instalacyjny nie ma podpisu cyfrowego i nie zostanie "
                              "uruchomiony.");
    case SignatureCheck::Bad:
        return QStringLiteral("Podpis cyfrowy pobranego pliku instalacyjnego jest nieprawidłowy. "
                              "Plik nie zostanie uruchomiony.");
    case SignatureCheck::NotNewer:
        return QStringLiteral("Pobrany plik instalacyjny jest podpisany dla wersji %1, która nie "
                              "jest nowsza od używanej wersji %2. Plik nie zostanie uruchomiony.")
            .arg(result.signedVersion.text(), programVersion().text());
    case SignatureCheck::OtherVersion:
        return QStringLiteral("Pobrany plik instalacyjny jest podpisany dla wersji %1, a serwer "
                              "podaje wersję %2. Plik nie zostanie uruchomiony.")
            .arg(result.signedVersion.text(), offered.text());
    default:
        return QStringLiteral("Nie można odczytać pobranego pliku instalacyjnego ani zrobić jego "
                              "kopii do uruchomienia.\n") +
               result.failedPath + QStringLiteral("\nKod błędu: ") + QString::number(result.error);
    }
}

QLineEdit* readOnlyLine(const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

} // namespace

// Without a parent this is a window of its own; the customize flag with only the title hint asks
// for a title bar without its system buttons.
TFAktualizacja::TFAktualizacja(TFGlowna& main, UpdateService& service)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_main(main),
      m_service(service) {
    setObjectName(QStringLiteral("FAktualizacja"));
    setWindowTitle(kCaption);

    AWersjaLabel = new QLabel(programVersion().text(), this);
    AWersjaLabel->setObjectName(QStringLiteral("AWersjaLabel"));
    NWersjaLabel = new QLabel(this);
    NWersjaLabel->setObjectName(QStringLiteral("NWersjaLabel"));
    // Plain text, so a version string read from the server is never interpreted as rich text.
    for (QLabel* label : {AWersjaLabel, NWersjaLabel})
        label->setTextFormat(Qt::PlainText);
    Postep = new QProgressBar(this);
    Postep->setObjectName(QStringLiteral("Postep"));
    // A range of 0 to 0 shows a busy indicator until the announced length arrives in setLength.
    Postep->setRange(0, 0);
    Postep->setValue(0);
    editStatus = readOnlyLine(QStringLiteral("editStatus"), this);
    editDownloadLink = readOnlyLine(QStringLiteral("editDownloadLink"), this);
    btnDownloadViaBrowser =
        forms::DocumentForm::makeButton(QStringLiteral("Pobierz przez przeglądarkę"), this);
    btnDownloadViaBrowser->setObjectName(QStringLiteral("btnDownloadViaBrowser"));
    btnStop = forms::DocumentForm::makeButton(QStringLiteral("Przerwij pobieranie"), this);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    btnStop->setEnabled(false);
    btnClose = forms::DocumentForm::makeButton(QStringLiteral("Zamknij"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnDownloadViaBrowser, &QPushButton::clicked, this,
            &TFAktualizacja::btnDownloadViaBrowserClick);
    connect(btnStop, &QPushButton::clicked, this, &TFAktualizacja::btnStopClick);
    connect(btnClose, &QPushButton::clicked, this, &TFAktualizacja::btnCloseClick);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Aktualna wersja:"), AWersjaLabel);
    form->addRow(QStringLiteral("Nowa wersja:"), NWersjaLabel);
    form->addRow(QStringLiteral("Postęp pobierania:"), Postep);
    form->addRow(QStringLiteral("Status:"), editStatus);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnDownloadViaBrowser);
    buttons->addStretch(1);
    buttons->addWidget(btnStop);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(
        QStringLiteral("Jeśli masz problem z pobraniem programu użyj adresu poniżej:"), this));
    layout->addWidget(editDownloadLink);
    layout->addLayout(buttons);
    setMinimumWidth(520);
}

void TFAktualizacja::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shown again by the window system (restored from the task bar) is no new showing.
    if (!event->spontaneous())
        FormShow();
}

void TFAktualizacja::closeEvent(QCloseEvent* event) {
    // The window system's close request is refused; the dialog ends only through accept() in
    // btnCloseClick.
    event->ignore();
}

void TFAktualizacja::setOfferedVersion(const VersionNumber& version) {
    m_offered = version;
    NWersjaLabel->setText(version.text());
}

void TFAktualizacja::FormShow() {
    // Every showing starts from scratch: the previous installer path, manifest and ready flag are
    // dropped, and Close stays disabled until the worker reports its end.
    editDownloadLink->setText(m_service.settings.installerUrl().toString());
    btnClose->setText(QStringLiteral("Zamknij"));
    btnClose->setEnabled(false);
    bInstallerReady = false;
    m_closeProgram = false;
    strInstallerPath.clear();
    m_manifest.reset();
    editStatus->clear();
    Postep->setRange(0, 0);
    Postep->setValue(0);
    // A fresh flag per showing: a worker from an earlier showing keeps the flag it was given, so a
    // stop meant for one worker never reaches another.
    m_stop = std::make_shared<std::atomic<bool>>(false);
    btnStop->setEnabled(true);

    // The worker gets a copy of the settings and its share of the stop flag; each of its events is
    // posted back, so the widgets are changed from the dialog's side.
    m_service.threads().start([this, settings = m_service.settings, stop = m_stop] {
        DownloadEvents events;
        events.status = [this](const QString& text) {
            postTo(this, [this, text] { editStatus->setText(text); });
        };
        events.length = [this](qint64 length) {
            postTo(this, [this, length] { setLength(length); });
        };
        events.received = [this](qint64 received) {
            postTo(this, [this, received] { setReceived(received); });
        };
        const DownloadOutcome outcome = vFunUpdateDownloadThread(settings, events, *stop);
        postTo(this, [this, outcome] { downloadDone(outcome); });
    });
}

void TFAktualizacja::setLength(qint64 length) {
    // The gauge counts in int; a longer installer is shown in thousandths.
    m_length = length;
    // For example, 5,000,000 bytes gives a range of 0 to 5,000,000, while 3,000,000,000 bytes,
    // above INT_MAX, gives 0 to 1000.
    Postep->setRange(0, length <= INT_MAX ? int(length) : 1000);
    Postep->setValue(0);
}

void TFAktualizacja::setReceived(qint64 received) {
    // In the scaled case, 1,500,000,000 of 3,000,000,000 bytes shows 1,500,000,000 * 1000 /
    // 3,000,000,000 = 500.
    Postep->setValue(m_length <= INT_MAX ? int(received) : int(received * 1000 / m_length));
}

void TFAktualizacja::downloadDone(const DownloadOutcome& outcome) {
    // Only a ready download arms the installer and renames Close to install; any other end leaves
    // a plain close, with the status already posted by the worker.
    if (outcome.end == DownloadEnd::Ready) {
        strInstallerPath = outcome.path;
        m_manifest = outcome.manifest;
        bInstallerReady = true;
        btnClose->setText(QStringLiteral("Zainstaluj"));
    }
    btnStop->setEnabled(false);
    btnClose->setEnabled(true);
    // Emitted after the buttons reflect the outcome.
    Q_EMIT downloadFinished();
}

void TFAktualizacja::btnDownloadViaBrowserClick() {
    // Opens whatever link the field shows, which FormShow set to the installer's URL.
    const QUrl page(editDownloadLink->text());
    if (!m_main.openUrl(page))
        showWarning(linkFailureText(page), QStringLiteral("Uwaga"));
}

// Reaches no worker before the first showing, while m_stop is still null.
void TFAktualizacja::btnStopClick() {
    // The worker ends within a moment, deletes what it wrote and reports as any download's end.
    if (m_stop)
        m_stop->store(true);
    btnStop->setEnabled(false);
}

void TFAktualizacja::btnCloseClick() {
    // The program is told to end only when an installer was ready and actually started; the dialog
    // closes either way.
    m_closeProgram = bInstallerReady && launchInstaller();
    accept();
}

bool TFAktualizacja::launchInstaller() {
    // A document changed since the question (a form opened before this dialog) is not closed
    // without asking: the user saves and runs the update again.
    if (m_main.session().isModified()) {
        showSaveBeforeUpdate();
        return false;
    }
    // The downloaded file is checked against its manifest, which may be absent, the configured
    // public key and the version the user accepted.
    const InstallerCheck check =
        verifyInstaller(strInstallerPath, m_manifest, m_service.settings.publicKey, m_offered);
    if (check.check != SignatureCheck::Verified) {
        // A file that failed the check is deleted and no longer counts as ready.
        fileops::removeFile(strInstallerPath);
        bInstallerReady = false;
        showError(refusalText(check, m_offered), kCaption);
        return false;
    }
    // Started by the copy that verified, never by the downloaded file's name: whatever
    // stands under that name now was not checked.
    if (!m_service.startInstaller(check.startPath)) {
        // The verified copy is removed when it cannot be started, and the program keeps running.
        removeInstallerCopy(check.startPath);
        showError(QStringLiteral("Nie można uruchomić pliku instalacyjnego:\n") + check.startPath,
                  kCaption);
        return false;
    }
    return true;
}

} // namespace morv
