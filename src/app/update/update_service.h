#pragma once
// The main window's update part: the settings of the update server, the worker threads of the
// version check and the download, the update dialog and the way an installer is started.
#include "app/update/update_settings.h"
#include "app/update/update_threads.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace morv {

class TFAktualizacja;
class TFGlowna;

class UpdateService final : public QObject {
    Q_OBJECT
public:
    explicit UpdateService(TFGlowna& main);
    ~UpdateService() override;

    // Tests point these at a server of their own and a key of their own.
    UpdateSettings settings;
    // Starts the verified installer as a process of its own; false when it could not start.
    // startDetached unless a test replaces it.
    std::function<bool(const QString& path)> startInstaller;
    static bool startDetached(const QString& path);

    TFAktualizacja& FAktualizacja() { return *m_dialog; }
    UpdateThreads& threads() { return m_threads; }

    // Starts the version check on a worker thread of its own; the result comes back to the
    // main thread, which handles it.
    void startVersionCheck(bool silent);

Q_SIGNALS:
    // A check's result has been handled (its messages answered).
    void versionCheckHandled();

private:
    TFGlowna& m_main;
    std::unique_ptr<TFAktualizacja> m_dialog;
    // Last: its workers are stopped before the dialog they post to goes away.
    UpdateThreads m_threads;
};

} // namespace morv
