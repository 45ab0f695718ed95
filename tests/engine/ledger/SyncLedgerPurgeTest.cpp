/*
 * Checks what a purge event from the server does to the local store and to the sync ledger. The
 * fixture builds two clients through the repository, so their creates already wait in the outbox.
 * The tests then feed purge events through the pull, or call the ledger's purge and close methods
 * inside a commit. Afterwards they compare records, tombstones, operations, deliveries, conflicts,
 * shadows and parked events with what should be left. Bert and his pet serve as the control group
 * that a purge of Anna must not touch.
 */
#include "LedgerPull.h"

#include "base/text/UuidText.h"
#include "domain/clients/ClientDraft.h"
#include "domain/pets/PetDraft.h"
#include "domain/sections/CustomSectionDraft.h"
#include "domain/sections/SectionOwner.h"
#include "domain/visits/VisitDraft.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/ContactMO.h"
#include "persistence/model/CustomSectionMO.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/PetObservationMO.h"
#include "persistence/model/sync/SyncConflictMO.h"
#include "persistence/model/sync/SyncDeliveryMO.h"
#include "persistence/model/sync/SyncShadowMO.h"
#include "persistence/model/TagAssignmentMO.h"
#include "persistence/model/TagDefinitionMO.h"
#include "persistence/model/sync/TombstoneMO.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "persistence/model/trash/TrashStore.h"
#include "persistence/model/VisitMO.h"
#include "persistence/store/Condition.h"
#include "persistence/store/FetchRequest.h"
#include "persistence/stores/PersistenceController.h"
#include "persistence/stores/PetPhotoCacheFiles.h"
#include "engine/applier/SnapshotApplier.h"

#include "support/ModelStore.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "LedgerRows.h"

using namespace Qt::StringLiterals;

namespace {

/**
 * Anna with a phone number, a flag and two pets made by the repository: Bello (two visits and
 * a section) and Luna (one visit and a note); Bert with Max and one visit.
 */
class SyncLedgerPurge : public LedgerPullFixture
{
protected:
    // The order matters: a pet needs its owner's id and a visit its pet's id. The tag definition,
    // its assignment and the pet note go straight into the context instead of through the
    // repository, so the explicit save at the end is what stores them.
    SyncLedgerPurge()
    {
        anna = newClient(u"Anna"_s, true);
        bello = newPet(anna, u"Bello"_s);
        newVisit(bello);
        newVisit(bello);
        store.repository.createCustomSection(SectionOwner::pet(bello), {u"Fell"_s, u"kurz"_s});
        luna = newPet(anna, u"Luna"_s);
        newVisit(luna);
        bert = newClient(u"Bert"_s, false);
        newVisit(newPet(bert, u"Max"_s));
        addTagAssignment(addTagDefinition(context(), u"flag"_s), SectionOwner::client(anna));
        addPetObservation(context(), luna);
        EXPECT_TRUE(context().save());
    }

    // Only a client made with a phone gets a contact row. Anna has one and Bert none, which is why
    // no contact at all may be left once Anna is purged.
    QUuid newClient(const QString &name, bool withPhone)
    {
        ClientDraft draft;
        draft.displayName = name;
        if (withPhone) {
            ContactDraft phone = ContactDraft::newRow();
            phone.value = u"0171 1234567"_s;
            draft.contacts = {phone};
        }
        return store.repository.createClient(draft);
    }
    QUuid newPet(const QUuid &owner, const QString &name)
    {
        PetDraft draft;
        draft.ownerID = owner;
        draft.name = name;
        return store.repository.createPet(draft);
    }
    // Each visit has the same date and service, since the tests only count visits. Bello gets two,
    // Luna one and Max one, so one of four survives a purge of Anna.
    void newVisit(const QUuid &pet)
    {
        VisitDraft draft;
        draft.petID = pet;
        draft.visitDate = CalendarDate::fromIsoString(u"2026-03-02"_s);
        draft.serviceText = u"Baden"_s;
        store.repository.createVisit(draft);
    }

