/*
 * Reports no entries with open operations and deletes nothing, whatever the arguments.
 */
#include "persistence/model/TrashStore.h"

QSet<QUuid> TrashStore::entriesWithOpenOperations(StoreContext &)
{
    return {};
}

void TrashStore::deleteRecords(const QList<TrashMember> &, const PetPhotoCacheFiles &,
                               const CommitContext &)
{
}
