// The pull side: pages of server changes, parked events and their retry, coverage and completion.

#include "engine/ledger/SyncLedger.h"

#include "base/error/DecodingError.h"
#include "base/json/JSONValue.h"
#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"
#include "base/json/JsonWriter.h"
#include "base/text/UuidText.h"
#include "domain/sync/MutationOperation.h"
#include "domain/sync/MutationState.h"
#include "domain/sync/VelmoSyncScope.h"
#include "persistence/model/CommitContext.h"
#include "persistence/model/NewRow.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/sync/SyncDeliveryMO.h"
#include "persistence/model/sync/SyncInboxEventMO.h"
#include "persistence/model/sync/SyncStateMO.h"
#include "persistence/model/sync/SyncServerCopyMO.h"
#include "persistence/model/sync/TombstoneMO.h"
#include "persistence/model/trash/TrashStore.h"
#include "persistence/store/Condition.h"
#include "persistence/store/FetchRequest.h"
#include "persistence/store/StoreContext.h"
#include "repositories/CRMRepository.h"
#include "sync/MutationEnvelope.h"
#include "engine/applier/SnapshotApplier.h"
#include "engine/ledger/SyncLedgerError.h"
#include "sync/protocol/ChangeEvent.h"
#include "sync/protocol/ChangesResponse.h"

#include <QtCore/QScopeGuard>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

bool pullIsFieldsBackfill(const ChangeEvent &event)
{
    return event.backfillScope == u"fields"_s;
}

/** The server's type text as received and its id upper-cased, not parsed: parked events use it. */
QString pullEventKey(const ChangeEvent &event)
{
    return event.entityType + u'/' + event.entityID.toUpper();
}

QByteArray pullEventJson(const ChangeEvent &event)
{
    return event.toJson().toJson();
}

