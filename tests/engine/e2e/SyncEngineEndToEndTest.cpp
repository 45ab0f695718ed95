/*
 * Drives whole sync passes between devices and the test server and compares the device stores, the
 * ledger's counts and the server's dataset afterwards. A typical test edits on one device, syncs
 * it to push, then syncs the other to pull, so the order of the sync calls decides whose edit the
 * server sees first. Trouble is produced by replacing a route with a handler that refuses, drops
 * or falsifies the answer; putting salon->push back lets a later pass finish. Parameterized suites
 * repeat this for a process killed at different pushes and for a table of faulty answers.
 */
#include "SalonDevice.h"
#include "SalonPairTest.h"

#include "base/json/JSONValue.h"
#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"
#include "domain/clients/ClientDraft.h"
#include "domain/pets/PetDraft.h"
#include "base/time/CalendarDate.h"
#include "domain/visits/VisitDraft.h"
#include "persistence/model/VisitMO.h"
#include "domain/trash/TrashGate.h"
#include "domain/trash/TrashRootType.h"
#include "domain/trash/TrashState.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "persistence/model/trash/TrashStore.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/sync/TombstoneMO.h"
#include "persistence/store/Condition.h"
#include "support/TestSupport.h"
#include "support/sync/TestSalonDataset.h"
#include "support/sync/TestSalonServer.h"
#include "support/sync/TestSyncServer.h"
#include "sync/MutationEnvelope.h"
#include "sync/SamplePayloads.h"
#include "engine/SyncEngine.h"
#include "engine/ledger/SyncLedger.h"
#include "sync/enrollment/VelmoEnrollment.h"
#include "sync/protocol/PushOperation.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** Bello, the client's dog, made on that computer. */
QUuid endToEndPet(SalonDevice &device, const QUuid &client)
{
    PetDraft bello;
    bello.ownerID = client;
    bello.name = u"Bello"_s;
    return device.store.repository.createPet(bello);
}

TEST_F(SyncEngineEndToEndTest, editsOfDifferentFieldsMergeOnBothDevices)
{
    dataset.setMergesFields(true);
    const QUuid anna = empfang->createClient(u"Anna"_s, u"Köln"_s);
    ASSERT_EQ(empfang->sync().kind(), SyncPhase::Kind::Synchronized);
    ASSERT_EQ(salonRoom->sync().kind(), SyncPhase::Kind::Synchronized);
    ASSERT_EQ(salonRoom->client(anna), std::pair(u"Anna"_s, u"Köln"_s));

    // editClient is given both values, but each call differs from the stored pair in one: empfang
    // changes only the name, salonRoom only the city. That leaves the server two edits it can
    // combine into Anna Berg in Bonn.
    empfang->editClient(anna, u"Anna Berg"_s, u"Köln"_s);
    salonRoom->editClient(anna, u"Anna"_s, u"Bonn"_s);
    // Three passes are needed. empfang pushes the name, salonRoom pushes the city and pulls the
    // name, and the second pass of empfang fetches Bonn, which was not yet on the server during
    // its first.
    EXPECT_EQ(empfang->sync().kind(), SyncPhase::Kind::Synchronized);
    EXPECT_EQ(salonRoom->sync().kind(), SyncPhase::Kind::Synchronized);
    EXPECT_EQ(empfang->sync().kind(), SyncPhase::Kind::Synchronized);

    const std::pair merged(u"Anna Berg"_s, u"Bonn"_s);
    EXPECT_EQ(empfang->client(anna), merged);
    EXPECT_EQ(salonRoom->client(anna), merged);
    EXPECT_EQ(counts(*empfang).pending + counts(*salonRoom).pending, 0);
}

