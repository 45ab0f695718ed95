/*
 * Writes a record snapshot from the server into the local row of its kind. `apply` refuses
 * excluded kinds, looks up the row, skips a revision that is not newer and passes the rest to the
 * writer for that kind. `wholeRecord` and `unknownFields` deal with the few fields whose missing
 * key has a meaning of its own. The helpers at the end serve the writers: they reject bad input by
 * throwing, and stamp a row with the revision that the next `apply` compares against.
 */
#include "engine/applier/SnapshotApplier.h"

#include "base/time/CalendarDate.h"
#include "domain/sync/SyncCapabilities.h"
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
#include "persistence/store/StoreContext.h"
#include "engine/applier/SnapshotWriters.h"

#include <algorithm>

namespace {

/** A payload field an older sender leaves out although it is part of the record. */
struct ApplierLaterField
{
    // The kind the field belongs to; entries of other kinds are skipped wherever the table is
    // read.
    SyncEntityType type;
    // A view of a string literal, which lives as long as the program; lookups need an owned string
    // and therefore call `toString`.
    QStringView key;
};

// Every other optional field is read as empty when its key is missing; these three are read as
// not in the sender's schema, so only what the session agreed tells an empty one apart.
constexpr ApplierLaterField applierLaterFields[] = {
    {SyncEntityType::Visit, u"paymentMethod"},
    {SyncEntityType::Visit, u"careProducts"},
    {SyncEntityType::Visit, u"clipperBlades"},
};

/** Whether a server sends the field to a session of `features`: its capability is one of them, or it has none. */
bool applierSent(const ApplierLaterField &field, const QSet<QString> &features)
{
    // The first capability that lists the field decides, in the order of these three tables; a
    // later one naming it as well is not looked at.
    for (const QList<SyncCapability> *table :
         {&SyncCapabilities::legacy(), &SyncCapabilities::modern(), &SyncCapabilities::testExtensions()}) {
        for (const SyncCapability &capability : *table) {
            // A capability without fields for this kind yields an empty default, so the search
            // simply goes on.
            if (capability.fields.value(field.type).contains(field.key.toString()))
                return features.contains(capability.name);
        }
    }
    // No capability covers the field, so it does not depend on what the session agreed.
    return true;
}

// The writer of one kind with the existing row as its class.
template <typename Row, typename Writer>
void writeAs(Writer writer, const QUuid &id, const JSONValue &snapshot, StoredObject *existing,
             qint64 revision, StoreContext &context)
{
    // `Row` has to be the class behind `entityName(type)`, because the row was fetched under that
    // name. The two switches over the kinds must therefore agree.
    writer(id, snapshot, objectOfClass<Row>(existing), revision, context);
}

} // namespace

