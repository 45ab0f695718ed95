#pragma once

#include "base/time/CalendarDate.h"
#include "domain/sync/SyncMetadata.h"
#include "domain/values/Provenance.h"
#include "domain/visits/PaymentMethod.h"
#include "domain/visits/VisitStatus.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/** One visit of one pet; owner and pet data are copied in for display. */
struct VisitRecord
{
    QUuid id;
    QUuid petID;
    QUuid clientID;
    std::optional<QString> petName;
    QString ownerDisplayName;
    /** Absent for undated legacy visits. */
    std::optional<CalendarDate> visitDate;
    std::optional<QString> serviceText;
    std::optional<QString> visitNote;
    std::optional<QString> behaviorNote;
    /** Whole minutes, 1 to 1440. */
    std::optional<qint64> durationMinutes;
    /** The duration as the booking or the legacy data wrote it. */
    std::optional<QString> durationSourceText;
    /** Absent means not known, never 0. */
    std::optional<qint64> amountCents;
    std::optional<qint64> tipCents;
    QString currencyCode;
    std::optional<PaymentMethod> paymentMethod;
    VisitStatus status = VisitStatusValue::NeedsReview;
    std::optional<Provenance> provenance;
    bool isDemoRecord = false;
    SyncMetadata sync;
    std::optional<QString> careProducts;
    std::optional<QString> clipperBlades;
    std::optional<QString> petBreed;

    friend bool operator==(const VisitRecord &, const VisitRecord &) = default;
};