TEST_F(SyncEngineEndToEndTest, editsOfTheSameFieldLeaveAConflictOnTheLaterDevice)
{
    const QUuid anna = empfang->createClient(u"Anna"_s, u"Köln"_s);
    empfang->sync();
    salonRoom->sync();

    // Both renames start from the same revision of Anna. The device that syncs first moves the
    // server past that revision, so the second push is based on one that is no longer current.
    empfang->editClient(anna, u"Anna Berg"_s, u"Köln"_s);
    salonRoom->editClient(anna, u"Anna Brandt"_s, u"Köln"_s);
    EXPECT_EQ(empfang->sync().kind(), SyncPhase::Kind::Synchronized);
    EXPECT_EQ(salonRoom->sync(), SyncPhase::conflict(1));

    const QList<SyncConflictRecord> conflicts = SyncLedger(salonRoom->store.repository).conflicts(false);
    ASSERT_EQ(conflicts.size(), 1);
    EXPECT_EQ(conflicts[0].entityType, SyncEntityType::Client);
    EXPECT_EQ(conflicts[0].entityID, anna);
    EXPECT_EQ(conflicts[0].code, u"revision_mismatch");
    // The conflict stays open and neither side is overwritten: salonRoom keeps its own Anna Brandt
    // while the dataset keeps Anna Berg.
    EXPECT_EQ(salonRoom->client(anna), std::pair(u"Anna Brandt"_s, u"Köln"_s));
    EXPECT_EQ(dataset.record(u"client"_s, anna)->entity.asObject()->at(u"displayName"_s),
              JSONValue::fromString(u"Anna Berg"_s));
}

TEST_F(SyncEngineEndToEndTest, aRestoreThatTheServersTrashTakesBackIsCounted)
{
    salon->setFeatures({u"trash"_s});
    // Both the move to the trash and the later restore are given this gate, which names the same
    // trash feature that the server was just told to offer.
    const TrashGate gate{StoreEnvironment::SyncTest, QSet<QString>{u"trash"_s}, {}};
    const QUuid anna = empfang->createClient(u"Anna"_s, u"Köln"_s);
    ASSERT_EQ(empfang->store.repository.moveToTrash(TrashRootType::Client, anna, gate), SaveOutcome::Saved);
    ASSERT_EQ(empfang->sync().kind(), SyncPhase::Kind::Synchronized);
    ASSERT_EQ(salonRoom->sync().kind(), SyncPhase::Kind::Synchronized);
    const QList<TrashEntryMO *> entries = TrashStore::entries(salonRoom->store.context(), {TrashState::Trashed});
    ASSERT_EQ(entries.size(), 1);
    // salonRoom trashed nothing itself, so this entry came with the pull. Its id is the same on
    // the server, which lets the test change the server's record of it below.
    const QUuid entryID = *entries.first()->id();
    // Meanwhile the entry changes on the server and stays in the trash there.
    dataset.write(u"trashEntry"_s, entryID,
                  sample::withMember(dataset.record(u"trashEntry"_s, entryID)->entity, u"deletedAt"_s,
                                     JSONValue::fromString(u"2026-03-02T10:00:00Z"_s)));
    ASSERT_EQ(salonRoom->store.repository.restoreFromTrash(entryID, gate), SaveOutcome::Saved);

    // The pass counts as synchronized although the local restore did not last. The phase alone
    // therefore does not reveal the loss; restoresUndone does, and the entry is back among the
    // trashed ones.
    EXPECT_EQ(salonRoom->sync().kind(), SyncPhase::Kind::Synchronized);

    EXPECT_EQ(salonRoom->engine().restoresUndone(), 1);
    EXPECT_EQ(TrashStore::entries(salonRoom->store.context(), {TrashState::Trashed}).size(), 1);
}

TEST_F(SyncEngineEndToEndTest, aPurgeRemovesTheSubtreeAndLeavesTombstones)
{
    const QUuid anna = empfang->createClient(u"Anna"_s, u"Köln"_s);
    const QUuid belloID = endToEndPet(*empfang, anna);
    empfang->sync();
    // Both passes must come before the purge. salonRoom needs its own copies of client and pet
    // first, otherwise their absence afterwards would prove nothing.
    salonRoom->sync();
    ASSERT_TRUE(salonRoom->store.context().fetchObject<PetMO>(PetMO::entityName, belloID));

    // Only the client is named here. That Bello disappears as well, with a tombstone of his own,
    // shows that the purge reaches the records below her.
    dataset.purge(u"client"_s, anna);
    EXPECT_EQ(salonRoom->sync().kind(), SyncPhase::Kind::Synchronized);

    StoreContext &context = salonRoom->store.context();
    EXPECT_EQ(salonRoom->client(anna), std::nullopt);
    EXPECT_EQ(context.fetchObject<PetMO>(PetMO::entityName, belloID), nullptr);
    for (const QString &key : {TombstoneMO::keyFor(SyncEntityType::Client, anna),
                               TombstoneMO::keyFor(SyncEntityType::Pet, belloID)})
        EXPECT_EQ(context.count(TombstoneMO::entityName, Condition::equals(u"key"_s, key)), 1) << key.toStdString();
}

