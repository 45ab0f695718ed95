/*
 * Fills the visit form from a stored record, turning absent texts into empty ones and numbers into
 * editable text.
 */
#include "domain/visits/VisitDraft.h"

#include "domain/values/Money.h"
#include "domain/visits/VisitRecord.h"

VisitDraft VisitDraft::fromRecord(const VisitRecord &record)
{
    // The values are matched by position to VisitDraft's members; many neighbours are QString, so
    // two swapped entries would still compile.
    return {record.petID,
            record.visitDate,
            record.serviceText.value_or(QString()),
            record.visitNote.value_or(QString()),
            record.behaviorNote.value_or(QString()),
            DurationDraft::fromMinutes(record.durationMinutes),
            record.durationSourceText.value_or(QString()),
            Money::editableText(record.amountCents),
            Money::editableText(record.tipCents),
            record.paymentMethod,
            record.status,
            record.careProducts.value_or(QString()),
            record.clipperBlades.value_or(QString())};
}
