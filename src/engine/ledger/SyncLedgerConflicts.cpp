// Conflicts the server reported, shown field by field, and the user's decision on them.

#include "engine/ledger/SyncLedger.h"

#include "base/error/DecodingError.h"
#include "base/json/JSONValue.h"
#include "base/json/JsonReader.h"
#include "base/text/UuidText.h"
#include "domain/shop/ShopIdentity.h"
#include "domain/shop/StockMovementReason.h"
#include "domain/sync/MutationState.h"
#include "domain/sync/VelmoSyncScope.h"
#include "domain/tags/TagAssignmentIdentity.h"
#include "persistence/model/BookingIntakeMO.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/CommitContext.h"
#include "persistence/model/ContactMO.h"
#include "persistence/model/CustomSectionMO.h"
#include "persistence/model/import/ImportBatchMO.h"
#include "persistence/model/import/ImportSourceRecordMO.h"
#include "persistence/model/sync/OutboxWriter.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/PetObservationMO.h"
#include "persistence/model/shop/ShopProductMO.h"
#include "persistence/model/shop/ShopSaleLineMO.h"
#include "persistence/model/shop/ShopSaleMO.h"
#include "persistence/model/shop/ShopStockMovementMO.h"
#include "persistence/model/StoreMetadataMO.h"
#include "persistence/model/sync/SyncConflictMO.h"
#include "persistence/model/sync/SyncDeliveryMO.h"
#include "persistence/model/sync/SyncShadowMO.h"
#include "persistence/model/TagAssignmentMO.h"
#include "persistence/model/TagDefinitionMO.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "persistence/model/VisitMO.h"
#include "persistence/store/Condition.h"
#include "persistence/store/FetchRequest.h"
#include "persistence/store/StoreContext.h"
#include "repositories/CRMRepository.h"
#include "engine/applier/SnapshotApplier.h"
#include "engine/applier/SyncFieldRules.h"
#include "engine/ledger/SyncLedgerError.h"
#include "sync/MutationEnvelope.h"
#include "sync/payloads/EntityPayload.h"

#include <QtCore/QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

/** Bookkeeping the two sides always differ in. */
const QSet<QString> &conflictsIgnoredKeys()
{
    // The names are matched exactly. differences() skips them, so a pair of records that differs
    // in nothing else counts as identical, and none of them can reach the list of changed fields
    // when the local side is kept.
    static const QSet<QString> keys{u"id"_s, u"localVersion"_s, u"createdAt"_s, u"updatedAt"_s};
    return keys;
}

/** A stored snapshot as a JSON tree; none is an empty object, unreadable data throws. */
JSONValue conflictsSnapshot(const std::optional<QByteArray> &data)
{
    // With an empty object in place of a missing snapshot, the comparison still works: each local
    // member with a non-null value then shows up as a difference.
    return data ? JsonReader::parse(*data) : JSONValue::fromObject({});
}

/** The member's value, null when the object lacks it. */
JSONValue conflictsMember(const JSONValue::Object &object, const QString &name)
{
    const auto found = object.find(name);
    // Treating a missing member as null makes {"note": null} and {} equal for the comparisons
    // below, so a payload that leaves out empty fields raises no difference.
    return found == object.end() ? JSONValue() : found->second;
}

SyncLedgerError conflictsNotFound()
{
    return SyncLedgerError::plain(SyncLedgerError::Kind::ConflictNotFound);
}

// Thrown when the type has no updatable fields, the record is gone from the store, or the stored
// row cannot be turned into a payload for its type.
SyncLedgerError conflictsKeepLocalRefused()
{
    return SyncLedgerError::plain(SyncLedgerError::Kind::KeepLocalNotPossible);
}

// A checked downcast: type and row class arrive separately, so a mismatch ends in an exception
// rather than in a reference to the wrong class.
template <typename Row>
const Row &conflictsRowOf(const StoredObject &object)
{
    const auto *row = dynamic_cast<const Row *>(&object);
    if (!row)
        throw conflictsKeepLocalRefused();
    return *row;
}