TEST_F(SyncEngineEndToEndTest, aPushWhoseAnswerIsLostIsFinishedByTheNextPass)
{
    const QUuid anna = empfang->createClient(u"Anna"_s, u"Köln"_s);
    // The server takes the batch but the answer never arrives, however often it is sent.
    server.route(u"POST"_s, u"/api/v1/push"_s, [this](const TestSyncRequest &request) {
        // The dataset applies the batch before the connection drops, so the server already holds
        // Anna while the device still counts her as pending. Each further attempt brings the same
        // creation again, and the revision of 1 checked at the end shows that the repeats did not
        // change the record.
        dataset.push(request);
        return TestSyncResponse::failing(TestSyncResponse::Fault::dropConnection);
    });
    EXPECT_EQ(empfang->sync().kind(), SyncPhase::Kind::Offline);
    EXPECT_EQ(counts(*empfang).pending, 1);
    // The retry rule's three attempts, none sent again by the transport on its own.
    EXPECT_EQ(received(u"/api/v1/push"_s).size(), 3);

    // Registering the same method and path again replaces the dropping handler, so the pending
    // operation now gets its answer.
    server.route(u"POST"_s, u"/api/v1/push"_s, [this](const TestSyncRequest &request) { return salon->push(request); });
    EXPECT_EQ(empfang->sync().kind(), SyncPhase::Kind::Synchronized);
    salonRoom->sync();

    EXPECT_EQ(counts(*empfang).pending, 0);
    EXPECT_EQ(dataset.record(u"client"_s, anna)->revision, 1);
    EXPECT_EQ(salonRoom->client(anna), std::pair(u"Anna"_s, u"Köln"_s));
}

TEST_F(SyncEngineEndToEndTest, aPassOfAnInvalidatedEngineWritesNothingAndTheNextEngineFinishes)
{
    const QUuid anna = empfang->createClient(u"Anna"_s, u"Köln"_s);
    // The window closes while the server is working on the push.
    server.route(u"POST"_s, u"/api/v1/push"_s, [this](const TestSyncRequest &request) {
        // Called inside the handler, this falls between the sending of the push and the arrival of
        // its answer. The server still applies the batch, so server and device disagree until the
        // next engine has run.
        empfang->engine().invalidate();
        return salon->push(request);
    });
    empfang->engine().run(false, false);
    // Both conditions matter: the received push shows that the pass got that far, and isRunning
    // turning false shows that it has ended. qWaitFor processes events meanwhile, and 60'000 is
    // its upper limit in milliseconds, not a fixed delay.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return received(u"/api/v1/push"_s).size() == 1 && !empfang->engine().isRunning(); }, 60'000));
    // The pass ends without going on to pull, and the answer it was owed is not recorded: nothing
    // is acknowledged and the creation stays pending for the next engine.
    EXPECT_TRUE(received(u"/api/v1/changes"_s).isEmpty());
    EXPECT_EQ(counts(*empfang).acknowledged, 0);
    EXPECT_EQ(counts(*empfang).pending, 1);

    server.route(u"POST"_s, u"/api/v1/push"_s, [this](const TestSyncRequest &request) { return salon->push(request); });
    // The new engine works on the same device and finds the pending creation there. The server
    // thus sees it twice, once from each engine, and the revision must still be 1.
    empfang->replaceEngine();
    EXPECT_EQ(empfang->sync().kind(), SyncPhase::Kind::Synchronized);
    EXPECT_EQ(counts(*empfang).acknowledged, 1);
    EXPECT_EQ(dataset.record(u"client"_s, anna)->revision, 1);
}