// With `force` the revision check is skipped and an older or equal snapshot overwrites the row;
// excluded kinds are refused even then.
SnapshotApplier::Outcome SnapshotApplier::apply(SyncEntityType type, const QUuid &id, qint64 revision,
                                                const JSONValue &snapshot, StoreContext &context,
                                                bool force)
{
    // Comes before the lookup, so an excluded kind throws whether or not a row exists.
    if (VelmoSyncScope::excludedTypes().contains(type))
        throw SyncLedgerError::excludedEntityType(enumRawValue(type));
    StoredObject *existing = fetch(type, id, context);
    if (existing && !force) {
        const std::optional<qint64> stored = serverRevision(*existing);
        // With 7 stored, snapshots of revision 6 and 7 are stale and 8 is written. A row without a
        // stored revision has nothing to compare and is written too.
        if (stored && *stored >= revision)
            return Outcome::Stale;
    }

    using namespace SnapshotWriters;
    // There is no default case: a kind missing here would write nothing and still be reported as
    // written, so a new kind needs its own case.
    switch (type) {
    case SyncEntityType::Client:
        writeAs<ClientMO>(applyClient, id, snapshot, existing, revision, context);
        break;
    case SyncEntityType::Contact:
        writeAs<ContactMO>(applyContact, id, snapshot, existing, revision, context);
        break;
    case SyncEntityType::Pet:
        writeAs<PetMO>(applyPet, id, snapshot, existing, revision, context);
        break;
    case SyncEntityType::Visit:
        writeAs<VisitMO>(applyVisit, id, snapshot, existing, revision, context);
        break;
    case SyncEntityType::CustomSection:
        writeAs<CustomSectionMO>(applySection, id, snapshot, existing, revision, context);
        break;
    case SyncEntityType::ImportSourceRecord:
        writeAs<ImportSourceRecordMO>(applySource, id, snapshot, existing, revision, context);
        break;
    case SyncEntityType::ImportBatch:
        writeAs<ImportBatchMO>(applyBatch, id, snapshot, existing, revision, context);
        break;
    case SyncEntityType::TagDefinition:
        writeAs<TagDefinitionMO>(applyTagDefinition, id, snapshot, existing, revision, context);
        break;
    case SyncEntityType::TagAssignment:
        writeAs<TagAssignmentMO>(applyTagAssignment, id, snapshot, existing, revision, context);
        break;
    case SyncEntityType::PetObservation:
        writeAs<PetObservationMO>(applyObservation, id, snapshot, existing, revision, context);
        break;
    case SyncEntityType::BookingIntake:
        writeAs<BookingIntakeMO>(applyIntake, id, snapshot, existing, revision, context);
        break;
    case SyncEntityType::ShopProduct:
        writeAs<ShopProductMO>(applyShopProduct, id, snapshot, existing, revision, context);
        break;
    case SyncEntityType::ShopSale:
        writeAs<ShopSaleMO>(applyShopSale, id, snapshot, existing, revision, context);
        break;
    case SyncEntityType::ShopSaleLine:
        writeAs<ShopSaleLineMO>(applyShopSaleLine, id, snapshot, existing, revision, context);
        break;
    case SyncEntityType::ShopStockMovement:
        writeAs<ShopStockMovementMO>(applyShopMovement, id, snapshot, existing, revision, context);
        break;
    case SyncEntityType::TrashEntry:
        writeAs<TrashEntryMO>(applyTrashEntry, id, snapshot, existing, revision, context);
        break;
    }
    // Says that the writer returned without throwing; a rejected snapshot leaves through the
    // exception instead.
    return Outcome::Written;
}

// Adds an empty value for each later field that the session's features cover but the snapshot
// leaves out. Afterwards a present empty value means the field is empty, and a missing key means
// the sender does not know it.
JSONValue SnapshotApplier::wholeRecord(SyncEntityType type, const JSONValue &snapshot,
                                       const QSet<QString> &features)
{
    // Something that is not an object is handed back unchanged; nothing is rejected at this point.
    const JSONValue::Object *members = snapshot.asObject();
    if (!members)
        return snapshot;
    // Most kinds have no later field, and a state that names them all needs none added: the
    // snapshot is then shared, not copied.
    const auto missing = [&](const ApplierLaterField &field) {
        // Asks only about the key. Whether the session covers the field is decided below, so a
        // copy may be made without gaining a field.
        return field.type == type && !members->contains(field.key.toString());
    };
    if (std::none_of(std::cbegin(applierLaterFields), std::cend(applierLaterFields), missing))
        return snapshot;
    // Works on a copy because the caller's snapshot is const.
    JSONValue::Object whole = *members;
    for (const ApplierLaterField &field : applierLaterFields) {
        // Take a Visit that has only `paymentMethod`, in a session covering `careProducts` but not
        // `clipperBlades`: the first keeps its value, the second is added empty and the third
        // stays missing.
        if (field.type == type && applierSent(field, features))
            whole.try_emplace(field.key.toString(), JSONValue());
    }
    return JSONValue::fromObject(std::move(whole));
}

