/*
 * Checks how SyncLedger lists conflicts between local records and the server, and what resolving
 * one does. A conflict row holds the server's state at the revision it was reported for; a newer
 * state kept in a shadow or pulled later takes precedence over it. Keeping the local version
 * queues an update of the differing fields on the latest server revision, while taking the server
 * writes its state into the record. Either way the refused operation ends as superseded. The
 * helpers insert rows without saving, so a test has to save the context before it asks the ledger.
 */
#include "engine/ledger/SyncLedger.h"

#include "base/json/JSONValue.h"
#include "base/json/JsonReader.h"
#include "base/text/UuidText.h"
#include "domain/visits/VisitDraft.h"
#include "domain/visits/VisitRecord.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/import/ImportBatchMO.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/sync/SyncConflictMO.h"
#include "persistence/model/sync/SyncDeliveryMO.h"
#include "persistence/model/sync/SyncShadowMO.h"
#include "persistence/model/sync/TombstoneMO.h"
#include "persistence/model/VisitMO.h"
#include "repositories/RepositoryStore.h"
#include "sync/MutationEnvelope.h"
#include "engine/applier/SnapshotApplier.h"
#include "engine/ledger/SyncLedgerError.h"
#include "sync/protocol/PushOperation.h"
#include "sync/protocol/PushResult.h"

#include "../applier/ApplierStores.h"
#include "LedgerPull.h"
#include "LedgerRows.h"
#include "PushLedgerStore.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** An open conflict on the record, reported at `revision` with `server` as its state there. */
SyncConflictMO &addRefusal(StoreContext &context, SyncEntityType type, const QUuid &id,
                           qint64 revision, const JSONValue &server)
{
    // The row is inserted but not saved, and the returned reference belongs to the context.
    // Callers may still adjust it before they save.
    auto *row = context.insert<SyncConflictMO>(SyncConflictMO::entityName);
    row->setId(QUuid::createUuid());
    row->setEntityType(enumRawValue(type));
    row->setEntityID(id);
    row->setOperationID(QUuid::createUuid());
    row->setServerRevision(revision);
    row->setServerSnapshot(server.encoded());
    row->setDetectedAt(testInstant());
    return *row;
}

/** The record's open operation the server refused. */
PendingMutationMO &addRefused(StoreContext &context, SyncEntityType type, const QUuid &id)
{
    // The operation is created without reference to this record. Setting the entity id afterwards
    // ties it to the conflict, which names the same record.
    PendingMutationMO &operation = addLedgerOperation(context, enumRawValue(type), u"conflict"_s);
    operation.setEntityID(id);
    return operation;
}

// Returns a changed payload for use as the server's side, leaving the record itself alone.
JSONValue renamed(const JSONValue &payload, const QString &name)
{
    return withValue(payload, u"name"_s, JSONValue::fromString(name));
}

// Gives the error that resolve threw, or nothing if it went through, so a test can compare it
// directly with the expected one.
std::optional<SyncLedgerError> resolveRefusal(RepositoryStore &store, const QUuid &conflictID,
                                              bool keepLocal)
{
    return thrownBy<SyncLedgerError>(
        [&] { SyncLedger(store.repository).resolve(conflictID, keepLocal); });
}

// Starts from a pet named Bo at server revision 4 and local version 2. The later checks on both
// numbers are relative to these.
class SyncLedgerResolve : public testing::Test
{
protected:
    SyncLedgerResolve()
    {
        client = addClient(context(), u"Anna"_s);
        pet = addPet(client, u"Bo"_s);
        pet->setServerRevision(4);
        pet->setLocalVersion(2);
        petID = *pet->id();
    }

    StoreContext &context() { return store.context(); }
    // Reads the pet anew on each call, so a snapshot meant to show the state before a change has
    // to be taken before it.
    JSONValue localPet() { return SnapshotApplier::localPayload(SyncEntityType::Pet, *pet); }

    // The record pointers below refer to objects in this store's context and are valid no longer
    // than it is.
    RepositoryStore store{StoreEnvironment::SyncTest};
    ClientMO *client = nullptr;
    PetMO *pet = nullptr;
    QUuid petID;
};

