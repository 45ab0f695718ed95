#pragma once

#include "base/time/CalendarDate.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <functional>

/**
 * The salon's today, with a signal when it turns into the next day at midnight in Berlin, so
 * labels such as "Heute" or a month name are computed anew while a screen stays open.
 */
class SalonDayClock : public QObject
{
    Q_OBJECT

public:
    using Now = std::function<QDateTime()>;

    /** Without `now` the clock reads the system time. */
    explicit SalonDayClock(Now now = {}, QObject *parent = nullptr);

    CalendarDate today() const { return m_today; }
    /** The time as the clock reads it now. */
    QDateTime now() const { return m_now(); }

    /** The first instant of the salon day after the one of `now`. */
    static QDateTime nextMidnight(const QDateTime &now);

    /** Reads the time again; emits dayChanged when the day moved on, and waits for the next one. */
    void recheck();
    /** How long the clock waits before it looks again; -1 when it does not wait. */
    int remainingMs() const { return m_timer.isActive() ? m_timer.remainingTime() : -1; }

Q_SIGNALS:
    void dayChanged();

private:
    void schedule();

    Now m_now;
    CalendarDate m_today;
    QTimer m_timer;
};
