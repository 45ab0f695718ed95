#pragma once

#include "base/time/CalendarDate.h"
#include "domain/visits/DurationDraft.h"
#include "domain/visits/PaymentMethod.h"
#include "domain/visits/VisitStatus.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

struct VisitRecord;

/** What the visit form edits; empty texts mean nothing entered. */
struct VisitDraft
{
    /** Absent in a new visit until a pet is chosen. */
    std::optional<QUuid> petID;
    std::optional<CalendarDate> visitDate;
    QString serviceText;
    QString visitNote;
    QString behaviorNote;
    DurationDraft duration;
    QString durationSourceText;
    QString amountText;
    QString tipText;
    std::optional<PaymentMethod> paymentMethod;
    VisitStatus status = VisitStatusValue::NeedsReview;
    QString careProducts;
    QString clipperBlades;

    static VisitDraft fromRecord(const VisitRecord &record);

    friend bool operator==(const VisitDraft &, const VisitDraft &) = default;
};
