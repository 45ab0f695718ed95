#include "RepositoryStore.h"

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
