#include "app/single_instance.h"

#include "platform/dialogs.h"
#include "store/paths.h"

#include <QLockFile>

namespace morv {

SingleInstance::SingleInstance() : SingleInstance(defaultLockPath()) {}

SingleInstance::SingleInstance(const QString& lockPath) : m_path(lockPath) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultLockPath() {
    // One copy per per-user data folder, which holds the one working copy. The lock lies in that
    // folder (mode 0700), where no other user can plant a file under its name or read it.
    const QString dir = detail::resolveMainDir(nullptr, false);
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/KWERON-MORVALDIN.lock");
}

bool SingleInstance::bFunIsAlreadyRunning() {
    if (m_path.isEmpty())
        return false; // no per-user folder: the program runs without the rule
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