/** The record's wire payload as the outbox takes it; a visit carries what `changed` names. */
EntityPayload conflictsEntityPayload(SyncEntityType type, const StoredObject &object,
                                     const QStringList &changed)
{
    // There is no default branch; a type without a case leaves the switch and reaches the throw at
    // the end.
    switch (type) {
    case SyncEntityType::Client: {
        // The client payload is filled by position, so the order of these values has to follow the
        // member order of ClientPayloadV1.
        const ClientRecord record = conflictsRowOf<ClientMO>(object).makeRecord();
        return ClientPayloadV1{record.id,           record.displayName,      record.city,
                               record.note,         record.isDemoRecord,     record.sync.createdAt,
                               record.sync.updatedAt, record.sync.localVersion};
    }
    case SyncEntityType::Contact:
        return conflictsRowOf<ContactMO>(object).makePayload();
    case SyncEntityType::Pet:
        return conflictsRowOf<PetMO>(object).makePayload();
    // A visit payload is told separately whether to include these two lists, so `changed` must be
    // complete before this call. If it names only careProducts, the flags are true and false.
    case SyncEntityType::Visit:
        return conflictsRowOf<VisitMO>(object).makePayload(
            changed.contains(u"careProducts"_s), changed.contains(u"clipperBlades"_s));
    case SyncEntityType::CustomSection:
        return conflictsRowOf<CustomSectionMO>(object).makePayload();
    case SyncEntityType::ImportSourceRecord:
        return conflictsRowOf<ImportSourceRecordMO>(object).makePayload();
    case SyncEntityType::ImportBatch:
        return conflictsRowOf<ImportBatchMO>(object).makePayload();
    case SyncEntityType::TagDefinition:
        return conflictsRowOf<TagDefinitionMO>(object).makePayload();
    case SyncEntityType::TagAssignment:
        return conflictsRowOf<TagAssignmentMO>(object).makePayload();
    case SyncEntityType::PetObservation:
        return conflictsRowOf<PetObservationMO>(object).makePayload();
    case SyncEntityType::BookingIntake:
        return conflictsRowOf<BookingIntakeMO>(object).makePayload();
    case SyncEntityType::ShopProduct:
        return conflictsRowOf<ShopProductMO>(object).makePayload();
    case SyncEntityType::ShopSale:
        return conflictsRowOf<ShopSaleMO>(object).makePayload();
    case SyncEntityType::ShopSaleLine:
        return conflictsRowOf<ShopSaleLineMO>(object).makePayload();
    case SyncEntityType::ShopStockMovement:
        return conflictsRowOf<ShopStockMovementMO>(object).makePayload();
    case SyncEntityType::TrashEntry:
        return conflictsRowOf<TrashEntryMO>(object).makePayload();
    }
    throw conflictsKeepLocalRefused();
}

/** The key a stock movement's name-based id is derived from; none for other reasons. */
std::optional<QString> conflictsMovementKey(const JSONValue::Object &movement)
{
    const JSONValue reasonValue = conflictsMember(movement, u"reason"_s);
    const JSONValue productValue = conflictsMember(movement, u"productID"_s);
    const QString *reasonText = reasonValue.asString();
    const QString *productText = productValue.asString();
    const std::optional<QUuid> productID = productText ? parseUuidText(*productText) : std::nullopt;
    // Without a reason and a readable product there is no key, and isSameDerivedMovement() then
    // answers false.
    if (!reasonText || !productID)
        return std::nullopt;
    const JSONValue saleValue = conflictsMember(movement, u"saleID"_s);
    const QString *saleText = saleValue.asString();
    const std::optional<QUuid> saleID = saleText ? parseUuidText(*saleText) : std::nullopt;

    // A name-based id is a hash of the key's exact characters. Parsing the UUID and writing it
    // again in upper case gives one spelling, whatever case the payload used.
    const QString product = uuidUpperText(*productID);
    const StockMovementReason reason = StockMovementReason::fromRawValue(*reasonText);
    // An opening balance depends on the product alone; a saleID in the payload is not looked at.
    if (reason == StockMovementReasonValue::OpeningBalance)
        return u"openingBalance|"_s + product;
    // The key reads reason|SALE|PRODUCT. As the reason is part of it, a sale and its void get
    // different ids for the same sale and product. Without a readable saleID, neither has a key.
    if ((reason == StockMovementReasonValue::Sale || reason == StockMovementReasonValue::SaleVoid)
        && saleID)
        return reason.rawValue() + u'|' + uuidUpperText(*saleID) + u'|' + product;
    return std::nullopt;
}

