#include "app/leftover_check.h"

#include "store/leftover_backup.h"

namespace morv {

LeftoverCheck::LeftoverCheck(const QString& path, const QString& name, bool namesWork,
                             QObject* parent)
    : QObject(parent), m_name(name), m_namesWork(namesWork) {
    setObjectName(QStringLiteral("LeftoverCheck"));
    // The thread reaches nothing but this object's own members, which outlive it.
    m_thread = std::thread([this, path] {
        std::optional<QString> damage = leftoverDamage(path, &m_stop);
        if (!damage)
            return;
        {
            std::lock_guard lock(m_mutex);
            m_damage = std::move(damage);
        }
        Q_EMIT finished();
    });
}

LeftoverCheck::~LeftoverCheck() {
    m_stop = true;
    wait();
}

void LeftoverCheck::wait() {
    if (m_thread.joinable())
        m_thread.join();
}

std::optional<QString> LeftoverCheck::takeVerdict() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_damage, std::nullopt);
}

} // namespace morv
