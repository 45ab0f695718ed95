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