/**
 * The fields the server's state does not know that an open operation of the record sets: this
 * device's own values that the server has neither taken nor refused, in name order.
 */
QStringList conflictsOwnUnknown(SyncLedger &ledger, SyncEntityType type, const QUuid &id,
                                const JSONValue &server)
{
    // When the server's state knows all the fields, the open operations need not be read.
    const QStringList unknown = SnapshotApplier::unknownFields(type, server);
    if (unknown.isEmpty())
        return {};
    QSet<QString> own;
    for (const PendingMutationMO *operation :
         ledger.operations(SyncLedger::openOperationsOf({enumRawValue(type)}, {id}))) {
        // The try sits inside the loop, so an operation whose payload cannot be decoded adds no
        // field while the remaining ones are still examined.
        try {
            const MutationEnvelope envelope =
                MutationEnvelope::decodeStored(operation->payload().value_or(QByteArray()));
            // A create counts for each unknown field, whatever its changedFields say; other
            // operations count for the fields they name. With a and b unknown, an update naming b
            // yields b, a create yields both.
            const bool create = operation->operationType() == enumRawValue(MutationOperation::Create);
            for (const QString &field : unknown) {
                if (create || envelope.changedFields.contains(field))
                    own.insert(field);
            }
        } catch (const DecodingError &) {
        } catch (const MutationEnvelope::DecodingFailure &) {
        }
    }
    // The set drops fields named by several operations, and sorting replaces its unspecified order
    // with a stable one for the queued update.
    QStringList sorted(own.cbegin(), own.cend());
    sorted.sort();
    return sorted;
}

/** The local payload without the fields the server's state does not know: they are no difference. */
JSONValue conflictsComparable(SyncEntityType type, const JSONValue &local, const JSONValue &server)
{
    const JSONValue::Object *members = local.asObject();
    if (!members)
        return local;
    // The members are copied because `local` is const. If the server's state does not know b, a
    // local {a, b} becomes {a}, and b is not shown as a conflict.
    JSONValue::Object known = *members;
    for (const QString &field : SnapshotApplier::unknownFields(type, server))
        known.erase(field);
    return JSONValue::fromObject(std::move(known));
}

} // namespace

QList<SyncConflictRecord> SyncLedger::conflicts(bool includeResolved)
{
    QList<StoreValue> excluded;
    for (const SyncEntityType type : VelmoSyncScope::excludedTypes())
        excluded.append(enumRawValue(type));
    // Excluded types are left out in the query itself; resolve() refuses the same types.
    Condition condition = !Condition::in(u"entityType"_s, excluded);
    if (!includeResolved)
        condition = condition && Condition::isNull(u"resolvedAt"_s);
    const QList<SyncConflictMO *> rows = context().fetch<SyncConflictMO>(FetchRequest(
        SyncConflictMO::entityName, condition, {SortKey{u"detectedAt"_s, true}}));

    QList<SyncConflictRecord> records;
    for (const SyncConflictMO *row : rows) {
        const std::optional<QUuid> id = row->id();
        const std::optional<SyncEntityType> type =
            enumFromRawValue<SyncEntityType>(row->entityType().value_or(QString()));
        const std::optional<QUuid> entityID = row->entityID();
        const std::optional<QDateTime> detectedAt = row->detectedAt();
        // Rows that lack one of these values or carry an unknown type text are passed over.
        // Without id, type or entityID, resolve() could not act on them either.
        if (!id || !type || !entityID || !detectedAt)
            continue;
        // Revision and payload are taken as a pair, so the revision in the record belongs to the
        // server values it is compared with.
        const auto [revision, server] = latestServerVersion(*row);
        // The store's present state is compared, so edits made after the refusal show up in the
        // list.
        std::optional<JSONValue> local = currentLocal(*type, *entityID);
        // A record gone from the store is shown as it was refused.
        if (!local)
            local = conflictsSnapshot(row->localSnapshot());
        // The last value says whether the local side can be kept at all: resolve() refuses that
        // for a type without updatable fields.
        records.append({*id, *type, *entityID, row->code().value_or(QString()), revision,
                        *detectedAt, row->resolvedAt(), row->resolution(),
                        differences(conflictsComparable(*type, *local, server), server),
                        !SyncFieldRules::updatable(*type).isEmpty()});
    }
    return records;
}

