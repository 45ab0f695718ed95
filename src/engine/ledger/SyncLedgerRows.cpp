// The ledger rows the push and the pull side share: deliveries, shadows, open operations.

#include "engine/ledger/SyncLedger.h"

#include "base/app/Logging.h"
#include "base/error/DecodingError.h"
#include "base/json/JSONValue.h"
#include "base/json/JsonReader.h"
#include "domain/sync/MutationState.h"
#include "persistence/model/NewRow.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/sync/SyncDeliveryMO.h"
#include "persistence/model/sync/SyncShadowMO.h"
#include "persistence/model/sync/TombstoneMO.h"
#include "persistence/store/Condition.h"
#include "persistence/store/FetchRequest.h"
#include "persistence/store/StoreContext.h"
#include "engine/applier/SnapshotApplier.h"
#include "engine/ledger/SyncDeliveryLookup.h"
#include "engine/ledger/SyncLedgerError.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// Looks up and changes the ledger's operations, deliveries and shadows, answering from rows read
// ahead for a page where it can and from the store otherwise. readPageRows fills m_pageRows, which
// fetchOperation and hasOpenOperations consult first; fetchShadow does the same with the page's
// shadows. keepServerVersion stores a server snapshot as a shadow, and applyShadow later writes it
// into the record and the server copy, then deletes it. supersedeOperations closes operations
// together with their deliveries.
PendingMutationMO *SyncLedger::fetchOperation(const QUuid &operationID)
{
    if (m_pageRows) {
        // An id that is in the map with a null row was asked for and not found, so the answer is
        // null without a query. Only an id the page did not list goes on to the store.
        if (const auto found = m_pageRows->operations.constFind(operationID);
            found != m_pageRows->operations.cend())
            return *found && !(*found)->isDeleted() ? *found : nullptr;
    }
    StoredObject *row = context().fetchFirst(
        FetchRequest(PendingMutationMO::entityName, Condition::equals(u"operationID"_s, operationID),
                     {SortKey{u"localSequence"_s, true}}, 1));
    return dynamic_cast<PendingMutationMO *>(row);
}

// Reads the deliveries without a filter; one that has no operation id is left out.
QHash<QUuid, SyncDeliveryMO *> SyncLedger::deliveryMap()
{
    QHash<QUuid, SyncDeliveryMO *> deliveries;
    for (SyncDeliveryMO *delivery :
         context().fetch<SyncDeliveryMO>(FetchRequest(SyncDeliveryMO::entityName, {}))) {
        if (const std::optional<QUuid> id = delivery->operationID())
            deliveries.insert(*id, delivery);
    }
    return deliveries;
}

// Does not look for an existing delivery, so the caller checks first, as supersedeOperations does.
SyncDeliveryMO &SyncLedger::insertDelivery(const QUuid &operationID)
{
    SyncDeliveryMO &delivery = NewRow::insert<SyncDeliveryMO>(context());
    delivery.setOperationID(operationID);
    delivery.setAttemptCount(0);
    return delivery;
}

SyncShadowMO *SyncLedger::fetchShadow(SyncEntityType type, const QUuid &id)
{
    const QString key = TombstoneMO::keyFor(type, id);
    // readServerCopies lists the keys and drops the shadows read before, so this read happens once
    // for each list, at the first lookup.
    if (m_pageShadowKeys && !m_pageShadows)
        readPageShadows();
    if (m_pageShadows) {
        if (const auto found = m_pageShadows->constFind(key); found != m_pageShadows->cend())
            return *found && !(*found)->isDeleted() ? *found : nullptr;
    }
    StoredObject *row = context().fetchFirst(
        FetchRequest(SyncShadowMO::entityName, Condition::equals(u"key"_s, key), {}, 1));
    return dynamic_cast<SyncShadowMO *>(row);
}

// Keeps only the newest version: with revision 7 stored, an incoming 7 or 5 changes nothing and an
// 8 overwrites the row.
void SyncLedger::keepServerVersion(SyncEntityType type, const QUuid &id, qint64 revision,
                                   qint64 cursor, const JSONValue &snapshot, const QDateTime &now)
{
    SyncShadowMO *shadow = fetchShadow(type, id);
    if (shadow && shadow->revision() >= revision)
        return;
    if (!shadow) {
        shadow = &NewRow::insert<SyncShadowMO>(context());
        const QString key = TombstoneMO::keyFor(type, id);
        shadow->setKey(key);
        shadow->setEntityType(enumRawValue(type));
        shadow->setEntityID(id);
        // Without this the page's null entry would hide the new shadow from the next fetchShadow.
        // A key outside the page needs no entry, as its lookup goes to the store.
        if (m_pageShadows && m_pageShadows->contains(key))
            m_pageShadows->insert(key, shadow);
    }
    shadow->setRevision(revision);
    shadow->setCursor(cursor);
    shadow->setSnapshot(snapshot.encoded());
    shadow->setReceivedAt(now);
}

bool SyncLedger::hasOpenOperations(SyncEntityType type, const QUuid &id)
{
    if (m_pageRows) {
        if (const auto found = m_pageRows->open.constFind(TombstoneMO::keyFor(type, id));
            found != m_pageRows->open.cend()) {
            // The state is checked again because a row may have changed since the page was read,
            // for example through supersedeOperations. A state text that matches no known state
            // counts as not open.
            return std::any_of(found->cbegin(), found->cend(), [](const PendingMutationMO *row) {
                const std::optional<MutationState> state =
                    enumFromRawValue<MutationState>(row->state().value_or(QString()));
                return !row->isDeleted() && state && isOpen(*state);
            });
        }
    }
    return context().count(PendingMutationMO::entityName,
                           openOperationsOf({enumRawValue(type)}, {id}))
        > 0;
}

