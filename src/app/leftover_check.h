#pragma once
// SQLite's check of the backup that keeps the working copy a killed run left behind. On a large
// document it reads the whole file for seconds, so start-up puts the leftover into the backups
// (one rename), shows the window, and leaves the check to a thread of its own, started once the
// window has been painted; its verdict reaches the user when it ends. The check reads only the
// backup, which stays through every pruning of the run; the program's end stops it.
#include <QObject>
#include <QString>
#include <QWidget>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

namespace morv {

class LeftoverCheck final : public QObject {
    Q_OBJECT
public:
    // Checks the backup at path, named name in the backup folder, once a widget of window (its
    // parent) has been painted; namesWork: sound, it is named to the user as holding the work
    // of the run that did not end.
    LeftoverCheck(const QString& path, const QString& name, bool namesWork, QWidget& window);
    ~LeftoverCheck() override; // stops a running check and waits for it

    const QString& backupName() const { return m_name; }
    bool namesWork() const { return m_namesWork; }
    // Starts the check now, unless it has been started.
    void start();
    // Waits for the check to end (starting it first).
    void wait();
    // Once the check has ended: why the backup is damaged (empty: sound), given once.
    std::optional<QString> takeVerdict();
    // The notices of start-up have been shown once the window stood: a verdict that ends later
    // is told at once.
    bool noticeShown = false;

Q_SIGNALS:
    // The check ended (emitted on its thread, so delivered queued).
    void finished();

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    QWidget& m_window;
    const QString m_path;
    const QString m_name;
    const bool m_namesWork;
    std::atomic<bool> m_stop{false};
    bool m_started = false;
    std::mutex m_mutex;
    std::optional<QString> m_damage; // the verdict, until taken
    std::thread m_thread;
};

} // namespace morv
