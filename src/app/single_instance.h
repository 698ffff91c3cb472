#pragma once
// One running copy of the program per user. The first copy holds an exclusive lock on the
// per-user data folder itself until it ends: the folder holds the one working copy, it is
// always there to be locked, and nothing planted in it (a link, a folder or a read-only file
// under the lock file's name) can keep its lock from being taken. The copy also locks the file
// "KWERON-MORVALDIN.lock" in that folder, which earlier versions of the program lock: so an
// earlier version still running (as during an update) and this one keep each other out,
// whichever starts first. The kernel drops both locks with the process, so neither a crash nor
// a lock file left empty or garbled by a power cut blocks later starts.
#include <QString>

namespace morv {

class SingleInstance {
public:
    // The lock on the per-user data folder.
    SingleInstance();
    // The lock on the given folder, which must exist.
    explicit SingleInstance(const QString& folder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this copy must end, a message having said why: another copy runs, or no lock
    // could be taken at all, so that this copy could not keep a second one out. False when
    // this copy may run: it then holds the lock until destroyed.
    bool bFunIsAlreadyRunning();

    // The lock file of earlier versions in the per-user folder; empty when the folder cannot
    // be resolved.
    static QString defaultLockPath();
    static QString lockFilePath(const QString& folder);

private:
    QString m_folder;
    bool m_perUserFolder = false; // m_folder is resolved when the lock is taken
    int m_folderFd = -1;          // the open folder while this copy holds its lock
    int m_fileFd = -1;            // the open lock file while this copy holds its lock
};

} // namespace morv
