#include "app/document_check.h"

#include "app/wait_window.h"

#include <QEventLoop>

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

void DocumentCheck::start(const QString& path, const fileops::FileIdentity& opened) {
    stop();
    {
        std::lock_guard lock(m_mutex);
        m_path = path;
        m_report = {};
        m_shown = false;
        m_done = false;
    }
    m_thread = std::thread([this, path, opened] {
        DamageReport report = documentDamage(path, opened, 3, &m_stop);
        {
            std::lock_guard lock(m_mutex);
            m_report = std::move(report);
            m_done = true;
        }
        Q_EMIT finished(path);
    });
}

void DocumentCheck::forget() {
    stop();
    std::lock_guard lock(m_mutex);
    m_path.clear();
    m_report = {};
}

void DocumentCheck::wait() {
    if (m_thread.joinable())
        m_thread.join();
}

bool DocumentCheck::checking(const QString& path) {
    std::lock_guard lock(m_mutex);
    return m_thread.joinable() && !m_done && !path.isEmpty() && path == m_path;
}

bool DocumentCheck::awaitServingEvents(const QString& path, TFWait& window) {
    if (!checking(path))
        return true;
    QEventLoop loop;
    // Every check that ends says so, also one stopped meanwhile (another document opened).
    connect(this, &DocumentCheck::finished, &loop, [&] {
        if (!checking(path))
            loop.quit();
    });
    const bool outer = !std::exchange(m_awaited, true);
    window.showModal();
    if (checking(path))
        loop.exec();
    if (outer) {
        window.hideModal();
        m_awaited = false;
    }
    return !checking(path);
}

DamageReport DocumentCheck::verdict(const QString& path) {
    // Another file than the one being checked is not waited for.
    {
        std::lock_guard lock(m_mutex);
        if (path.isEmpty() || path != m_path)
            return {};
    }
    wait();
    std::lock_guard lock(m_mutex);
    if (path != m_path)
        return {};
    return m_report;
}

std::optional<DamageReport> DocumentCheck::takeVerdictToShow(const QString& path) {
    {
        // The report of a check stopped by the next open arrives while that open's check runs:
        // waiting for it held the window for the whole check of the document opened since.
        // The running check reports itself when it ends.
        std::lock_guard lock(m_mutex);
        if (!m_done || m_awaited)
            return std::nullopt;
    }
    wait();
    std::lock_guard lock(m_mutex);
    if (path.isEmpty() || path != m_path || std::exchange(m_shown, true))
        return std::nullopt;
    return m_report;
}

} // namespace morv
