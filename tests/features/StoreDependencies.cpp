/*
 * Opens an on-disk development store in a folder and joins it with its repository into one shared
 * dependency set.
 */
#include "StoreDependencies.h"

#include "features/session/AppDependencies.h"
#include "persistence/model/StoreModel.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"
#include "support/ModelStore.h"

std::shared_ptr<AppDependencies> openStoreDependencies(const QString &folder)
{
    auto persistence = std::make_unique<PersistenceController>(
        StoreModel::schema(), StoreLocation::onDisk(folder), StoreEnvironment::Development,
        testInstant(), AppFlavor::Development, PersistenceController::MissingStorePolicy::Create);
    // The repository is built while the pointer still holds the controller; the later move leaves
    // the controller at its address.
    auto repository = std::make_unique<CRMRepository>(*persistence);
    return std::make_shared<AppDependencies>(std::move(persistence), std::move(repository));
}
