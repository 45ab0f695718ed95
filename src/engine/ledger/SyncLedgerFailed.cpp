// Failed operations: listed with their reason, sent again or let go by the user.

#include "engine/ledger/SyncLedger.h"

#include "base/error/DecodingError.h"
#include "base/json/JSONValue.h"
#include "base/json/JsonObjectReader.h"
#include "base/json/JsonReader.h"
#include "domain/sync/MutationState.h"
#include "persistence/model/sync/OutboxWriter.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/sync/SyncConflictMO.h"
#include "persistence/model/sync/SyncDeliveryMO.h"
#include "persistence/model/sync/SyncShadowMO.h"
#include "persistence/model/sync/TombstoneMO.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "domain/trash/TrashState.h"
#include "persistence/store/Condition.h"
#include "persistence/store/StoreContext.h"
#include "repositories/CRMRepository.h"
#include "engine/applier/SnapshotApplier.h"
#include "engine/applier/SyncFieldRules.h"
#include "sync/MutationEnvelope.h"
#include "engine/ledger/SyncDeliveryLookup.h"
#include "engine/ledger/SyncLedgerError.h"

#include <QtCore/QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

/** The row when it is a failed operation the sync screen may act on, else null. */
PendingMutationMO *failedOperationRow(SyncLedger &ledger, const QUuid &operationID)
{
    PendingMutationMO *row = ledger.fetchOperation(operationID);
    if (!row || row->state() != enumRawValue(MutationState::Failed) || SyncLedger::isExcluded(*row))
        return nullptr;
    return row;
}

/** The fields the operations changed that the kind may change; unreadable ones change none. */
QSet<QString> failedChangedFields(SyncEntityType type, const QList<PendingMutationMO *> &operations)
{
    const QSet<QString> &updatable = SyncFieldRules::updatable(type);
    QSet<QString> changed;
    for (const PendingMutationMO *operation : operations) {
        try {
            for (const QString &field :
                 MutationEnvelope::decodeStored(operation->payload().value_or(QByteArray()))
                     .changedFields) {
                if (updatable.contains(field))
                    changed.insert(field);
            }
        } catch (const DecodingError &) {
        } catch (const MutationEnvelope::DecodingFailure &) {
        }
    }
    return changed;
}

QStringList failedSorted(const QSet<QString> &fields)
{
    QStringList sorted(fields.cbegin(), fields.cend());
    sorted.sort();
    return sorted;
}

/** The server's copy when it names every one of `fields`, else none. */
std::optional<JSONValue> failedCovering(const JSONValue &server, const QStringList &fields)
{
    const JSONValue::Object *members = server.asObject();
    if (!members)
        return std::nullopt;
    for (const QString &field : fields) {
        if (!members->contains(field))
            return std::nullopt;
    }
    return server;
}

/**
 * Lets a failed operation go: what it changed takes the server's values where this store
 * knows them, and nothing more is sent for it.
 */
class FailedDiscard
{
public:
    FailedDiscard(SyncLedger &ledger, const CommitContext &commit, PendingMutationMO &refused)
        : m_ledger(ledger), m_commit(commit), m_refused(refused)
    {
    }

    void run()
    {
        const std::optional<SyncEntityType> type =
            enumFromRawValue<SyncEntityType>(m_refused.entityType().value_or(QString()));
        const std::optional<QUuid> id = m_refused.entityID();
        StoredObject *record =
            type && id ? SnapshotApplier::fetch(*type, *id, m_ledger.context()) : nullptr;
        if (!record) {
            letGo({&m_refused});
            return;
        }
        // There is no server version to return to: the record stays here as it is, unsent.
        if (!SnapshotApplier::serverRevision(*record)) {
            letGo(unsent(*type, *id));
            // The server may have the record from another device: then it takes that version.
            if (SyncShadowMO *shadow = m_ledger.fetchShadow(*type, *id);
                shadow && m_ledger.applyShadow(*shadow, *type, *id))
                return;
            // A deletion the server never took must not hide the records here alone.
            if (*type == SyncEntityType::TrashEntry)
                m_ledger.context().deleteObject(record);
            return;
        }
        restore(*type, *id, *record);
    }

private:
    void letGo(const QList<PendingMutationMO *> &operations)
    {
        m_ledger.supersedeOperations(operations, m_commit.now, [](SyncDeliveryMO &delivery) {
            delivery.setLastErrorCode(u"discarded"_s);
        });
    }