/** The changed fields of each operation of a push, as they went over the wire. */
QList<QStringList> failedChangeFieldsSent(const TestSyncRequest &request)
{
    QList<QStringList> fields;
    // The payload is Base64 text around an encoded MutationEnvelope, hence the two decoding steps.
    // The result has one inner list per operation in push order: a push holding a single note edit
    // gives {{note}}.
    for (const PushOperation &operation : sentOperations(request))
        fields.append(MutationEnvelope::decode(QByteArray::fromBase64(operation.payload.toLatin1())).changedFields);
    return fields;
}

TEST_F(SyncEngineEndToEndTest, aDiscardedChangeTakesTheServersValueWhileTheServerStillRefusesIt)
{
    dataset.setMergesFields(true);
    const QUuid anna = empfang->createClient(u"Anna"_s, u"Köln"_s);
    ASSERT_EQ(empfang->sync().kind(), SyncPhase::Kind::Synchronized);
    ASSERT_EQ(salonRoom->sync().kind(), SyncPhase::Kind::Synchronized);

    // The server refuses every rename from now on; other changes go through.
    server.route(u"POST"_s, u"/api/v1/push"_s, [this](const TestSyncRequest &request) {
        for (const QStringList &fields : failedChangeFieldsSent(request)) {
            // One operation that names displayName gets the whole push refused, including
            // operations that would pass on their own.
            if (fields.contains(u"displayName"_s))
                return TestSalonServer::refusedPush(request);
        }
        return salon->push(request);
    });
    empfang->editClient(anna, u"Anna Berg"_s, u"Köln"_s);
    EXPECT_EQ(empfang->sync().kind(), SyncPhase::Kind::Incomplete);
    const QList<SyncFailedOperation> failed = SyncLedger(empfang->store.repository).failedOperations();
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first().errorCode, u"invalid:displayName"_s);

    // Meanwhile the other computer moves Anna to Bonn; this one keeps its stale Köln, since
    // the server's version waits behind the failed change.
    salonRoom->editClient(anna, u"Anna"_s, u"Bonn"_s);
    // This pass has to precede the one of empfang, so that Bonn is already on the server when
    // empfang syncs and still shows Köln.
    ASSERT_EQ(salonRoom->sync().kind(), SyncPhase::Kind::Synchronized);
    empfang->sync();
    ASSERT_EQ(empfang->client(anna), std::pair(u"Anna Berg"_s, u"Köln"_s));
    // A note written here after the refusal is no part of it and still goes.
    const ClientDraft baseline = ClientDraft::fromRecord(
        empfang->store.context().fetchObject<ClientMO>(ClientMO::entityName, anna)->makeRecord());
    // Copying the baseline makes the note the only difference between the two drafts, although the
    // row still carries the refused Anna Berg. The push checked below therefore lists note and not
    // displayName.
    ClientDraft noted = baseline;
    noted.note = u"Mag keinen Föhn"_s;
    empfang->store.repository.updateClient(anna, noted, baseline);

    ASSERT_TRUE(SyncLedger(empfang->store.repository).discardFailed(failed.first().operationID));
    // The discard works at once, without a pass: the name falls back to Anna. The city is still
    // Köln because Bonn arrives only with the next sync.
    EXPECT_EQ(empfang->client(anna), std::pair(u"Anna"_s, u"Köln"_s));
    // received keeps the earlier pushes of this test too, so their number is noted here and mid
    // cuts them off, leaving those of the final pass.
    const qsizetype pushesBefore = received(u"/api/v1/push"_s).size();
    EXPECT_EQ(empfang->sync().kind(), SyncPhase::Kind::Synchronized);

    const QList<TestSyncRequest> pushes = received(u"/api/v1/push"_s).mid(pushesBefore);
    ASSERT_EQ(pushes.size(), 1);
    EXPECT_EQ(failedChangeFieldsSent(pushes.first()), QList<QStringList>{{u"note"_s}});
    // The stored record now joins three origins: the name the server never gave up, the city from
    // salonRoom and the note from empfang.
    const JSONValue::Object stored = *dataset.record(u"client"_s, anna)->entity.asObject();
    EXPECT_EQ(stored.at(u"displayName"_s), JSONValue::fromString(u"Anna"_s));
    EXPECT_EQ(stored.at(u"city"_s), JSONValue::fromString(u"Bonn"_s));
    EXPECT_EQ(stored.at(u"note"_s), JSONValue::fromString(u"Mag keinen Föhn"_s));
    EXPECT_EQ(empfang->client(anna), std::pair(u"Anna"_s, u"Bonn"_s));
    EXPECT_TRUE(SyncLedger(empfang->store.repository).failedOperations().isEmpty());
    EXPECT_EQ(counts(*empfang).failed + counts(*empfang).pending + counts(*empfang).conflicts, 0);
}

