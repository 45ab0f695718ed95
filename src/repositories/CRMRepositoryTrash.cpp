#include "repositories/CRMRepository.h"

#include "persistence/errors/CRMError.h"
#include "persistence/model/TrashStore.h"

void CRMRepository::requireNotDeleted(SyncEntityType type, const QUuid &id, StoreContext &context)
{
    const DeletionIndex hidden = TrashStore::index(context);
    const bool deleted = (type == SyncEntityType::Client && hidden.clientIDs.contains(id))
        || (type == SyncEntityType::Pet && hidden.petIDs.contains(id))
        || (type == SyncEntityType::Visit && hidden.visitIDs.contains(id));
    if (deleted)
        throw CRMError::recordDeleted(type);
}
