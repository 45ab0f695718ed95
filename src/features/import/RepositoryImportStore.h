#pragma once

#include "features/import/ImportStore.h"
#include "persistence/stores/AppFlavor.h"

#include <QtCore/QDateTime>

#include <memory>

class AppSession;
class CRMRepository;

/** The import store over the session's open repository. */
class RepositoryImportStore : public ImportStore
{
public:
    using Clock = std::function<QDateTime()>;

    RepositoryImportStore(CRMRepository &repository, AppFlavor flavor, Clock clock)
        : m_repository(repository), m_flavor(flavor), m_clock(std::move(clock))
    {
    }

    /** Over the session's open store; throws CRMError::storeClosed when none is open. */
    static std::unique_ptr<ImportStore> of(const AppSession &session);

    ImportBaseline baseline() override;
    ImportDecisions decisions() override;
    void setDecision(const QString &key, const std::optional<QString> &choice) override;
    ImportApplyResult apply(const ImportPlan &plan) override;
    /** For a store on disk. */
    InputsReader inputsReader() const override;
    /** For the import-review store on disk, which no sync engine watches. */
    ClosedStoreApply closedStoreApply() const override;

private:
    CRMRepository &m_repository;
    AppFlavor m_flavor;
    Clock m_clock;
};
