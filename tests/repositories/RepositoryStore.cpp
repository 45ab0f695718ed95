#include "RepositoryStore.h"

#include "persistence/model/StoreModel.h"

RepositoryStore::RepositoryStore()
    : persistence(StoreModel::schema(), StoreLocation::onDisk(files.path()),
                  StoreEnvironment::Development, testInstant(), AppFlavor::Development,
                  PersistenceController::MissingStorePolicy::Create),
      repository(persistence, nullptr, [this] {
          ++clockReads;
          return now;
      })
{
}
