// Sending a failed operation again, together with the record it waits for and the changes that
// wait for it.

#include "engine/ledger/SyncLedger.h"

#include "base/json/JSONValue.h"
#include "base/json/JsonObjectReader.h"
#include "base/text/UuidText.h"
#include "domain/sync/MutationState.h"
#include "persistence/model/sync/OutboxWriter.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/sync/SyncDeliveryMO.h"
#include "persistence/model/sync/TombstoneMO.h"
#include "persistence/store/Condition.h"
#include "persistence/store/StoreContext.h"
#include "repositories/CRMRepository.h"
#include "engine/applier/SnapshotApplier.h"
#include "engine/ledger/SyncDeliveryLookup.h"

#include <QtCore/QMultiHash>

using namespace Qt::StringLiterals;

namespace {

const QString retryParentNotTaken = u"parent_not_taken:"_s;

/** A failed operation goes again, and with it what it waits for and what waits for it. */
class FailedRetry
{
public:
    FailedRetry(SyncLedger &ledger, const CommitContext &commit) : m_ledger(ledger), m_commit(commit)
    {
    }

    void run(PendingMutationMO &row)
    {
        const std::optional<SyncEntityType> type =
            enumFromRawValue<SyncEntityType>(row.entityType().value_or(QString()));
        const std::optional<QUuid> id = row.entityID();
        // A change of a record whose create was let go can only go inside a new create of it.
        if (type && id && row.operationType() != enumRawValue(MutationOperation::Create)
            && isLetGo(*type, *id)) {
            revive(*type, *id);
            return;
        }
        reviveParents(row);
        row.setState(enumRawValue(MutationState::Pending));
        if (type && id)
            releaseWaiting(*type, *id);
    }

    /** A record that lives here only goes again with its create. */
    void reviveLetGo(const PendingMutationMO &create)
    {
        const std::optional<SyncEntityType> type =
            enumFromRawValue<SyncEntityType>(create.entityType().value_or(QString()));
        const std::optional<QUuid> id = create.entityID();
        if (type && id)
            revive(*type, *id);
    }

private:
    /** Whether the record is here, the server never took it and no create of it is open. */
    bool isLetGo(SyncEntityType type, const QUuid &id)
    {
        const StoredObject *record = SnapshotApplier::fetch(type, id, m_ledger.context());
        if (!record || SnapshotApplier::serverRevision(*record))
            return false;
        for (const PendingMutationMO *create : m_ledger.createsOf(type, id)) {
            if (create->state() != enumRawValue(MutationState::Superseded))
                return false;
        }
        return true;
    }

    void reviveParents(const PendingMutationMO &row)
    {
        if (row.operationType() != enumRawValue(MutationOperation::Create))
            return;
        for (const auto &[type, id] : SyncLedger::parentsOf(row))
            revive(type, id);
    }

    /**
     * The record's create goes again: a failed one as it was, a let-go one queued afresh from the
     * record as it is now, which carries every change of the record that could not go without it.
     */
    void revive(SyncEntityType type, const QUuid &id)
    {
        if (m_revived.contains(TombstoneMO::keyFor(type, id)))
            return;
        m_revived.insert(TombstoneMO::keyFor(type, id));
        const QList<PendingMutationMO *> rows = m_ledger.createsOf(type, id);
        for (PendingMutationMO *create : rows) {
            if (create->state() == enumRawValue(MutationState::Failed)) {
                reviveParents(*create);
                create->setState(enumRawValue(MutationState::Pending));
                releaseWaiting(type, id);
                return;
            }
        }
        if (!isLetGo(type, id))
            return;
        if (!rows.isEmpty())
            reviveParents(*rows.constLast());
        StoredObject &record = *SnapshotApplier::fetch(type, id, m_ledger.context());
        const JSONValue payload = SnapshotApplier::localPayload(type, record);
        QStringList fields;
        if (const JSONValue::Object *members = payload.asObject()) {
            static const QSet<QString> bookkeeping{u"id"_s, u"localVersion"_s, u"serverRevision"_s,
                                                   u"createdAt"_s, u"updatedAt"_s};
            for (const auto &[name, value] : *members) {
                if (!bookkeeping.contains(name))
                    fields.append(name);
            }
        }
        fields.sort();
        m_ledger.supersedeOperations(
            m_ledger.operations(SyncLedger::openOperationsOf({enumRawValue(type)}, {id})),
            m_commit.now, [](SyncDeliveryMO &delivery) { delivery.setLastErrorCode(u"requeued"_s); });
        OutboxWriter::enqueue(EntityPayload::fromJson(type, JsonObjectReader(payload)),
                              MutationOperation::Create, fields, std::nullopt,
                              record.value(u"localVersion").toInt64().value_or(0), m_commit);
        releaseWaiting(type, id);
        reviveLetGoChildren(type, id);
    }

