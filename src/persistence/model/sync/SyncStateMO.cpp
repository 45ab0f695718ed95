/*
 * Lists the attributes under which the sync ledger's state row is stored, with an index on its
 * key.
 */
#include "persistence/model/sync/SyncStateMO.h"

#include "persistence/store/EntityDescription.h"

using namespace Qt::StringLiterals;

EntityDescription SyncStateMO::describe()
{
    EntityDescription entity(entityName);
    // epoch, cursor and lastHighWatermark are required because their getters return plain numbers.
    // The remaining attributes are optional, so the row can exist before a server is bound or a
    // sync has completed. capabilityCoverage is one text to the store, which does not see the
    // names inside.
    entity.optional(u"key"_s, AttributeType::Text)
        .optional(u"localStoreID"_s, AttributeType::Uuid)
        .optional(u"boundOrigin"_s, AttributeType::Text)
        .optional(u"instanceID"_s, AttributeType::Text)
        .optional(u"datasetID"_s, AttributeType::Text)
        .required(u"epoch"_s, AttributeType::Int64)
        .optional(u"deviceID"_s, AttributeType::Text)
        .optional(u"deviceLabel"_s, AttributeType::Text)
        .required(u"cursor"_s, AttributeType::Int64)
        .required(u"lastHighWatermark"_s, AttributeType::Int64)
        .optional(u"lastCompletedSyncAt"_s, AttributeType::Instant)
        .optional(u"createdAt"_s, AttributeType::Instant)
        .optional(u"capabilityCoverage"_s, AttributeType::Text)
        .index({u"key"_s});
    return entity;
}