    /** Queues an update of `fields` from the record as it is now, on its server revision. */
    void queue(SyncEntityType type, const StoredObject &record, const QStringList &fields)
    {
        if (fields.isEmpty())
            return;
        OutboxWriter::enqueue(
            EntityPayload::fromJson(type, JsonObjectReader(SnapshotApplier::localPayload(type, record))),
            MutationOperation::Update, fields, SnapshotApplier::serverRevision(record),
            record.value(u"localVersion").toInt64().value_or(0), m_commit);
    }

    void restore(SyncEntityType type, const QUuid &id, StoredObject &record)
    {
        QList<PendingMutationMO *> later;
        QList<PendingMutationMO *> waiting;
        for (PendingMutationMO *operation :
             m_ledger.operations(SyncLedger::openOperationsOf({enumRawValue(type)}, {id}))) {
            if (operation == &m_refused)
                continue;
            later.append(operation);
            if (operation->state() == enumRawValue(MutationState::Pending))
                waiting.append(operation);
        }
        // A field a later change sets again goes out with that change.
        QSet<QString> refused = failedChangedFields(type, {&m_refused});
        refused.subtract(failedChangedFields(type, later));
        const QStringList fields = failedSorted(refused);
        letGo({&m_refused});

        SyncShadowMO *shadow = m_ledger.fetchShadow(type, id);
        const qint64 revision = SnapshotApplier::serverRevision(record).value_or(0);
        if (later.isEmpty() && shadow && shadow->revision() > revision
            && m_ledger.applyShadow(*shadow, type, id))
            return;
        // Nothing else of the record is open: all of it takes the server's copy, which may hold
        // what the server merged into an earlier change of this store.
        if (later.isEmpty() && (!shadow || shadow->revision() <= revision)) {
            QStringList all(SyncFieldRules::updatable(type).cbegin(), SyncFieldRules::updatable(type).cend());
            all.sort();
            if (const std::optional<JSONValue> copy = copyVersion(type, id, revision, all);
                copy && take(type, record, known(type, all, *copy), *copy, true)) {
                if (shadow)
                    m_ledger.context().deleteObject(shadow);
                // What the copy does not know stays; the refused value of it goes again.
                queue(type, record, unknownOf(type, fields, *copy));
                return;
            }
        }
        if (fields.isEmpty())
            return;
        std::optional<JSONValue> server;
        if (shadow && shadow->revision() >= revision)
            server = shadowVersion(*shadow, fields);
        if (!server)
            server = conflictVersion(type, id, revision, fields);
        if (!server)
            server = acknowledgedVersion(type, id, revision, fields);
        if (!server)
            server = copyVersion(type, id, revision, fields);
        // The server's time of the change comes along unless a later change here is newer.
        if (!server || !take(type, record, known(type, fields, *server), *server, later.isEmpty())) {
            if (!turnTrashBack(type, record, fields))
                queue(type, record, fields);
            return;
        }
        queue(type, record, unknownOf(type, fields, *server));
        // The waiting changes carry the refused values in their records; they go afresh.
        if (!waiting.isEmpty()) {
            letGo(waiting);
            queue(type, record, failedSorted(failedChangedFields(type, waiting)));
        }
    }

    /**
     * A trash entry's refused change only ever turned its state over, so turning it back is the
     * server's state, even where that is not known here: the records stay where the server has
     * them. False for anything else.
     */
    bool turnTrashBack(SyncEntityType type, StoredObject &record, const QStringList &fields)
    {
        auto *entry = dynamic_cast<TrashEntryMO *>(&record);
        if (type != SyncEntityType::TrashEntry || !entry || !fields.contains(u"state"_s))
            return false;
        const std::optional<TrashState> state = entry->trashState();
        if (state == TrashState::Trashed) {
            entry->setTrashState(TrashState::Restored);
            entry->setRestoredAt(m_commit.now);
            return true;
        }
        if (state == TrashState::Restored) {
            entry->setTrashState(TrashState::Trashed);
            entry->setRestoredAt(std::nullopt);
            return true;
        }
        return false;
    }

    /**
     * Writes the server's values of `fields`, and `withTime` its time of the change; false,
     * writing nothing, when the applier refuses.
     */
    static bool take(SyncEntityType type, StoredObject &record, const QStringList &fields,
                     const JSONValue &server, bool withTime)
    {
        try {
            SnapshotApplier::applyFields(fields, server, record, type);
        } catch (const SyncLedgerError &) {
            return false;
        }
        const JSONValue::Object *members = server.asObject();
        const auto updated = members ? members->find(u"updatedAt"_s) : JSONValue::Object::const_iterator();
        if (withTime && members && updated != members->end() && updated->second.asString()) {
            const QDateTime at = QDateTime::fromString(*updated->second.asString(), Qt::ISODate);
            if (at.isValid())
                record.setValue(u"updatedAt", at);
        }
        return true;
    }

