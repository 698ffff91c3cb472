/*
 * Connects the update part to the main window. The constructor fixes the settings, the dialog and
 * the default installer starter, and startVersionCheck runs the check on a worker, then posts the
 * result back to the main thread for the dialog and the signal.
 */
#include "app/update/update_service.h"

#include "app/update/update_check.h"
#include "app/update/update_dialog.h"
#include "platform/dialogs.h"

#include <QFileInfo>
#include <QNetworkProxyFactory>
#include <QProcess>
#include <QTimer>

namespace morv {

UpdateService::UpdateService(TFGlowna& main)
    : settings(UpdateSettings::fromBuild()), m_main(main),
      m_dialog(std::make_unique<TFAktualizacja>(main, *this)) {
    startInstaller = &UpdateService::startDetached;
    // The requests go out through the system's proxy settings.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}

UpdateService::~UpdateService() {
    m_threads.stopAll();
}

bool UpdateService::startDetached(const QString& path) {
    return QProcess::startDetached(path, {}, QFileInfo(path).absolutePath());
}

void UpdateService::startVersionCheck(bool silent) {
    // The capture copies settings, so the worker reads its own copy and not the member that the
    // main thread can change.
    m_threads.start([this, silent, settings = settings] {
        const VersionCheckResult result = vFunVersionCheckThread(silent, settings);
        postTo(this, [this, result] {
            versionCheckDone(m_main, *m_dialog, result);
            Q_EMIT versionCheckHandled();
        });
    });
}

} // namespace morv