    // Leaves the new row unsaved, so a test has to save the context before it pulls or opens a
    // commit.
    PendingMutationMO &addOperation(SyncEntityType type, const QUuid &id, const QString &state)
    {
        PendingMutationMO &row = addLedgerOperation(context(), enumRawValue(type), state);
        row.setEntityID(id);
        return row;
    }
    // Gives null when the operation has no delivery row, which tests also use to show that an
    // operation was left alone. The operation must have an id, as it is dereferenced.
    SyncDeliveryMO *delivery(const PendingMutationMO &operation)
    {
        return dynamic_cast<SyncDeliveryMO *>(context().fetchFirst(FetchRequest(
            SyncDeliveryMO::entityName,
            Condition::equals(u"operationID"_s, *operation.operationID()), {}, 1)));
    }
    // Closing leaves two traces: the state on the operation, and the time and reason on its
    // delivery row. A repository create that was never pushed must have a delivery row afterwards
    // too. The fatal assertion ends only this helper, not the calling test.
    void expectClosed(PendingMutationMO &operation)
    {
        EXPECT_EQ(operation.state(), u"superseded"_s);
        const SyncDeliveryMO *row = delivery(operation);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->supersededAt(), store.now);
        EXPECT_EQ(row->lastErrorCode(), u"entity_deleted"_s);
    }
    // Builds the keys the same way tombstones do, so a subtree and the stored tombstones can be
    // compared as sets, whatever their order.
    QSet<QString> keysOf(const QList<TrashMember> &members)
    {
        QSet<QString> keys;
        for (const TrashMember &member : members)
            keys.insert(TombstoneMO::keyFor(member.type, member.id));
        return keys;
    }
    /** Runs inside one commit, as the push side does. */
    void inCommit(const std::function<void(const QDateTime &)> &body)
    {
        // The body gets the commit's own time, which expectClosed later compares with the store's
        // clock.
        store.repository.performCommit(MutationOrigin::User,
                                       [&](const CommitContext &commit) { body(commit.now); });
    }

    // Max has no id here because tests meet him only through row counts.
    QUuid anna;
    QUuid bello;
    QUuid luna;
    QUuid bert;
};

// One purge event for the client has to reach each record below it, and must leave the other
// client's records and outbox rows as they were.
TEST_F(SyncLedgerPurge, APurgedClientTakesItsWholeSubtreeWithIt)
{
    // Collected before the pull, because afterwards the rows it walks through are gone.
    const QList<TrashMember> subtree = TrashStore::subtree(TrashRootType::Client, anna, context());
    ASSERT_EQ(subtree.size(), 10); // client, contact, 2 pets, 3 visits, section, flag, note
    const QSet<QString> keys = keysOf(subtree);

    // The pet's update later in the page finds it removed for good.
    ChangeEvent petUpdate = ledgerEvent(2, u"pet"_s, uuidUpperText(bello));
    // The payload is also read before the pull, while Bello's row still exists. It is a complete,
    // valid pet, so the event can only be skipped because of the purge before it.
    petUpdate.entity = SnapshotApplier::localPayload(
        SyncEntityType::Pet, *context().fetchObject(PetMO::entityName, bello));
    EXPECT_EQ(pull({ledgerEvent(1, u"client"_s, uuidUpperText(anna), u"purge"_s), petUpdate}),
              (PullPageSummary{.applied = 1, .skipped = 1}));

    // Stored tombstones must match the subtree exactly, while the ledger's own set only has to
    // contain it. The two are checked apart because the ledger can know a key that has no stored
    // row, as with tag definitions below.
    EXPECT_EQ(TrashStore::tombstoneKeys(context()), keys);
    EXPECT_TRUE(ledger.tombstones().contains(keys));
    for (const auto &[entity, left] : {std::pair(ClientMO::entityName, 1), {PetMO::entityName, 1},
                                       {VisitMO::entityName, 1}, {ContactMO::entityName, 0},
                                       {CustomSectionMO::entityName, 0},
                                       {TagAssignmentMO::entityName, 0},
                                       {PetObservationMO::entityName, 0}})
        EXPECT_EQ(store.savedCount(entity), left) << entity.toStdString();
    // The repository's creates of Anna's records are closed, Bert's still go out.
    for (PendingMutationMO *operation : ledger.operations({})) {
        if (keys.contains(SyncLedger::key(*operation)))
            expectClosed(*operation);
        else
            EXPECT_EQ(operation->state(), u"pending"_s);
    }
}

