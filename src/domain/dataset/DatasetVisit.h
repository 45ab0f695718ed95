#pragma once

#include "base/time/CalendarDate.h"
#include "domain/visits/PaymentMethod.h"
#include "domain/visits/VisitStatus.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/** One visit of the in-memory snapshot that lists and figures work on. */
struct DatasetVisit
{
    QUuid id;
    QUuid petID;
    /** The pet's owner when the snapshot was taken; a visit stores no client of its own. */
    QUuid clientID;
    std::optional<CalendarDate> date;
    VisitStatus status = VisitStatusValue::NeedsReview;
    /** Absent means not known, never 0. */
    std::optional<qint64> amountCents;
    std::optional<qint64> tipCents;
    std::optional<PaymentMethod> paymentMethod;
    std::optional<qint64> durationMinutes;
    std::optional<QString> serviceText;
    QDateTime createdAt;

    friend bool operator==(const DatasetVisit &, const DatasetVisit &) = default;
};
