#include "domain/calendar/SalonCalendar.h"

#include "domain/calendar/SalonTime.h"

#include <QtCore/QCalendar>
#include <QtCore/QDateTime>

CalendarDate SalonCalendar::today(const QDateTime &now)
{
    if (const auto day = CalendarDate::fromInstant(now, QCalendar(QCalendar::System::Gregorian), SalonTime::timeZone()))
        return *day;
    // Only for an instant outside the years 1 to 9999 or an invalid one; any real day beats none.
    return *CalendarDate::fromYearMonthDay(2026, 1, 1);
}
