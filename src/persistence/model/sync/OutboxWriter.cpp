/*
 * Turns one local change into an outbox row in three steps: encode the envelope, check the
 * sequence counter, then insert and fill the row. Encoding and the counter check come before the
 * insert, and the counter is raised last, so a failure on the way leaves no half-filled row and
 * uses up no number.
 */
#include "persistence/model/sync/OutboxWriter.h"

#include "base/error/EncodingError.h"
#include "domain/sync/MutationState.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/CommitContext.h"
#include "persistence/model/NewRow.h"
#include "persistence/model/StoreMetadataMO.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/store/StoreContext.h"
#include "sync/MutationEnvelope.h"

#include <QtCore/QUuid>

#include <limits>

namespace OutboxWriter {

void enqueue(const EntityPayload &payload, MutationOperation operation,
             const QStringList &changedFields, std::optional<qint64> baseServerRevision,
             qint64 entityLocalVersion, const CommitContext &commit)
{
    const MutationEnvelope envelope = MutationEnvelope::forChange(payload, operation, changedFields);
    QByteArray bytes;
    try {
        bytes = envelope.encoded();
    } catch (const EncodingError &) {
        throw CRMError::payloadEncodingFailed();
    }
    // The counter never wraps: a store whose sequence is used up takes no more changes.
    const qint64 sequence = commit.metadata.nextMutationSequence();
    // The largest value is refused because sequence + 1 at the end would overflow. The last number
    // handed out is therefore 9223372036854775806, after which the counter rests at
    // 9223372036854775807.
    if (sequence == std::numeric_limits<qint64>::max())
        throw CRMError::payloadEncodingFailed();

    PendingMutationMO *row = &NewRow::insert<PendingMutationMO>(commit.context);
    row->setOperationID(QUuid::createUuid());
    // Type, id and schema version are read from the envelope that was encoded, so these columns
    // agree with the payload bytes.
    row->setEntityType(enumRawValue(envelope.entityType));
    row->setEntityID(envelope.entityID);
    row->setOperationType(enumRawValue(operation));
    row->setPayload(bytes);
    row->setPayloadSchemaVersion(envelope.schemaVersion);
    row->setLocalSequence(sequence);
    row->setEnqueuedAt(commit.now);
    row->setBaseServerRevision(baseServerRevision);
    row->setEntityLocalVersion(entityLocalVersion);
    row->setState(enumRawValue(MutationState::Pending));
    row->setOrigin(enumRawValue(commit.origin));
    row->setAttemptCount(0);
    row->setLastAttemptAt(std::nullopt);
    commit.metadata.setNextMutationSequence(sequence + 1);
}

} // namespace OutboxWriter
