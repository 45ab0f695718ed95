// Failed operations: listed with their reason, sent again or let go by the user.

#include "sync/engine/ledger/SyncLedger.h"

#include "base/error/DecodingError.h"
#include "base/json/JSONValue.h"
#include "base/json/JsonObjectReader.h"
#include "domain/sync/MutationState.h"
#include "persistence/model/OutboxWriter.h"
#include "persistence/model/PendingMutationMO.h"
#include "persistence/model/SyncDeliveryMO.h"
#include "persistence/store/Condition.h"
#include "persistence/store/StoreContext.h"
#include "repositories/CRMRepository.h"
#include "sync/engine/applier/SnapshotApplier.h"
#include "sync/engine/applier/SyncFieldRules.h"
#include "sync/MutationEnvelope.h"
#include "sync/engine/ledger/SyncDeliveryLookup.h"

#include <QtCore/QStringList>

using namespace Qt::StringLiterals;

namespace {

/** The row when it is a failed operation the sync screen may act on, else null. */
PendingMutationMO *failedOperationRow(SyncLedger &ledger, const QUuid &operationID)
{
    PendingMutationMO *row = ledger.fetchOperation(operationID);
    if (!row || row->state() != enumRawValue(MutationState::Failed) || SyncLedger::isExcluded(*row))
        return nullptr;
    return row;
}

/** The fields the discarded operations changed, for an update only those the kind may change. */
QStringList failedOperationFields(SyncEntityType type, const JSONValue &payload, bool create,
                                  const QList<PendingMutationMO *> &discarded)
{
    QStringList fields;
    if (create) {
        if (const JSONValue::Object *object = payload.asObject()) {
            for (const auto &member : *object)
                fields.append(member.first);
        }
        fields.sort();
        return fields;
    }
    // Only what this device changed goes out again: the rest of the local copy may be older
    // than the server's and would undo other devices' edits.
    const QSet<QString> &updatable = SyncFieldRules::updatable(type);
    QSet<QString> changed;
    for (const PendingMutationMO *operation : discarded) {
        try {
            for (const QString &field :
                 MutationEnvelope::decodeStored(operation->payload().value_or(QByteArray()))
                     .changedFields) {
                if (updatable.contains(field))
                    changed.insert(field);
            }
        } catch (const DecodingError &) {
        } catch (const MutationEnvelope::DecodingFailure &) {
        }
    }
    fields = QStringList(changed.cbegin(), changed.cend());
    fields.sort();
    return fields;
}

/** Queues the record as it is now, so that later changes no longer wait behind the failed one. */
void failedOperationRequeue(SyncEntityType type, const StoredObject &record,
                            const QList<PendingMutationMO *> &discarded, const CommitContext &commit)
{
    const std::optional<qint64> revision = SnapshotApplier::serverRevision(record);
    const JSONValue payload = SnapshotApplier::localPayload(type, record);
    const QStringList fields = failedOperationFields(type, payload, !revision, discarded);
    // Nothing this device changed is left to send: a kind that never changes after creation,
    // or an operation whose fields cannot be read any more.
    if (fields.isEmpty())
        return;
    const qint64 localVersion = record.value(u"localVersion").toInt64().value_or(0);
    OutboxWriter::enqueue(EntityPayload::fromJson(type, JsonObjectReader(payload)),
                          revision ? MutationOperation::Update : MutationOperation::Create,
                          fields, revision, localVersion, commit);
}

} // namespace

QList<SyncFailedOperation> SyncLedger::failedOperations()
{
    const QList<PendingMutationMO *> rows =
        operations(Condition::equals(u"state"_s, enumRawValue(MutationState::Failed)));
    QList<QUuid> ids;
    for (const PendingMutationMO *row : rows) {
        if (const std::optional<QUuid> id = row->operationID())
            ids.append(*id);
    }
    const QHash<QUuid, SyncDeliveryMO *> deliveries = SyncDeliveryLookup::byOperation(context(), ids);
    QList<SyncFailedOperation> failed;
    for (const PendingMutationMO *row : rows) {
        const std::optional<QUuid> operationID = row->operationID();
        if (!operationID || isExcluded(*row))
            continue;
        const SyncDeliveryMO *delivery = deliveries.value(*operationID);
        std::optional<QDateTime> failedAt = delivery ? delivery->lastAttemptAt() : std::nullopt;
        if (!failedAt)
            failedAt = row->lastAttemptAt() ? row->lastAttemptAt() : row->enqueuedAt();
        failed.append({*operationID,
                       enumFromRawValue<SyncEntityType>(row->entityType().value_or(QString())),
                       row->entityID().value_or(QUuid()),
                       row->operationType().value_or(QString()),
                       delivery ? delivery->lastErrorCode().value_or(QString()) : QString(),
                       failedAt,
                       row->payload().value_or(QByteArray())});
    }
    return failed;
}

bool SyncLedger::retryFailed(const QUuid &operationID)
{
    return m_repository.performCommit(MutationOrigin::User, [&](const CommitContext &) {
        PendingMutationMO *row = failedOperationRow(*this, operationID);
        if (!row)
            return false;
        // The delivery keeps its frozen request, so the server sees the same operation again.
        row->setState(enumRawValue(MutationState::Pending));
        return true;
    });
}

bool SyncLedger::discardFailed(const QUuid &operationID)
{
    return m_repository.performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        PendingMutationMO *row = failedOperationRow(*this, operationID);
        if (!row)
            return false;
        QList<PendingMutationMO *> discarded = {row};
        const std::optional<SyncEntityType> type =
            enumFromRawValue<SyncEntityType>(row->entityType().value_or(QString()));
        const std::optional<QUuid> entityID = row->entityID();
        const StoredObject *record =
            type && entityID ? SnapshotApplier::fetch(*type, *entityID, context()) : nullptr;
        // Without a server copy the fresh create carries the record whole, so the later
        // changes that waited for the failed create go with it.
        if (record && !SnapshotApplier::serverRevision(*record)) {
            const QList<StoreValue> waiting = {enumRawValue(MutationState::Pending),
                                               enumRawValue(MutationState::Failed)};
            for (PendingMutationMO *later : operations(
                     Condition::equals(u"entityType"_s, enumRawValue(*type))
                     && Condition::equals(u"entityID"_s, *entityID)
                     && Condition::in(u"state"_s, waiting))) {
                if (later != row && later->operationID())
                    discarded.append(later);
            }
        }
        QList<QUuid> ids;
        for (const PendingMutationMO *operation : discarded)
            ids.append(*operation->operationID());
        const QHash<QUuid, SyncDeliveryMO *> deliveries = SyncDeliveryLookup::byOperation(context(), ids);
        for (PendingMutationMO *operation : discarded) {
            SyncDeliveryMO *delivery = deliveries.value(*operation->operationID());
            if (!delivery)
                delivery = &insertDelivery(*operation->operationID());
            delivery->setSupersededAt(commit.now);
            delivery->setLastErrorCode(u"discarded"_s);
            operation->setState(enumRawValue(MutationState::Superseded));
        }
        if (record)
            failedOperationRequeue(*type, *record, discarded, commit);
        return true;
    });
}
