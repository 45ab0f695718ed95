/*
 * Opens stores of the application's model for tests, on disk or in memory, and fills them with
 * rows. The add functions insert a row into the context they are given, or into that of the parent
 * object, set its values and return it for the test to adjust. None of them saves, so the caller
 * decides when, and whether, rows reach the database. Most rows pass through stamped(), which
 * gives them an id, times and a first version; the few that do not set such values themselves.
 */
#include "support/ModelStore.h"

#include "base/text/EnumText.h"
#include "domain/tags/TagAssignmentIdentity.h"
#include "domain/trash/TrashIdentity.h"
#include "persistence/model/StoreModel.h"

#include <QtCore/QTimeZone>
#include <QtCore/QUuid>

using namespace Qt::StringLiterals;

// Each call makes a new context on the same file. It should be gone before the ModelStore, whose
// temporary folder is deleted with it.
std::unique_ptr<StoreContext> ModelStore::open() const
{
    return std::make_unique<StoreContext>(StoreModel::schema(), path());
}

qint64 ModelStore::savedCount(const QString &entity, const Condition &condition) const
{
    StoreContext reader(StoreModel::schema(), path(), SqliteDatabase::Mode::ReadOnly);
    return reader.count(entity, condition);
}

// Sets values by attribute name on plain stored objects instead of using the typed classes and
// their stamps. The client gets only an id and a name, and the pet an id and its client, so other
// attributes stay as insert() leaves them. Unlike the add functions, this one saves.
void writeOlderStore(const QString &path, int version)
{
    StoreContext old(StoreModel::schemaAtVersion(version), path);
    StoredObject *client = old.insert(u"Client");
    client->setValue(u"id", QUuid::createUuid());
    client->setValue(u"displayName", u"Anna"_s);
    StoredObject *pet = old.insert(u"Pet");
    pet->setValue(u"id", QUuid::createUuid());
    pet->setRelated(u"client", client);
    old.save();
}

std::unique_ptr<StoreContext> openInMemoryStore()
{
    return std::make_unique<StoreContext>(StoreModel::schema(), SqliteDatabase::inMemoryPath);
}

