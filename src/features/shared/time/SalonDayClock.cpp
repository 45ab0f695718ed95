#include "features/shared/time/SalonDayClock.h"

#include "domain/calendar/SalonCalendar.h"
#include "domain/calendar/SalonTime.h"

#include <algorithm>

namespace {

// A timer can wake a little early; a second too late is harmless for a day label.
constexpr qint64 salonDayClockMarginMs = 1000;
// Timers take an int; a day is far below, this only guards a clock that jumps.
constexpr qint64 salonDayClockLongestWaitMs = 24LL * 60 * 60 * 1000 + salonDayClockMarginMs;

} // namespace

SalonDayClock::SalonDayClock(Now now, QObject *parent)
    : QObject(parent)
    , m_now(now ? std::move(now) : Now([] { return QDateTime::currentDateTimeUtc(); }))
    , m_today(SalonCalendar::today(m_now()))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SalonDayClock::recheck);
    schedule();
}

QDateTime SalonDayClock::nextMidnight(const QDateTime &now)
{
    const CalendarDate today = SalonCalendar::today(now);
    const QDate tomorrow = QDate(int(today.year()), int(today.month()), int(today.day())).addDays(1);
    return QDateTime(tomorrow, QTime(0, 0), SalonTime::timeZone());
}

void SalonDayClock::recheck()
{
    const CalendarDate today = SalonCalendar::today(m_now());
    const bool changed = today != m_today;
    m_today = today;
    schedule();
    if (changed)
        Q_EMIT dayChanged();
}

void SalonDayClock::schedule()
{
    const QDateTime now = m_now();
    const qint64 wait = std::clamp(now.msecsTo(nextMidnight(now)) + salonDayClockMarginMs, qint64(0),
                                   salonDayClockLongestWaitMs);
    m_timer.start(int(wait));
}

#include "moc_SalonDayClock.cpp"
