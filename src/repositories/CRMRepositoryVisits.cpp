/*
 * Creates and edits the visits of a pet. A new visit is checked, written to a fresh row and queued
 * whole. An edit compares three versions of each field: what the user wants, what the user started
 * from and what is stored now. Conflicts stop the edit before anything is queued, and only fields
 * that changed are sent. Care products and clipper blades are treated apart from the other fields,
 * because a payload carries them only when asked to.
 */
#include "repositories/CRMRepository.h"

#include "domain/values/DraftValidation.h"
#include "domain/values/Money.h"
#include "domain/visits/VisitDraft.h"
#include "domain/visits/VisitFields.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/CommitContext.h"
#include "persistence/model/NewRow.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/VisitMO.h"
#include "persistence/model/sync/OutboxWriter.h"
#include "persistence/store/StoreContext.h"
#include "repositories/EditMerge.h"
#include "repositories/RowMerge.h"

using namespace Qt::StringLiterals;

namespace {

// These two names are both recorded as changed fields and searched for again when the payload is
// built. They are constants because a difference in spelling would drop the field from the payload
// without any error.
const QString careProductsName = u"careProducts"_s;
const QString clipperBladesName = u"clipperBlades"_s;

std::optional<QString> rawText(const std::optional<PaymentMethod> &method)
{
    return method ? std::optional<QString>(method->rawValue()) : std::nullopt;
}

std::optional<QString> isoText(const std::optional<CalendarDate> &day)
{
    return day ? std::optional<QString>(day->isoString()) : std::nullopt;
}

} // namespace

QUuid CRMRepository::createVisit(const VisitDraft &draft)
{
    // There is no baseline for a new visit, so the whole draft is judged. The next step reads
    // petID directly, so the draft must name a pet by then; the parsed numbers are reused and not
    // worked out again.
    const DraftValidation::VisitResult checked = DraftValidation::validate(draft, std::nullopt);
    if (!checked.issues.isEmpty())
        throw CRMError::validation(checked.issues);
    return createVisit(*draft.petID, VisitFields::fromDraft(draft, checked.parsed),
                       MutationOrigin::User, false);
}

// Takes fields that are already checked and validates nothing itself. The caller states the origin
// and whether it is a demo record.
QUuid CRMRepository::createVisit(const QUuid &petID, const VisitFields &fields,
                                 MutationOrigin origin, bool isDemo)
{
    const QUuid id = QUuid::createUuid();
    performCommit(origin, [&](const CommitContext &commit) {
        // Asked before the pet is fetched, so a pet in the trash is reported as deleted and not as
        // missing.
        requireNotDeleted(SyncEntityType::Pet, petID, commit.context);
        PetMO *pet = commit.context.fetchObject<PetMO>(PetMO::entityName, petID);
        if (!pet)
            throw CRMError::notFound(SyncEntityType::Pet);
        stageNewVisit(id, fields, *pet, isDemo, commit);
    });
    return id;
}

// Fills and queues a new visit inside a running commit, with the ID chosen by the caller. It
// checks neither the fields nor the pet's trash state, so both have to be settled beforehand.
VisitMO &CRMRepository::stageNewVisit(const QUuid &id, const VisitFields &fields, PetMO &pet,
                                      bool isDemo, const CommitContext &commit)
{
    VisitMO *visit = &NewRow::insert<VisitMO>(commit.context);
    visit->setId(id);
    visit->setVisitDate(isoText(fields.visitDate));
    visit->setServiceText(fields.serviceText);
    visit->setVisitNote(fields.visitNote);
    visit->setBehaviorNote(fields.behaviorNote);
    visit->setDurationMinutes(fields.durationMinutes);
    visit->setDurationSourceText(fields.durationSourceText);
    visit->setAmountCents(fields.amountCents);
    visit->setTipCents(fields.tipCents);
    visit->setCurrencyCode(Money::currencyCode);
    visit->setPaymentMethod(rawText(fields.paymentMethod));
    visit->setStatus(fields.status.rawValue());
    // System and record ID come from the same provenance, so they are either both set or both
    // absent.
    visit->setSourceSystem(fields.provenance ? std::optional(fields.provenance->sourceSystem)
                                             : std::nullopt);
    visit->setSourceRecordID(fields.provenance ? std::optional(fields.provenance->sourceRecordID)
                                               : std::nullopt);
    // Must run before the payload is queued, which reads localVersion from the row. The pet also
    // has to be linked by then, as the payload is made from the finished row.
    visit->stampNew(commit.now);
    visit->setIsDemoRecord(isDemo);
    visit->setPet(&pet);
    visit->setCareProducts(fields.careProducts);
    visit->setClipperBlades(fields.clipperBlades);

    // Care products travel along with clipper blades, so the server never reads a visit of the
    // clipper blades' schema without them.
    const bool withBlades = fields.clipperBlades.has_value();
    // Blades alone add both names to the field list, products alone add just their own, and
    // neither leaves the standard list as it is. What counts is whether a value is present, so an
    // empty text that is present is sent too.
    const bool withProducts = withBlades || fields.careProducts.has_value();
    QStringList changed = VisitFields::allFieldNames();
    if (withProducts)
        changed.append(careProductsName);
    if (withBlades)
        changed.append(clipperBladesName);
    OutboxWriter::enqueue(visit->makePayload(withProducts, withBlades), MutationOperation::Create,
                          changed, std::nullopt, visit->localVersion(), commit);
    return *visit;
}

SaveOutcome CRMRepository::updateVisit(const QUuid &id, const VisitDraft &draft,
                                       const VisitDraft &baseline)
{
    return performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        return mergeVisit(commit, id, draft, baseline, true);
    });
}

