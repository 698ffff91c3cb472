#pragma once
// Work done while the program waits for the user, so that the first use of something is as
// quick as the later ones: one step per round of the message loop, so that a key press or a
// click waits for one step at most, never for the whole queue. All such work of the program
// goes through one queue: two queues would each run a step in the same round.
#include <QTimer>

#include <deque>
#include <functional>

namespace morv {

class IdleSteps final {
public:
    IdleSteps();

    // Runs step in a round of its own, after the steps queued before it.
    void add(std::function<void()> step);
    // Drops every step not run yet (for an owner about to go, whose steps would reach it).
    void clear();
    bool idle() const { return m_steps.empty(); }

private:
    void runNext();

    std::deque<std::function<void()>> m_steps;
    QTimer m_timer;
};

} // namespace morv
