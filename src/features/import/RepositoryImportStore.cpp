#include "features/import/RepositoryImportStore.h"

#include "domain/importplan/ImportApplyResult.h"
#include "domain/importplan/ImportBaseline.h"
#include "domain/importplan/ImportDecisions.h"
#include "domain/importplan/ImportPlan.h"
#include "features/session/AppDependencies.h"
#include "features/session/AppSession.h"
#include "persistence/errors/CRMError.h"
#include "repositories/CRMRepository.h"

std::unique_ptr<ImportStore> RepositoryImportStore::of(const AppSession &session)
{
    const std::shared_ptr<AppDependencies> open = session.state().dependencies();
    if (session.state().kind() != AppLaunchState::Kind::Ready || !open)
        throw CRMError::storeClosed();
    return std::make_unique<RepositoryImportStore>(open->repository());
}

ImportBaseline RepositoryImportStore::baseline()
{
    return m_repository.importBaseline();
}

ImportDecisions RepositoryImportStore::decisions()
{
    return m_repository.importDecisions();
}

void RepositoryImportStore::setDecision(const QString &key, const std::optional<QString> &choice)
{
    m_repository.setImportDecision(key, choice);
}

ImportApplyResult RepositoryImportStore::apply(const ImportPlan &plan)
{
    return m_repository.applyImportPlan(plan);
}
