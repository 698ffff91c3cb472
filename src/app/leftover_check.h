#pragma once
// SQLite's check of the backups that start-up made of the work an earlier run left behind. On a
// large document it reads the whole file for seconds, so start-up puts each leftover into the
// backups (one rename) and names it to the user once the window stands, and leaves the checks to
// a thread of its own, started once the window has been painted; only damage it finds is told,
// when it is found. The check reads only the backups, which stay through every pruning of the
// run; the program's end stops it at once, wherever it is (also in the read of the schema).
#include "store/leftover_backup.h"

#include <QList>
#include <QObject>
#include <QWidget>

#include <atomic>
#include <mutex>
#include <thread>

namespace morv {

class LeftoverCheck final : public QObject {
    Q_OBJECT
public:
    // What the check found damaged: the backup and why.
    struct Finding {
        LeftoverToCheck backup;
        QString damage;
    };

    // Checks the backups, one after the other, once a widget of window (its parent) has been
    // painted.
    LeftoverCheck(QList<LeftoverToCheck> backups, QWidget& window);
    ~LeftoverCheck() override; // stops a running check and waits for it

    // Starts the check now, unless it has been started.
    void start();
    // Waits for the check to end (starting it first).
    void wait();
    // The damage found since the last call.
    QList<Finding> takeFindings();
    // Start-up's notice is up: findings wait until it has been closed. Once it has been
    // (noticeShown), a finding is told at once.
    bool noticeShowing = false;
    bool noticeShown = false;

Q_SIGNALS:
    // A backup was found damaged (emitted on the check's thread, so delivered queued).
    void found();

private:
    const QList<LeftoverToCheck> m_backups;
    std::atomic<bool> m_stop{false};
    bool m_started = false;
    std::mutex m_mutex;
    QList<Finding> m_findings; // until taken
    std::thread m_thread;
};

} // namespace morv
