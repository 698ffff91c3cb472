#pragma once
// A document that has just been opened is looked over for damage (SQLite's quick check) on a
// thread of its own: on a large file the check takes seconds, and the students are shown at once.
// The verdict is handed out once: to the window when the check ends, or to a save over the file
// that comes first, which waits for it.
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>

namespace morv {

class DocumentCheck : public QObject {
    Q_OBJECT
public:
    explicit DocumentCheck(QObject* parent = nullptr);
    ~DocumentCheck() override; // stops a running check

    // Starts checking the document at path; a check still running for an earlier document is
    // stopped and its verdict dropped.
    void start(const QString& path);
    // Waits for the running check, if any.
    void wait();
    // The findings of the check of path, waiting for it to end, unless they were handed out
    // already; empty when path was not checked, is sound, or its findings were handed out.
    QStringList takeFindings(const QString& path);

Q_SIGNALS:
    // The check of path ended (emitted on the check's thread, so delivered queued).
    void finished(const QString& path);

private:
    void stop();

    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    QString m_path;         // the document checked last
    QStringList m_findings; // its findings while not handed out
};

} // namespace morv
