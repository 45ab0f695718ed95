#pragma once

#include "base/time/CalendarDate.h"

class QDateTime;

/** The salon's day. Callers pass the current instant; nothing here reads the clock. */
class SalonCalendar
{
public:
    SalonCalendar() = delete;

    /** The day of now in the salon's time zone, whatever the machine's zone is. */
    static CalendarDate today(const QDateTime &now);
};
