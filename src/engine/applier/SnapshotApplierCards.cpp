// The writers of the records the user edits directly: cards, sections, tags, pet facts, trash.

#include "engine/applier/SnapshotWriters.h"

#include "base/text/EnumText.h"
#include "domain/sections/SectionOwner.h"
#include "domain/tags/TagAssignmentIdentity.h"
#include "domain/trash/TrashIdentity.h"
#include "domain/trash/TrashRootType.h"
#include "domain/trash/TrashState.h"
#include "persistence/model/BookingIntakeMO.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/ContactMO.h"
#include "persistence/model/CustomSectionMO.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/PetObservationMO.h"
#include "persistence/model/TagAssignmentMO.h"
#include "persistence/model/TagDefinitionMO.h"
#include "persistence/model/VisitMO.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "sync/payloads/ClientPayloadV1.h"
#include "sync/payloads/ContactPayloadV1.h"
#include "sync/payloads/CustomSectionPayloadV2.h"
#include "sync/payloads/PetObservationPayloadV5.h"
#include "sync/payloads/PetPayloadV1.h"
#include "sync/payloads/TagAssignmentPayloadV4.h"
#include "sync/payloads/TagDefinitionPayloadV4.h"
#include "sync/payloads/TrashEntryPayloadV7.h"
#include "sync/payloads/VisitPayloadV2.h"

#include <array>

using namespace SnapshotWriters;
using namespace Qt::StringLiterals;

namespace {

/** The card that an owner kind text and id name; none for any other text. */
std::optional<SectionOwner> cardsWriterOwner(const QString &ownerType, const QUuid &ownerID)
{
    // All three candidates get the same id; the text alone picks one, by comparison with the raw
    // value of the candidate's entity type. Whether that card is stored is left to the caller.
    for (const SectionOwner &owner : std::array{SectionOwner::client(ownerID), SectionOwner::pet(ownerID),
                                                SectionOwner::visit(ownerID)}) {
        if (ownerType == enumRawValue(owner.entityType()))
            return owner;
    }
    return std::nullopt;
}

/** The row to write: the existing one, or a new one with the id and no demo flag. */
template <typename Row>
Row &cardsWriterRow(Row *existing, const QUuid &id, StoreContext &context)
{
    if (existing)
        return *existing;
    // The insert is already a write to the context. Callers therefore decode, refuse and look up
    // parents first: an exception thrown between here and the end of a writer would leave a
    // half-filled new row behind.
    Row &row = insertRow<Row>(id, context);
    row.setIsDemoRecord(false);
    return row;
}

} // namespace

void SnapshotWriters::applyClient(const QUuid &id, const JSONValue &snapshot, ClientMO *existing,
                                  qint64 revision, StoreContext &context)
{
    const auto payload = decodeRecord<ClientPayloadV1>(id, snapshot);
    // A client has no parent, so decoding and this demo check are what can refuse the snapshot
    // before the row is touched.
    refuseIf(payload.isDemoRecord, SyncEntityType::Client);

    ClientMO &row = cardsWriterRow(existing, id, context);
    row.setDisplayName(payload.displayName);
    row.setCity(payload.city);
    row.setNote(payload.note);
    stamp(row, !existing, payload.createdAt, payload.updatedAt, revision);
}

void SnapshotWriters::applyContact(const QUuid &id, const JSONValue &snapshot, ContactMO *existing,
                                   qint64 revision, StoreContext &context)
{
    constexpr SyncEntityType kind = SyncEntityType::Contact;
    const auto payload = decodeRecord<ContactPayloadV1>(id, snapshot);
    // The client is resolved for a new contact only, and before insertRow, so that a missing
    // client throws while the context is still unchanged. For an existing contact the client id is
    // not compared or followed: the snapshot updates its fields but does not move it to another
    // client.
    ClientMO *client = existing ? nullptr
                                : &requireParent<ClientMO>(SyncEntityType::Client, payload.clientID, kind, context);

    ContactMO *row = existing;
    if (!row) {
        row = &insertRow<ContactMO>(id, context);
        row->setClient(client);
    }
    row->setKind(payload.kind);
    row->setRawValue(payload.rawValue);
    row->setNormalizedValue(payload.normalizedValue);
    row->setLabel(payload.label);
    // The row clamps into the 32-bit range of positions.
    row->setSortIndex(payload.sortIndex);
    stamp(*row, !existing, payload.createdAt, payload.updatedAt, revision);
}

