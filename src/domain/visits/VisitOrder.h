#pragma once

#include "base/time/CalendarDate.h"

#include <QtCore/QDateTime>
#include <QtCore/QUuid>

#include <optional>

struct VisitRecord;

/**
 * The order of a pet's visits, newest first: dated before undated, later day first, then later
 * creation time, then the smaller upper-case id text, so no two distinct visits tie.
 */
class VisitOrder
{
public:
    VisitOrder() = delete;

    /** What the order looks at, for callers that hold visits in another shape. */
    struct Key
    {
        std::optional<CalendarDate> date;
        QDateTime createdAt;
        QUuid id;
    };

    static bool comesBefore(const Key &a, const Key &b);
    static bool comesBefore(const VisitRecord &a, const VisitRecord &b);
};
