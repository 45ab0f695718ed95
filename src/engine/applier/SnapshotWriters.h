#pragma once

#include "base/error/DecodingError.h"
#include "base/error/EncodingError.h"
#include "base/json/JSONValue.h"
#include "base/json/JsonObjectReader.h"
#include "domain/sync/SyncEntityType.h"
#include "persistence/model/MappingSupport.h"
#include "persistence/model/NewRow.h"
#include "engine/applier/SnapshotApplier.h"
#include "engine/ledger/SyncLedgerError.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

class BookingIntakeMO;
class ClientMO;
class ContactMO;
class CustomSectionMO;
class ImportBatchMO;
class ImportSourceRecordMO;
class PetMO;
class PetObservationMO;
class ShopProductMO;
class ShopSaleLineMO;
class ShopStockMovementMO;
class StoreContext;
class StoredObject;
class SyncedStoredObject;
class TagAssignmentMO;
class TagDefinitionMO;
class TrashEntryMO;
class VisitMO;

/**
 * The snapshot writers of the applier, one per kind, and the steps they share. Each writer
 * decodes and checks the whole snapshot and looks up its parents before its first write.
 */
namespace SnapshotWriters {

/**
 * The snapshot as the kind's payload; the payload's own local version is ignored. Anything
 * that is no object or does not decode is invalidSnapshot of `kind`.
 */
template <typename Payload>
Payload decode(const JSONValue &snapshot, SyncEntityType kind)
{
    const JSONValue::Object *members = snapshot.asObject();
    if (!members)
        throw SyncLedgerError::invalidSnapshot(kind);
    JSONValue::Object object = *members;
    object[QStringLiteral("localVersion")] = JSONValue::fromInt(0);
    JSONValue value = JSONValue::fromObject(std::move(object));
    try {
        // Read as its encoded text would be, which only a double or a lone surrogate changes.
        if (!value.readsBackUnchanged())
            return Payload::fromJson(JsonObjectReader::parse(value.encoded()));
        return Payload::fromJson(JsonObjectReader(std::move(value)));
    } catch (const DecodingError &) {
        throw SyncLedgerError::invalidSnapshot(kind);
    } catch (const EncodingError &) {
        throw SyncLedgerError::invalidSnapshot(kind);
    }
}

/** invalidSnapshot of `kind` when `refused` holds. */
void refuseIf(bool refused, SyncEntityType kind);

/** The snapshot as the writer's payload, whose id must be the record's. */
template <typename Payload>
Payload decodeRecord(const QUuid &id, const JSONValue &snapshot)
{
    Payload payload = decode<Payload>(snapshot, Payload::entityType);
    refuseIf(payload.id != id, Payload::entityType);
    return payload;
}
/** Absent, or a valid ISO day text. */
bool isDayOrAbsent(const std::optional<QString> &day);
/** Whether the row of that kind exists. */
bool exists(SyncEntityType type, const QUuid &id, StoreContext &context);
/** The row of that kind as its class; parentMissing of `kind` when there is none. */
template <typename Row>
Row &requireParent(SyncEntityType parentType, const QUuid &parentID, SyncEntityType kind,
                   StoreContext &context)
{
    Row *row = objectOfClass<Row>(SnapshotApplier::fetch(parentType, parentID, context));
    if (!row)
        throw SyncLedgerError::parentMissing(kind);
    return *row;
}

/** A new row of the class with the record's id. */
template <typename Row>
Row &insertRow(const QUuid &id, StoreContext &context)
{
    Row &row = NewRow::insert<Row>(context);
    row.setId(id);
    return row;
}

/**
 * The bookkeeping of every written row: version 1 and the server's creation time for a new
 * row, one more local version otherwise; then the server's change time and revision.
 */
void stamp(SyncedStoredObject &row, bool isNew, const QDateTime &createdAt,
           const QDateTime &updatedAt, qint64 revision);

void applyClient(const QUuid &id, const JSONValue &snapshot, ClientMO *existing, qint64 revision,
                 StoreContext &context);
void applyContact(const QUuid &id, const JSONValue &snapshot, ContactMO *existing, qint64 revision,
                  StoreContext &context);
void applyPet(const QUuid &id, const JSONValue &snapshot, PetMO *existing, qint64 revision,
              StoreContext &context);
void applyVisit(const QUuid &id, const JSONValue &snapshot, VisitMO *existing, qint64 revision,
                StoreContext &context);
void applySection(const QUuid &id, const JSONValue &snapshot, CustomSectionMO *existing,
                  qint64 revision, StoreContext &context);
void applyTagDefinition(const QUuid &id, const JSONValue &snapshot, TagDefinitionMO *existing,
                        qint64 revision, StoreContext &context);
void applyTagAssignment(const QUuid &id, const JSONValue &snapshot, TagAssignmentMO *existing,
                        qint64 revision, StoreContext &context);
void applyObservation(const QUuid &id, const JSONValue &snapshot, PetObservationMO *existing,
                      qint64 revision, StoreContext &context);
void applyTrashEntry(const QUuid &id, const JSONValue &snapshot, TrashEntryMO *existing,
                     qint64 revision, StoreContext &context);

void applySource(const QUuid &id, const JSONValue &snapshot, ImportSourceRecordMO *existing,
                 qint64 revision, StoreContext &context);
void applyBatch(const QUuid &id, const JSONValue &snapshot, ImportBatchMO *existing, qint64 revision,
                StoreContext &context);
void applyIntake(const QUuid &id, const JSONValue &snapshot, BookingIntakeMO *existing,
                 qint64 revision, StoreContext &context);
void applyShopProduct(const QUuid &id, const JSONValue &snapshot, ShopProductMO *existing,
                      qint64 revision, StoreContext &context);
void applyShopSaleLine(const QUuid &id, const JSONValue &snapshot, ShopSaleLineMO *existing,
                       qint64 revision, StoreContext &context);
void applyShopMovement(const QUuid &id, const JSONValue &snapshot, ShopStockMovementMO *existing,
                       qint64 revision, StoreContext &context);

} // namespace SnapshotWriters