void SnapshotWriters::applyPet(const QUuid &id, const JSONValue &snapshot, PetMO *existing,
                               qint64 revision, StoreContext &context)
{
    constexpr SyncEntityType kind = SyncEntityType::Pet;
    const auto payload = decodeRecord<PetPayloadV1>(id, snapshot);
    refuseIf(payload.isDemoRecord, kind);
    // As with contacts, the link to the client is fixed on creation. The pointer stays null for an
    // existing pet, which is what skips setClient below.
    ClientMO *client = existing ? nullptr
                                : &requireParent<ClientMO>(SyncEntityType::Client, payload.clientID, kind, context);

    PetMO &row = cardsWriterRow(existing, id, context);
    if (client)
        row.setClient(client);
    row.setName(payload.name);
    row.setSpecies(payload.species);
    row.setBreed(payload.breed);
    row.setSex(payload.sex);
    row.setNote(payload.note);
    stamp(row, !existing, payload.createdAt, payload.updatedAt, revision);
}

void SnapshotWriters::applyVisit(const QUuid &id, const JSONValue &snapshot, VisitMO *existing,
                                 qint64 revision, StoreContext &context)
{
    constexpr SyncEntityType kind = SyncEntityType::Visit;
    const auto payload = decodeRecord<VisitPayloadV2>(id, snapshot);
    // A visit date that is present must be a day. The check precedes the pet lookup, so a
    // malformed snapshot is refused as such even when its pet is missing too; a missing parent may
    // still arrive, a malformed date stays malformed.
    refuseIf(payload.isDemoRecord || !isDayOrAbsent(payload.visitDate), kind);
    PetMO *pet = existing ? nullptr : &requireParent<PetMO>(SyncEntityType::Pet, payload.petID, kind, context);

    VisitMO &row = cardsWriterRow(existing, id, context);
    // A non-null pet means a new visit. Source system and source record id are written together
    // with the link and then stay fixed; fieldsIdentityNames lists both for visits, so a backfill
    // cannot change them either.
    if (pet) {
        row.setPet(pet);
        row.setSourceSystem(payload.sourceSystem);
        row.setSourceRecordID(payload.sourceRecordID);
    }
    row.setVisitDate(payload.visitDate);
    row.setServiceText(payload.serviceText);
    row.setVisitNote(payload.visitNote);
    row.setBehaviorNote(payload.behaviorNote);
    row.setDurationMinutes(payload.durationMinutes);
    row.setDurationSourceText(payload.durationSourceText);
    row.setAmountCents(payload.amountCents);
    row.setTipCents(payload.tipCents);
    row.setCurrencyCode(payload.currencyCode);
    // A field the sender's schema lacks leaves the stored value alone.
    if (payload.paymentMethod.isValue())
        row.setPaymentMethod(payload.paymentMethod.text());
    if (payload.careProducts.isValue())
        row.setCareProducts(payload.careProducts.text());
    if (payload.clipperBlades.isValue())
        row.setClipperBlades(payload.clipperBlades.text());
    row.setStatus(payload.status);
    stamp(row, !existing, payload.createdAt, payload.updatedAt, revision);
}

