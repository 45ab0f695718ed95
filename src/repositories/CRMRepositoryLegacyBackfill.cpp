/*
 * Supplies the legacy backfill with stored data and writes back what was planned from it. The
 * import source rows come first, since the pets, visits, clients and most facts to read follow
 * from the ids they name. Review choices are kept as import decisions under a common key prefix,
 * which reading and writing share. Planned facts become pet observations with an outbox entry
 * each, in one commit; their ids come from the plan, so a repeated run recognises what is already
 * stored and skips it.
 */
#include "repositories/CRMRepository.h"

#include "domain/backfill/LegacyBackfillApplyResult.h"
#include "domain/backfill/LegacyBackfillIdentity.h"
#include "domain/backfill/LegacyBackfillInput.h"
#include "domain/backfill/PlannedLegacyFact.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/ContactMO.h"
#include "persistence/model/NewRow.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/PetObservationMO.h"
#include "persistence/model/VisitMO.h"
#include "persistence/model/import/ImportDecisionMO.h"
#include "persistence/model/import/ImportSourceRecordMO.h"
#include "persistence/model/sync/OutboxWriter.h"
#include "persistence/model/trash/TrashStore.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "sync/fields/BookingFieldNames.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QList<StoreValue> backfillIDValues(const QSet<QUuid> &ids)
{
    return QList<StoreValue>(ids.cbegin(), ids.cend());
}

/** The rows with these ids; none without ids, so a store without source rows reads nothing. */
template <typename Row>
QList<Row *> backfillRowsWithIDs(StoreContext &context, const QSet<QUuid> &ids,
                                 const QString &property = u"id"_s)
{
    if (ids.isEmpty())
        return {};
    return context.fetch<Row>(
        FetchRequest(Row::entityName, Condition::in(property, backfillIDValues(ids))));
}

/** An empty stored text reads as the enumeration's fallback, any other unknown one is kept. */
template <typename Enum>
Enum backfillEnumOf(const std::optional<QString> &stored, Enum fallback)
{
    // A missing text gets the fallback as well. For a species, "" and nullopt both give Unknown,
    // while an unfamiliar text goes to fromRawValue() unchanged.
    return stored && !stored->isEmpty() ? Enum::fromRawValue(*stored) : fallback;
}

// The ids are copied as they stand and may name rows that are gone or in the trash;
// legacyBackfillInput() sorts that out when it looks them up.
LegacySourceRow backfillSourceRow(const ImportSourceRecordSnapshot &record)
{
    LegacySourceRow row;
    row.sourceKey = record.sourceKey;
    row.collection = record.collectionTitle;
    row.resolution = record.resolution;
    row.clientID = record.clientID;
    row.petID = record.petID;
    row.visitID = record.visitID;
    row.values = record.originals.html;
    row.bodyText = record.originals.bodyText;
    row.interpretation = record.interpretation;
    return row;
}

QString backfillStatusText(const PetFactStatus &status)
{
    return status.rawValue();
}

// A rejected fact is stored too but counts under rejected alone, not in created or byKind. Two
// proposed, one active and one rejected fact give proposed 2, active 1, rejected 1 and created 3.
void countWrittenBackfillFact(const PlannedLegacyFact &fact, LegacyBackfillApplyResult &result)
{
    if (fact.status == PetFactStatusValue::Rejected) {
        ++result.rejected;
        return;
    }
    if (fact.status == PetFactStatusValue::Proposed)
        ++result.proposed;
    else
        ++result.active;
    ++result.created;
    ++result.byKind[enumRawValue(legacyFactKind(fact.field))];
}

// Fills a fresh row from the plan. The planned id lets a later run find the fact, and the source
// kind Import lets legacyBackfillInput() read it whichever pet it belongs to.
void writeBackfillFact(const PlannedLegacyFact &fact, PetObservationMO &row, const QDateTime &now)
{
    row.setId(fact.id);
    row.setPetID(fact.petID);
    row.setKind(enumRawValue(legacyFactKind(fact.field)));
    row.setStatus(backfillStatusText(fact.status));
    row.setObservedOn(fact.observedOn ? std::optional(fact.observedOn->isoString()) : std::nullopt);
    row.setSourceKind(enumRawValue(PetFactSourceValue::Import));
    row.setSourceLabel(fact.sourceLabel);
    row.setIntakeID(std::nullopt);
    row.setVisitID(fact.visitID);
    // Qualifier, minimum and maximum are set together or left empty together, so a row has no half
    // weight.
    const std::optional<WeightValue> &weight = fact.weight;
    row.setWeightQualifier(weight ? std::optional(enumRawValue(weight->qualifier)) : std::nullopt);
    row.setWeightMinGrams(weight ? std::optional(weight->minGrams) : std::nullopt);
    row.setWeightMaxGrams(weight ? std::optional(weight->maxGrams) : std::nullopt);
    row.setTextValue(fact.textValue);
    row.setRawText(fact.rawText);
    row.setNote(std::nullopt);
    row.stampNew(now);
    row.setIsDemoRecord(false);
}

} // namespace