    /**
     * The records let go with this one (its pets, contacts, visits and what hangs on them) go
     * again after it: their creates are queued after its own, so they reach the server in order.
     */
    void reviveLetGoChildren(SyncEntityType type, const QUuid &id)
    {
        const QString parentKey = TombstoneMO::keyFor(type, id);
        for (const PendingMutationMO *create : m_ledger.localOnlyCreates()) {
            for (const auto &[parentType, parentID] : SyncLedger::parentsOf(*create)) {
                if (TombstoneMO::keyFor(parentType, parentID) == parentKey) {
                    reviveLetGo(*create);
                    break;
                }
            }
        }
    }

    /** The changes that failed only because they waited for the record go with it. */
    void releaseWaiting(SyncEntityType type, const QUuid &id)
    {
        if (!m_waiting)
            readWaiting();
        for (PendingMutationMO *row : m_waiting->values(SyncLedger::parentNotTakenCode(type, id))) {
            if (row->state() != enumRawValue(MutationState::Failed))
                continue;
            row->setState(enumRawValue(MutationState::Pending));
            const std::optional<SyncEntityType> waitingType =
                enumFromRawValue<SyncEntityType>(row->entityType().value_or(QString()));
            const std::optional<QUuid> waitingID = row->entityID();
            if (waitingType && waitingID)
                releaseWaiting(*waitingType, *waitingID);
        }
    }

    /** The failed operations outside the shop by their delivery's code, read once. */
    void readWaiting()
    {
        m_waiting.emplace();
        const QList<PendingMutationMO *> failed =
            m_ledger.operations(Condition::equals(u"state"_s, enumRawValue(MutationState::Failed)));
        QList<QUuid> ids;
        for (const PendingMutationMO *row : failed) {
            if (const std::optional<QUuid> operationID = row->operationID())
                ids.append(*operationID);
        }
        const QHash<QUuid, SyncDeliveryMO *> deliveries =
            SyncDeliveryLookup::byOperation(m_ledger.context(), ids);
        for (PendingMutationMO *row : failed) {
            const std::optional<QUuid> operationID = row->operationID();
            const SyncDeliveryMO *delivery = operationID ? deliveries.value(*operationID) : nullptr;
            if (delivery && !SyncLedger::isExcluded(*row))
                m_waiting->insert(delivery->lastErrorCode().value_or(QString()), row);
        }
    }

    SyncLedger &m_ledger;
    const CommitContext &m_commit;
    QSet<QString> m_revived;
    std::optional<QMultiHash<QString, PendingMutationMO *>> m_waiting;
};

} // namespace

bool SyncLedger::retryFailed(const QUuid &operationID)
{
    return m_repository.performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        PendingMutationMO *row = fetchOperation(operationID);
        if (row && isLocalOnly(*row)) {
            FailedRetry(*this, commit).reviveLetGo(*row);
            return true;
        }
        if (!row || row->state() != enumRawValue(MutationState::Failed) || isExcluded(*row))
            return false;
        // The delivery keeps its frozen request, so the server sees the same operation again.
        FailedRetry(*this, commit).run(*row);
        return true;
    });
}

QString SyncLedger::parentNotTakenCode(SyncEntityType type, const QUuid &id)
{
    return retryParentNotTaken + TombstoneMO::keyFor(type, id);
}

std::optional<std::pair<SyncEntityType, QUuid>> SyncLedger::parentNotTaken(const QString &code)
{
    if (!code.startsWith(retryParentNotTaken))
        return std::nullopt;
    const QStringView key = QStringView(code).sliced(retryParentNotTaken.size());
    const qsizetype slash = key.indexOf(u'/');
    if (slash < 0)
        return std::nullopt;
    const std::optional<SyncEntityType> type =
        enumFromRawValue<SyncEntityType>(key.first(slash).toString());
    const std::optional<QUuid> id = parseUuidText(key.sliced(slash + 1).toString());
    if (!type || !id)
        return std::nullopt;
    return std::pair{*type, *id};
}
