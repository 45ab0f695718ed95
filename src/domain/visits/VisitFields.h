#pragma once

#include "base/time/CalendarDate.h"
#include "domain/values/Provenance.h"
#include "domain/visits/PaymentMethod.h"
#include "domain/visits/VisitStatus.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

struct ParsedVisitInput;
struct VisitDraft;

/** The cleaned visit values the repository stores. */
struct VisitFields
{
    std::optional<CalendarDate> visitDate;
    std::optional<QString> serviceText;
    std::optional<QString> visitNote;
    std::optional<QString> behaviorNote;
    std::optional<qint64> durationMinutes;
    std::optional<QString> durationSourceText;
    std::optional<qint64> amountCents;
    std::optional<qint64> tipCents;
    std::optional<PaymentMethod> paymentMethod;
    VisitStatus status = VisitStatusValue::NeedsReview;
    /** Set only by the legacy import; a visit entered in a form has no source. */
    std::optional<Provenance> provenance;
    std::optional<QString> careProducts;
    std::optional<QString> clipperBlades;

    /**
     * A new visit's values; parsed must come from validating this draft without issues, so
     * amounts and duration are taken from it, never from the texts.
     */
    static VisitFields fromDraft(const VisitDraft &draft, const ParsedVisitInput &parsed);

    /**
     * The stored fields a create reports as changed. Care products and clipper blades are not
     * listed: the repository adds them behind this list when the visit has them.
     */
    static const QStringList &allFieldNames();

    friend bool operator==(const VisitFields &, const VisitFields &) = default;
};