// Both cache files of the purged pet must go, while those of its sibling Luna stay.
TEST_F(SyncLedgerPurge, APurgedPetLosesItsCachedPhotoOnThisDevice)
{
    const QTemporaryDir cache;
    const QByteArray userCache = qgetenv("XDG_CACHE_HOME");
    // Must be set before the cache directory is asked for, so that the test works in a temporary
    // folder. The old value comes back right after the pull, which is the step that deletes the
    // files.
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    const QDir folder(PetPhotoCacheFiles::directory(store.repository.persistence().environment()));
    ASSERT_TRUE(folder.mkpath(u"."_s));
    // Filled pet by pet, so indexes 0 and 1 are Bello's photo and etag, and 2 and 3 are Luna's.
    QStringList files;
    for (const QUuid &pet : {bello, luna}) {
        for (const QString &suffix : {u".jpg"_s, u".etag"_s}) {
            files.append(folder.filePath(uuidUpperText(pet) + suffix));
            QFile file(files.last());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    pull({ledgerEvent(1, u"pet"_s, uuidUpperText(bello), u"purge"_s)});
    qputenv("XDG_CACHE_HOME", userCache);

    EXPECT_FALSE(QFile::exists(files[0]));
    EXPECT_FALSE(QFile::exists(files[1]));
    EXPECT_TRUE(QFile::exists(files[2]));
    EXPECT_TRUE(QFile::exists(files[3]));
}

// The visit exists only as an id in ledger rows. The purge must still count as applied, clean up
// those rows and leave a tombstone for the id.
TEST_F(SyncLedgerPurge, APurgedRecordThatIsGoneHereStillLosesItsLedgerRows)
{
    const QUuid visit = QUuid::createUuid();
    const QUuid otherVisit = QUuid::createUuid();
    const QString key = TombstoneMO::keyFor(SyncEntityType::Visit, visit);
    // Pending and failed operations are still open and get closed. The acknowledged one is
    // finished, so it keeps its state and gets no delivery row.
    PendingMutationMO &pending = addOperation(SyncEntityType::Visit, visit, u"pending"_s);
    PendingMutationMO &failed = addOperation(SyncEntityType::Visit, visit, u"failed"_s);
    PendingMutationMO &acknowledged = addOperation(SyncEntityType::Visit, visit, u"acknowledged"_s);
    auto *shadow = context().insert<SyncShadowMO>(SyncShadowMO::entityName);
    shadow->setKey(key);
    QList<SyncConflictMO *> conflicts;
    // Three conflicts: an open one of this visit, a resolved one of this visit and an open one of
    // another visit. Only the first may be resolved by the purge.
    for (const auto &[id, resolved] : {std::pair(visit, false), {visit, true}, {otherVisit, false}}) {
        auto *conflict = context().insert<SyncConflictMO>(SyncConflictMO::entityName);
        conflict->setEntityType(u"visit"_s);
        conflict->setEntityID(id);
        conflict->setServerRevision(1);
        if (resolved)
            conflict->setResolvedAt(testInstant());
        conflicts.append(conflict);
    }
    ASSERT_TRUE(context().save());
    // Both parked events carry the same id, but only the one whose type is also visit may be
    // dropped. The boat event has to stay parked.
    addParked(ledgerEvent(1, u"visit"_s, uuidUpperText(visit)), u"parent_missing"_s);
    addParked(ledgerEvent(2, u"boat"_s, uuidUpperText(visit)), u"unknown_entity_type"_s);

    // The purge names the id in lower case while the parked events use upper case, so matching
    // must not depend on how the id is written.
    const QString lower = visit.toString(QUuid::WithoutBraces);
    EXPECT_EQ(pull({ledgerEvent(3, u"visit"_s, lower, u"purge"_s)}), PullPageSummary{.applied = 1});

    expectClosed(pending);
    expectClosed(failed);
    EXPECT_EQ(acknowledged.state(), u"acknowledged"_s);
    EXPECT_EQ(delivery(acknowledged), nullptr);
    EXPECT_EQ(ledger.fetchShadow(SyncEntityType::Visit, visit), nullptr);
    EXPECT_EQ(conflicts.at(0)->resolvedAt(), store.now);
    EXPECT_EQ(conflicts.at(0)->resolution(), u"entityDeleted"_s);
    // This conflict was resolved without a resolution text, so a purge that wrongly touched it
    // would show here.
    EXPECT_EQ(conflicts.at(1)->resolution(), std::nullopt);
    EXPECT_EQ(conflicts.at(2)->resolvedAt(), std::nullopt);
    ASSERT_EQ(parked().size(), 1);
    EXPECT_EQ(parked().first().entityType, u"boat"_s);
    EXPECT_EQ(TrashStore::tombstoneKeys(context()), QSet<QString>{key});
}

// Covers both ways an event can fail to name a record: a known type with an unreadable id, and an
// unknown type with the id of a real pet. Neither may change anything.
TEST_F(SyncLedgerPurge, APurgeThatNamesNoRecordIsSkipped)
{
    // Counted up front so that the last check can show each outbox row is still pending.
    const qint64 outbox = store.savedCount(PendingMutationMO::entityName);
    const std::pair<QString, QString> rows[] = {{u"pet"_s, u"not-an-id"_s},
                                                {u"boat"_s, uuidUpperText(bello)}};
    for (const auto &[type, id] : rows)
        EXPECT_EQ(pull({ledgerEvent(cursor + 1, type, id, u"purge"_s)}), PullPageSummary{.skipped = 1});
    EXPECT_TRUE(ledger.tombstones().isEmpty());
    EXPECT_EQ(store.savedCount(PetMO::entityName), 3);
    EXPECT_EQ(store.savedCount(TombstoneMO::entityName), 0);
    EXPECT_EQ(ledger.counts().pending, outbox);
}

// The definition's row outlives the purge, so the count stays at two: the fixture's flag and this
// group. Its open operation is closed all the same, and the ledger knows the key as purged
// although no tombstone row is written.
TEST_F(SyncLedgerPurge, APurgedTagDefinitionKeepsItsRowButNotItsOperations)
{
    TagDefinitionMO *definition = addTagDefinition(context(), u"group"_s);
    PendingMutationMO &pending =
        addOperation(SyncEntityType::TagDefinition, *definition->id(), u"pending"_s);
    ASSERT_TRUE(context().save());

    pull({ledgerEvent(1, u"tagDefinition"_s, uuidUpperText(*definition->id()), u"purge"_s)});

    expectClosed(pending);
    EXPECT_TRUE(ledger.tombstones().contains(
        TombstoneMO::keyFor(SyncEntityType::TagDefinition, *definition->id())));
    EXPECT_EQ(store.savedCount(TagDefinitionMO::entityName), 2);
    EXPECT_EQ(store.savedCount(TombstoneMO::entityName), 0);
}

// One trash entry state and the number of tombstones that purging through the entry should write.
struct PurgedEntryRow
{
    const char *name;
    TrashState state;
    // False stands for an entry whose root record is not in this store, made with a fresh id.
    bool rootHere;
    /** Tombstones written: the subtree, the root alone, or none. */
    int tombstones;
};

// The base is already a test fixture, so only the parameter interface is added here.
class SyncLedgerPurgedEntry : public SyncLedgerPurge,
                              public testing::WithParamInterface<PurgedEntryRow>
{
};

// Trashed and restored entries leave their root alone. A purged entry writes 10 tombstones when
// Anna is here, one for each member of her subtree, and a single one for the root when the record
// is gone.
TEST_P(SyncLedgerPurgedEntry, OnlyAPurgedEntryRemovesItsRoot)
{
    const PurgedEntryRow &row = GetParam();
    const QUuid root = row.rootHere ? anna : QUuid::createUuid();
    TrashEntryMO *entry = addTrashEntry(context(), TrashRootType::Client, root);
    entry->setTrashState(row.state);
    ASSERT_TRUE(context().save());

    inCommit([&](const QDateTime &now) { ledger.purgeIfPurged(*entry->id(), now); });
    EXPECT_EQ(store.savedCount(TombstoneMO::entityName), row.tombstones);
    EXPECT_EQ(ledger.tombstones().contains(TombstoneMO::keyFor(SyncEntityType::Client, root)),
              row.tombstones > 0);
}

// clang-format off
const PurgedEntryRow purgedEntryRows[] = {
    {"trashed", TrashState::Trashed, true, 0},
    {"restored", TrashState::Restored, true, 0},
    {"purgedWithItsRootHere", TrashState::Purged, true, 10},
    {"purgedWithItsRootGone", TrashState::Purged, false, 1},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, SyncLedgerPurgedEntry, testing::ValuesIn(purgedEntryRows),
                         [](const auto &row) { return std::string(row.param.name); });

// The failed operation already has a delivery row with two attempts. Closing must reuse that row
// and keep the count, so one delivery exists in the end. The operation that was superseded before
// gets none.
TEST_F(SyncLedgerPurge, ClosingOperationsLeavesClosedOnesAlone)
{
    const QUuid pet = QUuid::createUuid();
    PendingMutationMO &failed = addOperation(SyncEntityType::Pet, pet, u"failed"_s);
    PendingMutationMO &superseded = addOperation(SyncEntityType::Pet, pet, u"superseded"_s);
    SyncDeliveryMO &earlier = ledger.insertDelivery(*failed.operationID());
    earlier.setAttemptCount(2);
    ASSERT_TRUE(context().save());

    inCommit([&](const QDateTime &now) {
        ledger.closeOperations(SyncEntityType::Pet, pet, u"entity_deleted"_s, now);
    });

    expectClosed(failed);
    EXPECT_EQ(delivery(failed)->attemptCount(), 2);
    EXPECT_EQ(store.savedCount(SyncDeliveryMO::entityName), 1);
    EXPECT_EQ(superseded.state(), u"superseded"_s);
}

} // namespace