TEST_F(SyncEngineEndToEndTest, aDiscardWithoutTheServersCopyNeverSendsTheRefusedNameAgain)
{
    dataset.setMergesFields(true);
    const QUuid anna = salonRoom->createClient(u"Anna"_s, u"Köln"_s);
    ASSERT_EQ(salonRoom->sync().kind(), SyncPhase::Kind::Synchronized);
    ASSERT_EQ(empfang->sync().kind(), SyncPhase::Kind::Synchronized);
    // Every rename is refused, without the server's copy.
    int refusals = 0;
    // The handler holds refusals by reference, so no push may reach it after the test body has
    // ended.
    server.route(u"POST"_s, u"/api/v1/push"_s, [&](const TestSyncRequest &request) {
        for (const QStringList &fields : failedChangeFieldsSent(request)) {
            if (fields.contains(u"displayName"_s)) {
                ++refusals;
                return TestSalonServer::refusedPush(request);
            }
        }
        return salon->push(request);
    });
    empfang->editClient(anna, u"Anna Berg"_s, u"Köln"_s);
    ASSERT_EQ(empfang->sync().kind(), SyncPhase::Kind::Incomplete);
    const QList<SyncFailedOperation> failed = SyncLedger(empfang->store.repository).failedOperations();
    ASSERT_EQ(failed.size(), 1);

    ASSERT_TRUE(SyncLedger(empfang->store.repository).discardFailed(failed.first().operationID));
    EXPECT_EQ(empfang->client(anna), std::pair(u"Anna"_s, u"Köln"_s)) << "the server's name is back";
    EXPECT_EQ(empfang->sync().kind(), SyncPhase::Kind::Synchronized);
    // After the discard the name is Anna again, so this edit differs only in the city and passes
    // the handler. If displayName still travelled along, refusals would rise to 2.
    empfang->editClient(anna, u"Anna"_s, u"Bonn"_s);
    EXPECT_EQ(empfang->sync().kind(), SyncPhase::Kind::Synchronized);

    EXPECT_EQ(refusals, 1) << "the refused name went out again";
    EXPECT_EQ(empfang->client(anna), std::pair(u"Anna"_s, u"Bonn"_s));
    const JSONValue::Object stored = *dataset.record(u"client"_s, anna)->entity.asObject();
    EXPECT_EQ(stored.at(u"displayName"_s), JSONValue::fromString(u"Anna"_s));
    EXPECT_EQ(stored.at(u"city"_s), JSONValue::fromString(u"Bonn"_s));
    EXPECT_TRUE(SyncLedger(empfang->store.repository).failedOperations().isEmpty());
}

