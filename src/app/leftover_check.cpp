#include "app/leftover_check.h"

#include "app/after_first_paint.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace morv {

LeftoverCheck::LeftoverCheck(QList<LeftoverToCheck> backups, QWidget& window)
    : QObject(&window), m_backups(std::move(backups)) {
    setObjectName(QStringLiteral("LeftoverCheck"));
    // The window first: the check reads the whole file, which on a busy machine would hold the
    // window's first frame back.
    runAfterFirstPaint(
        window, [this] { start(); }, this);
}

LeftoverCheck::~LeftoverCheck() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void LeftoverCheck::start() {
    if (m_started)
        return;
    m_started = true;
    // The thread reaches nothing but this object's own members, which outlive it.
    m_thread = std::thread([this] {
        // Work that nobody waits for gives the window's thread the processor first.
        setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10);
        for (const LeftoverToCheck& backup : m_backups) {
            const std::optional<QString> damage = leftoverDamage(backup.path, &m_stop);
            if (!damage) // stopped
                return;
            if (damage->isEmpty())
                continue;
            {
                std::lock_guard lock(m_mutex);
                m_findings.append({backup, *damage});
            }
            Q_EMIT found();
        }
    });
}

void LeftoverCheck::wait() {
    start();
    if (m_thread.joinable())
        m_thread.join();
}

QList<LeftoverCheck::Finding> LeftoverCheck::takeFindings() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_findings, {});
}

} // namespace morv