std::optional<ChangeEvent> pullStoredEvent(const SyncInboxEventMO &row)
{
    const std::optional<QByteArray> data = row.event();
    if (!data)
        return std::nullopt;
    try {
        return ChangeEvent::fromJson(JsonObjectReader::parse(*data));
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

QSet<QString> pullParkedEntityKeys(StoreContext &context)
{
    QSet<QString> keys;
    for (const SyncInboxEventMO *row : context.fetch<SyncInboxEventMO>(
             FetchRequest(SyncInboxEventMO::entityName, Condition::isNotNull(u"entityType"_s)))) {
        keys.insert(row->entityType().value_or(QString()) + u'/'
                    + row->entityID().value_or(QString()));
    }
    return keys;
}

/** A later event with the cursor of a parked one is folded into it; else a new inbox row. */
void pullPark(StoreContext &context, const ChangeEvent &event, const QString &reason,
              const QDateTime &now)
{
    auto *existing = dynamic_cast<SyncInboxEventMO *>(context.fetchFirst(FetchRequest(
        SyncInboxEventMO::entityName, Condition::equals(u"cursor"_s, event.cursor), {}, 1)));
    if (existing) {
        if (const std::optional<ChangeEvent> stored = pullStoredEvent(*existing)) {
            existing->setEvent(pullEventJson(ChangeEvent::merging(*stored, event)));
            existing->setReason(reason);
            existing->setReceivedAt(now);
            return;
        }
    }
    // A row whose event no longer reads stays as it is, beside the new one.
    const QByteArray json = pullEventJson(event);
    SyncInboxEventMO &row = NewRow::insert<SyncInboxEventMO>(context);
    row.setCursor(event.cursor);
    row.setEntityType(event.entityType);
    row.setEntityID(event.entityID.toUpper());
    row.setEvent(json);
    row.setReason(reason);
    row.setReceivedAt(now);
}

/**
 * The echo of one of our own pushed operations: same operation, same record, and sent by this
 * device. Anything less is another change the server made and is applied as such.
 */
PendingMutationMO *pullOwnOperation(SyncLedger &ledger, const ChangeEvent &event,
                                    const std::optional<QString> &deviceID)
{
    if (!deviceID || event.originDeviceID != *deviceID)
        return nullptr;
    const std::optional<QUuid> operationID = parseUuidText(event.operationID);
    const std::optional<SyncEntityType> type = enumFromRawValue<SyncEntityType>(event.entityType);
    const std::optional<QUuid> id = parseUuidText(event.entityID);
    if (!operationID || !type || !id)
        return nullptr;
    PendingMutationMO *operation = ledger.fetchOperation(*operationID);
    if (!operation || operation->entityType() != enumRawValue(*type)
        || operation->entityID() != *id)
        return nullptr;
    return operation;
}

void pullAcknowledge(SyncLedger &ledger, PendingMutationMO &operation, const ChangeEvent &event,
                     const QDateTime &now)
{
    const QUuid operationID = operation.operationID().value_or(QUuid());
    // Of two delivery rows of one operation the one read last counts.
    const QList<SyncDeliveryMO *> deliveries = ledger.context().fetch<SyncDeliveryMO>(
        FetchRequest(SyncDeliveryMO::entityName, Condition::equals(u"operationID"_s, operationID)));
    SyncDeliveryMO &delivery =
        deliveries.isEmpty() ? ledger.insertDelivery(operationID) : *deliveries.constLast();
    ledger.acknowledge(operation, delivery, event.revision, event.cursor,
                       *enumFromRawValue<SyncEntityType>(event.entityType),
                       *parseUuidText(event.entityID), now);
}

/**
 * Our own change coming back. A server that merges fields sends more than we pushed: once no
 * local operation of the record is open, its state is taken so another device's edit of a
 * different field is not lost.
 */
void pullEcho(SyncLedger &ledger, PendingMutationMO &operation, const ChangeEvent &event,
              const QDateTime &now, PullPageSummary &summary)
{
    const std::optional<MutationState> state =
        enumFromRawValue<MutationState>(operation.state().value_or(QString()));
    const bool open = !state || isOpen(*state);
    if (open) {
        pullAcknowledge(ledger, operation, event, now);
        ++summary.acknowledged;
    } else if (state != MutationState::Acknowledged) {
        ++summary.skipped;
        return;
    }
    const bool whole = !pullIsFieldsBackfill(event)
        && (event.operation == enumRawValue(MutationOperation::Create)
            || event.operation == enumRawValue(MutationOperation::Update));
    const std::optional<SyncEntityType> type = enumFromRawValue<SyncEntityType>(event.entityType);
    const std::optional<QUuid> id = parseUuidText(event.entityID);
    bool taken = false;
    if (whole && type && id) {
        const JSONValue record = ledger.wholeRecord(*type, event.entity);
        taken = ledger.adoptServerEntity(*type, *id, event.revision, record, now);
        ledger.keepServerCopy(*type, *id, event.revision, record);
    }
    if (!open)
        ++(taken ? summary.applied : summary.skipped);
}

/** Runs the echo or purge step; an event that does not read is refused like a bad snapshot. */
template <typename Step>
void pullUnlessUnreadable(const ChangeEvent &event, Step &&step)
{
    try {
        step();
    } catch (const DecodingError &) {
        const std::optional<SyncEntityType> type = enumFromRawValue<SyncEntityType>(event.entityType);
        if (!type)
            throw SyncLedgerError::unknownEntityType(event.entityType);
        throw SyncLedgerError::invalidSnapshot(*type);
    }
}

/** The record an event names, once it is fit to be applied now. */
std::pair<SyncEntityType, QUuid> pullTarget(const ChangeEvent &event,
                                            const QSet<QString> &parkedKeys, bool writesWhole)
{
    const std::optional<SyncEntityType> type = enumFromRawValue<SyncEntityType>(event.entityType);
    if (!type)
        throw SyncLedgerError::unknownEntityType(event.entityType);
    const std::optional<QUuid> id = parseUuidText(event.entityID);
    const bool writes = event.operation == enumRawValue(MutationOperation::Create)
        || event.operation == enumRawValue(MutationOperation::Update);
    if (!id || (writesWhole && !writes))
        throw SyncLedgerError::invalidSnapshot(*type);
    // An earlier event of this record is waiting; mostly none is, and the key is not made.
    if (!parkedKeys.isEmpty() && parkedKeys.contains(pullEventKey(event)))
        throw SyncLedgerError::parentMissing(*type);
    return {*type, *id};
}

void pullApplySnapshot(SyncLedger &ledger, const ChangeEvent &event, const QDateTime &now,
                       const QSet<QString> &parkedKeys, PullPageSummary &summary)
{
    const auto [type, id] = pullTarget(event, parkedKeys, true);
    StoreContext &context = ledger.context();
    // A record removed for good stays removed; one that is still here takes the update.
    if (ledger.tombstones().contains(TombstoneMO::keyFor(type, id))
        && !SnapshotApplier::fetch(type, id, context)) {
        ++summary.skipped;
        return;
    }
    // What the session's server would have sent and left out is empty, also once it waited in
    // the shadow; what it would not have sent stays unknown.
    const JSONValue whole = ledger.wholeRecord(type, event.entity);
    if (ledger.hasOpenOperations(type, id)) {
        // The server state waits in the record's shadow while local operations are open.
        ledger.keepServerVersion(type, id, event.revision, event.cursor, whole, now);
        ++summary.deferred;
        return;
    }
    const SnapshotApplier::Outcome outcome =
        SnapshotApplier::apply(type, id, event.revision, whole, context, false);
    ++(outcome == SnapshotApplier::Outcome::Written ? summary.applied : summary.skipped);
    if (outcome == SnapshotApplier::Outcome::Written)
        ledger.keepServerCopy(type, id, event.revision, whole);
    if (type == SyncEntityType::TrashEntry)
        ledger.purgeIfPurged(id, now);
}

} // namespace

bool SyncLedger::openOperationsChange(SyncEntityType type, const QUuid &id,
                                      const QSet<QString> &fields)
{
    for (const PendingMutationMO *operation :
         operations(openOperationsOf({enumRawValue(type)}, {id}))) {
        if (operation->operationType() == enumRawValue(MutationOperation::Create))
            return true;
        QStringList changed;
        try {
            changed = MutationEnvelope::decodeStored(operation->payload().value_or(QByteArray()))
                          .changedFields;
        } catch (const DecodingError &) {
        } catch (const MutationEnvelope::DecodingFailure &) {
        }
        for (const QString &field : std::as_const(changed)) {
            if (fields.contains(field))
                return true;
        }
    }
    return false;
}

void SyncLedger::handle(const ChangeEvent &event, const QDateTime &now,
                        const std::optional<QString> &deviceID, QSet<QString> &parkedKeys,
                        PullPageSummary &summary, bool isRetry)
{
    if (const std::optional<SyncEntityType> type =
            enumFromRawValue<SyncEntityType>(event.entityType);
        type && VelmoSyncScope::excludedTypes().contains(*type))
        throw SyncLedgerError::excludedEntityType(event.entityType);
    try {
        if (event.operation == u"purge"_s) {
            pullUnlessUnreadable(event, [&] { handlePurge(event, now, summary); });
            return;
        }
        if (PendingMutationMO *operation = pullOwnOperation(*this, event, deviceID)) {
            pullUnlessUnreadable(event, [&] { pullEcho(*this, *operation, event, now, summary); });
            return;
        }
        if (!pullIsFieldsBackfill(event)) {
            pullApplySnapshot(*this, event, now, parkedKeys, summary);
            return;
        }
        const auto [type, id] = pullTarget(event, parkedKeys, false);
        StoredObject *record = SnapshotApplier::fetch(type, id, context());
        if (!record)
            throw SyncLedgerError::parentMissing(type);
        const QStringList fields = event.backfillFields.value_or(QStringList());
        // The local edit wins; its push carries the value.
        if (openOperationsChange(type, id, QSet<QString>(fields.begin(), fields.end()))) {
            ++summary.skipped;
            return;
        }
        SnapshotApplier::applyFields(fields, event.entity, *record, type);
        keepBackfilledFields(type, id, fields, event.entity);
        ++summary.applied;
    } catch (const SyncLedgerError &error) {
        if (isRetry)
            throw;
        // Parked as the whole record this session's server sent: a retry may come in another.
        ChangeEvent parked = event;
        if (const std::optional<SyncEntityType> type = enumFromRawValue<SyncEntityType>(event.entityType);
            type && !pullIsFieldsBackfill(event))
            parked.entity = wholeRecord(*type, event.entity);
        pullPark(context(), parked, error.reasonCode(), now);
        parkedKeys.insert(pullEventKey(event));
        ++summary.parked;
    }
}

PullPageSummary SyncLedger::handlePage(const ChangesResponse &page, const QDateTime &now,
                                       const std::optional<QString> &deviceID)
{
    QSet<QString> parkedKeys = pullParkedEntityKeys(context());
    // One read of the page's server copies, own operations and open operations instead of
    // one of each per event; a page only closes operations.
    QList<StoreValue> keys;
    QList<std::pair<SyncEntityType, QUuid>> records;
    QList<QUuid> own;
    for (const ChangeEvent &event : page.events) {
        const std::optional<SyncEntityType> type = enumFromRawValue<SyncEntityType>(event.entityType);
        const std::optional<QUuid> id = parseUuidText(event.entityID);
        if (type && id) {
            keys.append(TombstoneMO::keyFor(*type, *id));
            records.append({*type, *id});
        }
        const std::optional<QUuid> operationID = parseUuidText(event.operationID);
        if (deviceID && event.originDeviceID == *deviceID && operationID)
            own.append(*operationID);
    }
    readServerCopies(keys);
    readPageRows(own, records);
    const auto done = qScopeGuard([this] {
        m_pageCopies.reset();
        m_pageShadowKeys.reset();
        m_pageShadows.reset();
        m_pageRows.reset();
    });
    PullPageSummary summary;
    for (const ChangeEvent &event : page.events)
        handle(event, now, deviceID, parkedKeys, summary, false);
    return summary;
}

PullPageSummary SyncLedger::applyChanges(const ChangesResponse &page, qint64 from,
                                         const QUuid &expectedStoreID)
{
    return m_repository.performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        SyncStateMO &state = requireState(expectedStoreID);
        // Another pass or another store moved the cursor: this page is not ours to write.
        if (state.cursor() != from)
            throw SyncLedgerError::storeChanged();
        m_tombstones = TrashStore::tombstoneKeys(commit.context);
        const PullPageSummary summary = handlePage(page, commit.now, state.deviceID());
        state.setCursor(page.nextCursor);
        state.setLastHighWatermark(page.highWatermark);
        return summary;
    });
}

