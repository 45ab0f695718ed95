/*
 * Converts between a period's optional bounds and the two QDate values the editor works with,
 * filling a missing bound on the way in and leaving one open for an invalid day on the way out.
 */
#include "features/shared/forms/CustomPeriodDays.h"

#include "domain/calendar/PeriodSelection.h"

CustomPeriodDays CustomPeriodDays::startingAt(const PeriodSelection &period, CalendarDate today)
{
    // Dereferenced unchecked because every month has a first day. With today at 14 March and no
    // bounds stored, the result is 1 to 14 March; each bound falls back on its own.
    const CalendarDate firstOfMonth = *CalendarDate::fromYearMonthDay(today.year(), today.month(), 1);
    return {toQDate(period.from.value_or(firstOfMonth)), toQDate(period.to.value_or(today))};
}

PeriodSelection CustomPeriodDays::selection() const
{
    return PeriodSelection(PeriodPreset::Custom, fromQDate(from), fromQDate(to));
}

QDate CustomPeriodDays::toQDate(CalendarDate day)
{
    return QDate(int(day.year()), int(day.month()), int(day.day()));
}

std::optional<CalendarDate> CustomPeriodDays::fromQDate(QDate day)
{
    if (!day.isValid())
        return std::nullopt;
    return CalendarDate::fromYearMonthDay(day.year(), day.month(), day.day());
}