void SyncLedger::resolve(const QUuid &conflictID, bool keepLocal)
{
    // The row is fetched in the commit's own context, so the decision and its writes belong to one
    // commit. Callers that already have a commit, such as resolveIfIdentical(), use the other
    // overload with their own resolution text.
    m_repository.performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        auto *row =
            commit.context.fetchObject<SyncConflictMO>(SyncConflictMO::entityName, conflictID);
        if (!row)
            throw conflictsNotFound();
        resolve(*row, keepLocal, keepLocal ? u"keepLocal"_s : u"takeServer"_s, commit);
    });
}

void SyncLedger::resolve(SyncConflictMO &conflict, bool keepLocal, const QString &resolution,
                         const CommitContext &commit)
{
    // The row's state, type and scope are checked before anything is written, so a refusal at this
    // stage leaves the record and its operations as they were.
    const std::optional<QUuid> conflictID = conflict.id();
    if (!conflictID)
        throw conflictsNotFound();
    // A conflict is decided once; a second decision could queue another update or overwrite the
    // record again.
    if (conflict.resolvedAt())
        throw SyncLedgerError::plain(SyncLedgerError::Kind::ConflictAlreadyResolved);
    const QString typeText = conflict.entityType().value_or(QString());
    const std::optional<SyncEntityType> type = enumFromRawValue<SyncEntityType>(typeText);
    const std::optional<QUuid> id = conflict.entityID();
    if (!type || !id)
        throw conflictsNotFound();
    if (VelmoSyncScope::excludedTypes().contains(*type))
        throw SyncLedgerError::excludedEntityType(typeText);

    // This revision is the base for everything below: the record's serverRevision, the queued
    // update, and the test of whether the shadow is obsolete.
    const auto [revision, server] = latestServerVersion(conflict);
    // Stays empty when the server's version is taken, or when keeping the local one leaves nothing
    // to send.
    std::optional<QUuid> resolutionOperationID;
    if (keepLocal) {
        const QSet<QString> &updatable = SyncFieldRules::updatable(*type);
        if (updatable.isEmpty())
            throw conflictsKeepLocalRefused();
        StoredObject *record = SnapshotApplier::fetch(*type, *id, commit.context);
        if (!record)
            throw conflictsKeepLocalRefused();
        // Only differences in updatable fields can be sent. If a and b differ and just b is
        // updatable, the update names b alone. The list keeps the name order of differences().
        QStringList changed;
        for (const SyncConflictRecord::Field &field :
             differences(SnapshotApplier::localPayload(*type, *record), server)) {
            if (updatable.contains(field.name))
                changed.append(field.name);
        }
        // This must come before the enqueue below: it takes in the record's open operations, and
        // the new update would otherwise be among them.
        supersede(*type, *id, *conflictID, commit.now);
        // Set even when nothing is left to send, since the record has now been settled against
        // this server revision.
        record->setValue(u"serverRevision", revision);
        if (!changed.isEmpty()) {
            // A missing version counts as 0, so the first one becomes 1, and 4 becomes 5. Version
            // and time are set before the payload is built because the payload is made from this
            // record.
            const qint64 localVersion =
                record->value(u"localVersion").toInt64().value_or(0) + 1;
            record->setValue(u"localVersion", localVersion);
            record->setValue(u"updatedAt", commit.now);
            // Read before the enqueue, because the lookup after it finds the new operation by this
            // number. The two calls must stay in this order with no other enqueue between them.
            const qint64 sequence = commit.metadata.nextMutationSequence();
            OutboxWriter::enqueue(conflictsEntityPayload(*type, *record, changed),
                                  MutationOperation::Update, changed, revision, localVersion,
                                  commit);
            const StoredObject *queued = commit.context.fetchFirst(FetchRequest(
                PendingMutationMO::entityName, Condition::equals(u"localSequence"_s, sequence),
                {}, 1));
            const auto *operation = dynamic_cast<const PendingMutationMO *>(queued);
            resolutionOperationID = operation ? operation->operationID() : std::nullopt;
            // Without the operation's id the delivery and the conflict could not be linked to it,
            // so the decision is abandoned instead of being marked as resolved.
            if (!resolutionOperationID)
                throw conflictsNotFound();
            // The delivery is created along with the operation and expects the revision the user
            // decided against, the same one passed to the enqueue. Its conflictID ties the update
            // to this conflict.
            SyncDeliveryMO &delivery = insertDelivery(*resolutionOperationID);
            delivery.setExpectedRevision(revision);
            delivery.setFrozenAt(commit.now);
            delivery.setConflictID(*conflictID);
        }
    } else {
        // What the server's state does not know keeps its value here; where that is this
        // device's own change, it goes on waiting to be sent.
        const QStringList ownUnknown = conflictsOwnUnknown(*this, *type, *id, server);
        SnapshotApplier::apply(*type, *id, revision, server, commit.context, true);
        keepServerCopy(*type, *id, revision, server);
        supersede(*type, *id, *conflictID, commit.now);
        if (!ownUnknown.isEmpty()) {
            const StoredObject &record = *SnapshotApplier::fetch(*type, *id, commit.context);
            // The payload is built after the server's state was applied, so it combines that state
            // with the device's own values for the unknown fields. The local version is passed on
            // without an increment, as these values were not edited again.
            OutboxWriter::enqueue(conflictsEntityPayload(*type, record, ownUnknown),
                                  MutationOperation::Update, ownUnknown, revision,
                                  record.value(u"localVersion").toInt64().value_or(0), commit);
        }
    }

    // From here on conflicts() lists the row only when resolved ones are asked for, and another
    // resolve() is refused.
    conflict.setResolvedAt(commit.now);
    conflict.setResolution(resolution);
    conflict.setResolutionOperationID(resolutionOperationID);
    SyncShadowMO *shadow = fetchShadow(*type, *id);
    // A shadow at or below the decided revision has nothing newer to offer. With the conflict at 7
    // and a shadow at 9 that has a snapshot, 9 was decided on and the shadow goes; a shadow at 9
    // without a snapshot stays, because the decision was made at 7.
    if (shadow && shadow->revision() <= revision)
        commit.context.deleteObject(shadow);
}

