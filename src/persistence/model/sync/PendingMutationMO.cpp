#include "persistence/model/sync/PendingMutationMO.h"

#include "persistence/errors/CRMError.h"
#include "persistence/store/EntityDescription.h"

using namespace Qt::StringLiterals;

namespace {

template <typename T>
T requireEntry(std::optional<T> value)
{
    if (!value)
        throw CRMError::corruptOutboxEntry();
    return *std::move(value);
}

// Closed vocabularies: a text that is not exactly one of the stored texts is a data fault.
template <typename E>
E requireText(const std::optional<QString> &text)
{
    return requireEntry(text ? enumFromRawValue<E>(*text) : std::nullopt);
}

} // namespace

EntityDescription PendingMutationMO::describe()
{
    EntityDescription entity(entityName);
    entity.optional(u"operationID"_s, AttributeType::Uuid)
        .optional(u"entityType"_s, AttributeType::Text)
        .optional(u"entityID"_s, AttributeType::Uuid)
        .optional(u"operationType"_s, AttributeType::Text)
        .optional(u"payload"_s, AttributeType::Blob)
        .required(u"payloadSchemaVersion"_s, AttributeType::Int64)
        .required(u"localSequence"_s, AttributeType::Int64)
        .optional(u"enqueuedAt"_s, AttributeType::Instant)
        .optional(u"baseServerRevision"_s, AttributeType::Int64)
        .required(u"entityLocalVersion"_s, AttributeType::Int64)
        .optional(u"state"_s, AttributeType::Text)
        .optional(u"origin"_s, AttributeType::Text)
        .required(u"attemptCount"_s, AttributeType::Int64)
        .optional(u"lastAttemptAt"_s, AttributeType::Instant)
        // The ledger walks the outbox in order and settles open rows per record. A record has
        // few rows, so its index leaves out the state, which every push changes twice.
        .index({u"operationID"_s})
        .index({u"localSequence"_s})
        .index({u"entityType"_s, u"entityID"_s})
        .index({u"state"_s})
        .retiredIndex({u"entityType"_s, u"entityID"_s, u"state"_s});
    return entity;
}

PendingMutationRecord PendingMutationMO::makeRecord() const
{
    PendingMutationRecord record;
    record.operationID = requireEntry(operationID());
    record.entityID = requireEntry(entityID());
    record.enqueuedAt = requireEntry(enqueuedAt());
    record.payload = requireEntry(payload());
    // An envelope is never empty; no bytes are as good as none.
    if (record.payload.isEmpty())
        throw CRMError::corruptOutboxEntry();
    record.entityType = requireText<SyncEntityType>(entityType());
    record.operation = requireText<MutationOperation>(operationType());
    record.state = requireText<MutationState>(state());
    record.origin = requireText<MutationOrigin>(origin());
    record.localSequence = localSequence();
    record.baseServerRevision = baseServerRevision();
    record.entityLocalVersion = entityLocalVersion();
    record.payloadSchemaVersion = int(payloadSchemaVersion());
    return record;
}
