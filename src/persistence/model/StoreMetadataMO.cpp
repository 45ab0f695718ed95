/*
 * Describes the metadata table; the attributes must stay in the order of the header's Attribute
 * enum, whose values the accessors use as column positions.
 */
#include "persistence/model/StoreMetadataMO.h"

#include "persistence/store/EntityDescription.h"

using namespace Qt::StringLiterals;

EntityDescription StoreMetadataMO::describe()
{
    EntityDescription entity(entityName);
    entity.optional(u"key"_s, AttributeType::Text)
        .optional(u"environment"_s, AttributeType::Text)
        .optional(u"modelVersion"_s, AttributeType::Text)
        .required(u"nextMutationSequence"_s, AttributeType::Int64)
        .optional(u"createdAt"_s, AttributeType::Instant)
        .optional(u"demoDataLoadedAt"_s, AttributeType::Instant)
        .index({u"key"_s});
    return entity;
}
