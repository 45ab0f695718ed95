/*
 * Builds the values to store for a new visit from its draft and the numbers parsed during
 * validation, and names the fields a create reports. Texts go through TextInput, so blank ones are
 * stored as absent.
 */
#include "domain/visits/VisitFields.h"

#include "domain/values/TextInput.h"
#include "domain/visits/ParsedVisitInput.h"
#include "domain/visits/VisitDraft.h"

using namespace Qt::StringLiterals;

VisitFields VisitFields::fromDraft(const VisitDraft &draft, const ParsedVisitInput &parsed)
{
    // Initialised by position, in the order VisitFields declares its members; the bare nullopt is
    // the provenance.
    return {draft.visitDate,
            TextInput::optional(draft.serviceText),
            TextInput::optional(draft.visitNote),
            TextInput::optional(draft.behaviorNote),
            parsed.durationMinutes,
            TextInput::optional(draft.durationSourceText),
            parsed.amountCents,
            parsed.tipCents,
            draft.paymentMethod,
            draft.status,
            std::nullopt,
            TextInput::optional(draft.careProducts),
            TextInput::optional(draft.clipperBlades)};
}

const QStringList &VisitFields::allFieldNames()
{
    // Built once on first use and then shared, so callers can hold on to the reference.
    static const QStringList names{
        u"petID"_s,           u"visitDate"_s,      u"serviceText"_s,        u"visitNote"_s,
        u"behaviorNote"_s,    u"durationMinutes"_s, u"durationSourceText"_s, u"amountCents"_s,
        u"tipCents"_s,        u"currencyCode"_s,   u"paymentMethod"_s,      u"status"_s,
        u"sourceSystem"_s,    u"sourceRecordID"_s, u"isDemoRecord"_s};
    return names;
}
