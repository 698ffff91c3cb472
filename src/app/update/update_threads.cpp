/*
 * Owns the workers. start drops finished threads before adding a new one, and stopAll asks every
 * thread to stop before waiting on any of them, so they wind down together.
 */
#include "app/update/update_threads.h"

#include <QThread>

#include <algorithm>

namespace morv {

UpdateThreads::UpdateThreads() = default;

UpdateThreads::~UpdateThreads() {
    stopAll();
}

void UpdateThreads::start(std::function<void()> body) {
    std::erase_if(m_threads, [](const std::unique_ptr<QThread>& t) { return t->isFinished(); });
    std::unique_ptr<QThread> thread(QThread::create(std::move(body)));
    thread->start();
    m_threads.push_back(std::move(thread));
}

void UpdateThreads::stopAll() {
    for (const auto& thread : m_threads) {
        thread->requestInterruption();
        // Ends the event loop the worker waits in.
        thread->quit();
    }
    for (const auto& thread : m_threads)
        thread->wait();
    // Each QThread is deleted only after all the waits, never while it still runs.
    m_threads.clear();
}

} // namespace morv