SaveOutcome CRMRepository::setVisitStatus(const QUuid &id, const VisitStatus &status)
{
    // The baseline is the visit as stored, and the draft is a copy with a new status. All other
    // fields are thus equal in both and count as untouched, so a change made to them elsewhere is
    // not overwritten.
    const std::optional<VisitRecord> record = visitRecord(id);
    if (!record)
        throw CRMError::notFound(SyncEntityType::Visit);
    const VisitDraft baseline = VisitDraft::fromRecord(*record);
    VisitDraft draft = baseline;
    draft.status = status;
    // Only the status changes, and a status needs no checks: an undated imported visit must
    // not be refused for the date it never had.
    return performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        return mergeVisit(commit, id, draft, baseline, false);
    });
}

// Shared by the full edit and the status change. It refuses hidden or missing visits, then merges
// field by field into the row. If nothing differs it returns Unchanged and queues nothing.
SaveOutcome CRMRepository::mergeVisit(const CommitContext &commit, const QUuid &id,
                                      const VisitDraft &draft, const VisitDraft &baseline,
                                      bool validate)
{
    requireNotDeleted(SyncEntityType::Visit, id, commit.context);
    VisitMO *row = commit.context.fetchObject<VisitMO>(VisitMO::entityName, id);
    if (!row)
        throw CRMError::notFound(SyncEntityType::Visit);
    // Stays empty when validation is skipped. That suits only callers whose duration, amount and
    // tip equal the baseline, because for these fields the values to be written come from here.
    ParsedVisitInput parsed;
    if (validate) {
        DraftValidation::VisitResult checked = DraftValidation::validate(draft, baseline);
        if (!checked.issues.isEmpty())
            throw CRMError::validation(checked.issues);
        parsed = checked.parsed;
    }
    // The stored row is turned into a draft so that all three sides have the same form and can be
    // compared as the user saw them.
    const VisitDraft current = VisitDraft::fromRecord(row->makeRecord());

    EditMerge conflicts;
    RowMerge merge(conflicts);
    // The first three values decide whether the field changed or conflicts; the next two are the
    // new and the stored value in the form the row keeps. For the amount this means that texts are
    // compared but cents are written, so the setter never sees the typed text.
    merge.field(u"visitDate"_s, draft.visitDate, baseline.visitDate, current.visitDate,
                draft.visitDate, current.visitDate,
                [&](const std::optional<CalendarDate> &day) { row->setVisitDate(isoText(day)); });
    merge.optionalText(u"serviceText"_s, draft.serviceText, baseline.serviceText,
                       current.serviceText, row->serviceText(),
                       [&](const auto &text) { row->setServiceText(text); });
    merge.optionalText(u"visitNote"_s, draft.visitNote, baseline.visitNote, current.visitNote,
                       row->visitNote(), [&](const auto &text) { row->setVisitNote(text); });
    merge.optionalText(u"behaviorNote"_s, draft.behaviorNote, baseline.behaviorNote,
                       current.behaviorNote, row->behaviorNote(),
                       [&](const auto &text) { row->setBehaviorNote(text); });
    merge.field(u"durationMinutes"_s, draft.duration, baseline.duration, current.duration,
                parsed.durationMinutes, row->durationMinutes(),
                [&](std::optional<qint64> minutes) { row->setDurationMinutes(minutes); });
    merge.optionalText(u"durationSourceText"_s, draft.durationSourceText,
                       baseline.durationSourceText, current.durationSourceText,
                       row->durationSourceText(),
                       [&](const auto &text) { row->setDurationSourceText(text); });
    merge.field(u"amountCents"_s, draft.amountText, baseline.amountText, current.amountText,
                parsed.amountCents, row->amountCents(),
                [&](std::optional<qint64> cents) { row->setAmountCents(cents); });
    merge.field(u"tipCents"_s, draft.tipText, baseline.tipText, current.tipText,
                parsed.tipCents, row->tipCents(),
                [&](std::optional<qint64> cents) { row->setTipCents(cents); });
    merge.field(u"paymentMethod"_s, draft.paymentMethod, baseline.paymentMethod,
                current.paymentMethod, rawText(draft.paymentMethod), row->paymentMethod(),
                [&](const std::optional<QString> &method) { row->setPaymentMethod(method); });
    merge.field(u"status"_s, draft.status, baseline.status, current.status, draft.status,
                current.status,
                [&](const VisitStatus &status) { row->setStatus(status.rawValue()); });
    merge.optionalText(careProductsName, draft.careProducts, baseline.careProducts,
                       current.careProducts, row->careProducts(),
                       [&](const auto &text) { row->setCareProducts(text); });
    merge.optionalText(clipperBladesName, draft.clipperBlades, baseline.clipperBlades,
                       current.clipperBlades, row->clipperBlades(),
                       [&](const auto &text) { row->setClipperBlades(text); });

    // All fields are merged before this point, so the error can name every conflict at once and
    // not just the first.
    conflicts.throwIfConflicting(SyncEntityType::Visit);
    if (!merge.hasChanges())
        return SaveOutcome::Unchanged;
    const QStringList &changed = merge.changedFields();
    // Uses the recorded names to decide whether care products and blades go into the payload. The
    // row already holds the merged values here, and the payload is taken from it.
    merge.queueUpdate(*row, commit, [&] {
        return EntityPayload(row->makePayload(changed.contains(careProductsName),
                                              changed.contains(clipperBladesName)));
    });
    return SaveOutcome::Saved;
}
