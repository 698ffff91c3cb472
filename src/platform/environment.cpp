/*
 * Resolves the program's folders and the effective user's login name on every call, keeping no
 * state. Environment variables override the data root and program folder; otherwise the desktop
 * data location, a share folder beside the executable, and the password database answer.
 */
#include "platform/environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace morv::env {

QString commonDataDir(int& errorCode) {
    errorCode = 0;
    const QByteArray root = qgetenv("MORVALDIN_DATA_ROOT");
    if (!root.isEmpty()) {
        // A forced root must be an existing absolute folder: a relative one would put the
        // per-user data wherever the program happens to be started.
        const QString dir = QDir::cleanPath(QFile::decodeName(root));
        if (!QDir::isAbsolutePath(dir) || !QFileInfo(dir).isDir()) {
            errorCode = ENOENT;
            return {};
        }
        return dir;
    }
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dir.isEmpty()) {
        errorCode = ENOENT;
        return {};
    }
    // The desktop's data folder may not exist yet on a fresh account.
    if (!QDir().mkpath(dir)) {
        // A failed mkpath may leave errno at zero; EACCES then keeps errorCode nonzero so the
        // caller still sees a failure.
        errorCode = errno ? errno : EACCES;
        return {};
    }
    return QDir::cleanPath(dir);
}

QString programDir() {
    const QByteArray forced = qgetenv("MORVALDIN_PROGRAM_DIR");
    if (!forced.isEmpty())
        return QDir::cleanPath(QFile::decodeName(forced));
    QString exeDir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (exeDir.isEmpty())
        exeDir = QFileInfo(QFile::decodeName(QByteArray("/proc/self/exe"))).canonicalPath();
    const QString share = QDir::cleanPath(exeDir + QStringLiteral("/../share/morvaldin"));
    if (QFileInfo(share).isDir())
        return share;
    return QDir::cleanPath(exeDir);
}

QString userName() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may answer -1 when it sets no limit; 16384 bytes then sizes the getpwuid_r buffer.
    if (size <= 0)
        size = 16384;
    std::vector<char> buffer(static_cast<std::size_t>(size));
    passwd pwd{};
    passwd* result = nullptr;
    if (getpwuid_r(geteuid(), &pwd, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_name)
        return QString::fromLocal8Bit(result->pw_name);
    // With no password entry, the USER variable answers, possibly empty.
    const QByteArray user = qgetenv("USER");
    return QString::fromLocal8Bit(user);
}

} // namespace morv::env