TEST_F(SyncEngineEndToEndTest, aPetAddedUnderALetGoClientIsListedAndGoesWithTheClientWhenSentAgain)
{
    // The server refuses new clients until the salon sorts it out.
    refuseNewClients();
    const QUuid anna = empfang->createClient(u"Anna"_s, u"Köln"_s);
    ASSERT_EQ(empfang->sync().kind(), SyncPhase::Kind::Incomplete);
    QList<SyncFailedOperation> failed = SyncLedger(empfang->store.repository).failedOperations();
    ASSERT_EQ(failed.size(), 1);
    // Letting the creation go leaves Anna's row in the local store, so Bello can still be created
    // under her although the server does not know her.
    ASSERT_TRUE(SyncLedger(empfang->store.repository).discardFailed(failed.first().operationID));
    const QUuid bello = endToEndPet(*empfang, anna);

    EXPECT_EQ(empfang->sync().kind(), SyncPhase::Kind::Incomplete);
    failed = SyncLedger(empfang->store.repository).failedOperations();
    ASSERT_EQ(failed.size(), 2) << "the pet waits, and says so, after its client that lives here only";
    EXPECT_EQ(failed.last().entityID, anna);
    EXPECT_EQ(failed.last().errorCode, SyncLedger::localOnlyCode);
    EXPECT_EQ(failed.first().entityID, bello);
    // The pet's entry points at the client it depends on. Both are listed as failed rather than
    // pending, so a plain pass does not send them; someone has to ask for it.
    ASSERT_TRUE(failed.first().waitingFor);
    EXPECT_EQ(failed.first().waitingFor->entityID, anna);
    EXPECT_EQ(counts(*empfang).pending, 0);

    // The server must accept clients before the retry, since the pushed batch would otherwise be
    // refused again because of Anna.
    refusing = false;
    // Only the pet's operation is retried, yet both records must reach the dataset: sending the
    // pet again brings along the client it waits for.
    ASSERT_TRUE(SyncLedger(empfang->store.repository).retryFailed(failed.first().operationID));
    EXPECT_EQ(empfang->sync().kind(), SyncPhase::Kind::Synchronized);
    EXPECT_EQ(counts(*empfang).failed + counts(*empfang).pending, 0);
    ASSERT_TRUE(dataset.record(u"client"_s, anna));
    ASSERT_TRUE(dataset.record(u"pet"_s, bello));
    // Refused pushes add nothing to applied, so the first failed attempt does not count here. A
    // value of 2 would mean that an operation came again after the server had taken it.
    for (auto it = applied.cbegin(); it != applied.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << "operation sent twice";
    EXPECT_EQ(salonRoom->sync().kind(), SyncPhase::Kind::Synchronized);
    EXPECT_EQ(salonRoom->client(anna), std::pair(u"Anna"_s, u"Köln"_s));
    EXPECT_NE(salonRoom->store.context().fetchObject<PetMO>(PetMO::entityName, bello), nullptr);
}

// Killed at the first push, or at the second, which goes out once the first one's answer is
// written together with the second batch.
class SyncEngineKilledPushTest : public SyncEngineEndToEndTest, public testing::WithParamInterface<int>
{
};

TEST_P(SyncEngineKilledPushTest, aPushKilledBeforeItsAnswerIsFinishedOnceByTheReopenedStoreFile)
{
    const int killedPush = GetParam();
    // One more than a batch, so that a second push goes.
    QList<QUuid> ids;
    // 51 creations make two pushes, one of 50 and one of 1, which gives the second parameter value
    // a push to stop at.
    for (int index = 0; index < 51; ++index)
        ids.append(empfang->createClient(u"Kundin "_s + QString::number(index), u"Köln"_s));
    // The server takes the batch; the process dies before the answer, leaving its files as
    // they are on disk while it waits.
    QTemporaryDir killedAt;
    const QString leftOnDisk = killedAt.filePath(u"Tandor.sqlite"_s);
    int pushes = 0;
    server.route(u"POST"_s, u"/api/v1/push"_s, [&](const TestSyncRequest &request) {
        const TestSyncResponse answer = salon->push(request);
        // With killedPush 1, the first call raises pushes to 1, and 1 < 1 is false, so the files
        // are copied right away. With 2, the first call is answered normally because 1 < 2, and
        // the copy is taken during the second. Either way the server has applied the batch before.
        if (++pushes < killedPush)
            return answer;
        RepositoryStore::copyFiles(empfang->store.files.path(), leftOnDisk);
        return TestSyncResponse::failing(TestSyncResponse::Fault::neverAnswer);
    });
    empfang->engine().run(false, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pushes == killedPush; }, 60'000));
    // Destroying the device ends the pass that still waits for an answer. From here on empfang is
    // null and the copied file carries on in its place.
    empfang.reset();

    // The old handler has to go before the next pass: it would leave every further push
    // unanswered, and it uses empfang, which is now null.
    server.route(u"POST"_s, u"/api/v1/push"_s, [this](const TestSyncRequest &request) { return salon->push(request); });
    // The same token makes the reopened store the same computer to the server, which is needed for
    // it to finish what empfang began.
    SalonDevice restarted(enrollment, endToEndTokenEmpfang, leftOnDisk);
    EXPECT_EQ(restarted.sync().kind(), SyncPhase::Kind::Synchronized);
    salonRoom->sync();

    EXPECT_EQ(counts(restarted).pending, 0);
    EXPECT_EQ(counts(restarted).failed, 0);
    // The head matches the 51 creations only if a batch that was sent again added no further
    // change to the dataset.
    EXPECT_EQ(dataset.head(), ids.size());
    EXPECT_EQ(restarted.store.context().count(ClientMO::entityName), ids.size());
    EXPECT_EQ(salonRoom->store.context().count(ClientMO::entityName), ids.size());
    for (qsizetype index = 0; index < ids.size(); ++index) {
        const std::pair<QString, QString> client{u"Kundin "_s + QString::number(index), u"Köln"_s};
        EXPECT_EQ(dataset.record(u"client"_s, ids[index])->revision, 1) << index;
        EXPECT_EQ(restarted.client(ids[index]), client) << index;
        EXPECT_EQ(salonRoom->client(ids[index]), client) << index;
    }
}

INSTANTIATE_TEST_SUITE_P(AtPush, SyncEngineKilledPushTest, testing::Values(1, 2));

struct EndToEndFault
{
    // gtest builds the test's name from this, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char *name;
    // The path also picks the scenario: the push path is routed as POST and gets a local client to
    // send, any other is routed as GET with nothing to push.
    const char *path;
    // The second server is passed in when the answer is made, because its address is not known
    // while the table is being built.
    std::function<TestSyncResponse(const TestSyncServer &elsewhere)> answer;
};

class SyncEngineFaultTest : public SyncEngineEndToEndTest, public testing::WithParamInterface<EndToEndFault>
{
protected:
    // A fault concerns one computer; each store costs a file and a token.
    SyncEngineFaultTest() { usesSecondDevice = false; }
};

TEST_P(SyncEngineFaultTest, leavesTheStoreUnchanged)
{
    const EndToEndFault &fault = GetParam();
    // This server is the target of the redirects. It really listens, so a redirect that was
    // followed would show up in its requests, which have to stay empty.
    TestSyncServer elsewhere(*certificates);
    ASSERT_TRUE(elsewhere.listen());
    const QUuid foreign = QUuid::createUuid();
    // Berta is written straight into the dataset and is its only change, hence the head of 1
    // below. If a faulty pass stored pulled data anyway, she would appear on the device.
    dataset.write(u"client"_s, foreign, JsonObjectWriter().setUuid(u"id", foreign).setString(u"displayName", u"Berta"_s).toValue());
    // The string_view makes this a comparison of the text; comparing the two char pointers would
    // compare addresses.
    const bool faultOnPush = std::string_view(fault.path) == "/api/v1/push";
    const QUuid local = faultOnPush ? empfang->createClient(u"Anna"_s, u"Köln"_s) : QUuid();
    // Taken after the local creation, so with a push fault it includes Anna's pending operation,
    // which must still be there after the failed pass.
    const SyncCounts before = counts(*empfang);
    server.route(faultOnPush ? u"POST"_s : u"GET"_s, QString::fromLatin1(fault.path),
                 [&](const TestSyncRequest &) { return fault.answer(elsewhere); });

    const SyncPhase phase = empfang->sync();

    EXPECT_NE(phase.kind(), SyncPhase::Kind::Synchronized);
    EXPECT_EQ(counts(*empfang), before);
    // A cursor of 0 means that no pulled position was recorded. The head staying at 1 means that
    // Anna did not get in, since her creation would have raised it to 2.
    EXPECT_EQ(cursor(*empfang), 0);
    EXPECT_EQ(empfang->client(foreign), std::nullopt);
    EXPECT_EQ(dataset.head(), 1);
    EXPECT_TRUE(elsewhere.requests().isEmpty());
    if (faultOnPush) {
        EXPECT_EQ(empfang->client(local), std::pair(u"Anna"_s, u"Köln"_s));
    }
}

// The rows return this object from lambdas that run during the tests, after static initialization,
// so its place relative to the table does not matter.
const TestSyncResponse endToEndUnavailable =
    TestSyncResponse::json(503, R"({"error":{"code":"maintenance"}})").withRetryAfter(1);

// The rows cover both endpoints with a redirect and a 503, and the pull also with unreadable and
// too large answers. The last row asks for 16 * 1024 * 1024 + 1 = 16777217, one more than 16 MiB.
INSTANTIATE_TEST_SUITE_P(
    Faults, SyncEngineFaultTest,
    testing::Values(
        EndToEndFault{"pushRedirected", "/api/v1/push",
                      [](const TestSyncServer &elsewhere) {
                          // A 307 keeps method and body, so a client that followed it would hand
                          // the pushed operations to the other server.
                          return TestSyncResponse::redirect(307, elsewhere.url(u"/api/v1/push"_s));
                      }},
        EndToEndFault{"pushUnavailable", "/api/v1/push", [](const TestSyncServer &) { return endToEndUnavailable; }},
        EndToEndFault{"changesRedirected", "/api/v1/changes",
                      [](const TestSyncServer &elsewhere) {
                          return TestSyncResponse::redirect(302, elsewhere.url(u"/api/v1/changes"_s));
                      }},
        EndToEndFault{"changesUnavailable", "/api/v1/changes",
                      [](const TestSyncServer &) { return endToEndUnavailable; }},
        EndToEndFault{"changesMalformed", "/api/v1/changes",
                      [](const TestSyncServer &) { return TestSyncResponse::malformedJson(); }},
        EndToEndFault{"changesOversized", "/api/v1/changes",
                      [](const TestSyncServer &) { return TestSyncResponse::oversized(16 * 1024 * 1024 + 1); }}),
    [](const testing::TestParamInfo<EndToEndFault> &row) { return std::string(row.param.name); });

} // namespace