// The conflict was reported at revision 7, but a shadow already holds revision 9. Listing and
// resolving must both work from 9, or the queued update would be based on a revision the server
// has left behind.
TEST_F(SyncLedgerResolve, KeepingLocalQueuesTheDifferingFieldsOnTheLatestServerRevision)
{
    PendingMutationMO &refused = addRefused(context(), SyncEntityType::Pet, petID);
    SyncConflictMO &conflict =
        addRefusal(context(), SyncEntityType::Pet, petID, 7, renamed(localPet(), u"Ben"_s));
    JSONValue latest = renamed(localPet(), u"Ben"_s);
    latest = withValue(latest, u"breed"_s, JSONValue::fromString(u"Pudel"_s));
    // A differing local version is bookkeeping. It must appear neither among the listed fields nor
    // among the changed ones.
    latest = withValue(latest, u"localVersion"_s, JSONValue::fromInt(8));
    auto *shadow = context().insert<SyncShadowMO>(SyncShadowMO::entityName);
    // The shadow is looked up by a key made of type and id, built by the same function tombstones
    // use.
    shadow->setKey(TombstoneMO::keyFor(SyncEntityType::Pet, petID));
    shadow->setRevision(9);
    shadow->setSnapshot(latest.encoded());
    ASSERT_TRUE(context().save());

    const QList<SyncConflictRecord> listed = SyncLedger(store.repository).conflicts(false);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].serverRevision, 9);
    // Each field gives its name, the local text and the server's text, sorted by name. The pet has
    // no breed, which shows as a dash. The breed comes from the shadow alone, so its presence
    // proves that revision 9 was compared.
    EXPECT_EQ(listed[0].fields, (QList<SyncConflictRecord::Field>{
                                    {u"breed"_s, u"\u2013"_s, u"Pudel"_s},
                                    {u"name"_s, u"Bo"_s, u"Ben"_s}}));
    EXPECT_TRUE(listed[0].canKeepLocal);

    // Moves the clock so that times written by resolve differ from those set during setup.
    store.now = store.now.addSecs(60);
    SyncLedger(store.repository).resolve(*conflict.id(), true);

    EXPECT_EQ(conflict.resolvedAt(), store.now);
    EXPECT_EQ(conflict.resolution(), u"keepLocal"_s);
    ASSERT_TRUE(conflict.resolutionOperationID());
    EXPECT_EQ(refused.state(), u"superseded"_s);
    // The pet keeps its own values but adopts revision 9, and its local version goes from 2 to 3
    // because a new change is queued for it.
    EXPECT_EQ(pet->serverRevision(), 9);
    EXPECT_EQ(pet->localVersion(), 3);
    EXPECT_EQ(pet->updatedAt(), store.now);

    SyncLedger ledger(store.repository);
    const PendingMutationMO *queued = ledger.fetchOperation(*conflict.resolutionOperationID());
    ASSERT_TRUE(queued);
    EXPECT_EQ(queued->state(), u"pending"_s);
    EXPECT_EQ(queued->operationType(), u"update"_s);
    EXPECT_EQ(queued->baseServerRevision(), 9);
    EXPECT_EQ(queued->entityLocalVersion(), 3);
    const MutationEnvelope envelope = MutationEnvelope::decode(*queued->payload());
    // Breed is listed although the pet has none: keeping the local version also means clearing
    // what the server has there.
    EXPECT_EQ(envelope.changedFields, QStringList({u"breed"_s, u"name"_s}));
    EXPECT_EQ(envelope.payload(SyncEntityType::Pet)->get<PetPayloadV1>()->name, u"Bo"_s);
    const SyncDeliveryMO *delivery = ledger.deliveryMap().value(*queued->operationID());
    ASSERT_TRUE(delivery);
    // The delivery is frozen at the moment of resolving, so a later push expects revision 9
    // whatever happens to the record's base until then.
    EXPECT_EQ(delivery->expectedRevision(), 9);
    EXPECT_EQ(delivery->frozenAt(), store.now);
    EXPECT_EQ(delivery->conflictID(), conflict.id());
    // The shadow's state has been dealt with, so it must not stay behind and be compared again.
    EXPECT_EQ(ledger.fetchShadow(SyncEntityType::Pet, petID), nullptr);

    // A resolved conflict leaves the open list but is kept, and passing true still returns it with
    // its outcome.
    EXPECT_TRUE(ledger.conflicts(false).isEmpty());
    const QList<SyncConflictRecord> all = ledger.conflicts(true);
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].resolution, u"keepLocal"_s);
    EXPECT_EQ(all[0].resolvedAt, store.now);
}