LegacyBackfillInput CRMRepository::legacyBackfillInput() const
{
    StoreContext &context = m_persistence.context();
    LegacyBackfillInput input;
    QSet<QUuid> petIDs;
    QSet<QUuid> visitIDs;
    QSet<QUuid> clientIDs;
    for (const ImportSourceRecordMO *record :
         context.fetch<ImportSourceRecordMO>(FetchRequest(ImportSourceRecordMO::entityName))) {
        LegacySourceRow row = backfillSourceRow(record->makeSnapshot());
        if (row.petID)
            petIDs.insert(*row.petID);
        if (row.visitID)
            visitIDs.insert(*row.visitID);
        if (row.clientID)
            clientIDs.insert(*row.clientID);
        input.rows.append(std::move(row));
    }

    // Only what the rows name is read: the planner looks at nothing else.
    const DeletionIndex hidden = TrashStore::index(context);
    // Ids without a row drop out here, so input.pets may hold fewer pets than the source rows
    // name; the same goes for visits and clients.
    const QList<PetMO *> pets = backfillRowsWithIDs<PetMO>(context, petIDs);
    // The loop follows client() for each pet, so the relation is loaded for the whole list
    // beforehand; the visits below do the same with their pet.
    context.prefetchRelated(StoreContext::asStored(pets), u"client");
    for (const PetMO *row : pets) {
        // Without an id the row can neither be checked against the trash nor keyed in the input,
        // so the read stops with an error instead of leaving it out silently.
        const std::optional<QUuid> id = row->id();
        if (!id)
            throw CRMError::corruptRecord(SyncEntityType::Pet);
        if (hidden.petIDs.contains(*id))
            continue;
        const ClientMO *client = row->client();
        input.pets.insert(*id, {*id, client ? client->id() : std::nullopt, row->name(),
                                backfillEnumOf<PetSpecies>(row->species(), PetSpeciesValue::Unknown),
                                row->breed(),
                                backfillEnumOf<PetSex>(row->sex(), PetSexValue::Unknown)});
    }

    const QList<VisitMO *> visits = backfillRowsWithIDs<VisitMO>(context, visitIDs);
    context.prefetchRelated(StoreContext::asStored(visits), u"pet");
    for (const VisitMO *row : visits) {
        const std::optional<QUuid> id = row->id();
        if (!id)
            throw CRMError::corruptRecord(SyncEntityType::Visit);
        if (hidden.visitIDs.contains(*id))
            continue;
        const PetMO *pet = row->pet();
        // A visit without a day stays in the input with an empty date, and one without a pet with
        // an empty pet id.
        const std::optional<QString> day = row->visitDate();
        input.visits.insert(*id, {*id, pet ? pet->id() : std::nullopt,
                                  day ? CalendarDate::fromIsoString(*day) : std::nullopt,
                                  row->behaviorNote(), row->visitNote()});
    }

    const QList<ClientMO *> clients = backfillRowsWithIDs<ClientMO>(context, clientIDs);
    const auto contactsOf = context.fetchRelated(StoreContext::asStored(clients), u"contacts");
    for (const ClientMO *row : clients) {
        const std::optional<QUuid> id = row->id();
        if (!id)
            throw CRMError::corruptRecord(SyncEntityType::Client);
        QList<const ContactMO *> contacts;
        // The cast relies on the "contacts" relation holding ContactMO rows, as it is not checked
        // at run time.
        for (StoredObject *object : contactsOf.value(row))
            contacts.append(static_cast<const ContactMO *>(object));
        std::stable_sort(contacts.begin(), contacts.end(), [](const ContactMO *a, const ContactMO *b) {
            return a->sortIndex() < b->sortIndex();
        });
        QList<LegacyBackfillInput::Contact> listed;
        // Contacts without a raw value are left out. The client is entered even if its list ends
        // up empty.
        for (const ContactMO *contact : contacts) {
            if (const std::optional<QString> raw = contact->rawValue())
                listed.append({backfillEnumOf<ContactKind>(contact->kind(), ContactKindValue::Other), *raw});
        }
        input.contactsByClient.insert(*id, listed);
    }

    // The facts of the rows' pets, and every imported fact: a backfilled one is found by its id
    // even after its row came to name another pet.
    const Condition factsOfRows = Condition::in(u"petID"_s, backfillIDValues(petIDs))
        || Condition::equals(u"sourceKind"_s, enumRawValue(PetFactSourceValue::Import));
    for (const PetObservationMO *row :
         context.fetch<PetObservationMO>(FetchRequest(PetObservationMO::entityName, factsOfRows)))
        input.facts.append(row->makeRecord());

    input.decisions = legacyBackfillDecisions();
    return input;
}

