#pragma once

#include "base/text/UuidText.h"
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

    /** For every shape with `date`, `createdAt` and `id`: a Key, a dataset visit, a list row. */
    template <typename Visit>
    static bool comesBefore(const Visit &a, const Visit &b)
    {
        if (a.date.has_value() != b.date.has_value())
            return a.date.has_value();
        if (a.date && *a.date != *b.date)
            return *a.date > *b.date;
        if (a.createdAt != b.createdAt)
            return a.createdAt > b.createdAt;
        return uuidTextLess(a.id, b.id);
    }
    static bool comesBefore(const VisitRecord &a, const VisitRecord &b);
};
