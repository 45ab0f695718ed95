#pragma once

#include "domain/sections/SectionOwner.h"
#include "domain/sync/SyncEntityType.h"
#include "domain/trash/TrashRootType.h"

#include <QtCore/QUuid>

/** A card as the root of a trash entry: its kind and id. */
struct TrashRoot
{
    TrashRootType type = TrashRootType::Client;
    QUuid id;

    /** The entity kind of the same name: the trash compares roots with records through it. */
    static SyncEntityType entityType(TrashRootType type)
    {
        switch (type) {
        case TrashRootType::Pet:
            return SyncEntityType::Pet;
        case TrashRootType::Visit:
            return SyncEntityType::Visit;
        case TrashRootType::Client:
            break;
        }
        return SyncEntityType::Client;
    }
    SyncEntityType entityType() const { return entityType(type); }
    /** The same card as the lists and the index name it. */
    SectionOwner card() const
    {
        switch (type) {
        case TrashRootType::Pet:
            return SectionOwner::pet(id);
        case TrashRootType::Visit:
            return SectionOwner::visit(id);
        case TrashRootType::Client:
            break;
        }
        return SectionOwner::client(id);
    }

    friend bool operator==(const TrashRoot &, const TrashRoot &) = default;
};
