// Push results: what the server's answer to one batch means for each operation sent.

#include "engine/ledger/SyncLedger.h"

#include "base/app/Logging.h"
#include "base/json/JSONValue.h"
#include "domain/sync/MutationState.h"
#include "domain/sync/VelmoSyncScope.h"
#include "domain/trash/TrashState.h"
#include "persistence/model/NewRow.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/sync/SyncConflictMO.h"
#include "persistence/model/sync/SyncDeliveryMO.h"
#include "persistence/model/sync/SyncShadowMO.h"
#include "persistence/model/sync/TombstoneMO.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "persistence/store/StoreContext.h"
#include "repositories/CRMRepository.h"
#include "engine/applier/SnapshotApplier.h"
#include "engine/ledger/SyncDeliveryLookup.h"
#include "engine/ledger/SyncLedgerError.h"
#include "sync/protocol/PushOperation.h"
#include "sync/protocol/PushResult.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QStringList>

using namespace Qt::StringLiterals;

namespace {

// Row states are stored and compared as raw enum values, so the writes and the comparisons below
// both go through this helper.
QString pushResultState(MutationState state)
{
    return enumRawValue(state);
}

// Keeps the order of the batch. The IDs serve to read deliveries and pending rows for the whole
// batch instead of one by one.
QList<QUuid> pushResultIDs(const QList<PushOperation> &sent)
{
    QList<QUuid> ids;
    ids.reserve(sent.size());
    for (const PushOperation &operation : sent)
        ids.append(operation.operationID);
    return ids;
}

/** The kinds whose newer shadow an acknowledgement applies at once. */
bool pushResultAppliesShadow(SyncEntityType type)
{
    // The same answer also decides in applied() whether the acknowledgement still makes its own
    // copy of the change, so adding a kind here changes both places.
    return type == SyncEntityType::PetObservation || type == SyncEntityType::BookingIntake
        || type == SyncEntityType::TrashEntry;
}

/** Code and field of a refusal, the absent ones left out. */
QString pushResultRefusal(const PushResult &result)
{
    // Code "invalid" with field "name" gives "invalid:name", a lone code gives "invalid" without a
    // colon, and neither gives an empty text.
    QStringList parts;
    if (result.code)
        parts.append(*result.code);
    if (result.field)
        parts.append(*result.field);
    return parts.join(u':');
}

/** Records one answer to one operation of the batch. */
class PushResultRecorder
{
public:
    // Holds references only, so the ledger, the commit and the summary must outlive the recorder;
    // it is made and used inside a single commit.
    PushResultRecorder(SyncLedger &ledger, const CommitContext &commit, PushRoundSummary &summary)
        : m_ledger(ledger), m_commit(commit), m_summary(summary)
    {
    }

