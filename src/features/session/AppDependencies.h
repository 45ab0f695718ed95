#pragma once

#include "engine/pairing/VelmoPairing.h"

#include <QtCore/QString>

#include <functional>
#include <memory>

class CRMRepository;
class DeviceTokenStore;
class Keychain;
class LegacyBackfillPlanCache;
class OrganisationSyncState;
class PersistenceController;
class PetPhotoEngine;
class PetPhotoStore;
class SyncEngine;
class SyncStatusSource;
class SyncTransport;
class TrashSyncState;

/**
 * What an open store brings with it: the store, the one repository over it and, for a paired
 * sync-test or production store, its sync engine; an unpaired one keeps what pairing needs.
 * Shared by the session and every window that shows the store; closing is the session's
 * business, so a set kept alive by a window after a switch only holds a closed store and an
 * invalidated engine.
 */
class AppDependencies : public std::enable_shared_from_this<AppDependencies>
{
public:
    using MakeTransport = std::function<std::shared_ptr<SyncTransport>(const VelmoEnrollment &)>;

    AppDependencies(std::unique_ptr<PersistenceController> persistence,
                    std::unique_ptr<CRMRepository> repository);
    ~AppDependencies();
    AppDependencies(const AppDependencies &) = delete;
    AppDependencies &operator=(const AppDependencies &) = delete;

    PersistenceController &persistence() const { return *m_persistence; }
    CRMRepository &repository() const { return *m_repository; }

    /**
     * For an open sync-test or production store: keeps the keychain for its device tokens and
     * `formatTag`, the identity proof's first line, and makes the sync engine when the store
     * has an enrollment of its environment. Does nothing for other stores or a second time.
     * Without `makeTransport`, HTTPS trusting only the enrollment's anchors.
     */
    void connectSync(std::shared_ptr<Keychain> keychain, const QString &formatTag,
                     const MakeTransport &makeTransport = {});
    /** Null for a store without sync. */
    SyncEngine *syncEngine() const { return m_syncEngine.get(); }
    /** The pets' photos; exists exactly when the engine does. */
    PetPhotoStore *petPhotoStore() const { return m_petPhotos.get(); }

    /** An open sync-test or production store that has no engine yet. */
    bool canPair() const;
    /** Empty: VelmoPairing::defaultTransport. */
    void setPairingTransport(VelmoPairing::MakeTransport makeTransport);
    /**
     * VelmoPairing::pair with this store's token store and format tag; `done` always runs
     * later from the event loop, and the set stays alive until it has run. A store that
     * cannot pair is refused like pairing refuses it, as paired already or of another kind.
     */
    void pair(const QString &code, const QDateTime &now, VelmoPairing::Done done);

    /** What the screens show of sync; local only without an engine. */
    SyncStatusSource &syncStatusSource() const;
    /** What the trash gate knows of the server; nothing without an engine. */
    const TrashSyncState &trashSyncState() const;
    /** What the organisation screens read of sync. */
    const OrganisationSyncState &organisationSyncState() const;
    /** The store's backfill plan, kept while the rows it is made from stay unchanged. */
    LegacyBackfillPlanCache &legacyBackfillPlans() const;

    /** HTTPS with the sync timeout, trusting only the enrollment's pinned certificates. */
    static std::shared_ptr<SyncTransport> defaultTransport(const VelmoEnrollment &enrollment);

private:
    // Destroyed bottom up: the engine and its readers before the tokens, the repository and the store.
    std::unique_ptr<PersistenceController> m_persistence;
    std::unique_ptr<CRMRepository> m_repository;
    std::shared_ptr<Keychain> m_keychain;
    std::unique_ptr<DeviceTokenStore> m_tokens;
    QString m_formatTag;
    VelmoPairing::MakeTransport m_makePairingTransport = &VelmoPairing::defaultTransport;
    std::unique_ptr<SyncEngine> m_syncEngine;
    std::unique_ptr<PetPhotoEngine> m_photoEngine;
    std::unique_ptr<PetPhotoStore> m_petPhotos;
    std::unique_ptr<SyncStatusSource> m_syncStatus;
    std::unique_ptr<TrashSyncState> m_trashSyncState;
    std::unique_ptr<OrganisationSyncState> m_organisationSyncState;
    mutable std::unique_ptr<LegacyBackfillPlanCache> m_legacyBackfillPlans;
};
