// Field backfill and the local payload of a stored row.

#include "engine/applier/SnapshotApplier.h"

#include "base/json/JSONValue.h"
#include "base/json/JsonObjectWriter.h"
#include "base/json/JsonReader.h"
#include "base/text/UuidText.h"
#include "base/time/IsoInstant.h"
#include "domain/sync/VelmoSyncScope.h"
#include "persistence/model/BookingIntakeMO.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/ContactMO.h"
#include "persistence/model/CustomSectionMO.h"
#include "persistence/model/import/ImportBatchMO.h"
#include "persistence/model/import/ImportSourceRecordMO.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/PetObservationMO.h"
#include "persistence/model/shop/ShopProductMO.h"
#include "persistence/model/shop/ShopSaleLineMO.h"
#include "persistence/model/shop/ShopSaleMO.h"
#include "persistence/model/shop/ShopStockMovementMO.h"
#include "persistence/model/TagAssignmentMO.h"
#include "persistence/model/TagDefinitionMO.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "persistence/model/VisitMO.h"
#include "persistence/store/EntityDescription.h"
#include "persistence/store/StoredObject.h"
#include "engine/ledger/SyncLedgerError.h"
#include "sync/payloads/ClientPayloadV1.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

/**
 * What a snapshot writer keeps as identity or writes only on create, per kind: the server may
 * not move a record to another card, definition or source through a backfill. Relationships
 * are no attributes and are refused as such; the shop never gets this far.
 */
const QSet<QString> &fieldsIdentityNames(SyncEntityType type)
{
    // These sets mirror the writers: a visit's sourceSystem, a section's sortIndex or a tag
    // definition's kind are set there for a new row only. A field that becomes create-only in a
    // writer needs its name here as well, or a backfill would overwrite it. Kinds without an
    // entry, such as Client, have no names of their own to refuse.
    static const QHash<SyncEntityType, QSet<QString>> names{
        {SyncEntityType::Visit, {u"sourceSystem"_s, u"sourceRecordID"_s}},
        {SyncEntityType::CustomSection, {u"sortIndex"_s}},
        {SyncEntityType::ImportSourceRecord,
         {u"sourceKey"_s, u"sourceSystem"_s, u"sourceNamespace"_s, u"sourcePageID"_s, u"firstBatchID"_s}},
        {SyncEntityType::TagDefinition, {u"kind"_s}},
        {SyncEntityType::TagAssignment, {u"definitionID"_s, u"ownerType"_s, u"ownerID"_s}},
        {SyncEntityType::PetObservation, {u"petID"_s, u"kind"_s, u"sourceKind"_s, u"intakeID"_s}},
        {SyncEntityType::BookingIntake, {u"connectorID"_s, u"sourceBookingID"_s}},
        {SyncEntityType::TrashEntry, {u"rootType"_s, u"rootID"_s}},
    };
    // Static, because the function returns a reference that must outlive the call.
    static const QSet<QString> none;
    const auto found = names.constFind(type);
    return found == names.cend() ? none : *found;
}

