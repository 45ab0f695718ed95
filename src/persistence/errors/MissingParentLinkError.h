#pragma once

#include "domain/sync/SyncEntityType.h"
#include "persistence/store/IntegrityError.h"
#include "persistence/store/StoredObject.h"

/**
 * A contact or pet without its client, or a visit without its pet, refused at save. The code is
 * the position of the row's kind among the entity kinds: 1 contact, 2 pet, 3 visit.
 */
class MissingParentLinkError : public IntegrityError
{
public:
    static constexpr QLatin1StringView domainSuffix{".MissingParentLink"};

    explicit MissingParentLinkError(SyncEntityType entity)
        : IntegrityError(domainSuffix, static_cast<int>(entity)), m_entity(entity)
    {
    }

    SyncEntityType entity() const { return m_entity; }

    /** The save-time check of a child row: throws unless the parent link is set. */
    static void requireLink(const StoredObject &object, int relationship, SyncEntityType entity)
    {
        if (!object.hasRelated(relationship))
            throw MissingParentLinkError(entity);
    }

private:
    SyncEntityType m_entity;
};