namespace {

// The test server as the program started by hand runs it: its invitation codes pair two
// computers, and what one pushes it keeps and hands to the other.
class SalonByHandTest : public SalonServerTest
{
};

TEST_F(SalonByHandTest, TwoComputersPairedByItsCodesSeeEachOthersRecords)
{
    TestSalonDataset dataset;
    const QStringList codes = salon->openToDevices(dataset, {u"Gerät A"_s, u"Gerät B"_s});
    ASSERT_EQ(codes.size(), 2);
    // Building a device from a code already redeems it: the count is 2 before either device has
    // synced.
    SalonDevice first(codes[0]);
    SalonDevice second(codes[1]);
    EXPECT_EQ(salon->redeemedCount(), 2);

    const QUuid anna = first.createClient(u"Anna"_s, u"Köln"_s);
    EXPECT_EQ(first.sync().kind(), SyncPhase::Kind::Synchronized);
    ASSERT_TRUE(dataset.record(u"client"_s, anna).has_value());
    EXPECT_EQ(second.sync().kind(), SyncPhase::Kind::Synchronized);
    EXPECT_EQ(second.client(anna), std::pair(u"Anna"_s, u"Köln"_s));

    // The second half runs the other way. second can edit Anna only because its pass above pulled
    // her, and first sees the new name only after second has pushed it.
    second.editClient(anna, u"Anna Berg"_s, u"Köln"_s);
    EXPECT_EQ(second.sync().kind(), SyncPhase::Kind::Synchronized);
    EXPECT_EQ(first.sync().kind(), SyncPhase::Kind::Synchronized);
    EXPECT_EQ(first.client(anna), std::pair(u"Anna Berg"_s, u"Köln"_s));
}

} // namespace