    // Expects a row that is still Sending and its delivery, both looked up by recordPushResults.
    // Each status moves the row on and leaves its trace in the summary, which is how the caller
    // learns what to do next.
    void record(const PushOperation &operation, const PushResult &result, PendingMutationMO &row,
                SyncDeliveryMO &delivery)
    {
        const SyncEntityType type = operation.entityType;
        const QUuid &id = operation.entityID;
        switch (result.status) {
        case PushResult::Status::Applied:
        case PushResult::Status::Replayed:
            applied(type, id, result, row, delivery);
            return;
        case PushResult::Status::Conflict:
            conflict(operation, result, row, delivery);
            return;
        case PushResult::Status::Rejected:
            rejected(type, id, result, row, delivery);
            return;
        case PushResult::Status::DependencyMissing: {
            // A code other than "in_trash", or none, is recorded as "parent_missing". An operation
            // held by the trash lands in both sets, so heldInTrash is always a subset of
            // dependencyMissing.
            const bool inTrash = result.code == u"in_trash"_s;
            row.setState(pushResultState(MutationState::Pending));
            delivery.setLastErrorCode(inTrash ? u"in_trash"_s : u"parent_missing"_s);
            m_summary.dependencyMissing.insert(operation.operationID);
            if (inTrash)
                m_summary.heldInTrash.insert(operation.operationID);
            return;
        }
        case PushResult::Status::Error:
            // Unlike an operation the server did not process, which is merely counted, an error
            // also asks for a later retry through the summary.
            row.setState(pushResultState(MutationState::Pending));
            delivery.setLastErrorCode(result.code.value_or(u"error"_s));
            m_summary.retryLater = true;
            return;
        case PushResult::Status::NotProcessed:
            row.setState(pushResultState(MutationState::Pending));
            delivery.setLastErrorCode(result.code.value_or(u"not_processed"_s));
            ++m_summary.notProcessed;
            return;
        }
    }

private:
    // Settles an accepted change: first the acknowledgement, then the server's record if one came
    // with the answer.
    void applied(SyncEntityType type, const QUuid &id, const PushResult &result,
                 PendingMutationMO &row, SyncDeliveryMO &delivery)
    {
        // An acknowledgement has to store both numbers, so an answer lacking either cannot settle
        // the row. It goes back to Pending and is sent again.
        if (!result.revision || !result.cursor) {
            row.setState(pushResultState(MutationState::Pending));
            m_summary.retryLater = true;
            return;
        }
        // The answer's copy is the whole record the session's server sends. Kept as the server
        // copy, it replaces the one the change gives, which is then not made first; a kind
        // whose newer shadow the acknowledgement applies keeps both steps.
        std::optional<JSONValue> server;
        if (result.serverEntity)
            server = m_ledger.wholeRecord(type, *result.serverEntity);
        // For a TagDefinition answered with a whole record this is true and acknowledge() skips
        // its copy. For a PetObservation, or an answer without a record object, it is false and
        // the copy of the change is made.
        const bool copyFollows = server && server->asObject() && !pushResultAppliesShadow(type);
        m_ledger.acknowledge(row, delivery, *result.revision, *result.cursor, type, id,
                             m_commit.now, !copyFollows);
        // Must follow acknowledge(): adopting does nothing while the record has open operations,
        // so this row is settled first. The server copy is kept even when the record was not
        // adopted.
        if (server) {
            adopt(type, id, *result.revision, *server);
            m_ledger.keepServerCopy(type, id, *result.revision, *server);
        }
        ++m_summary.acknowledged;
        if (type == SyncEntityType::TrashEntry)
            m_summary.trashChanged = true;
    }

    // Stores both sides of the disagreement as a conflict row, then tries to close it at once if
    // the two sides turn out to be the same.
    void conflict(const PushOperation &operation, const PushResult &result,
                  PendingMutationMO &row, SyncDeliveryMO &delivery)
    {
        const SyncEntityType type = operation.entityType;
        const QUuid &id = operation.entityID;
        row.setState(pushResultState(MutationState::Conflict));
        delivery.setLastErrorCode(result.code);
        // Kept as the whole record it stands for; without one nothing of it is known.
        const JSONValue server = result.serverEntity ? m_ledger.wholeRecord(type, *result.serverEntity)
                                                     : JSONValue::fromObject({});
        // An answer without a server revision is kept as revision 0, and that value goes into both
        // the conflict row and the server version set aside.
        const qint64 serverRevision = result.serverRevision.value_or(0);

        StoreContext &context = m_ledger.context();
        SyncConflictMO &conflict = NewRow::insert<SyncConflictMO>(context);
        const QUuid conflictID = QUuid::createUuid();
        conflict.setId(conflictID);
        conflict.setEntityType(enumRawValue(type));
        conflict.setEntityID(id);
        conflict.setOperationID(operation.operationID);
        conflict.setCode(result.code.value_or(u"revision_mismatch"_s));
        conflict.setServerRevision(serverRevision);
        conflict.setServerSnapshot(server.encoded());
        // The record as it stands now is preferred. If there is none, the payload of the pending
        // change stands in, and failing that an empty byte array.
        const std::optional<JSONValue> local = m_ledger.currentLocal(type, id);
        conflict.setLocalSnapshot(local ? local->encoded() : row.payload().value_or(QByteArray()));
        conflict.setDetectedAt(m_commit.now);
        delivery.setConflictID(conflictID);

        // A newer server state already kept aside stays; the pull side brought it.
        m_ledger.keepServerVersion(type, id, serverRevision, 0, server, m_commit.now);
        // Read before the conflict may be resolved, because resolving can change the trash entry.
        // Restored before and no longer restored afterwards means that the restore made here was
        // undone.
        const bool restoredHere = isRestored(type, id);
        // Exactly one counter rises: conflicts if the conflict stays open, acknowledged if it
        // could be resolved on the spot.
        if (!m_ledger.resolveIfIdentical(conflict, type, id, m_commit)) {
            ++m_summary.conflicts;
            return;
        }
        ++m_summary.acknowledged;
        if (restoredHere && !isRestored(type, id))
            ++m_summary.restoresUndone;
    }

