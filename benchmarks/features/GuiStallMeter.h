#pragma once

#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <algorithm>
#include <chrono>

/**
 * The longest time the thread of the application object went without turning its event loop,
 * nested loops included, between start() and stop(): how long the window would stand still.
 * With an interval, the gap between two ticks of a timer of that interval, as an animation or
 * a progress bar on the window would see it.
 */
class GuiStallMeter : public QObject
{
public:
    explicit GuiStallMeter(std::chrono::milliseconds interval = std::chrono::milliseconds(0))
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(interval);
        connect(&m_timer, &QTimer::timeout, this, &GuiStallMeter::tick);
    }

    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    /** The longest stall in milliseconds. */
    double stop()
    {
        tick();
        m_timer.stop();
        return double(m_longest) / 1e6;
    }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};
