/*
 * Gives the import its access to the session's store by forwarding reads, decisions and the apply
 * to the open repository. Two further methods return functions instead of doing the work: one
 * reads the planning inputs through a connection of its own, the other applies a plan to a store
 * the session has closed. These functions capture copies, so they can run after this object is
 * gone. An empty function means that way is not available, and callers have to test for it.
 */
#include "features/import/RepositoryImportStore.h"

#include "domain/importplan/ImportApplyResult.h"
#include "domain/importplan/ImportBaseline.h"
#include "domain/importplan/ImportDecisions.h"
#include "domain/importplan/ImportPlan.h"
#include "domain/importplan/ImportPlanInputs.h"
#include "features/session/AppDependencies.h"
#include "features/session/AppSession.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/StoreModel.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"

std::unique_ptr<ImportStore> RepositoryImportStore::of(const AppSession &session)
{
    // The shared pointer is held only during this call. The returned store keeps a plain reference
    // to the repository, so it must not be used once the session has let go of these dependencies.
    const std::shared_ptr<AppDependencies> open = session.state().dependencies();
    if (!session.isStoreOpen() || !open)
        throw CRMError::storeClosed();
    return std::make_unique<RepositoryImportStore>(open->repository(), session.flavor(),
                                                   session.clock());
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

ImportStore::InputsReader RepositoryImportStore::inputsReader() const
{
    const PersistenceController &persistence = m_repository.persistence();
    // An in-memory store has no file that a second connection could open.
    if (persistence.location().isInMemory())
        return {};
    // Only the path is captured, and the context is opened inside the function, on whichever
    // thread calls it. It closes again when the inputs have been returned.
    return [path = persistence.location().path()] {
        StoreContext reader(StoreModel::schema(), path, SqliteDatabase::Mode::ReadBeside);
        return CRMRepository::importPlanInputs(reader);
    };
}

ImportStore::ClosedStoreApply RepositoryImportStore::closedStoreApply() const
{
    const PersistenceController &persistence = m_repository.persistence();
    // Both conditions must hold: a store on disk and the import-review environment. Otherwise the
    // empty function is returned.
    if (persistence.location().isInMemory()
        || persistence.environment() != StoreEnvironment::ImportReview)
        return {};
    return [location = persistence.location(), flavor = m_flavor, clock = m_clock](const ImportPlan &plan) {
        // Opened, written and closed on the calling thread; the session reopens it afterwards.
        PersistenceController store(StoreModel::schema(), location, StoreEnvironment::ImportReview,
                                    clock(), flavor, PersistenceController::MissingStorePolicy::Refuse);
        // Declared after the controller it refers to, so it is destroyed first, also when the
        // apply throws.
        CRMRepository repository(store, nullptr, clock);
        return repository.applyImportPlan(plan);
    };
}
