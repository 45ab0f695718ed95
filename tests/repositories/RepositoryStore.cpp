#include "RepositoryStore.h"

#include "domain/tags/TagDefinitionDraft.h"
#include "persistence/model/StoreModel.h"

RepositoryStore::RepositoryStore(StoreEnvironment environment)
    : persistence(StoreModel::schema(), StoreLocation::onDisk(files.path()), environment,
                  testInstant(),
                  environment == StoreEnvironment::Production ? AppFlavor::Production
                                                              : AppFlavor::Development,
                  PersistenceController::MissingStorePolicy::Create),
      repository(persistence, nullptr, [this] {
          ++clockReads;
          return now;
      })
{
}

void RepositoryStore::markImportant(const QUuid &definitionID)
{
    const TagDefinitionDraft baseline(*repository.tagDefinition(definitionID));
    TagDefinitionDraft draft = baseline;
    draft.importance = TagImportance(TagImportanceValue::Important);
    repository.updateTagDefinition(definitionID, draft, baseline);
}
