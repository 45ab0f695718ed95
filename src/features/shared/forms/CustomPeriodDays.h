#pragma once

#include "base/time/CalendarDate.h"

#include <QtCore/QDate>

struct PeriodSelection;

/** The days the custom period editor starts on, and the period it applies. */
struct CustomPeriodDays
{
    QDate from;
    QDate to;

    /**
     * The stored bounds whatever the preset; a missing start is the first of today's month, a
     * missing end today.
     */
    static CustomPeriodDays startingAt(const PeriodSelection &period, CalendarDate today);

    /** A custom period with the two days as picked: a start after the end is kept. */
    PeriodSelection selection() const;

    static QDate toQDate(CalendarDate day);
    /** None for a day outside the years 1 to 9999. */
    static std::optional<CalendarDate> fromQDate(QDate day);
};