void SyncLedger::readPageRows(const QList<QUuid> &operationIDs,
                              const QList<std::pair<SyncEntityType, QUuid>> &records)
{
    PageRows rows;
    QList<StoreValue> ids;
    for (const QUuid &id : operationIDs) {
        ids.append(id);
        // The null entry marks the id as asked for, which spares fetchOperation a query when no
        // row turns up.
        rows.operations.insert(id, nullptr);
    }
    if (!ids.isEmpty()) {
        // In local sequence order: of two rows with one id the first counts, as for one id.
        for (PendingMutationMO *row : operations(Condition::in(u"operationID"_s, ids))) {
            PendingMutationMO *&kept = rows.operations[*row->operationID()];
            if (!kept)
                kept = row;
        }
    }
    QList<StoreValue> types;
    QList<StoreValue> entityIDs;
    QSet<SyncEntityType> seenTypes;
    QSet<QUuid> seenIDs;
    for (const auto &[type, id] : records) {
        // The empty list lets hasOpenOperations answer false for this record without asking the
        // store.
        rows.open.insert(TombstoneMO::keyFor(type, id), {});
        if (!seenTypes.contains(type)) {
            seenTypes.insert(type);
            types.append(enumRawValue(type));
        }
        if (!seenIDs.contains(id)) {
            seenIDs.insert(id);
            entityIDs.append(id);
        }
    }
    if (!types.isEmpty()) {
        for (PendingMutationMO *row : operations(openOperationsOf(types, entityIDs))) {
            // Types and ids are asked apart: a row of an asked type with another record's id
            // is none of the records.
            const auto found = rows.open.find(key(*row));
            // Asked for records A/1 and B/2, the query also matches a row of A/2; its key is not
            // in the map, so the row is dropped.
            if (found != rows.open.end())
                found->append(row);
        }
    }
    // Replaces the previous page as a whole, so ids and records listed only there are looked up in
    // the store again.
    m_pageRows = std::move(rows);
}

// Failed and conflicting changes count as open too, so a record's create queued afresh by
// FailedRetry supersedes them along with the pending ones.
const QList<StoreValue> &SyncLedger::openStates()
{
    static const QList<StoreValue> open = [] {
        QList<StoreValue> states;
        for (const MutationState state : {MutationState::Pending, MutationState::Sending,
                                          MutationState::Failed, MutationState::Conflict})
            states.append(enumRawValue(state));
        return states;
    }();
    return open;
}

// Matches every pairing of the given types and ids. That is exact for one type with one id; with
// more, the caller has to sort the rows by record key.
Condition SyncLedger::openOperationsOf(const QList<StoreValue> &types,
                                       const QList<StoreValue> &ids)
{
    return Condition::in(u"entityType"_s, types) && Condition::in(u"entityID"_s, ids)
        && Condition::in(u"state"_s, openStates());
}

// Closes the operations and stamps their deliveries, creating a delivery where there is none. The
// callback must not be empty, as it is called without a check.
void SyncLedger::supersedeOperations(const QList<PendingMutationMO *> &operations,
                                     const QDateTime &now,
                                     const std::function<void(SyncDeliveryMO &)> &mark)
{
    QList<QUuid> ids;
    for (const PendingMutationMO *operation : operations) {
        if (const std::optional<QUuid> id = operation->operationID())
            ids.append(*id);
    }
    QHash<QUuid, SyncDeliveryMO *> deliveries = SyncDeliveryLookup::byOperation(context(), ids);
    const QString superseded = enumRawValue(MutationState::Superseded);
    for (PendingMutationMO *operation : operations) {
        const std::optional<QUuid> id = operation->operationID();
        // With no id there is no delivery to tie to the operation, so it keeps its state.
        if (!id)
            continue;
        operation->setState(superseded);
        SyncDeliveryMO *delivery = deliveries.value(*id);
        if (!delivery) {
            delivery = &insertDelivery(*id);
            // A second operation with the same id then finds this delivery instead of inserting
            // another.
            deliveries.insert(*id, delivery);
        }
        delivery->setSupersededAt(now);
        // Runs last, so the callback sees the delivery with its superseded time set and can add
        // its own reason, such as an error code.
        mark(*delivery);
    }
}

// Returns true only when the snapshot was applied and the shadow deleted, after which the caller
// must not use the shadow. On false the shadow stays, be it for a missing snapshot, a missing
// record, or a snapshot that was refused or unreadable.
bool SyncLedger::applyShadow(SyncShadowMO &shadow, SyncEntityType type, const QUuid &id)
{
    StoreContext &context = this->context();
    const std::optional<QByteArray> snapshot = shadow.snapshot();
    if (!snapshot || !SnapshotApplier::fetch(type, id, context))
        return false;
    // The applier refuses before its first write, so a refused shadow leaves nothing half done;
    // it stays for the pull side and the conflicts, and the answer it came with is recorded.
    try {
        // Kept as the whole record it stands for: a later field it lacks is not known.
        const JSONValue server = JsonReader::parse(*snapshot);
        SnapshotApplier::apply(type, id, shadow.revision(), server, context, false);
        // Comes after apply, so a refused snapshot never becomes the server copy that later
        // changes build on. A copy with a higher revision is left as it is.
        keepServerCopy(type, id, shadow.revision(), server);
    } catch (const SyncLedgerError &error) {
        qCWarning(lcSync, "Sync shadow kept: %s", qUtf8Printable(error.reasonCode()));
        return false;
    } catch (const DecodingError &) {
        qCWarning(lcSync, "Sync shadow kept: unreadable");
        return false;
    }
    // The page's map may still point to this row, which is why fetchShadow checks for deleted
    // rows.
    context.deleteObject(&shadow);
    return true;
}