    /** Those of `fields` whose server value the state knows. */
    static QStringList known(SyncEntityType type, const QStringList &fields, const JSONValue &server)
    {
        const QStringList unknown = SnapshotApplier::unknownFields(type, server);
        QStringList known;
        for (const QString &field : fields) {
            if (!unknown.contains(field))
                known.append(field);
        }
        return known;
    }

    static QStringList unknownOf(SyncEntityType type, const QStringList &fields, const JSONValue &server)
    {
        QStringList unknown;
        for (const QString &field : SnapshotApplier::unknownFields(type, server)) {
            if (fields.contains(field))
                unknown.append(field);
        }
        return unknown;
    }

    static std::optional<JSONValue> shadowVersion(const SyncShadowMO &shadow,
                                                  const QStringList &fields)
    {
        const std::optional<QByteArray> snapshot = shadow.snapshot();
        if (!snapshot)
            return std::nullopt;
        try {
            return failedCovering(JsonReader::parse(*snapshot), fields);
        } catch (const DecodingError &) {
            return std::nullopt;
        }
    }

    /**
     * The record's server copy at the revision the record carries, kept whole: a field it leaves
     * out is one the server keeps empty, except a later field, which it does not know.
     */
    std::optional<JSONValue> copyVersion(SyncEntityType type, const QUuid &id, qint64 revision,
                                         const QStringList &fields)
    {
        std::optional<JSONValue> copy = m_ledger.serverCopy(type, id, revision);
        if (!copy)
            return std::nullopt;
        const QStringList unknown = SnapshotApplier::unknownFields(type, *copy);
        JSONValue::Object members = *copy->asObject();
        for (const QString &field : fields) {
            if (!unknown.contains(field))
                members.try_emplace(field, JSONValue());
        }
        return JSONValue::fromObject(std::move(members));
    }

    /**
     * The server's copy a conflict of the record reported at the revision the refused change was
     * based on: whatever became of the conflict, that was the server's record at that revision.
     */
    std::optional<JSONValue> conflictVersion(SyncEntityType type, const QUuid &id, qint64 revision,
                                             const QStringList &fields)
    {
        if (m_refused.baseServerRevision() != revision)
            return std::nullopt;
        const QList<SyncConflictMO *> conflicts = m_ledger.context().fetch<SyncConflictMO>(FetchRequest(
            SyncConflictMO::entityName, Condition::equals(u"entityType"_s, enumRawValue(type))
                                            && Condition::equals(u"entityID"_s, id)
                                            && Condition::equals(u"serverRevision"_s, revision)));
        for (const SyncConflictMO *conflict : conflicts) {
            const std::optional<QByteArray> snapshot = conflict->serverSnapshot();
            if (!snapshot)
                continue;
            try {
                if (std::optional<JSONValue> server = failedCovering(JsonReader::parse(*snapshot), fields))
                    return server;
            } catch (const DecodingError &) {
            }
        }
        return std::nullopt;
    }

    /**
     * The record as the server took it from this store's acknowledged change before the refused
     * one: only when that change is what the record's server revision stands for, nothing but the
     * refused change wrote the record since, and it carried all of `fields`.
     */
    std::optional<JSONValue> acknowledgedVersion(SyncEntityType type, const QUuid &id,
                                                 qint64 revision, const QStringList &fields)
    {
        const QList<PendingMutationMO *> earlier = m_ledger.operations(
            Condition::equals(u"entityType"_s, enumRawValue(type))
            && Condition::equals(u"entityID"_s, id)
            && Condition::less(u"localSequence"_s, m_refused.localSequence()));
        const QString superseded = enumRawValue(MutationState::Superseded);
        const auto previous = std::find_if(earlier.crbegin(), earlier.crend(),
                                           [&](const PendingMutationMO *row) {
                                               return row->state() != superseded;
                                           });
        if (previous == earlier.crend()
            || (*previous)->state() != enumRawValue(MutationState::Acknowledged))
            return std::nullopt;
        const PendingMutationMO &acknowledged = **previous;
        const std::optional<QUuid> operationID = acknowledged.operationID();
        const SyncDeliveryMO *delivery =
            operationID ? SyncDeliveryLookup::byOperation(m_ledger.context(), {*operationID})
                              .value(*operationID)
                        : nullptr;
        if (!delivery || delivery->ackRevision() != revision
            || m_refused.baseServerRevision() != revision
            || m_refused.entityLocalVersion() != acknowledged.entityLocalVersion() + 1)
            return std::nullopt;
        const QByteArray stored = acknowledged.payload().value_or(QByteArray());
        try {
            // An update that did not carry a field says nothing of the server's value of it.
            if (acknowledged.operationType() != enumRawValue(MutationOperation::Create)) {
                const QStringList carried = MutationEnvelope::decodeStored(stored).changedFields;
                for (const QString &field : fields) {
                    if (!carried.contains(field))
                        return std::nullopt;
                }
            }
            const JSONValue envelope = JsonReader::parse(stored);
            const JSONValue::Object *members = envelope.asObject();
            const auto slot = members ? members->find(enumRawValue(type))
                                      : JSONValue::Object::const_iterator();
            if (!members || slot == members->end())
                return std::nullopt;
            return failedCovering(slot->second, fields);
        } catch (const DecodingError &) {
        } catch (const MutationEnvelope::DecodingFailure &) {
        }
        return std::nullopt;
    }

