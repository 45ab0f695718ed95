/*
 * Finds the state row, checks that it still belongs to the expected store, and lists outbox rows
 * for the other ledger operations. On a new store prepare must come first, because it creates the
 * row without which identity and requireState throw. It checks the environment, repairs the rows
 * in one commit and then reads the result back through identity. Rows are fetched from the
 * repository's context on each call, so no row pointer is kept in the ledger.
 */
#include "sync/engine/ledger/SyncLedger.h"

#include "base/text/UuidText.h"
#include "domain/sync/MutationState.h"
#include "domain/sync/VelmoSyncScope.h"
#include "persistence/model/NewRow.h"
#include "persistence/model/PendingMutationMO.h"
#include "persistence/model/SyncStateMO.h"
#include "persistence/store/Condition.h"
#include "persistence/store/FetchRequest.h"
#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"
#include "sync/engine/ledger/SyncLedgerError.h"

using namespace Qt::StringLiterals;

SyncLedger::SyncLedger(CRMRepository &repository) : m_repository(repository) {}

StoreContext &SyncLedger::context()
{
    return m_repository.persistence().context();
}

void SyncLedger::requireSyncEnvironment() const
{
    const StoreEnvironment environment = m_repository.persistence().environment();
    if (environment != StoreEnvironment::SyncTest && environment != StoreEnvironment::Production)
        throw SyncLedgerError::environmentNotAllowed();
}

SyncIdentity SyncLedger::prepare()
{
    requireSyncEnvironment();
    // Can be repeated: a later call finds the row, keeps its local store id and only resets
    // operations.
    m_repository.performCommit(MutationOrigin::User, [this](const CommitContext &commit) {
        if (!fetchState()) {
            SyncStateMO &state = NewRow::insert<SyncStateMO>(commit.context);
            state.setKey(SyncStateMO::mainKey);
            state.setLocalStoreID(QUuid::createUuid());
            state.setCreatedAt(commit.now);
        }
        // A pass that broke off left these in flight; their delivery rows keep the frozen
        // request, so they go out again unchanged.
        const QString sending = enumRawValue(MutationState::Sending);
        // The list is complete before the loop starts, so changing the state that the condition
        // filters on does not disturb it.
        for (PendingMutationMO *operation :
             operations(Condition::equals(u"state"_s, sending))) {
            if (!isExcluded(*operation))
                operation->setState(enumRawValue(MutationState::Pending));
        }
    });
    return identity();
}

SyncIdentity SyncLedger::identity()
{
    const SyncStateMO *state = fetchState();
    // A missing row and a row without an id both become nullopt, so state is known to be non-null
    // once the check below passes.
    const std::optional<QUuid> localStoreID = state ? state->localStoreID() : std::nullopt;
    if (!localStoreID)
        throw SyncLedgerError::storeChanged();
    return SyncIdentity{*localStoreID,
                        state->instanceID(),
                        state->datasetID(),
                        state->deviceID(),
                        state->deviceLabel(),
                        state->cursor(),
                        state->lastHighWatermark(),
                        state->lastCompletedSyncAt()};
}

SyncStateMO *SyncLedger::fetchState()
{
    StoredObject *row = context().fetchFirst(FetchRequest(
        SyncStateMO::entityName, Condition::equals(u"key"_s, SyncStateMO::mainKey), {}, 1));
    return dynamic_cast<SyncStateMO *>(row);
}

SyncStateMO &SyncLedger::requireState(const QUuid &expectedStoreID)
{
    SyncStateMO *state = fetchState();
    // An empty optional is unequal to every id, so a row without a local store id is refused like
    // one with a different id.
    if (!state || state->localStoreID() != expectedStoreID)
        throw SyncLedgerError::storeChanged();
    return *state;
}

QString SyncLedger::key(const PendingMutationMO &operation)
{
    const std::optional<QUuid> id = operation.entityID();
    // With neither part present the key is a bare "/", so all such operations share one key.
    return operation.entityType().value_or(QString()) + u'/' + (id ? uuidUpperText(*id) : QString());
}

bool SyncLedger::isExcluded(const PendingMutationMO &operation)
{
    // A text outside the sixteen kinds is never excluded by its type.
    const std::optional<SyncEntityType> type =
        enumFromRawValue<SyncEntityType>(operation.entityType().value_or(QString()));
    // The schema test does not depend on the type, so a row with an unknown type text is still
    // excluded when its payload schema is listed.
    return (type && VelmoSyncScope::excludedTypes().contains(*type))
        || VelmoSyncScope::excludedPayloadSchemas().contains(operation.payloadSchemaVersion());
}

QList<PendingMutationMO *> SyncLedger::operations(const Condition &condition)
{
    return context().fetch<PendingMutationMO>(FetchRequest(
        PendingMutationMO::entityName, condition, {SortKey{u"localSequence"_s, true}}));
}
