#pragma once
// A document that has just been opened is looked over for damage (SQLite's quick check) on a
// thread of its own: on a large file the check takes seconds, and the students are shown at once.
// The check reads the user's file, as it was opened: a file replaced or written since by another
// program is not judged (a save then asks about the change instead). The verdict is shown once:
// by the window when the check ends, or by a save over the file that comes first, which waits
// for it with the wait window shown and the window's events served; it is kept for the saves
// that follow.
#include "platform/file_ops.h"
#include "store/document_store.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

namespace morv {

class TFWait;

class DocumentCheck : public QObject {
    Q_OBJECT
public:
    explicit DocumentCheck(QObject* parent = nullptr);
    ~DocumentCheck() override; // stops a running check

    // Starts checking the document at path, which was opened as `opened`; a check still
    // running for an earlier document is stopped and its verdict dropped.
    void start(const QString& path, const fileops::FileIdentity& opened);
    // Stops a running check and drops every verdict: no document is open any more.
    void forget();
    // Waits for the running check, if any.
    void wait();
    // Whether the check of path is still running.
    bool checking(const QString& path);
    // Until the running check of path ends: shows the wait window, which refuses the user's
    // input to every other window, and serves the events meanwhile (the windows are painted,
    // timers fire). The verdict is then not shown by the window but left to the caller. False
    // when the wait ended without the check's end (the program is ending).
    bool awaitServingEvents(const QString& path, TFWait& window);
    // The verdict on path, waiting for its check; NotChecked when path was not checked last
    // (then nothing is waited for).
    DamageReport verdict(const QString& path);
    // The same, once, and only from a check that has ended (a check still running reports
    // itself when it ends): nothing after the verdict on path was taken for showing already,
    // or when path was not checked last.
    std::optional<DamageReport> takeVerdictToShow(const QString& path);

Q_SIGNALS:
    // The check of path ended (emitted on the check's thread, so delivered queued).
    void finished(const QString& path);

private:
    void stop();

    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    QString m_path;         // the document checked last
    DamageReport m_report;  // its verdict
    bool m_shown = false;   // the verdict was taken for showing
    bool m_done = false;    // the check started last has come to its verdict
    bool m_awaited = false; // a save waits for the verdict and shows it itself
};

} // namespace morv