std::pair<qint64, JSONValue> SyncLedger::latestServerVersion(const SyncConflictMO &conflict)
{
    const qint64 revision = conflict.serverRevision();
    const std::optional<SyncEntityType> type =
        enumFromRawValue<SyncEntityType>(conflict.entityType().value_or(QString()));
    const std::optional<QUuid> id = conflict.entityID();
    // Without a readable type and id no shadow can be looked up, so the conflict's own snapshot is
    // used.
    if (!type || !id)
        return {revision, conflictsSnapshot(conflict.serverSnapshot())};
    // Each was kept as the whole record it stands for, knowing what its session brought.
    const SyncShadowMO *shadow = fetchShadow(*type, *id);
    // The shadow must be strictly newer and have content. For a conflict at 5, a shadow at 8
    // replaces it, while one at 5 leaves the conflict's own snapshot in use.
    if (shadow && shadow->revision() > revision && shadow->snapshot())
        return {shadow->revision(), conflictsSnapshot(shadow->snapshot())};
    return {revision, conflictsSnapshot(conflict.serverSnapshot())};
}

std::optional<JSONValue> SyncLedger::currentLocal(SyncEntityType type, const QUuid &id)
{
    const StoredObject *record = SnapshotApplier::fetch(type, id, context());
    if (!record)
        return std::nullopt;
    // The same payload form is used when resolve() works out the changed fields, so the list and
    // the decision compare alike.
    return SnapshotApplier::localPayload(type, *record);
}

