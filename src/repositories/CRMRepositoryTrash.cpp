#include "repositories/CRMRepository.h"

#include "persistence/errors/CRMError.h"
#include "persistence/model/TrashStore.h"

void CRMRepository::requireNotDeleted(SyncEntityType type, const QUuid &id, StoreContext &context)
{
    // Only cards have trash entries; the kinds below them are hidden through their card.
    for (const TrashRootType root : {TrashRootType::Client, TrashRootType::Pet, TrashRootType::Visit}) {
        if (TrashRoot::entityType(root) == type && TrashStore::hidesCard({root, id}, context))
            throw CRMError::recordDeleted(type);
    }
}

DeletionPreview CRMRepository::deletionPreview(TrashRootType, const QUuid &) const
{
    throw CRMError::plain(CRMError::Kind::StoreClosed);
}

SaveOutcome CRMRepository::moveToTrash(TrashRootType, const QUuid &, const TrashGate &)
{
    throw CRMError::plain(CRMError::Kind::StoreClosed);
}

SaveOutcome CRMRepository::restoreFromTrash(const QUuid &, const TrashGate &)
{
    throw CRMError::plain(CRMError::Kind::StoreClosed);
}

QList<TrashListItem> CRMRepository::trashItems() const
{
    return {};
}

int CRMRepository::trashCount() const
{
    return 0;
}
