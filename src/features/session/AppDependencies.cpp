#include "features/session/AppDependencies.h"

#include "domain/tags/OrganisationSyncState.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"

AppDependencies::AppDependencies(std::unique_ptr<PersistenceController> persistence,
                                 std::unique_ptr<CRMRepository> repository)
    : m_persistence(std::move(persistence)), m_repository(std::move(repository))
{
}

AppDependencies::~AppDependencies() = default;

const OrganisationSyncState &AppDependencies::organisationSyncState() const
{
    return OrganisationSyncState::withoutEngine();
}