TEST_F(SyncLedgerResolve, KeepingLocalWhenOnlyBookkeepingDiffersQueuesNothing)
{
    PendingMutationMO &refused = addRefused(context(), SyncEntityType::Pet, petID);
    // The server's copy differs in local version and update time alone, neither of which counts as
    // a difference for the user.
    JSONValue server = withValue(localPet(), u"localVersion"_s, JSONValue::fromInt(12));
    server = withValue(server, u"updatedAt"_s, JSONValue::fromString(u"2030-01-01T00:00:00Z"_s));
    SyncConflictMO &conflict = addRefusal(context(), SyncEntityType::Pet, petID, 7, server);
    ASSERT_TRUE(context().save());
    EXPECT_TRUE(SyncLedger(store.repository).conflicts(false).at(0).fields.isEmpty());

    SyncLedger(store.repository).resolve(*conflict.id(), true);

    EXPECT_EQ(conflict.resolution(), u"keepLocal"_s);
    // There is nothing to send, so no operation is linked. The pet still moves from revision 4 to
    // 7, but its local version stays at 2 since its content did not change.
    EXPECT_EQ(conflict.resolutionOperationID(), std::nullopt);
    EXPECT_EQ(refused.state(), u"superseded"_s);
    EXPECT_EQ(pet->serverRevision(), 7);
    EXPECT_EQ(pet->localVersion(), 2);
    // The one remaining row is the refused operation, now superseded.
    EXPECT_EQ(context().count(PendingMutationMO::entityName), 1);
}

TEST_F(SyncLedgerResolve, AVisitCarriesItsCareProductsOnlyWhenTheyAreAmongTheChangedFields)
{
    VisitMO *visit = addVisit(pet);
    visit->setCareProducts(u"Shampoo A"_s);
    const QUuid visitID = *visit->id();
    ASSERT_TRUE(context().save());
    const JSONValue local = SnapshotApplier::localPayload(SyncEntityType::Visit, *visit);

    // Both rounds use the same visit, which has care products throughout. Keeping the local
    // version leaves its values alone, so the snapshot taken before the loop still fits in the
    // second round.
    for (const QString &field : {u"careProducts"_s, u"serviceText"_s}) {
        SyncConflictMO &conflict =
            addRefusal(context(), SyncEntityType::Visit, visitID, 5,
                       withValue(local, field, JSONValue::fromString(u"anders"_s)));
        ASSERT_TRUE(context().save());
        SyncLedger(store.repository).resolve(*conflict.id(), true);

        const PendingMutationMO *queued =
            SyncLedger(store.repository).fetchOperation(*conflict.resolutionOperationID());
        ASSERT_TRUE(queued);
        // Reads the raw JSON, because the question is whether the key is present at all. A decoded
        // payload could not tell an absent key from an empty value.
        const JSONValue envelope = JsonReader::parse(*queued->payload());
        // This refers into the parsed envelope, which therefore has to stay alive for the check
        // below.
        const JSONValue::Object &payload = *envelope.asObject()->at(u"visit"_s).asObject();
        EXPECT_EQ(payload.contains(u"careProducts"_s), field == u"careProducts"_s)
            << field.toStdString();
    }
}