/** The stored range of an integer attribute; the store keeps 64 bits, contact positions 32. */
std::pair<qint64, qint64> fieldsIntegerRange(const QString &entity, const QString &attribute)
{
    // A backfill accepts 2147483647 for a contact's position and refuses 2147483648, whereas
    // applyContact hands a full snapshot's position to the row, which clamps it.
    if (entity == ContactMO::entityName && attribute == u"sortIndex")
        return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    return {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
}

/** One snapshot value as the attribute stores it; null clears an optional attribute. */
StoreValue fieldsTyped(const JSONValue &value, const AttributeDescription &attribute,
                       const QString &entity, SyncEntityType type)
{
    if (value.isNull()) {
        if (attribute.optional)
            return {};
        throw SyncLedgerError::invalidSnapshot(type);
    }
    const QString *text = value.asString();
    switch (attribute.type) {
    case AttributeType::Int64:
        // A number outside the range is not clamped: it falls to the break and so to the throw at
        // the end, like a value that is no exact integer.
        if (const std::optional<qint64> number = value.exactInteger()) {
            const auto [lowest, highest] = fieldsIntegerRange(entity, attribute.name);
            if (*number >= lowest && *number <= highest)
                return *number;
        }
        break;
    case AttributeType::Double:
        // Integers are tried first, so a JSON 5 is stored as 5.0. A double holds whole numbers
        // exactly up to 2^53; beyond that the conversion can round, as from 9007199254740993 to
        // 9007199254740992.
        if (const std::optional<qint64> number = value.asInt())
            return double(*number);
        if (const std::optional<double> number = value.asDouble())
            return *number;
        break;
    case AttributeType::Text:
        if (text)
            return *text;
        break;
    case AttributeType::Bool:
        if (const std::optional<bool> flag = value.asBool())
            return *flag;
        break;
    case AttributeType::Instant:
        if (const std::optional<QDateTime> instant = text ? IsoInstant::parse(*text) : std::nullopt)
            return *instant;
        break;
    case AttributeType::Uuid:
        if (const std::optional<QUuid> uuid = text ? parseUuidText(*text) : std::nullopt)
            return *uuid;
        break;
    // No JSON value is converted to a blob: a null, handled above, can clear an optional one, and
    // everything else is refused.
    case AttributeType::Blob:
        break;
    }
    throw SyncLedgerError::invalidSnapshot(type);
}

template <typename Row>
const Row &fieldsRowOf(const StoredObject &row, SyncEntityType type)
{
    // The cast checks the object's real class, so a row that does not match the kind ends in
    // invalidSnapshot and not in a wrong payload.
    const Row *typed = dynamic_cast<const Row *>(&row);
    if (!typed)
        throw SyncLedgerError::invalidSnapshot(type);
    return *typed;
}

/** The payload as the outbox writes it, read back as a tree. */
template <typename Payload>
JSONValue fieldsJSONOf(const Payload &payload)
{
    JSONValue value = payload.toJson().toValue();
    // Only a double or a lone surrogate reads back otherwise; the rest is the tree already.
    if (!value.readsBackUnchanged())
        return JsonReader::parse(value.encoded());
    return value;
}

// Works for rows whose makePayload can be called without arguments; localPayload builds the
// payloads of clients and visits itself.
template <typename Row>
JSONValue fieldsPayloadOf(const StoredObject &row, SyncEntityType type)
{
    return fieldsJSONOf(fieldsRowOf<Row>(row, type).makePayload());
}

} // namespace

const QStringList &SnapshotApplier::notBackfillable()
{
    static const QStringList names{u"id"_s,         u"serverRevision"_s, u"localVersion"_s,
                                   u"createdAt"_s,  u"updatedAt"_s,      u"isDemoRecord"_s};
    return names;
}

