#include "app/document_check.h"

#include "store/document_store.h"

namespace morv {

DocumentCheck::DocumentCheck(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("DocumentCheck"));
}

DocumentCheck::~DocumentCheck() {
    stop();
}

void DocumentCheck::stop() {
    m_stop = true;
    wait();
    m_stop = false;
}

void DocumentCheck::start(const QString& path) {
    stop();
    {
        std::lock_guard lock(m_mutex);
        m_path = path;
        m_findings.clear();
    }
    m_thread = std::thread([this, path] {
        QStringList findings = documentDamage(path, 3, &m_stop);
        {
            std::lock_guard lock(m_mutex);
            m_findings = std::move(findings);
        }
        Q_EMIT finished(path);
    });
}

void DocumentCheck::wait() {
    if (m_thread.joinable())
        m_thread.join();
}

QStringList DocumentCheck::takeFindings(const QString& path) {
    wait();
    std::lock_guard lock(m_mutex);
    if (path != m_path)
        return {};
    return std::exchange(m_findings, {});
}

} // namespace morv