// Two reasons make keeping the local version impossible: the import batch differs in a field that
// cannot be sent as an update, and the pet's id belongs to no record in the store.
TEST_F(SyncLedgerResolve, KeepLocalIsRefusedWithoutUpdatableFieldsOrWithoutTheRecord)
{
    ImportBatchMO *batch = addImportBatch(context());
    const JSONValue otherFile =
        withValue(SnapshotApplier::localPayload(SyncEntityType::ImportBatch, *batch),
                  u"sourceFileName"_s, JSONValue::fromString(u"b.zip"_s));
    SyncConflictMO &ofBatch =
        addRefusal(context(), SyncEntityType::ImportBatch, *batch->id(), 3, otherFile);
    SyncConflictMO &ofGonePet = addRefusal(context(), SyncEntityType::Pet, QUuid::createUuid(), 3,
                                           JsonReader::parse(R"({"name":"Ben"})"));
    // Supplies the local side of the comparison, since there is no pet to read it from.
    ofGonePet.setLocalSnapshot(R"({"name":"Bo"})");
    // The later time places this conflict second in the list, which the indexes below rely on.
    ofGonePet.setDetectedAt(testInstant(1));
    ASSERT_TRUE(context().save());

    const QList<SyncConflictRecord> listed = SyncLedger(store.repository).conflicts(false);
    ASSERT_EQ(listed.size(), 2);
    EXPECT_FALSE(listed[0].canKeepLocal);
    // A record no longer in the store shows the version that was refused.
    EXPECT_EQ(listed[1].fields,
              (QList<SyncConflictRecord::Field>{{u"name"_s, u"Bo"_s, u"Ben"_s}}));

    const SyncLedgerError notPossible =
        SyncLedgerError::plain(SyncLedgerError::Kind::KeepLocalNotPossible);
    EXPECT_EQ(resolveRefusal(store, *ofBatch.id(), true), notPossible);
    EXPECT_EQ(resolveRefusal(store, *ofGonePet.id(), true), notPossible);
    // A refused resolution must leave the conflict open, so the user can still choose the server's
    // version.
    EXPECT_EQ(ofBatch.resolvedAt(), std::nullopt);
    EXPECT_EQ(ofGonePet.resolvedAt(), std::nullopt);
    EXPECT_EQ(batch->sourceFileName(), u"export.zip"_s);

    // A local snapshot that is not valid JSON makes the listing throw instead of showing the
    // conflict with no differences.
    ofGonePet.setLocalSnapshot("[");
    ASSERT_TRUE(context().save());
    EXPECT_ANY_THROW(SyncLedger(store.repository).conflicts(false));
}

TEST_F(SyncLedgerResolve, TakingTheServerWritesItEvenAtTheRevisionTheRecordHas)
{
    // Record and conflict are both at 7. A rule that applies just newer revisions would skip the
    // write and leave the name Bo in place.
    pet->setServerRevision(7);
    PendingMutationMO &refused = addRefused(context(), SyncEntityType::Pet, petID);
    SyncConflictMO &conflict =
        addRefusal(context(), SyncEntityType::Pet, petID, 7, renamed(localPet(), u"Ben"_s));
    ASSERT_TRUE(context().save());

    SyncLedger(store.repository).resolve(*conflict.id(), false);

    EXPECT_EQ(pet->name(), u"Ben"_s);
    EXPECT_EQ(pet->serverRevision(), 7);
    // The revision stays the same, but the content changed, so the local version goes from 2 to 3.
    EXPECT_EQ(pet->localVersion(), 3);
    EXPECT_EQ(refused.state(), u"superseded"_s);
    EXPECT_EQ(conflict.resolution(), u"takeServer"_s);
    EXPECT_EQ(conflict.resolutionOperationID(), std::nullopt);
    // A second attempt on the same conflict is an error, even with the same choice as before.
    EXPECT_EQ(resolveRefusal(store, *conflict.id(), false),
              SyncLedgerError::plain(SyncLedgerError::Kind::ConflictAlreadyResolved));
}

