#pragma once
// One running copy of the program per user: the first instance holds a lock file in the
// per-user data folder until it ends; a lock left by a copy that crashed is taken over.
#include <QString>

#include <memory>

class QLockFile;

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
    // be created at all is no reason to stop, the program then runs without the rule.
    bool bFunIsAlreadyRunning();

    // Empty when the per-user folder cannot be resolved.
    static QString defaultLockPath();

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace morv