    /** A record the applier refuses is left for the echo, which parks it; the answer counts. */
    void adopt(SyncEntityType type, const QUuid &id, qint64 revision, const JSONValue &entity)
    {
        // Only SyncLedgerError is swallowed here. Any other exception leaves the recorder and ends
        // the surrounding commit.
        try {
            m_ledger.adoptServerEntity(type, id, revision, entity, m_commit.now);
        } catch (const SyncLedgerError &error) {
            qCWarning(lcSync, "Sync answer record not taken: %s", qUtf8Printable(error.reasonCode()));
        }
    }

    /** Whether the record is a trash entry that this device restored. */
    bool isRestored(SyncEntityType type, const QUuid &id)
    {
        // Other kinds have no restored state, so they answer false without a fetch, as does a
        // trash entry that is not in the store.
        if (type != SyncEntityType::TrashEntry)
            return false;
        const auto *entry =
            m_ledger.context().fetchObject<TrashEntryMO>(TrashEntryMO::entityName, id);
        return entry && entry->trashState() == TrashState::Restored;
    }

    // Some refusals only say that the server has already ended the record's life. Those close the
    // local side and count as acknowledged; all others leave the row Failed and count as rejected.
    void rejected(SyncEntityType type, const QUuid &id, const PushResult &result,
                  PendingMutationMO &row, SyncDeliveryMO &delivery)
    {
        const std::optional<QString> &code = result.code;
        const bool tag = type == SyncEntityType::TagDefinition || type == SyncEntityType::TagAssignment;
        // The code counts as a deletion only for the two tag kinds. On another kind it falls
        // through to the ordinary refusal below.
        if (code == u"definition_deleted"_s && tag) {
            m_ledger.closeAfterDeletion(type, id, m_commit.now);
        } else if (code == u"entity_deleted"_s) {
            // Accepted for every kind, and the trash is reported as changed whichever kind was
            // purged.
            m_ledger.closeAfterPurge(type, id, m_commit.now);
            m_summary.trashChanged = true;
        } else if (code == u"sale_voided"_s && type == SyncEntityType::ShopSale) {
            // Bound to shop sales; the same code on another kind is an ordinary refusal.
            m_ledger.closeAfterVoid(id, m_commit.now);
        } else {
            row.setState(pushResultState(MutationState::Failed));
            // Code and field are joined into one text, so the delivery tells which member was
            // refused and not just why.
            delivery.setLastErrorCode(pushResultRefusal(result));
            // The server's copy sent with the refusal is what letting the change go returns to.
            if (result.serverEntity && result.serverRevision) {
                const JSONValue server = m_ledger.wholeRecord(type, *result.serverEntity);
                m_ledger.keepServerVersion(type, id, *result.serverRevision, 0, server, m_commit.now);
                m_ledger.keepServerCopy(type, id, *result.serverRevision, server);
            }
            ++m_summary.rejected;
            return;
        }
        ++m_summary.acknowledged;
    }

    SyncLedger &m_ledger;
    const CommitContext &m_commit;
    PushRoundSummary &m_summary;
};

} // namespace

// Records the whole answer in one commit. The state check against the expected store comes first,
// so nothing is written when it throws.
PushRoundSummary SyncLedger::applyPushResults(const QList<PushResult> &results,
                                              const QList<PushOperation> &sent,
                                              const QUuid &expectedStoreID)
{
    return m_repository.performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        requireState(expectedStoreID);
        return recordPushResults(commit, results, sent);
    });
}

