/*
 * Runs queued steps one per round of the event loop: a zero-interval timer calls runNext, which
 * runs the front step.
 */
#include "platform/idle_steps.h"

namespace morv {

IdleSteps::IdleSteps() {
    m_timer.setInterval(0);
    m_timer.callOnTimeout([this] { runNext(); });
}

void IdleSteps::add(std::function<void()> step) {
    m_steps.push_back(std::move(step));
    m_timer.start();
}

void IdleSteps::clear() {
    m_steps.clear();
    m_timer.stop();
}

void IdleSteps::runNext() {
    if (m_steps.empty()) {
        m_timer.stop();
        return;
    }
    // Taken off first: a step may queue further steps.
    std::function<void()> step = std::move(m_steps.front());
    m_steps.pop_front();
    step();
    // The timer stops only on an empty queue, so steps queued by a step still run.
    if (m_steps.empty())
        m_timer.stop();
}

} // namespace morv