void SnapshotWriters::applySection(const QUuid &id, const JSONValue &snapshot,
                                   CustomSectionMO *existing, qint64 revision, StoreContext &context)
{
    constexpr SyncEntityType kind = SyncEntityType::CustomSection;
    const auto payload = decodeRecord<CustomSectionPayloadV2>(id, snapshot);
    refuseIf(payload.isDemoRecord, kind);
    // The owner of a new section, looked up as its class before the insert.
    ClientMO *client = nullptr;
    PetMO *pet = nullptr;
    VisitMO *visit = nullptr;
    // An existing section keeps its card: the owner in the snapshot is neither looked up nor
    // compared with the row.
    if (!existing) {
        const std::optional<SectionOwner> card = cardsWriterOwner(payload.ownerType, payload.ownerID);
        refuseIf(!card, kind);
        // Each owner kind needs its own class for the relationship, hence three typed pointers.
        // One is set here and the other two stay null, so a new section hangs on exactly one card.
        switch (card->kind()) {
        case SectionOwner::Kind::Client:
            client = &requireParent<ClientMO>(SyncEntityType::Client, card->id(), kind, context);
            break;
        case SectionOwner::Kind::Pet:
            pet = &requireParent<PetMO>(SyncEntityType::Pet, card->id(), kind, context);
            break;
        case SectionOwner::Kind::Visit:
            visit = &requireParent<VisitMO>(SyncEntityType::Visit, card->id(), kind, context);
            break;
        }
    }

    CustomSectionMO &row = cardsWriterRow(existing, id, context);
    if (!existing) {
        row.setClient(client);
        row.setPet(pet);
        row.setVisit(visit);
        // The position is taken from the server on creation alone. Later snapshots leave it as it
        // is, and fieldsIdentityNames refuses it in a backfill too.
        row.setSortIndex(payload.sortIndex);
    }
    row.setTitle(payload.title);
    row.setText(payload.text);
    stamp(row, !existing, payload.createdAt, payload.updatedAt, revision);
}

void SnapshotWriters::applyTagDefinition(const QUuid &id, const JSONValue &snapshot,
                                         TagDefinitionMO *existing, qint64 revision,
                                         StoreContext &context)
{
    constexpr SyncEntityType kind = SyncEntityType::TagDefinition;
    const auto payload = decodeRecord<TagDefinitionPayloadV4>(id, snapshot);
    refuseIf(payload.isDemoRecord || payload.kind.isEmpty(), kind);
    // A definition never changes its kind.
    refuseIf(existing && existing->kind() != payload.kind, kind);

    TagDefinitionMO &row = cardsWriterRow(existing, id, context);
    if (!existing)
        row.setKind(payload.kind);
    row.setName(payload.name);
    row.setColorKey(payload.colorKey);
    row.setIconName(payload.iconName);
    row.setImportance(payload.importance);
    // The list is stored as one comma-separated text: ["a", "b"] becomes "a,b" and an empty list
    // an empty text. A scope must therefore not contain a comma itself.
    row.setScopes(payload.scopes.join(u','));
    row.setIsArchived(payload.isArchived);
    row.setSortIndex(payload.sortIndex);
    stamp(row, !existing, payload.createdAt, payload.updatedAt, revision);
}

void SnapshotWriters::applyTagAssignment(const QUuid &id, const JSONValue &snapshot,
                                         TagAssignmentMO *existing, qint64 revision,
                                         StoreContext &context)
{
    constexpr SyncEntityType kind = SyncEntityType::TagAssignment;
    const auto payload = decodeRecord<TagAssignmentPayloadV4>(id, snapshot);
    const std::optional<SectionOwner> owner = cardsWriterOwner(payload.ownerType, payload.ownerID);
    // A missing owner has to be refused here, since the id check that follows dereferences it.
    refuseIf(payload.isDemoRecord || !owner, kind);
    // Every device derives the same id from definition and card.
    refuseIf(id != TagAssignmentIdentity::id(payload.definitionID, *owner), kind);
    // An update needs no parent lookup: definition and card must equal the stored ones, otherwise
    // the snapshot is refused. A new assignment needs both in the store already; it refers to them
    // by id, so checking that they exist is enough.
    if (existing) {
        refuseIf(existing->definitionID() != payload.definitionID
                     || existing->ownerID() != payload.ownerID
                     || existing->ownerType() != payload.ownerType,
                 kind);
    } else if (!exists(SyncEntityType::TagDefinition, payload.definitionID, context)
               || !exists(owner->entityType(), owner->id(), context)) {
        // The error carries the assignment's kind, not that of the missing record. It is thrown
        // before the insert, so the caller can park the event with the context unchanged.
        throw SyncLedgerError::parentMissing(kind);
    }

    TagAssignmentMO &row = cardsWriterRow(existing, id, context);
    if (!existing) {
        row.setDefinitionID(payload.definitionID);
        row.setOwner(*owner);
    }
    row.setIsActive(payload.isActive);
    row.setNote(payload.note);
    stamp(row, !existing, payload.createdAt, payload.updatedAt, revision);
}

