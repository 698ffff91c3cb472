#pragma once
// The worker threads of the update check and the installer download. Each runs one body and
// ends; a worker reports only by posting to an object of the main thread, never by touching
// it. Whatever still runs when the owner goes away is told to stop and waited for, so no post
// can reach an object that is gone.
#include <QMetaObject>
#include <QObject>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QThread;

namespace morv {

class UpdateThreads {
public:
    UpdateThreads();
    ~UpdateThreads();
    UpdateThreads(const UpdateThreads&) = delete;
    UpdateThreads& operator=(const UpdateThreads&) = delete;

    void start(std::function<void()> body);
    void stopAll();

private:
    std::vector<std::unique_ptr<QThread>> m_threads;
};

// Runs f on receiver's thread (the main thread) when its event loop gets to it.
template <typename F> void postTo(QObject* receiver, F&& f) {
    QMetaObject::invokeMethod(receiver, std::forward<F>(f), Qt::QueuedConnection);
}

} // namespace morv
