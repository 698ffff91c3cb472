#pragma once
// One running copy of the program per user: the first instance holds an exclusive lock on a
// file in the per-user data folder until it ends. The kernel drops the lock with the process,
// so neither a crash nor a lock file left empty or garbled by a power cut blocks later starts.
#include <QString>

namespace morv {

class SingleInstance {
public:
    // The lock in the per-user data folder.
    SingleInstance();
    explicit SingleInstance(const QString& lockPath);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another copy runs: the message has been shown and this copy must end.
    // False when this copy may run (it then holds the lock until destroyed); a lock that cannot
    // be opened at all is no reason to stop, the program then runs without the rule.
    bool bFunIsAlreadyRunning();

    // Empty when the per-user folder cannot be resolved.
    static QString defaultLockPath();

private:
    QString m_path;
    int m_fd = -1; // the open lock file while this copy holds the lock
};

} // namespace morv
