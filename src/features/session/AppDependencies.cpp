#include "features/session/AppDependencies.h"

#include "domain/tags/OrganisationSyncState.h"
#include "features/backfill/LegacyBackfillPlanCache.h"
#include "features/organisation/EngineOrganisationSyncState.h"
#include "features/pets/photo/PetPhotoEngine.h"
#include "features/pets/photo/PetPhotoStore.h"
#include "features/shared/sync/EngineSyncStatusSource.h"
#include "features/trash/EngineTrashSyncState.h"
#include "features/trash/TrashSyncState.h"
#include "persistence/stores/PersistenceController.h"
#include "persistence/stores/PetPhotoCacheFiles.h"
#include "persistence/stores/StoreLocation.h"
#include "platform/keychain/Keychain.h"
#include "repositories/CRMRepository.h"
#include "engine/SyncEngine.h"
#include "engine/client/SyncEndpoint.h"
#include "engine/tokens/DeviceTokenStore.h"
#include "engine/transport/QtSyncTransport.h"
#include "sync/enrollment/VelmoEnrollment.h"
#include "sync/enrollment/VelmoEnrollmentError.h"
#include "sync/enrollment/VelmoEnrollmentStore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>

namespace {

// 30 s without data; the transport allows the whole request twice that.
constexpr double appDependenciesSyncTimeoutSeconds = 30;

} // namespace

AppDependencies::AppDependencies(std::unique_ptr<PersistenceController> persistence,
                                 std::unique_ptr<CRMRepository> repository)
    : m_persistence(std::move(persistence)), m_repository(std::move(repository))
{
}

// Defined here because the header only forward-declares the types its unique_ptr members delete,
// and deleting them needs the full types.
AppDependencies::~AppDependencies() = default;

void AppDependencies::connectSync(std::shared_ptr<Keychain> keychain, const QString &formatTag,
                                  const MakeTransport &makeTransport)
{
    const StoreEnvironment environment = m_persistence->environment();
    // The token store doubles as the mark of an earlier call: once it exists, a second call
    // changes nothing, even if the first found no enrollment.
    if (m_tokens || m_persistence->isClosed()
        || (environment != StoreEnvironment::SyncTest && environment != StoreEnvironment::Production))
        return;
    // The member is filled first because the token store is built on the object it points to;
    // `keychain` must therefore not be null.
    m_keychain = std::move(keychain);
    m_tokens = std::make_unique<DeviceTokenStore>(*m_keychain, environment);
    m_formatTag = formatTag;
    // Checks the environment as well; an unreadable file counts as unpaired.
    const std::optional<VelmoEnrollment> enrollment =
        VelmoEnrollmentStore::load(m_persistence->location().path(), environment);
    // An unpaired store stops here with tokens and format tag kept, which is the state pairing
    // starts from.
    if (!enrollment)
        return;
    std::shared_ptr<SyncTransport> transport =
        makeTransport ? makeTransport(*enrollment) : defaultTransport(*enrollment);
    // The engine is built on the repository and the token store, so both must exist before it and
    // outlive it; the order of the members in the header sees to that.
    m_syncEngine = std::make_unique<SyncEngine>(*m_repository, SyncEndpoint::fromEnrollment(*enrollment),
                                                std::move(transport), *m_tokens, m_formatTag);
    // These all read from the engine and are made together with it, so they exist either all or
    // not at all.
    m_photoEngine = PetPhotoEngine::of(*m_syncEngine);
    m_petPhotos = std::make_unique<PetPhotoStore>(*m_photoEngine, PetPhotoCacheFiles::directory(environment));
    m_syncStatus = std::make_unique<EngineSyncStatusSource>(*m_syncEngine);
    m_trashSyncState = std::make_unique<EngineTrashSyncState>(*m_syncEngine);
    m_organisationSyncState = std::make_unique<EngineOrganisationSyncState>(*m_syncEngine);
}

bool AppDependencies::canPair() const
{
    // Closing the store leaves the tokens in place, so the closed state is asked anew on each
    // call.
    return m_tokens && !m_syncEngine && !m_persistence->isClosed();
}

void AppDependencies::setPairingTransport(VelmoPairing::MakeTransport makeTransport)
{
    // An empty function is replaced here, so pair() can pass the member on without checking it.
    m_makePairingTransport = makeTransport ? std::move(makeTransport) : &VelmoPairing::defaultTransport;
}

// Must be called on a set that a shared_ptr already owns: a run that starts takes
// shared_from_this(), which throws std::bad_weak_ptr otherwise.
void AppDependencies::pair(const QString &code, const QDateTime &now, VelmoPairing::Done done)
{
    if (!m_tokens || m_syncEngine) {
        // A store with an engine gives AlreadyPaired; one that connectSync() passed over, and so
        // has no tokens, gives EnvironmentMismatch.
        const auto kind = m_syncEngine ? VelmoEnrollmentError::Kind::AlreadyPaired
                                       : VelmoEnrollmentError::Kind::EnvironmentMismatch;
        // The refusal is known already but still queued, so that `done` does not run inside the
        // caller's own call.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [done = std::move(done), kind] { done(std::make_exception_ptr(VelmoEnrollmentError(kind))); },
            Qt::QueuedConnection);
        return;
    }
    // The run holds the repository and the token store; a reopen in between must not free them.
    auto answer = [keep = shared_from_this(), done = std::move(done)](VelmoPairing::Result result) mutable {
        done(std::move(result));
        // It may be the last owner, inside the token store's own answer: let go later.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [keep = std::move(keep)] {},
                                  Qt::QueuedConnection);
    };
    VelmoPairing::pair(code, *m_repository, *m_tokens, m_makePairingTransport, now, m_formatTag,
                       std::move(answer));
}

SyncStatusSource &AppDependencies::syncStatusSource() const
{
    return m_syncStatus ? *m_syncStatus : SyncStatusSource::localOnly();
}

const TrashSyncState &AppDependencies::trashSyncState() const
{
    return m_trashSyncState ? *m_trashSyncState : TrashSyncState::notYetKnown();
}

const OrganisationSyncState &AppDependencies::organisationSyncState() const
{
    return m_organisationSyncState ? *m_organisationSyncState : OrganisationSyncState::withoutEngine();
}

LegacyBackfillPlanCache &AppDependencies::legacyBackfillPlans() const
{
    // Made on the first request and the same object from then on. The check takes no lock, so
    // callers must share one thread.
    if (!m_legacyBackfillPlans)
        m_legacyBackfillPlans = std::make_unique<LegacyBackfillPlanCache>(*m_repository);
    return *m_legacyBackfillPlans;
}

std::shared_ptr<SyncTransport> AppDependencies::defaultTransport(const VelmoEnrollment &enrollment)
{
    return std::make_shared<QtSyncTransport>(appDependenciesSyncTimeoutSeconds, enrollment.tlsAnchorSHA256);
}
