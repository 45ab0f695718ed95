/*
 * Turns the conflicts collected by shouldWrite() into one error carrying them all.
 */
#include "repositories/EditMerge.h"

#include "persistence/errors/CRMError.h"

void EditMerge::throwIfConflicting(SyncEntityType entity) const
{
    if (!m_conflicts.isEmpty())
        throw CRMError::editConflict(entity, m_conflicts);
}
