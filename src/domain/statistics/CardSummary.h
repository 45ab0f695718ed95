#pragma once

#include "base/time/CalendarDate.h"
#include "domain/statistics/KnownSum.h"

#include <QtCore/QList>

#include <optional>

struct DatasetVisit;

/** The figures of a client's or pet's visits that the card header shows. */
struct CardSummary
{
    qint64 completed = 0;
    /** The latest date among the completed visits that have one. */
    std::optional<CalendarDate> lastCompleted;
    KnownSum revenue;
    KnownSum tips;
    /** Visits of every other status, unknown ones included. */
    qint64 otherVisits = 0;

    /** Over all the given visits; a visit listed twice counts once. */
    static CardSummary summary(const QList<DatasetVisit> &visits);

    friend bool operator==(const CardSummary &, const CardSummary &) = default;
};