void SnapshotWriters::applyObservation(const QUuid &id, const JSONValue &snapshot,
                                       PetObservationMO *existing, qint64 revision,
                                       StoreContext &context)
{
    constexpr SyncEntityType kind = SyncEntityType::PetObservation;
    const auto payload = decodeRecord<PetObservationPayloadV5>(id, snapshot);
    refuseIf(payload.isDemoRecord || payload.kind.isEmpty() || !isDayOrAbsent(payload.observedOn), kind);
    // The visit is optional and not among the fixed fields compared below, so it may differ from
    // one snapshot to the next. That is why its existence is checked for updates as well as for
    // new observations.
    if (payload.visitID && !exists(SyncEntityType::Visit, *payload.visitID, context))
        throw SyncLedgerError::parentMissing(kind);
    // Pet, kind, source kind and intake may not change once the observation is stored; a
    // difference in one of them refuses the snapshot. An intake that is absent on one side and
    // present on the other counts as a difference.
    if (existing) {
        refuseIf(existing->kind() != payload.kind || existing->petID() != payload.petID
                     || existing->sourceKind() != payload.sourceKind
                     || existing->intakeID() != payload.intakeID,
                 kind);
    } else if (!exists(SyncEntityType::Pet, payload.petID, context)
               || (payload.intakeID && !exists(SyncEntityType::BookingIntake, *payload.intakeID, context))) {
        throw SyncLedgerError::parentMissing(kind);
    }

    PetObservationMO &row = cardsWriterRow(existing, id, context);
    if (!existing) {
        row.setPetID(payload.petID);
        row.setKind(payload.kind);
        row.setSourceKind(payload.sourceKind);
        row.setIntakeID(payload.intakeID);
    }
    // New and existing rows both take the whole payload here, once the fixed fields are known to
    // agree with it: just set on a new row, compared above on an existing one.
    row.apply(payload);
    stamp(row, !existing, payload.createdAt, payload.updatedAt, revision);
}

void SnapshotWriters::applyTrashEntry(const QUuid &id, const JSONValue &snapshot,
                                      TrashEntryMO *existing, qint64 revision, StoreContext &context)
{
    constexpr SyncEntityType kind = SyncEntityType::TrashEntry;
    const auto payload = decodeRecord<TrashEntryPayloadV7>(id, snapshot);
    const std::optional<TrashRootType> root = enumFromRawValue<TrashRootType>(payload.rootType);
    // Root type and state are stored as text, so both are parsed here to keep unknown values out
    // of the store. The order matters too: the next check dereferences the parsed root.
    refuseIf(payload.isDemoRecord || !root || !enumFromRawValue<TrashState>(payload.state), kind);
    // Entry ids follow from the card, the same on every device.
    refuseIf(id != TrashIdentity::entryID(*root, payload.rootID), kind);
    refuseIf(existing && (existing->rootType() != payload.rootType || existing->rootID() != payload.rootID),
             kind);

    // The root card is not looked up in this method, so an entry is written whether or not its
    // card is stored.
    TrashEntryMO &row = cardsWriterRow(existing, id, context);
    if (!existing) {
        row.setRootType(payload.rootType);
        row.setRootID(payload.rootID);
    }
    // State and times are copied as the server sent them, without comparison with the stored
    // state. Restoring a card, for example, updates this same entry instead of adding a second
    // one, since the id follows from the root.
    row.setState(payload.state);
    row.setDeletedAt(payload.deletedAt);
    row.setRestoredAt(payload.restoredAt);
    row.setPurgedAt(payload.purgedAt);
    stamp(row, !existing, payload.createdAt, payload.updatedAt, revision);
}
