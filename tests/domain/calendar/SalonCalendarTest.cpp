/*
 * Checks that an instant becomes the salon's day and clock text by Berlin time, whatever zone the
 * instant itself is given in. The tables put instants close to local midnight and to both clock
 * changes, where a wrong offset would show as another day or hour. The last tests resolve zone
 * names and use a log capture to see whether a warning was written.
 */
#include "domain/calendar/SalonCalendar.h"
#include "domain/calendar/SalonTime.h"
#include "domain/calendar/TimestampFormatting.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>

using namespace Qt::StringLiterals;

// These suites also run under other machine time zones (see tests/CMakeLists.txt): the salon's
// day and its clock must come out the same everywhere.

namespace {

// Rows are given in UTC so that the offset to Berlin can be read off each one.
QDateTime utc(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc());
}

TEST(SalonCalendarTest, TodayIsTheDayInBerlinAroundMidnightAndSummerTimeChanges)
{
    // Berlin's midnight is 23:00 UTC in winter and 22:00 UTC in summer. So 29 March 2026 runs from
    // 23:00 to 22:00 UTC, 23 hours, and 25 October from 22:00 to 23:00 UTC, 25 hours. In the last
    // row 07:59 in Tokyo is 22:59 UTC the day before, 23:59 in Berlin.
    const struct
    {
        QDateTime now;
        QString today;
    } rows[] = {
        {utc(2025, 12, 31, 22, 59, 59), u"2025-12-31"_s},
        {utc(2025, 12, 31, 23, 30), u"2026-01-01"_s},   // one hour ahead in winter
        {utc(2026, 6, 30, 21, 59, 59), u"2026-06-30"_s},
        {utc(2026, 6, 30, 22, 30), u"2026-07-01"_s},    // two hours ahead in summer
        // Clocks go forward on 29 March 2026 at 02:00.
        {utc(2026, 3, 28, 22, 59, 59), u"2026-03-28"_s},
        {utc(2026, 3, 28, 23, 0), u"2026-03-29"_s},
        {utc(2026, 3, 29, 21, 59, 59), u"2026-03-29"_s},
        {utc(2026, 3, 29, 22, 0), u"2026-03-30"_s},
        // Clocks go back on 25 October 2026 at 03:00.
        {utc(2026, 10, 24, 21, 59, 59), u"2026-10-24"_s},
        {utc(2026, 10, 24, 22, 0), u"2026-10-25"_s},
        {utc(2026, 10, 25, 22, 59, 59), u"2026-10-25"_s},
        {utc(2026, 10, 25, 23, 0), u"2026-10-26"_s},
        // The same instant given in another zone is the same salon day.
        {QDateTime(QDate(2026, 3, 5), QTime(15, 30), QTimeZone("America/Los_Angeles")), u"2026-03-06"_s},
        {QDateTime(QDate(2026, 3, 6), QTime(7, 59), QTimeZone("Asia/Tokyo")), u"2026-03-05"_s},
    };
    for (const auto &row : rows)
        EXPECT_EQ(SalonCalendar::today(row.now).isoString(), row.today) << row.now.toString(Qt::ISODate).toStdString();
}

TEST(SalonCalendarTest, FallsBackToTheFirstOf2026ForAnUnusableInstant)
{
    // A default-constructed QDateTime is invalid, so there is no instant to convert.
    EXPECT_EQ(SalonCalendar::today(QDateTime()).isoString(), u"2026-01-01"_s);
}

TEST(SalonCalendarTest, SalonZoneIsBerlin)
{
    EXPECT_EQ(SalonTime::timeZone().id(), QByteArrayLiteral("Europe/Berlin"));
}

TEST(TimestampFormattingTest, ShowsBerlinWallClockTime)
{
    // Seconds are cut, not rounded: 13:07:59 UTC still shows 14:07. In spring the text jumps from
    // 01:59 to 03:00, and in autumn two instants an hour apart both show 02:30, so the text can't
    // be turned back into one instant.
    const struct
    {
        QDateTime instant;
        QString text;
    } rows[] = {
        {utc(2026, 3, 5, 13, 7), u"05.03.2026, 14:07"_s},
        {utc(2026, 3, 5, 13, 7, 59), u"05.03.2026, 14:07"_s},
        {utc(2026, 7, 1, 22, 30), u"02.07.2026, 00:30"_s},
        {utc(2026, 3, 29, 0, 59), u"29.03.2026, 01:59"_s},
        {utc(2026, 3, 29, 1, 0), u"29.03.2026, 03:00"_s},
        {utc(2026, 10, 25, 0, 30), u"25.10.2026, 02:30"_s},
        {utc(2026, 10, 25, 1, 30), u"25.10.2026, 02:30"_s},
        {utc(2025, 12, 31, 23, 0), u"01.01.2026, 00:00"_s},
    };
    for (const auto &row : rows)
        EXPECT_EQ(TimestampFormatting::display(row.instant), row.text)
            << row.instant.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(TimestampFormatting::display(QDateTime()), QString());
}

TEST(SalonTime, UnknownZoneFallsBackToAFixedOffsetAndSaysSo)
{
    // Has to exist before resolve() runs, or the warning would be missed.
    const LogCapture log;
    const QTimeZone zone = SalonTime::resolve(QByteArrayLiteral("Nowhere/Atlantis"));
    EXPECT_EQ(zone.offsetFromUtc(utc(2026, 1, 15, 12, 0)), 3600);
    // Still one hour in July, where Berlin itself would be at 7200 seconds.
    EXPECT_EQ(zone.offsetFromUtc(utc(2026, 7, 15, 12, 0)), 3600);
    const QStringList warnings = log.texts(QtWarningMsg);
    // Stops the test before first() is called on an empty list.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(u"summer time"_s));
}

TEST(SalonTime, KnownZoneIsTakenSilently)
{
    const LogCapture log;
    EXPECT_EQ(SalonTime::resolve(QByteArrayLiteral("Europe/Berlin")).id(), QByteArrayLiteral("Europe/Berlin"));
    EXPECT_TRUE(log.texts(QtWarningMsg).isEmpty());
}

} // namespace