// Runs in two passes: the first turns names and values into a list of attribute indexes and typed
// values and may throw at any entry, the second writes that list. Merged into one, they would
// leave the row partly filled when, say, the third name is refused.
void SnapshotApplier::applyFields(const QStringList &names, const JSONValue &snapshot,
                                  StoredObject &row, SyncEntityType type)
{
    if (VelmoSyncScope::excludedTypes().contains(type))
        throw SyncLedgerError::excludedEntityType(enumRawValue(type));
    // Null when the snapshot is no JSON object; that is refused below, together with a row whose
    // entity is not the kind's.
    const JSONValue::Object *members = snapshot.asObject();
    const EntityDescription &entity = row.entity();
    if (!members || entity.name() != entityName(type))
        throw SyncLedgerError::invalidSnapshot(type);

    // Every name and value is checked before the first write.
    QList<std::pair<int, StoreValue>> writes;
    for (const QString &name : names) {
        const int attribute = entity.attributeIndex(name);
        // Relationships and unknown names have no attribute index and show up as a negative one.
        // The test comes before the snapshot is searched, so a forbidden name refuses the backfill
        // even when the snapshot does not contain it.
        if (notBackfillable().contains(name) || fieldsIdentityNames(type).contains(name) || attribute < 0)
            throw SyncLedgerError::invalidSnapshot(type);
        const auto member = members->find(name);
        // A permitted name that the snapshot lacks is skipped and keeps its stored value, in
        // contrast to a null, which clears it.
        if (member == members->end())
            continue;
        writes.append({attribute, fieldsTyped(member->second, entity.attributes().at(attribute),
                                              entity.name(), type)});
    }
    // Without a value to write, the row stays as it is and its local version does not move.
    if (writes.isEmpty())
        return;
    for (const auto &[attribute, value] : writes)
        row.setValue(attribute, value);
    // The version goes up once per call, however many fields were written: 4 becomes 5, and a row
    // that holds no number counts as 0 and gets 1. serverRevision and updatedAt are not touched
    // here.
    const int localVersion = entity.attributeIndex(u"localVersion");
    row.setValue(localVersion, row.value(localVersion).toInt64().value_or(0) + 1);
}

JSONValue SnapshotApplier::localPayload(SyncEntityType type, const StoredObject &row)
{
    switch (type) {
    case SyncEntityType::Client: {
        // A client row hands out a record, not a payload. Its values are passed on by position, so
        // their order has to match ClientPayloadV1.
        const ClientRecord record = fieldsRowOf<ClientMO>(row, type).makeRecord();
        return fieldsJSONOf(ClientPayloadV1{record.id, record.displayName, record.city, record.note,
                                            record.isDemoRecord, record.sync.createdAt,
                                            record.sync.updatedAt, record.sync.localVersion});
    }
    case SyncEntityType::Contact:
        return fieldsPayloadOf<ContactMO>(row, type);
    case SyncEntityType::Pet:
        return fieldsPayloadOf<PetMO>(row, type);
    case SyncEntityType::Visit: {
        // Care products and clipper blades belong to the payload only when the row holds them.
        const VisitMO &visit = fieldsRowOf<VisitMO>(row, type);
        return fieldsJSONOf(visit.makePayload(visit.careProducts().has_value(),
                                              visit.clipperBlades().has_value()));
    }
    case SyncEntityType::CustomSection:
        return fieldsPayloadOf<CustomSectionMO>(row, type);
    case SyncEntityType::ImportSourceRecord:
        return fieldsPayloadOf<ImportSourceRecordMO>(row, type);
    case SyncEntityType::ImportBatch:
        return fieldsPayloadOf<ImportBatchMO>(row, type);
    case SyncEntityType::TagDefinition:
        return fieldsPayloadOf<TagDefinitionMO>(row, type);
    case SyncEntityType::TagAssignment:
        return fieldsPayloadOf<TagAssignmentMO>(row, type);
    case SyncEntityType::PetObservation:
        return fieldsPayloadOf<PetObservationMO>(row, type);
    case SyncEntityType::BookingIntake:
        return fieldsPayloadOf<BookingIntakeMO>(row, type);
    // The shop kinds have a local payload even though applyFields refuses them.
    case SyncEntityType::ShopProduct:
        return fieldsPayloadOf<ShopProductMO>(row, type);
    case SyncEntityType::ShopSale:
        return fieldsPayloadOf<ShopSaleMO>(row, type);
    case SyncEntityType::ShopSaleLine:
        return fieldsPayloadOf<ShopSaleLineMO>(row, type);
    case SyncEntityType::ShopStockMovement:
        return fieldsPayloadOf<ShopStockMovementMO>(row, type);
    // The return after the switch serves this case, so no path ends without a result. There is no
    // default branch: a kind added without a case would land there too and be refused unless its
    // row is a TrashEntryMO.
    case SyncEntityType::TrashEntry:
        break;
    }
    return fieldsPayloadOf<TrashEntryMO>(row, type);
}