// Lists, in table order, the later fields whose key is absent. Features play no part, so a field
// that `wholeRecord` filled in counts as known.
QStringList SnapshotApplier::unknownFields(SyncEntityType type, const JSONValue &server)
{
    const JSONValue::Object *members = server.asObject();
    QStringList unknown;
    for (const ApplierLaterField &field : applierLaterFields) {
        // Without an object all later fields of the kind are unknown: three for a Visit, none for
        // other kinds.
        if (field.type == type && (!members || !members->contains(field.key.toString())))
            unknown.append(field.key.toString());
    }
    return unknown;
}

StoredObject *SnapshotApplier::fetch(SyncEntityType type, const QUuid &id, StoreContext &context)
{
    // Null means there is no such row; `apply` and `exists` both depend on that.
    return context.fetchObject(entityName(type), id);
}

QString SnapshotApplier::entityName(SyncEntityType type)
{
    switch (type) {
    case SyncEntityType::Client:
        return ClientMO::entityName;
    case SyncEntityType::Contact:
        return ContactMO::entityName;
    case SyncEntityType::Pet:
        return PetMO::entityName;
    case SyncEntityType::Visit:
        return VisitMO::entityName;
    case SyncEntityType::CustomSection:
        return CustomSectionMO::entityName;
    case SyncEntityType::ImportSourceRecord:
        return ImportSourceRecordMO::entityName;
    case SyncEntityType::ImportBatch:
        return ImportBatchMO::entityName;
    case SyncEntityType::TagDefinition:
        return TagDefinitionMO::entityName;
    case SyncEntityType::TagAssignment:
        return TagAssignmentMO::entityName;
    case SyncEntityType::PetObservation:
        return PetObservationMO::entityName;
    case SyncEntityType::BookingIntake:
        return BookingIntakeMO::entityName;
    case SyncEntityType::ShopProduct:
        return ShopProductMO::entityName;
    case SyncEntityType::ShopSale:
        return ShopSaleMO::entityName;
    case SyncEntityType::ShopSaleLine:
        return ShopSaleLineMO::entityName;
    case SyncEntityType::ShopStockMovement:
        return ShopStockMovementMO::entityName;
    case SyncEntityType::TrashEntry:
        // Leaves the switch for the shared return below, which gives every path a value. A kind
        // without a case would also get the trash entity's name, so new kinds have to be listed.
        break;
    }
    return TrashEntryMO::entityName;
}

std::optional<qint64> SnapshotApplier::serverRevision(const StoredObject &row)
{
    // The attribute is looked up by name because the row's class is not known here. An entity
    // without it gives no revision, and `apply` then does not treat the row as stale.
    const int attribute = row.entity().attributeIndex(u"serverRevision");
    return attribute < 0 ? std::nullopt : row.value(attribute).toInt64();
}

void SnapshotWriters::refuseIf(bool refused, SyncEntityType kind)
{
    // The condition names what is wrong with the snapshot, not what has to hold: true throws,
    // false lets the writer continue.
    if (refused)
        throw SyncLedgerError::invalidSnapshot(kind);
}

bool SnapshotWriters::isDayOrAbsent(const std::optional<QString> &day)
{
    // An absent day is valid, while a present one has to parse as an ISO date.
    return !day || CalendarDate::fromIsoString(*day).has_value();
}

bool SnapshotWriters::exists(SyncEntityType type, const QUuid &id, StoreContext &context)
{
    // Uses the same lookup as `apply`, in the caller's context, so both agree on which rows are
    // there.
    return SnapshotApplier::fetch(type, id, context) != nullptr;
}

void SnapshotWriters::stamp(SyncedStoredObject &row, bool isNew, const QDateTime &createdAt,
                            const QDateTime &updatedAt, qint64 revision)
{
    // The creation time is set only on a new row; for an existing one the passed value is ignored.
    // The local version starts at 1 and grows by one with each write, so 4 becomes 5.
    if (isNew) {
        row.setCreatedAt(createdAt);
        row.setLocalVersion(1);
    } else {
        row.setLocalVersion(row.localVersion() + 1);
    }
    row.setUpdatedAt(updatedAt);
    // This is the value `apply` reads next time: after a stamp of 12, another snapshot of revision
    // 12 is stale unless forced.
    row.setServerRevision(revision);
}