// Counted in UTC from one fixed second, so results depend on neither the clock nor the time zone
// of the machine. testInstant(60) is one minute after testInstant().
QDateTime testInstant(int secondsAfter)
{
    return QDateTime::fromSecsSinceEpoch(1'772'357'400 + secondsAfter, QTimeZone::utc());
}

namespace {

// Works for any row class with these four setters. The update time is a minute after creation, so
// a test can tell the two apart.
template <typename T>
T *stamped(T *object)
{
    object->setId(QUuid::createUuid());
    object->setCreatedAt(testInstant());
    object->setUpdatedAt(testInstant(60));
    object->setLocalVersion(1);
    return object;
}

} // namespace

ClientMO *addClient(StoreContext &context, const QString &name)
{
    ClientMO *client = stamped(context.insert<ClientMO>(ClientMO::entityName));
    client->setDisplayName(name);
    return client;
}

ContactMO *addContact(ClientMO *client, const QString &rawValue, qint64 sortIndex)
{
    // The contact goes into the client's own context, so both ends of the relation belong to the
    // same one. addPet and addVisit do likewise with their parents.
    ContactMO *contact = stamped(client->context().insert<ContactMO>(ContactMO::entityName));
    contact->setKind(u"phone"_s);
    contact->setRawValue(rawValue);
    contact->setSortIndex(sortIndex);
    contact->setClient(client);
    return contact;
}

// Passing no name makes a pet without one; the other values are still set.
PetMO *addPet(ClientMO *client, const std::optional<QString> &name)
{
    PetMO *pet = stamped(client->context().insert<PetMO>(PetMO::entityName));
    pet->setName(name);
    pet->setSpecies(u"dog"_s);
    pet->setSex(u"female"_s);
    pet->setClient(client);
    return pet;
}

VisitMO *addVisit(PetMO *pet)
{
    VisitMO *visit = stamped(pet->context().insert<VisitMO>(VisitMO::entityName));
    visit->setVisitDate(u"2026-03-01"_s);
    visit->setStatus(u"completed"_s);
    visit->setCurrencyCode(u"EUR"_s);
    visit->setPet(pet);
    return visit;
}

CustomSectionMO *addSection(StoreContext &context)
{
    CustomSectionMO *section = stamped(context.insert<CustomSectionMO>(CustomSectionMO::entityName));
    section->setTitle(u"Allergien"_s);
    section->setText(u"Keine"_s);
    return section;
}

StoreMetadataMO *addMetadata(StoreContext &context, qint64 nextSequence)
{
    // Not stamped: the row is identified by its key, and only its creation time is set here.
    auto *metadata = context.insert<StoreMetadataMO>(StoreMetadataMO::entityName);
    metadata->setKey(StoreMetadataMO::mainKey);
    metadata->setEnvironment(u"test"_s);
    metadata->setModelVersion(StoreModel::currentVersionName());
    metadata->setNextMutationSequence(nextSequence);
    metadata->setCreatedAt(testInstant());
    return metadata;
}

TagDefinitionMO *addTagDefinition(StoreContext &context, const QString &kind)
{
    TagDefinitionMO *definition = stamped(context.insert<TagDefinitionMO>(TagDefinitionMO::entityName));
    definition->setKind(kind);
    definition->setName(u"Beißt"_s);
    definition->setScopes(u"client,pet,visit"_s);
    return definition;
}

TagAssignmentMO *addTagAssignment(TagDefinitionMO *definition, const SectionOwner &owner)
{
    auto *assignment = stamped(definition->context().insert<TagAssignmentMO>(TagAssignmentMO::entityName));
    assignment->setDefinitionID(*definition->id());
    assignment->setOwner(owner);
    // Replaces the random id from stamped() with one computed from the definition and the owner.
    // The definition must already have an id, since it is dereferenced here.
    assignment->setId(TagAssignmentIdentity::id(*definition->id(), owner));
    assignment->setIsActive(true);
    return assignment;
}

TrashEntryMO *addTrashEntry(StoreContext &context, TrashRootType root, const QUuid &rootID)
{
    TrashEntryMO *entry = stamped(context.insert<TrashEntryMO>(TrashEntryMO::entityName));
    // Replaces the random id from stamped() with the one computed from the card's type and id.
    entry->setId(TrashIdentity::entryID(root, rootID));
    entry->setRoot(root);
    entry->setRootID(rootID);
    entry->setTrashState(TrashState::Trashed);
    // Keeps the times in order: created at 0, updated at 60 and deleted at 120 seconds.
    entry->setDeletedAt(testInstant(120));
    return entry;
}

BookingIntakeMO *addBookingIntake(StoreContext &context, qint64 sourceBookingID)
{
    BookingIntakeMO *intake = stamped(context.insert<BookingIntakeMO>(BookingIntakeMO::entityName));
    // A new connector for each call, so two intakes with the same booking number still differ in
    // their connector.
    intake->setConnectorID(QUuid::createUuid());
    intake->setSourceBookingID(sourceBookingID);
    BookingIntakePayloadV5 payload;
    payload.state = u"captured"_s;
    payload.privacy = u"salon"_s;
    payload.sourcePresence = u"present"_s;
    // Fields of the payload not named above are applied with their default values.
    intake->apply(payload);
    return intake;
}

IntakeDecision decisionTo(IntakeDecision::Action action)
{
    IntakeDecision decision;
    decision.requestID = QUuid::createUuid();
    decision.action = action;
    return decision;
}

ImportSourceRecordMO *addImportRecord(StoreContext &context)
{
    auto *record = context.insert<ImportSourceRecordMO>(ImportSourceRecordMO::entityName);
    // The same page id goes into both the source key and the page field, so the two agree.
    const QString page = QUuid::createUuid().toString(QUuid::WithoutBraces);
    record->setId(QUuid::createUuid());
    record->setSourceKey(u"notion:S1:"_s + page);
    record->setSourceSystem(u"notion"_s);
    record->setSourcePageID(page);
    record->setContentHash(u"9f86d081884c7d65"_s);
    SourceOriginals originals;
    originals.html = LegacyValues({{u"Name"_s, u"Anna Muster"_s}});
    record->setOriginals(originals);
    record->setResolution(SourceResolution::Imported);
    // Two separate random ids, so the record looks as if a later batch had touched it again.
    record->setFirstBatchID(QUuid::createUuid());
    record->setLastBatchID(QUuid::createUuid());
    record->setCreatedAt(testInstant());
    record->setUpdatedAt(testInstant());
    record->setLocalVersion(1);
    return record;
}

// The pet is referred to by its id alone; no pet row is looked up or created here.
PetObservationMO *addPetObservation(StoreContext &context, const QUuid &petID)
{
    auto *observation = stamped(context.insert<PetObservationMO>(PetObservationMO::entityName));
    observation->setPetID(petID);
    observation->setKind(u"note"_s);
    observation->setStatus(u"active"_s);
    observation->setSourceKind(u"manual"_s);
    observation->setTextValue(u"Mag keine Föhne"_s);
    return observation;
}

// The sequence is taken as given; the counter in the metadata row is neither read nor advanced.
PendingMutationMO *addOutboxRow(StoreContext &context, qint64 sequence, MutationState state)
{
    auto *row = context.insert<PendingMutationMO>(PendingMutationMO::entityName);
    row->setOperationID(QUuid::createUuid());
    row->setEntityType(u"client"_s);
    row->setEntityID(QUuid::createUuid());
    row->setOperationType(u"update"_s);
    row->setPayload("{}");
    row->setPayloadSchemaVersion(2);
    row->setLocalSequence(sequence);
    row->setEnqueuedAt(testInstant());
    row->setEntityLocalVersion(1);
    row->setState(enumRawValue(state));
    row->setOrigin(u"user"_s);
    return row;
}
