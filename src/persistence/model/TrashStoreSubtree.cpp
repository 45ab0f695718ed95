/*
 * Each of the three queries ignores its arguments and returns an empty value, without reading the
 * store context.
 */
#include "persistence/model/TrashStore.h"

QList<TrashMember> TrashStore::subtree(TrashRootType, const QUuid &, StoreContext &)
{
    return {};
}

QList<TrashStore::LinkedMember> TrashStore::linkedSubtree(TrashRootType, const QUuid &,
                                                          StoreContext &)
{
    return {};
}

TrashStore::Contents TrashStore::contents(const TrashEntryRecord &, const DeletionIndex &,
                                          StoreContext &)
{
    return {};
}