// Runs the whole way from an edit over a refused push to the resolution, using the repository
// instead of rows made by hand.
TEST(SyncLedgerTakeServer, AVisitTakesTheServersEmptyCareProductsAndClipperBlades)
{
    PushLedgerStore ledger;
    CRMRepository &repository = ledger.store.repository;
    VisitDraft created;
    created.petID = ledger.serverClientWithPet().second;
    created.visitDate = CalendarDate::fromIsoString(u"2026-03-02"_s);
    created.serviceText = u"Baden"_s;
    const QUuid visitID = repository.createVisit(created);
    // Settles the create first, so that the edit below is the one operation the next push sends.
    ledger.acknowledged(ledger.onlyRowOf(visitID), 1);
    // Another device's copy, written without care products and clipper blades.
    const JSONValue server =
        withValue(*ledger.ledger().currentLocal(SyncEntityType::Visit, visitID), u"serviceText"_s,
                  JSONValue::fromString(u"Baden und F\u00f6hnen"_s));

    // The baseline is read before the edit and passed along with it, so the update can be told
    // apart from what was there.
    const VisitDraft baseline = VisitDraft::fromRecord(*repository.visitRecord(visitID));
    VisitDraft edited = baseline;
    edited.careProducts = u"Pflege Hafermilch"_s;
    edited.clipperBlades = u"10"_s;
    ASSERT_EQ(repository.updateVisit(visitID, edited, baseline), SaveOutcome::Saved);
    const QList<PushOperation> sent = ledger.push();
    ASSERT_EQ(sent.size(), 1);
    // Stands in for the server's answer. It must carry the id of the operation just sent, and its
    // revision 2 lies above the acknowledged 1.
    PushResult refused;
    refused.operationID = sent[0].operationID;
    refused.status = PushResult::Status::Conflict;
    refused.serverRevision = 2;
    refused.serverEntity = server;
    ASSERT_EQ(ledger.ledger().applyPushResults({refused}, sent, ledger.storeID).conflicts, 1);

    const QList<SyncConflictRecord> listed = ledger.ledger().conflicts(false);
    ASSERT_EQ(listed.size(), 1);
    ledger.ledger().resolve(listed[0].id, false);

    const VisitRecord visit = *repository.visitRecord(visitID);
    EXPECT_EQ(visit.serviceText, u"Baden und F\u00f6hnen"_s);
    // The server's copy has no value for these two fields, so taking it has to clear the local
    // ones. Skipping absent fields would leave the refused edit half in place.
    EXPECT_EQ(visit.careProducts, std::nullopt);
    EXPECT_EQ(visit.clipperBlades, std::nullopt);
    // Taking the server's version creates no new operation, and the refused one must not go out
    // again.
    EXPECT_TRUE(ledger.push().isEmpty());
    // Nothing is left between this device and the server.
    EXPECT_EQ(ledger.ledger().conflicts(true).at(0).fields, QList<SyncConflictRecord::Field>());
}

using SyncLedgerTakeServerPulled = LedgerPullFixture;

// A pulled version newer than the conflict's: what its session's server would not have sent stays
// as it is here, whatever the event's schema.
TEST_F(SyncLedgerTakeServerPulled, EmptiesOnlyWhatThePulledSessionsServerWouldHaveSent)
{
    // The pairs cross schema and session on purpose: the higher schema comes with a session that
    // lacks the feature, the lower one with a session that has it. If the schema decided, both
    // results would be the other way round.
    for (const auto &[schemaVersion, keeps] : {std::pair{9, true}, std::pair{2, false}}) {
        VisitMO *visit = addVisit(addPet(addClient(context(), u"Anna"_s), u"Bello"_s));
        visit->setCareProducts(u"Hafermilch"_s);
        const QUuid id = *visit->id();
        const JSONValue local = SnapshotApplier::localPayload(SyncEntityType::Visit, *visit);
        // The open refused operation belongs to the same visit, and the pulled event is then
        // deferred instead of being applied at once.
        addRefused(context(), SyncEntityType::Visit, id);
        const QUuid conflictID = *addRefusal(context(), SyncEntityType::Visit, id, 5, local).id();
        ASSERT_TRUE(context().save());
        ChangeEvent pulled = ledgerEvent(cursor + 1, u"visit"_s, uuidUpperText(id));
        pulled.revision = 6;
        pulled.payloadSchemaVersion = schemaVersion;
        // The key is removed, not set to null, so the event itself does not say whether the field
        // is empty or was left out.
        pulled.entity = without(local, u"careProducts"_s);
        const QSet<QString> session = keeps ? QSet<QString>{} : QSet<QString>{u"visitCareProducts"_s};
        ASSERT_EQ(pull({pulled}, session).deferred, 1);

        // The conflict was reported at 5 and the deferred event is at 6, so the pulled state is
        // the one taken. This is why the visit ends at revision 6.
        ledger.resolve(conflictID, false);

        EXPECT_EQ(visit->careProducts(), keeps ? std::optional(u"Hafermilch"_s) : std::nullopt)
            << schemaVersion;
        EXPECT_EQ(visit->serverRevision(), 6);
    }
}

} // namespace