PullPageSummary SyncLedger::applyBackfill(const ChangesResponse &page,
                                          const std::optional<QSet<QString>> &completing,
                                          const QUuid &expectedStoreID)
{
    return m_repository.performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        SyncStateMO &state = requireState(expectedStoreID);
        m_tombstones = TrashStore::tombstoneKeys(commit.context);
        const PullPageSummary summary = handlePage(page, commit.now, state.deviceID());
        if (completing)
            state.setCapabilityCoverage(encodeCoverage(*completing));
        return summary;
    });
}

int SyncLedger::retryParkedEvents(const QUuid &expectedStoreID)
{
    return m_repository.performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        const SyncStateMO &state = requireState(expectedStoreID);
        m_tombstones = TrashStore::tombstoneKeys(commit.context);
        struct Parked
        {
            SyncInboxEventMO *row;
            ChangeEvent event;
        };
        QList<Parked> parked;
        for (SyncInboxEventMO *row : commit.context.fetch<SyncInboxEventMO>(FetchRequest(
                 SyncInboxEventMO::entityName, {}, {SortKey{u"cursor"_s, true}}))) {
            // An event that no longer reads stays in the inbox for good.
            if (std::optional<ChangeEvent> event = pullStoredEvent(*row))
                parked.append({row, std::move(*event)});
        }
        std::stable_sort(parked.begin(), parked.end(), [](const Parked &a, const Parked &b) {
            if (a.event.cursor != b.event.cursor)
                return a.event.cursor < b.event.cursor;
            return !pullIsFieldsBackfill(a.event) && pullIsFieldsBackfill(b.event);
        });

        const std::optional<QString> deviceID = state.deviceID();
        // A parked event was kept whole already; this session adds nothing to what it knows.
        const QSet<QString> features = std::exchange(m_sessionFeatures, {});
        const auto restore = qScopeGuard([&] { m_sessionFeatures = features; });
        QSet<QString> stillWaiting;
        int left = 0;
        for (const Parked &entry : std::as_const(parked)) {
            // A purge earlier in this retry may have taken the row with its record.
            if (entry.row->isDeleted())
                continue;
            const QString key = pullEventKey(entry.event);
            if (stillWaiting.contains(key))
                continue;
            QSet<QString> noParkedKeys;
            PullPageSummary unused;
            try {
                handle(entry.event, commit.now, deviceID, noParkedKeys, unused, true);
            } catch (const SyncLedgerError &error) {
                entry.row->setReason(error.reasonCode());
                stillWaiting.insert(key);
                continue;
            }
            if (!entry.row->isDeleted())
                commit.context.deleteObject(entry.row);
            ++left;
        }
        return left;
    });
}

void SyncLedger::setCapabilityCoverage(const QSet<QString> &names, const QUuid &expectedStoreID)
{
    m_repository.performCommit(MutationOrigin::User, [&](const CommitContext &) {
        requireState(expectedStoreID).setCapabilityCoverage(encodeCoverage(names));
    });
}

void SyncLedger::markCompleted(const QUuid &expectedStoreID)
{
    m_repository.performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        requireState(expectedStoreID).setLastCompletedSyncAt(commit.now);
    });
}
