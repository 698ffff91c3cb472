#include "app/update/update_dialog.h"

#include "app/main_window.h"
#include "app/update/update_check.h"
#include "app/update/update_download.h"
#include "app/update/update_service.h"
#include "app/update/update_signature.h"
#include "app/update/update_version.h"
#include "forms/document_form.h"
#include "platform/dialogs.h"
#include "platform/file_ops.h"

#include <QCloseEvent>
#include <QFile>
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

QString refusalText(SignatureCheck check) {
    switch (check) {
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
    default:
        return QStringLiteral("Nie można odczytać pobranego pliku instalacyjnego.");
    }
}

QLineEdit* readOnlyLine(const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

} // namespace

TFAktualizacja::TFAktualizacja(TFGlowna& main, UpdateService& service)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_main(main),
      m_service(service) {
    setObjectName(QStringLiteral("FAktualizacja"));
    setWindowTitle(kCaption);

    AWersjaLabel = new QLabel(programVersion().text(), this);
    AWersjaLabel->setObjectName(QStringLiteral("AWersjaLabel"));
    NWersjaLabel = new QLabel(this);
    NWersjaLabel->setObjectName(QStringLiteral("NWersjaLabel"));
    for (QLabel* label : {AWersjaLabel, NWersjaLabel})
        label->setTextFormat(Qt::PlainText);
    Postep = new QProgressBar(this);
    Postep->setObjectName(QStringLiteral("Postep"));
    Postep->setRange(0, 0);
    Postep->setValue(0);
    editStatus = readOnlyLine(QStringLiteral("editStatus"), this);
    editDownloadLink = readOnlyLine(QStringLiteral("editDownloadLink"), this);
    btnDownloadViaBrowser =
        forms::DocumentForm::makeButton(QStringLiteral("Pobierz przez przeglądarkę"), this);
    btnDownloadViaBrowser->setObjectName(QStringLiteral("btnDownloadViaBrowser"));
    btnClose = forms::DocumentForm::makeButton(QStringLiteral("Zamknij"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnDownloadViaBrowser, &QPushButton::clicked, this,
            &TFAktualizacja::btnDownloadViaBrowserClick);
    connect(btnClose, &QPushButton::clicked, this, &TFAktualizacja::btnCloseClick);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Aktualna wersja:"), AWersjaLabel);
    form->addRow(QStringLiteral("Nowa wersja:"), NWersjaLabel);
    form->addRow(QStringLiteral("Postęp pobierania:"), Postep);
    form->addRow(QStringLiteral("Status:"), editStatus);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnDownloadViaBrowser);
    buttons->addStretch(1);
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
    event->ignore();
}

void TFAktualizacja::FormShow() {
    editDownloadLink->setText(m_service.settings.installerUrl().toString());
    btnClose->setText(QStringLiteral("Zamknij"));
    btnClose->setEnabled(false);
    bInstallerReady = false;
    m_closeProgram = false;
    strInstallerPath.clear();
    m_signature.clear();
    editStatus->clear();
    Postep->setRange(0, 0);
    Postep->setValue(0);

    m_service.threads().start([this, settings = m_service.settings] {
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
        const DownloadOutcome outcome = vFunUpdateDownloadThread(settings, events);
        postTo(this, [this, outcome] { downloadDone(outcome); });
    });
}

void TFAktualizacja::setLength(qint64 length) {
    // The gauge counts in int; a longer installer is shown in thousandths.
    m_length = length;
    Postep->setRange(0, length <= INT_MAX ? int(length) : 1000);
    Postep->setValue(0);
}

void TFAktualizacja::setReceived(qint64 received) {
    Postep->setValue(m_length <= INT_MAX ? int(received) : int(received * 1000 / m_length));
}

void TFAktualizacja::downloadDone(const DownloadOutcome& outcome) {
    if (outcome.end == DownloadEnd::Ready) {
        strInstallerPath = outcome.path;
        m_signature = outcome.signature;
        bInstallerReady = true;
        btnClose->setText(QStringLiteral("Zainstaluj"));
    }
    btnClose->setEnabled(true);
    Q_EMIT downloadFinished();
}

void TFAktualizacja::btnDownloadViaBrowserClick() {
    m_main.openUrl(QUrl(editDownloadLink->text()));
}

void TFAktualizacja::btnCloseClick() {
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
    const SignatureCheck check =
        verifyInstallerSignature(strInstallerPath, m_signature, m_service.settings.publicKey);
    if (check != SignatureCheck::Verified) {
        fileops::removeFile(strInstallerPath);
        bInstallerReady = false;
        showError(refusalText(check), kCaption);
        return false;
    }
    // Made executable only now, after it verified, and started at once.
    if (!QFile::setPermissions(strInstallerPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner) ||
        !m_service.startInstaller(strInstallerPath)) {
        showError(QStringLiteral("Nie można uruchomić pliku instalacyjnego:\n") + strInstallerPath,
                  kCaption);
        return false;
    }
    return true;
}

} // namespace morv
