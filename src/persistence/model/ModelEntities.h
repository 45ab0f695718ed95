#pragma once

#include "persistence/store/EntityDescription.h"

/**
 * The descriptions of the entities that have no class of their own yet: their rows are plain
 * StoredObjects until a class with behaviour takes the entity over (and its description).
 * Attribute order is the declaration order of each entity.
 */
namespace ModelEntities {

// The sync ledger's own bookkeeping; no relationships and no checks of their own.
EntityDescription syncDelivery();
EntityDescription syncConflict();
EntityDescription syncShadow();
EntityDescription syncInboxEvent();

} // namespace ModelEntities
