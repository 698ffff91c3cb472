#include "app/single_instance.h"

#include "platform/dialogs.h"
#include "platform/environment.h"
#include "store/paths.h"

#include <QCryptographicHash>

#include <QLockFile>

#include <unistd.h>

namespace morv {

SingleInstance::SingleInstance() : SingleInstance(defaultLockPath()) {}

SingleInstance::SingleInstance(const QString& lockPath) : m_path(lockPath) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultLockPath() {
    // One copy per per-user data folder, which holds the one working copy. The folder's path
    // names the lock, so users stay apart also where the runtime folder is the shared temp
    // folder.
    int code = 0;
    const QString dataRoot = env::commonDataDir(code);
    const QString owner = dataRoot.isEmpty()
                              ? QString::number(::geteuid())
                              : dataRoot + QLatin1Char('/') + kSharedDirName + QLatin1Char('/') +
                                    strFunTransliterateUserName(env::userName());
    const QByteArray hash =
        QCryptographicHash::hash(owner.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return env::runtimeDir() + QStringLiteral("/KWERON-MORVALDIN-") + QString::fromLatin1(hash) +
           QStringLiteral(".lock");
}

bool SingleInstance::bFunIsAlreadyRunning() {
    auto lock = std::make_unique<QLockFile>(m_path);
    // Held for the whole run: no age makes it stale, only a dead owner does.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return false;
    }
    if (lock->error() != QLockFile::LockFailedError)
        return false;
    dialogs().message(QStringLiteral("Ten program jest już uruchomiony."), QStringLiteral("Kopia"),
                      MsgIcon::Error);
    return true;
}

} // namespace morv