// Tries to record the answer and prepare the next batch in one commit. If anything throws, the
// answer is recorded again in a commit of its own and the preparation runs separately. The
// callback next can therefore be called twice for one answer, each time with a freshly built
// summary, and must tolerate that.
SyncLedger::PushStep SyncLedger::applyPushResultsAndPrepare(
    const QList<PushResult> &results, const QList<PushOperation> &sent,
    const QUuid &expectedStoreID, const NextPushExclusions &next, int limit,
    const QSet<SyncEntityType> &heldTypes, const std::optional<QSet<qint64>> &allowedSchemas)
{
    try {
        return m_repository.performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
            requireState(expectedStoreID);
            PushStep step{recordPushResults(commit, results, sent), {}, {}};
            // No value from next means that no further batch is wanted, and the step's batch stays
            // as it was initialised. An empty set, by contrast, prepares a batch that excludes
            // nothing.
            if (const std::optional<QSet<QUuid>> excluding = next(step.summary))
                step.batch = prepareBatch(commit, *excluding, limit, heldTypes, allowedSchemas);
            return step;
        });
    } catch (...) {
        // A preparation that fails must not take the answer with it; apart, each fails as it
        // would have on its own.
    }
    // Deliberately outside any try block: if the answer cannot be recorded even on its own, the
    // caller gets the exception and no step.
    PushStep step{applyPushResults(results, sent, expectedStoreID), {}, {}};
    // The answer is in the store now; what it tells must reach the caller too.
    try {
        if (const std::optional<QSet<QUuid>> excluding = next(step.summary))
            step.batch = preparePush(*excluding, limit, expectedStoreID, heldTypes, allowedSchemas);
    } catch (...) {
        // The exception travels inside the step, so the caller receives the summary of the
        // recorded answer together with the reason why no batch follows.
        step.preparationFailed = std::current_exception();
    }
    return step;
}

// Must run inside a commit. It reads what the batch needs up front, then walks the sent operations
// in order and hands each answered one to the recorder.
PushRoundSummary SyncLedger::recordPushResults(const CommitContext &commit,
                                               const QList<PushResult> &results,
                                               const QList<PushOperation> &sent)
{
    PushRoundSummary summary;
    QHash<QUuid, SyncDeliveryMO *> deliveries =
        SyncDeliveryLookup::byOperation(context(), pushResultIDs(sent));
    QList<StoreValue> keys;
    for (const PushOperation &operation : sent)
        keys.append(TombstoneMO::keyFor(operation.entityType, operation.entityID));
    readServerCopies(keys);
    // The answer only settles the rows sent, so they are read once for all of them.
    readPageRows(pushResultIDs(sent), {});
    // The page caches hold data of this batch only. The guard clears them on return and when
    // recording a result throws, so they are already empty when applyPushResultsAndPrepare goes on
    // to prepare the next batch.
    const auto done = qScopeGuard([this] {
        m_pageCopies.reset();
        m_pageShadowKeys.reset();
        m_pageShadows.reset();
        m_pageRows.reset();
    });
    PushResultRecorder recorder(*this, commit, summary);
    // The loop runs over what was sent, not over what came back: surplus results are ignored and
    // missing ones are noticed.
    for (qsizetype position = 0; position < sent.size(); ++position) {
        const PushOperation &operation = sent[position];
        PendingMutationMO *row = fetchOperation(operation.operationID);
        // Settled meanwhile, e.g. by the echo of an earlier answer that was lost.
        if (!row || row->state() != pushResultState(MutationState::Sending))
            continue;
        SyncDeliveryMO *delivery = deliveries.value(operation.operationID);
        if (!delivery) {
            // Also put into the lookup, so that the same operation occurring again in the batch
            // would find this delivery instead of inserting a second one.
            delivery = &insertDelivery(operation.operationID);
            deliveries.insert(operation.operationID, delivery);
        }
        // Results answer by position only; one that names another operation does not fit.
        const bool answered = position < results.size()
            && results[position].operationID.value_or(operation.operationID)
                == operation.operationID;
        // With three operations sent and two results, the third is unanswered. A result without an
        // operation ID is accepted at its position; one with a different ID is not, and the row
        // returns to Pending for a retry.
        if (!answered) {
            row->setState(pushResultState(MutationState::Pending));
            delivery->setLastErrorCode(u"response_mismatch"_s);
            summary.retryLater = true;
            continue;
        }
        recorder.record(operation, results[position], *row, *delivery);
    }
    return summary;
}

