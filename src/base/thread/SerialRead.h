#pragma once

#include <functional>

/**
 * Reads of something that keeps changing, one at a time: asked for while one runs, a read
 * follows it once it has answered, however often it was asked meanwhile, and reads what is
 * there then. So a long pull, which changes the store many times a second, leaves no pile of
 * stale reads behind. Main thread only.
 */
class SerialRead
{
public:
    /** `start` begins a read; whatever takes its answer, at once or later, calls finished(). */
    explicit SerialRead(std::function<void()> start);

    /** Starts a read now, or one more after the running read. */
    void ask();
    /** The running read has answered; starts the one asked for meanwhile. */
    void finished();
    bool isRunning() const { return m_running; }

private:
    std::function<void()> m_start;
    bool m_running = false;
    bool m_askedAgain = false;
};
