#pragma once

#include <chrono>
#include <functional>

class SyncClientError;

/** When and how often a failed request to the sync server is sent again. */
struct RetryPolicy
{
    /**
     * Starts a wait; `elapsed` runs once it is over, unless the returned stop function ran
     * first. Measured on a monotonic clock.
     */
    using Wait = std::function<std::function<void()>(std::chrono::milliseconds delay,
                                                     std::function<void()> elapsed)>;

    /** Attempts in all, the first included. */
    int maxAttempts = 3;
    /** Seconds before the second attempt, before jitter. */
    double baseDelay = 0.5;
    /** Seconds; the upper bound of every delay. */
    double maxDelay = 8.0;
    /** A factor drawn once per delay. */
    std::function<double()> jitter;
    Wait wait;

    /** The engine's: 3 attempts, 0.5 s doubling up to 8 s, jitter 0.8 to 1.2, a QTimer wait. */
    static RetryPolicy standard();
    /** A single-shot precise QTimer on the current thread's event loop. */
    static std::function<void()> timerWait(std::chrono::milliseconds delay, std::function<void()> elapsed);

    /**
     * The wait after failed attempt `attempt` (from 1): the server's retry-after or the growing
     * delay, bounded by maxDelay and truncated to milliseconds; no wait for one that is not a
     * finite number.
     */
    std::chrono::milliseconds delayAfter(int attempt, const SyncClientError &error) const;
};