// The prefix keeps other import decisions out. setLegacyBackfillDecision() refuses keys without
// it, so what is written there is found here.
QHash<QString, LegacyReviewChoice> CRMRepository::legacyBackfillDecisions() const
{
    QHash<QString, LegacyReviewChoice> decisions;
    for (const ImportDecisionMO *row : m_persistence.context().fetch<ImportDecisionMO>(
             FetchRequest(ImportDecisionMO::entityName,
                          Condition::beginsWith(u"key"_s, LegacyBackfillIdentity::decisionPrefix())))) {
        const std::optional<QString> key = row->key();
        const std::optional<QString> choice = row->choice();
        if (!key || !choice)
            continue;
        // Of rows sharing a key the first counts, the one setLegacyBackfillDecision() writes.
        if (decisions.contains(*key))
            continue;
        // A stored text that matches no LegacyReviewChoice is passed over and does not fail the
        // read.
        if (const auto known = enumFromRawValue<LegacyReviewChoice>(*choice))
            decisions.insert(*key, *known);
    }
    return decisions;
}

void CRMRepository::setLegacyBackfillDecision(const QString &key,
                                              const std::optional<LegacyReviewChoice> &choice)
{
    // Checked before the commit starts, so a foreign key cannot change or delete another kind of
    // import decision.
    if (!key.startsWith(LegacyBackfillIdentity::decisionPrefix()))
        throw CRMError::legacyBackfillNotAllowed(u"Unbekannte Entscheidung."_s);
    performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        const QList<ImportDecisionMO *> rows = commit.context.fetch<ImportDecisionMO>(
            FetchRequest(ImportDecisionMO::entityName, Condition::equals(u"key"_s, key)));
        // No choice means the decision is withdrawn; with no row stored under the key this does
        // nothing.
        if (!choice) {
            // Every row goes, so that no second row of the key comes forward.
            for (ImportDecisionMO *row : rows)
                commit.context.deleteObject(row);
            return;
        }
        ImportDecisionMO *row = rows.isEmpty() ? nullptr : rows.first();
        if (!row) {
            row = &NewRow::insert<ImportDecisionMO>(commit.context);
            row->setKey(key);
        }
        const QString text = enumRawValue(*choice);
        // Choosing the same again leaves the row and its updatedAt as they were. A new row has no
        // choice yet, so it does not stop here.
        if (row->choice() == text)
            return;
        row->setChoice(text);
        row->setUpdatedAt(commit.now);
    });
}

LegacyBackfillApplyResult
CRMRepository::writeLegacyBackfillFacts(const QList<PlannedLegacyFact> &facts)
{
    // The ids are collected before the commit so that its lookups can each cover the whole plan.
    QSet<QUuid> factIDs;
    QSet<QUuid> petIDs;
    for (const PlannedLegacyFact &fact : facts) {
        factIDs.insert(fact.id);
        petIDs.insert(fact.petID);
    }
    return performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        LegacyBackfillApplyResult result;
        // One read each of the existing facts, the pets and the trash, not one per fact.
        QSet<QUuid> written;
        for (const PetObservationMO *row : backfillRowsWithIDs<PetObservationMO>(commit.context, factIDs)) {
            if (const std::optional<QUuid> id = row->id())
                written.insert(*id);
        }
        QSet<QUuid> existingPets;
        for (const PetMO *row : backfillRowsWithIDs<PetMO>(commit.context, petIDs)) {
            if (const std::optional<QUuid> id = row->id())
                existingPets.insert(*id);
        }
        const DeletionIndex hidden = TrashStore::index(commit.context);
        for (const PlannedLegacyFact &fact : facts) {
            // Tested before the pet checks, so a fact already stored is skipped even if its pet
            // has since gone or been trashed, and a repeated run does not fail over it.
            if (written.contains(fact.id))
                continue;
            // A trashed pet can still have its row, so existence and trash are separate checks
            // with separate errors. Either one ends the whole write, not just this fact.
            if (!existingPets.contains(fact.petID))
                throw CRMError::notFound(SyncEntityType::Pet);
            if (hidden.petIDs.contains(fact.petID))
                throw CRMError::recordDeleted(SyncEntityType::Pet);
            auto &row = NewRow::insert<PetObservationMO>(commit.context);
            writeBackfillFact(fact, row, commit.now);
            // The payload is made from the row, so the row has to be filled first. A new fact has
            // no server revision to build on, hence nullopt, and starts at local version 1.
            OutboxWriter::enqueue(row.makePayload(), MutationOperation::Create,
                                  BookingFieldNames::observationAll(), std::nullopt, 1, commit);
            // Guards against an id planned twice in the same list: with A already stored, a plan
            // of A, B, B writes B once and counts it once.
            written.insert(fact.id);
            countWrittenBackfillFact(fact, result);
        }
        return result;
    });
}
