#pragma once

#include "domain/sync/MutationState.h"
#include "persistence/model/BookingIntakeMO.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/ContactMO.h"
#include "persistence/model/CustomSectionMO.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/PetObservationMO.h"
#include "persistence/model/StoreMetadataMO.h"
#include "persistence/model/TagAssignmentMO.h"
#include "persistence/model/TagDefinitionMO.h"
#include "persistence/model/VisitMO.h"
#include "persistence/model/import/ImportSourceRecordMO.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "persistence/store/StoreContext.h"

#include <QtCore/QDateTime>
#include <QtCore/QTemporaryDir>

#include <memory>

/** A file store of the application's model in a fresh temporary folder. */
struct ModelStore
{
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("Store/Tandor.sqlite")); }
    std::unique_ptr<StoreContext> open() const;
    /** Counts the saved rows through a read-only connection of its own. */
    qint64 savedCount(const QString &entity, const Condition &condition = {}) const;
};

/** Writes a store at `path` in the model of an older `version`: the client "Anna" and her pet. */
void writeOlderStore(const QString &path, int version);

/** A private in-memory store of the application's model. */
std::unique_ptr<StoreContext> openInMemoryStore();

/** The fixed times the builders stamp rows with. */
QDateTime testInstant(int secondsAfter = 0);

// Rows with every value their mappings need; tests clear what they are about.
ClientMO *addClient(StoreContext &context, const QString &name);
ContactMO *addContact(ClientMO *client, const QString &rawValue, qint64 sortIndex = 0);
PetMO *addPet(ClientMO *client, const std::optional<QString> &name);
VisitMO *addVisit(PetMO *pet);
CustomSectionMO *addSection(StoreContext &context);
/** The store's metadata row with the counter at `nextSequence`. */
StoreMetadataMO *addMetadata(StoreContext &context, qint64 nextSequence = 1);
/** A definition of that kind text, scoped to every card. */
TagDefinitionMO *addTagDefinition(StoreContext &context, const QString &kind);
/** An active assignment with its derived id. */
TagAssignmentMO *addTagAssignment(TagDefinitionMO *definition, const SectionOwner &owner);
/** A trashed entry of the card, with its derived id. */
TrashEntryMO *addTrashEntry(StoreContext &context, TrashRootType root, const QUuid &rootID);
/** A captured salon booking with nothing linked yet. */
BookingIntakeMO *addBookingIntake(StoreContext &context, qint64 sourceBookingID = 4711);
/** A new decision with that action and no ids. */
IntakeDecision decisionTo(IntakeDecision::Action action);
/** An imported Notion record of no card yet, with one original value. */
ImportSourceRecordMO *addImportRecord(StoreContext &context);
/** An active manual note about the pet. */
PetObservationMO *addPetObservation(StoreContext &context, const QUuid &petID);
/** An update of a client that does not exist, with an empty payload, in that state. */
PendingMutationMO *addOutboxRow(StoreContext &context, qint64 sequence, MutationState state);
