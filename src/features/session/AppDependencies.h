#pragma once

#include <memory>

class CRMRepository;
class OrganisationSyncState;
class PersistenceController;

/**
 * What an open store brings with it: the store and the one repository over it. Shared by the
 * session and every window that shows the store; closing is the session's business, so a set
 * kept alive by a window after a switch only holds a closed store.
 */
class AppDependencies
{
public:
    AppDependencies(std::unique_ptr<PersistenceController> persistence,
                    std::unique_ptr<CRMRepository> repository);
    ~AppDependencies();
    AppDependencies(const AppDependencies &) = delete;
    AppDependencies &operator=(const AppDependencies &) = delete;

    PersistenceController &persistence() const { return *m_persistence; }
    CRMRepository &repository() const { return *m_repository; }
    /** What the organisation screens read of sync; this build pairs no engine. */
    const OrganisationSyncState &organisationSyncState() const;

private:
    // The repository refers to the store, so it goes first.
    std::unique_ptr<PersistenceController> m_persistence;
    std::unique_ptr<CRMRepository> m_repository;
};