// Takes a batch back without an answer: rows still Sending become Pending again with the given
// error. Rows that are gone or in another state are left alone, so a change settled meanwhile is
// not sent twice.
void SyncLedger::revertSending(const QList<PushOperation> &sent, const QString &error,
                               const QUuid &expectedStoreID)
{
    m_repository.performCommit(MutationOrigin::User, [&](const CommitContext &) {
        requireState(expectedStoreID);
        const QHash<QUuid, SyncDeliveryMO *> deliveries =
            SyncDeliveryLookup::byOperation(context(), pushResultIDs(sent));
        const QString sending = pushResultState(MutationState::Sending);
        for (const PushOperation &operation : sent) {
            PendingMutationMO *row = fetchOperation(operation.operationID);
            if (!row || row->state() != sending)
                continue;
            row->setState(pushResultState(MutationState::Pending));
            // No delivery is created here, unlike when results are recorded; without one the row
            // is reverted and the error is not kept.
            if (SyncDeliveryMO *delivery = deliveries.value(operation.operationID))
                delivery->setLastErrorCode(error);
        }
    });
}

// Closes the row and brings what is stored about the record in line with the acknowledged
// revision: first the delivery, then the record's own revision, then a shadow that may be waiting.
void SyncLedger::acknowledge(PendingMutationMO &row, SyncDeliveryMO &delivery, qint64 revision,
                             qint64 cursor, SyncEntityType type, const QUuid &id,
                             const QDateTime &now, bool keepsChangeCopy)
{
    row.setState(pushResultState(MutationState::Acknowledged));
    delivery.setAckRevision(revision);
    delivery.setAckCursor(cursor);
    delivery.setLastErrorCode(std::nullopt);
    if (keepsChangeCopy)
        keepAcknowledgedCopy(row, type, id, revision);

    StoreContext &context = this->context();
    StoredObject *record = SnapshotApplier::fetch(type, id, context);
    if (record) {
        // Never lowered; a revision of 0 says nothing about a record that has none.
        const std::optional<qint64> current = SnapshotApplier::serverRevision(*record);
        // With revision 5, a record at 7 stays at 7 and one at 3 rises to 5. A record without a
        // revision takes 5, but would stay without one for 0.
        if (current ? *current < revision : revision >= 1)
            record->setValue(u"serverRevision", revision);
    }

    SyncShadowMO *shadow = fetchShadow(type, id);
    if (!shadow)
        return;
    // For an acknowledged revision 5, a shadow at 4 or 5 holds nothing newer and is deleted, while
    // one at 6 is kept.
    if (shadow->revision() <= revision) {
        context.deleteObject(shadow);
        return;
    }
    // The server changed the record again meanwhile. Facts, intakes and trash entries take it
    // now; other kinds keep the shadow for the pull side and for conflicts.
    if (!pushResultAppliesShadow(type) || !record || hasOpenOperations(type, id))
        return;
    // The purge check follows only a shadow that was really applied, as it looks at the state the
    // shadow brought.
    if (applyShadow(*shadow, type, id) && type == SyncEntityType::TrashEntry)
        purgeIfPurged(id, now);
}

// Returns true only if the server's record was written. An excluded kind, open operations, a
// missing record, a newer local revision, a value that is no object, or equal content all leave
// the record untouched.
bool SyncLedger::adoptServerEntity(SyncEntityType type, const QUuid &id, qint64 revision,
                                   const JSONValue &entity, const QDateTime &now)
{
    if (VelmoSyncScope::excludedTypes().contains(type) || hasOpenOperations(type, id))
        return false;
    StoreContext &context = this->context();
    StoredObject *record = SnapshotApplier::fetch(type, id, context);
    if (!record)
        return false;
    const std::optional<qint64> current = SnapshotApplier::serverRevision(*record);
    // An equal revision must pass: acknowledge() has usually just raised the record to this very
    // number, so refusing equality would keep the server's content out.
    if (current && *current > revision)
        return false;
    const JSONValue::Object *server = entity.asObject();
    if (!server)
        return false;
    // Only what the server names counts: a member its schema does not know is one the applier keeps.
    const JSONValue local = SnapshotApplier::localPayload(type, *record);
    const JSONValue::Object *members = local.asObject();
    // Cuts the local payload down to the server's members. With local a=1, b=2 and server a=1,
    // only a=1 is compared, so b causes no difference and nothing is applied.
    JSONValue::Object named;
    for (const auto &member : *server) {
        if (!members)
            break;
        if (const auto found = members->find(member.first); found != members->end())
            named.insert(*found);
    }
    if (differences(JSONValue::fromObject(std::move(named)), entity).isEmpty())
        return false;
    SnapshotApplier::apply(type, id, revision, entity, context, true);
    if (type == SyncEntityType::TrashEntry)
        purgeIfPurged(id, now);
    return true;
}
