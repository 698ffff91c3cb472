#include "app/single_instance.h"

#include "platform/dialogs.h"
#include "platform/environment.h"

#include <QLockFile>

#include <unistd.h>

namespace morv {

SingleInstance::SingleInstance() : SingleInstance(defaultLockPath()) {}

SingleInstance::SingleInstance(const QString& lockPath) : m_path(lockPath) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultLockPath() {
    // The user id keeps users apart also where the runtime folder is the shared temp folder.
    return env::runtimeDir() + QStringLiteral("/KWERON-MORVALDIN-%1.lock").arg(::geteuid());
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
