#include "features/shared/time/SalonDayClock.h"

#include "support/TestSupport.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

namespace {

QDateTime salonClockUtc(int month, int day, int hour, int minute)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), Qt::UTC);
}

TEST(SalonDayClock, NextMidnightIsBerlinsEvenOnClockChangeDays)
{
    const QList<std::pair<QDateTime, QDateTime>> rows{
        // Winter: midnight is 23:00 UTC the evening before.
        {salonClockUtc(1, 15, 10, 0), salonClockUtc(1, 15, 23, 0)},
        // 23:30 UTC is already the next Berlin day.
        {salonClockUtc(1, 15, 23, 30), salonClockUtc(1, 16, 23, 0)},
        // The day the clocks go forward is 23 hours long; the next midnight is summer time.
        {salonClockUtc(3, 29, 1, 0), salonClockUtc(3, 29, 22, 0)},
        {salonClockUtc(3, 28, 12, 0), salonClockUtc(3, 28, 23, 0)},
        // The day the clocks go back is 25 hours long.
        {salonClockUtc(10, 25, 0, 30), salonClockUtc(10, 25, 23, 0)},
        {salonClockUtc(10, 24, 12, 0), salonClockUtc(10, 24, 22, 0)},
    };
    for (const auto &[now, midnight] : rows)
        EXPECT_EQ(SalonDayClock::nextMidnight(now).toUTC(), midnight) << now.toString(Qt::ISODate).toStdString();
}

TEST(SalonDayClock, SignalsOnceWhenTheDayTurns)
{
    QDateTime now = salonClockUtc(3, 28, 22, 58);
    SalonDayClock clock([&now] { return now; });
    EXPECT_EQ(clock.today(), *CalendarDate::fromYearMonthDay(2026, 3, 28));
    // Two minutes to midnight and a second of margin.
    EXPECT_GT(clock.remainingMs(), 120'000 - 100);
    EXPECT_LE(clock.remainingMs(), 121'000);

    QSignalSpy turns(&clock, &SalonDayClock::dayChanged);
    clock.recheck();
    EXPECT_EQ(turns.size(), 0);
    now = salonClockUtc(3, 28, 23, 0);
    clock.recheck();
    EXPECT_EQ(turns.size(), 1);
    EXPECT_EQ(clock.today(), *CalendarDate::fromYearMonthDay(2026, 3, 29));
    // The short day: from 00:00 CET it is 23 hours to the next midnight.
    EXPECT_GT(clock.remainingMs(), 23LL * 3600 * 1000 - 100);
    EXPECT_LE(clock.remainingMs(), 23LL * 3600 * 1000 + 1000);
}

} // namespace