    /**
     * The open operations of a record the server never had, and of the records whose creates
     * hang on it: none of them can be sent without it.
     */
    QList<PendingMutationMO *> unsent(SyncEntityType type, const QUuid &id)
    {
        const QList<PendingMutationMO *> open =
            m_ledger.operations(Condition::in(u"state"_s, SyncLedger::openStates()));
        QSet<QString> keys{TombstoneMO::keyFor(type, id)};
        for (bool grown = true; grown;) {
            grown = false;
            for (const PendingMutationMO *operation : open) {
                const QString key = SyncLedger::key(*operation);
                if (!keys.contains(key) && hangsOn(*operation, keys)) {
                    keys.insert(key);
                    grown = true;
                }
            }
        }
        QList<PendingMutationMO *> tree;
        for (PendingMutationMO *operation : open) {
            if (keys.contains(SyncLedger::key(*operation)) && !SyncLedger::isExcluded(*operation))
                tree.append(operation);
        }
        return tree;
    }

    /** Whether the operation creates a record under one of the records of `keys`. */
    static bool hangsOn(const PendingMutationMO &operation, const QSet<QString> &keys)
    {
        if (operation.operationType() != enumRawValue(MutationOperation::Create)
            || SyncLedger::isExcluded(operation))
            return false;
        for (const auto &[type, id] : SyncLedger::parentsOf(operation)) {
            if (keys.contains(TombstoneMO::keyFor(type, id)))
                return true;
        }
        return false;
    }

    SyncLedger &m_ledger;
    const CommitContext &m_commit;
    PendingMutationMO &m_refused;
};

} // namespace

QList<SyncFailedOperation> SyncLedger::failedOperations()
{
    const QList<PendingMutationMO *> rows =
        operations(Condition::equals(u"state"_s, enumRawValue(MutationState::Failed)));
    QList<QUuid> ids;
    for (const PendingMutationMO *row : rows) {
        if (const std::optional<QUuid> id = row->operationID())
            ids.append(*id);
    }
    const QHash<QUuid, SyncDeliveryMO *> deliveries = SyncDeliveryLookup::byOperation(context(), ids);
    QList<SyncFailedOperation> failed;
    for (const PendingMutationMO *row : rows) {
        const std::optional<QUuid> operationID = row->operationID();
        if (!operationID || isExcluded(*row))
            continue;
        const SyncDeliveryMO *delivery = deliveries.value(*operationID);
        std::optional<QDateTime> failedAt = delivery ? delivery->lastAttemptAt() : std::nullopt;
        if (!failedAt)
            failedAt = row->lastAttemptAt() ? row->lastAttemptAt() : row->enqueuedAt();
        const QString code = delivery ? delivery->lastErrorCode().value_or(QString()) : QString();
        failed.append({*operationID,
                       enumFromRawValue<SyncEntityType>(row->entityType().value_or(QString())),
                       row->entityID().value_or(QUuid()),
                       row->operationType().value_or(QString()),
                       code,
                       failedAt,
                       row->payload().value_or(QByteArray()),
                       std::nullopt});
        if (const auto parent = parentNotTaken(code)) {
            const QList<PendingMutationMO *> creates = createsOf(parent->first, parent->second);
            failed.last().waitingFor = SyncFailedOperation::Waiting{
                parent->first, parent->second,
                creates.isEmpty() ? QByteArray() : creates.constLast()->payload().value_or(QByteArray())};
        }
    }
    failed.append(localOnlyRecords());
    return failed;
}

bool SyncLedger::discardFailed(const QUuid &operationID)
{
    return m_repository.performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        PendingMutationMO *row = failedOperationRow(*this, operationID);
        if (!row) {
            PendingMutationMO *create = fetchOperation(operationID);
            if (!create || !isLocalOnly(*create))
                return false;
            removeLocalOnly(*create, commit.now);
            return true;
        }
        FailedDiscard(*this, commit, *row).run();
        return true;
    });
}
