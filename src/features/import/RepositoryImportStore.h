#pragma once

#include "features/import/ImportStore.h"

#include <memory>

class AppSession;
class CRMRepository;

/** The import store of the open store's repository. */
class RepositoryImportStore : public ImportStore
{
public:
    explicit RepositoryImportStore(CRMRepository &repository) : m_repository(repository) {}

    /** Over the session's open store; throws CRMError::storeClosed when none is open. */
    static std::unique_ptr<ImportStore> of(const AppSession &session);

    ImportBaseline baseline() override;
    ImportDecisions decisions() override;
    void setDecision(const QString &key, const std::optional<QString> &choice) override;
    ImportApplyResult apply(const ImportPlan &plan) override;

private:
    CRMRepository &m_repository;
};
