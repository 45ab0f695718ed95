#pragma once

#include "domain/calendar/DayRange.h"

#include <QtCore/QString>

/** The span counted now, the earlier span to compare it with, and the German caption. */
struct PeriodComparison
{
    DayRange current;
    DayRange previous;
    QString label;

    friend bool operator==(const PeriodComparison &, const PeriodComparison &) = default;
};