QList<SyncConflictRecord::Field> SyncLedger::differences(const JSONValue &local,
                                                         const JSONValue &server)
{
    // A static object gives the references below something lasting to bind to when a side is not
    // an object; such a side is compared as if it were empty.
    static const JSONValue::Object none;
    const JSONValue::Object &localObject = local.asObject() ? *local.asObject() : none;
    const JSONValue::Object &serverObject = server.asObject() ? *server.asObject() : none;
    QSet<QString> keys;
    // Names are gathered from both sides, so a field that just one of them has is compared too.
    for (const JSONValue::Object *object : {&localObject, &serverObject}) {
        for (const auto &member : *object) {
            if (!conflictsIgnoredKeys().contains(member.first))
                keys.insert(member.first);
        }
    }
    QStringList names(keys.begin(), keys.end());
    // Sorting gives a stable field order, which the list of changed fields in resolve() takes
    // over.
    std::sort(names.begin(), names.end());

    QList<SyncConflictRecord::Field> fields;
    for (const QString &name : std::as_const(names)) {
        const JSONValue localValue = conflictsMember(localObject, name);
        const JSONValue serverValue = conflictsMember(serverObject, name);
        // Equality is decided on the values, and the display texts merely go into the result. An
        // empty result is what resolveIfIdentical() takes as identical.
        if (!(localValue == serverValue))
            fields.append({name, localValue.displayText(), serverValue.displayText()});
    }
    return fields;
}

void SyncLedger::supersede(SyncEntityType type, const QUuid &id, const QUuid &conflictID,
                           const QDateTime &now)
{
    // Covers the open operations of this one record and marks their deliveries with the conflict
    // that replaced them.
    supersedeOperations(operations(openOperationsOf({enumRawValue(type)}, {id})), now,
                        [&conflictID](SyncDeliveryMO &delivery) {
                            delivery.setConflictID(conflictID);
                        });
}

bool SyncLedger::isSameDerivedMovement(const JSONValue &local, const JSONValue &server,
                                       const QUuid &id)
{
    const JSONValue::Object *localObject = local.asObject();
    const JSONValue::Object *serverObject = server.asObject();
    if (!localObject || !serverObject)
        return false;
    const std::optional<QString> key = conflictsMovementKey(*localObject);
    // Deriving the id again from the local fields shows that it really is name-based. A movement
    // whose id came about in another way fails here, even if its fields match the server's.
    if (!key || TagAssignmentIdentity::uuidV5(ShopIdentity::namespaceUuid(), *key) != id)
        return false;
    // These fields decide whether both sides mean the same stock change; differences in other
    // members are ignored. A deltaQuantity of -2 against -3 returns false, and the conflict stays
    // open.
    for (const QString &name : {u"productID"_s, u"saleID"_s, u"reason"_s, u"deltaQuantity"_s}) {
        const JSONValue localValue = conflictsMember(*localObject, name);
        const JSONValue serverValue = conflictsMember(*serverObject, name);
        const QString *localText = localValue.asString();
        const QString *serverText = serverValue.asString();
        // Texts are compared without regard to case because the same UUID may be written either
        // way: "ab12" equals "AB12". Other values must be equal as they are, and a saleID missing
        // on both sides matches as null.
        const bool same = localText && serverText ? localText->toUpper() == serverText->toUpper()
                                                  : localValue == serverValue;
        if (!same)
            return false;
    }
    return true;
}
