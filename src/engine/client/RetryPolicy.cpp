/*
 * Computes the pause before a retry and runs it on a timer. delayAfter() gives the length;
 * timerWait() starts the pause and returns the function that stops it.
 */
#include "engine/client/RetryPolicy.h"

#include "engine/client/SyncClientError.h"

#include <QtCore/QPointer>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTimer>

#include <algorithm>
#include <cmath>

RetryPolicy RetryPolicy::standard()
{
    RetryPolicy policy;
    policy.jitter = [] { return 0.8 + 0.4 * QRandomGenerator::global()->generateDouble(); };
    policy.wait = &RetryPolicy::timerWait;
    return policy;
}

std::function<void()> RetryPolicy::timerWait(std::chrono::milliseconds delay,
                                             std::function<void()> elapsed)
{
    // QTimer runs on the monotonic clock, so a changed wall clock does not stretch the wait.
    auto *timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    // deleteLater() rather than delete, because the timer is still emitting its signal here.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, elapsed = std::move(elapsed)] {
        timer->deleteLater();
        elapsed();
    });
    timer->start(delay);
    // The QPointer turns null once the timer is deleted, so stopping after the wait is over does
    // no harm.
    return [guard = QPointer<QTimer>(timer)] {
        if (guard) {
            guard->stop();
            guard->deleteLater();
        }
    };
}

std::chrono::milliseconds RetryPolicy::delayAfter(int attempt, const SyncClientError &error) const
{
    double seconds = 0;
    if (error.kind() == SyncClientError::Kind::serverUnavailable && error.retryAfter()) {
        seconds = std::min(maxDelay, *error.retryAfter());
    } else {
        const double factor = jitter ? jitter() : 1.0;
        // With factor 1, attempts 1, 2 and 5 give 0.5, 1 and 8 s. The bound comes after the
        // jitter, so a factor above 1 cannot exceed maxDelay.
        seconds = std::min(maxDelay, baseDelay * std::pow(2.0, attempt - 1) * factor);
    }
    if (!std::isfinite(seconds))
        return std::chrono::milliseconds(0);
    return std::chrono::milliseconds(std::max<qint64>(0, qint64(seconds * 1000)));
}
