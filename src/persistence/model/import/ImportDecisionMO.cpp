/*
 * Describes the table of answered import questions: three optional attributes and an index on the
 * key, without any sync columns.
 */
#include "persistence/model/import/ImportDecisionMO.h"

#include "persistence/store/EntityDescription.h"

using namespace Qt::StringLiterals;

EntityDescription ImportDecisionMO::describe()
{
    EntityDescription entity(entityName);
    entity.optional(u"key"_s, AttributeType::Text)
        .optional(u"choice"_s, AttributeType::Text)
        .optional(u"updatedAt"_s, AttributeType::Instant)
        .index({u"key"_s});
    return entity;
}
