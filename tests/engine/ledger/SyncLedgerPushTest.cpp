/*
 * Drives SyncLedger's push side: rows are queued in a store, a batch is asked for, and both the
 * returned PushOperation list and the state left on the outbox rows are checked. A row that goes
 * out moves from pending to sending and stays there until a test acknowledges it or puts it back,
 * so most tests depend on the order of push, acknowledgement and next push. A row that cannot go
 * either stays pending for a later batch or becomes failed with an error code on its delivery. The
 * delivery also keeps the frozen request, which is what makes a repeat identical to the first
 * attempt.
 */
#include "engine/ledger/SyncLedger.h"

#include "PushLedgerStore.h"

#include "domain/trash/TrashGate.h"
#include "domain/trash/TrashState.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "persistence/model/trash/TrashStore.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/sync/SyncDeliveryMO.h"
#include "engine/ledger/SyncLedgerError.h"
#include "sync/protocol/PushOperation.h"

#include "support/TestSupport.h"

#include <QtCore/QCryptographicHash>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One pairing of revisions: the one the first update was acknowledged at, the base stored on the
// second update (empty if it has none), and the one the second must then expect.
struct PushPredecessorCase
{
    qint64 acknowledgedAt;
    std::optional<qint64> base;
    qint64 expected;
};

class SyncLedgerPushPredecessor : public testing::TestWithParam<PushPredecessorCase>
{
};

// Both updates touch the same visit, so they go one at a time. Once the first is acknowledged, the
// second expects the larger of that revision and its own base: 5 and 3 give 5, 5 and 8 give 8, and
// 5 without a base gives 5.
TEST_P(SyncLedgerPushPredecessor, LaterUpdateWaitsAndThenExpectsTheGreaterRevision)
{
    PushLedgerStore ledger;
    const QUuid visit = QUuid::createUuid();
    PendingMutationMO &first = ledger.update(u"visit"_s, visit, 2);
    PendingMutationMO &second = ledger.update(u"visit"_s, visit, GetParam().base);

    EXPECT_EQ(batchIDs(ledger.push(), &PushOperation::operationID), QList<QUuid>{*first.operationID()});
    EXPECT_EQ(ledger.push(), QList<PushOperation>{}) << "waits while the first is sending";
    // Waiting for a predecessor is not an error, so the row must still be pending and able to go
    // in a later batch.
    EXPECT_EQ(second.state(), u"pending"_s);

    // Without this answer the next push would return an empty batch again, because the first row
    // would still be sending.
    ledger.acknowledged(first, GetParam().acknowledgedAt);
    const QList<PushOperation> batch = ledger.push();
    ASSERT_EQ(batchIDs(batch, &PushOperation::operationID), QList<QUuid>{*second.operationID()});
    EXPECT_EQ(batch.first().expectedRevision, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Revisions, SyncLedgerPushPredecessor,
                         testing::Values(PushPredecessorCase{5, 3, 5}, PushPredecessorCase{5, 8, 8},
                                         PushPredecessorCase{5, std::nullopt, 5}));

// A superseded row neither blocks the next update of its record nor hands it a revision. The
// second update goes at once and expects its own base, 4.
TEST(SyncLedgerPush, SupersededPredecessorIsNoPredecessor)
{
    PushLedgerStore ledger;
    const QUuid visit = QUuid::createUuid();
    PendingMutationMO &dropped = ledger.update(u"visit"_s, visit, 2);
    PendingMutationMO &next = ledger.update(u"visit"_s, visit, 4);
    ledger.setState(dropped, u"superseded"_s);

    const QList<PushOperation> batch = ledger.push();
    ASSERT_EQ(batchIDs(batch, &PushOperation::operationID), QList<QUuid>{*next.operationID()});
    EXPECT_EQ(batch.first().expectedRevision, 4);
}

// Standing earlier in the same batch is enough for the parent: the pet goes out although its
// client has not been acknowledged yet.
TEST(SyncLedgerPush, ChildCreateGoesAfterItsParentsCreateInTheSameBatch)
{
    PushLedgerStore ledger;
    const QUuid client = ledger.client();
    const QUuid pet = ledger.pet(client);

    const QList<PushOperation> batch = ledger.push();
    EXPECT_EQ(batchIDs(batch, &PushOperation::entityID), (QList<QUuid>{client, pet}));
    // A create has no server revision to expect, so the field stays empty instead of carrying a
    // zero.
    EXPECT_EQ(batch[0].expectedRevision, std::nullopt);
    EXPECT_EQ(ledger.onlyRowOf(pet).state(), u"sending"_s);
}

TEST(SyncLedgerPush, ChildCreateWaitsForAParentCreateThatCannotGo)
{
    // A parent that will not come without the user makes the child wait where the user sees it.
    const std::pair<QString, QString> cases[] = {
        {u"failed"_s, u"failed"_s}, {u"sending"_s, u"pending"_s}, {u"conflict"_s, u"pending"_s}};
    // The child follows a failed parent into failed, but stays pending behind one that is sending
    // or in conflict. A new store per case keeps the states written by one push out of the next.
    for (const auto &[parentState, childState] : cases) {
        PushLedgerStore ledger;
        const QUuid client = ledger.client();
        const QUuid pet = ledger.pet(client);
        ledger.setState(ledger.onlyRowOf(client), parentState);

        EXPECT_EQ(ledger.push(), QList<PushOperation>{}) << parentState.toStdString();
        EXPECT_EQ(ledger.onlyRowOf(pet).state(), childState) << parentState.toStdString();
    }
}

TEST(SyncLedgerPush, ParentKnownOnlyToTheServerHoldsNothingBack)
{
    PushLedgerStore ledger;
    const QUuid client = ledger.client();
    const QUuid pet = ledger.pet(client);
    // Deletes the client's outbox row, not the client itself. With no create left in the outbox,
    // the parent counts as already known to the server and the pet may go.
    ledger.commit([&] { ledger.store.context().deleteObject(&ledger.onlyRowOf(client)); });

    EXPECT_EQ(batchIDs(ledger.push(), &PushOperation::entityID), QList<QUuid>{pet});
}

// A superseded create will not be sent any more, so whether the child can go depends on the client
// record having a server revision.
TEST(SyncLedgerPush, SupersededParentCreateCountsOnlyWithAServerCopy)
{
    PushLedgerStore ledger;
    const QUuid client = ledger.client();
    const QUuid pet = ledger.pet(client);
    ledger.setState(ledger.onlyRowOf(client), u"superseded"_s);
    EXPECT_EQ(ledger.push(), QList<PushOperation>{});
    // The code is built from the parent's type and id, so the error on the pet's delivery tells
    // which record is missing on the server.
    EXPECT_EQ(ledger.delivery(ledger.onlyRowOf(pet))->lastErrorCode(),
              SyncLedger::parentNotTakenCode(SyncEntityType::Client, client));

    ledger.commit([&] {
        // The outbox row stays superseded. The revision on the client record alone now shows that
        // the server has the parent.
        ledger.store.context().fetchObject<ClientMO>(ClientMO::entityName, client)->setServerRevision(2);
    });
    // The first push left an error on the pet's row, so the row has to be released here before the
    // next push considers it again.
    ASSERT_TRUE(ledger.ledger().retryFailed(*ledger.onlyRowOf(pet).operationID()));
    EXPECT_EQ(batchIDs(ledger.push(), &PushOperation::entityID), QList<QUuid>{pet});
}

TEST(SyncLedgerPush, AcknowledgedParentCreateLetsTheChildGo)
{
    PushLedgerStore ledger;
    const QUuid client = ledger.client();
    const QUuid pet = ledger.pet(client);
    // The create row stays in the outbox as acknowledged, and in that state it no longer holds the
    // pet back.
    ledger.acknowledged(ledger.onlyRowOf(client), 1);

    EXPECT_EQ(batchIDs(ledger.push(), &PushOperation::entityID), QList<QUuid>{pet});
}

TEST(SyncLedgerPush, RecordInATrashedEntryTheServerHoldsWaits)
{
    PushLedgerStore ledger;
    const auto [client, pet] = ledger.serverClientWithPet();
    // Trashing the client writes a trash entry that has a create row of its own, fetched below by
    // the entry's id.
    ASSERT_EQ(ledger.store.repository.moveToTrash(TrashRootType::Client, client,
                                                  TrashGate{StoreEnvironment::SyncTest,
                                                            QSet<QString>{u"trash"_s}, {}}),
              SaveOutcome::Saved);
    const QList<TrashEntryMO *> entries = TrashStore::entries(ledger.store.context(), {TrashState::Trashed});
    ASSERT_EQ(entries.size(), 1);
    // A server revision on the entry is not sufficient by itself: while the entry's create is
    // still pending, the pet's update goes out in spite of it.
    ledger.commit([&] { entries.first()->setServerRevision(3); });
    PendingMutationMO &entryCreate = ledger.onlyRowOf(*entries.first()->id());
    PendingMutationMO &petUpdate = ledger.update(u"pet"_s, pet, 1);
    PendingMutationMO &elsewhere = ledger.update(u"visit"_s, QUuid::createUuid(), 1);

    // The entry's own create is still to go, so the server does not hold it yet.
    EXPECT_EQ(batchIDs(ledger.push(2), &PushOperation::operationID),
              (QList<QUuid>{*entryCreate.operationID(), *petUpdate.operationID()}));
    ledger.acknowledged(entryCreate, 3);
    // The first push took this row to sending. It has to be pending again for the second push to
    // judge it against the entry the server now holds.
    ledger.setState(petUpdate, u"pending"_s);

    EXPECT_EQ(batchIDs(ledger.push(), &PushOperation::operationID),
              QList<QUuid>{*elsewhere.operationID()});
    EXPECT_EQ(petUpdate.state(), u"pending"_s);
    // The held update is counted here rather than failed, so it can go later without a retry.
    EXPECT_EQ(ledger.ledger().trashHeldOperationCount(), 1);
}

// With 60 unrelated rows and a limit of 50, the rows at index 0 to 49 go in queue order and the
// row at index 50 is the first one left.
TEST(SyncLedgerPush, BatchTakesTheFirstRowsUpToTheLimit)
{
    PushLedgerStore ledger;
    QList<QUuid> all;
    for (int i = 0; i < 60; ++i)
        all.append(*ledger.update(u"client"_s, QUuid::createUuid(), 1).operationID());

    const QList<PushOperation> batch = ledger.push(50);
    EXPECT_EQ(batchIDs(batch, &PushOperation::operationID), all.mid(0, 50));
    // The pending count covers rows that are being sent as well: 50 sending and 10 pending still
    // make 60.
    EXPECT_EQ(ledger.ledger().counts().pending, 60);
    const QList<PendingMutationMO *> rows = ledger.ledger().operations({});
    EXPECT_EQ(rows[49]->state(), u"sending"_s);
    EXPECT_EQ(rows[50]->state(), u"pending"_s);
}

// Even rows have a visit each, odd rows share one. Of the shared ones just the row at index 1 can
// go, since the rest wait for it, so 150 + 1 = 151 operations are expected. The limit of 500 is
// out of reach and cannot hide a lost or repeated row.
TEST(SyncLedgerPush, WalkCrossesReadPiecesAndEqualSequencesWithoutLosingOrRepeatingRows)
{
    PushLedgerStore ledger;
    const QUuid busy = QUuid::createUuid();
    QList<QUuid> expected;
    for (int i = 0; i < 300; ++i) {
        PendingMutationMO &row = ledger.update(u"visit"_s, i % 2 ? busy : QUuid::createUuid(), 1);
        if (i == 1 || i % 2 == 0)
            expected.append(*row.operationID());
    }
    // Every row on one sequence: the order is then the order the rows were queued.
    ledger.commit([&] {
        for (PendingMutationMO *row : ledger.ledger().operations({}))
            row->setLocalSequence(7);
    });

    EXPECT_EQ(batchIDs(ledger.push(500), &PushOperation::operationID), expected);
}

TEST(SyncLedgerPush, LaterBatchesFindRowsPendingAgainOrQueuedBelowTheLastBatch)
{
    PushLedgerStore ledger;
    QList<PendingMutationMO *> rows;
    for (int i = 0; i < 160; ++i)
        rows.append(&ledger.update(u"client"_s, QUuid::createUuid(), 1));
    // Operation ids of a run of rows by queue index, for comparing with a batch.
    const auto ids = [&](qsizetype from, qsizetype count) {
        QList<QUuid> wanted;
        for (qsizetype i = from; i < from + count; ++i)
            wanted.append(*rows[i]->operationID());
        return wanted;
    };
    // Marks a run of rows as answered in one commit by setting the state directly. The rows belong
    // to different clients, so no later row needs a revision from them.
    const auto settle = [&](qsizetype from, qsizetype count) {
        ledger.commit([&] {
            for (qsizetype i = from; i < from + count; ++i)
                rows[i]->setState(u"acknowledged"_s);
        });
    };

    EXPECT_EQ(batchIDs(ledger.push(50), &PushOperation::operationID), ids(0, 50));
    // One answer sends a row back; a row queued with an early sequence comes in between.
    settle(0, 50);
    ledger.setState(*rows[10], u"pending"_s);
    // Row 159 takes the sequence of row 20, which puts it below the rows the first batch ended
    // with. A walk that resumed after that batch would miss both it and row 10.
    ledger.commit([&] { rows[159]->setLocalSequence(rows[20]->localSequence()); });
    // The order is by sequence: row 10, then row 159 in row 20's place, then rows 50 to 97, which
    // makes 1 + 1 + 48 = 50.
    EXPECT_EQ(batchIDs(ledger.push(50), &PushOperation::operationID),
              ids(10, 1) + ids(159, 1) + ids(50, 48));

    // A row left waiting stays first while many settled rows lie behind it.
    settle(10, 1);
    settle(159, 1);
    settle(50, 48);
    const QSet<QUuid> waiting{*rows[98]->operationID()};
    settle(99, 50);
    // Row 98 is excluded and rows 99 to 148 are settled, so the walk has to get past 51 rows
    // before it reaches 149 to 158. Row 159 was settled above, which leaves ten.
    EXPECT_EQ(batchIDs(ledger.push(50, waiting), &PushOperation::operationID), ids(149, 10));
}

// The first push freezes the request, and later changes to the row must not alter what is sent.
// Otherwise the same operation id would stand for two different requests.
TEST(SyncLedgerPush, FrozenRequestIsSentAgainUnchanged)
{
    PushLedgerStore ledger;
    PendingMutationMO &row = ledger.update(u"visit"_s, QUuid::createUuid(), 3);
    const QList<PushOperation> first = ledger.push();
    const SyncDeliveryMO *delivery = ledger.delivery(row);
    ASSERT_TRUE(delivery);
    // A missing hash becomes an empty string, so the comparison below fails instead of reading an
    // empty optional.
    const QString hash = delivery->requestHash().value_or(QString());
    EXPECT_EQ(hash, SyncLedger::requestHash(first.first()));
    EXPECT_EQ(delivery->frozenAt(), ledger.store.now);

    // The record moved on meanwhile; the retry still expects what the first batch expected.
    ledger.commit([&] {
        // Puts the row back as if the first attempt had brought no answer. The new base of 9 must
        // be ignored in favour of the frozen 3.
        row.setState(u"pending"_s);
        row.setBaseServerRevision(9);
    });
    // Moving the clock separates the two times: the freeze keeps the first one, the last attempt
    // takes the new one.
    ledger.store.now = ledger.store.now.addSecs(60);
    const QList<PushOperation> again = ledger.push();
    EXPECT_EQ(again, first);
    EXPECT_EQ(delivery->requestHash(), hash);
    EXPECT_EQ(delivery->frozenAt(), ledger.store.now.addSecs(-60));
    // Attempts are counted on the delivery and on the outbox row, and both have to move together.
    EXPECT_EQ(delivery->attemptCount(), 2);
    EXPECT_EQ(delivery->lastAttemptAt(), ledger.store.now);
    EXPECT_EQ(row.attemptCount(), 2);
    EXPECT_EQ(row.lastAttemptAt(), ledger.store.now);
}

TEST(SyncLedgerPush, AttemptCountStopsAtItsLimit)
{
    PushLedgerStore ledger;
    PendingMutationMO &row = ledger.update(u"visit"_s, QUuid::createUuid(), 3);
    // Starts the count at its limit. The push must leave it at 32767 and not go on to 32768.
    ledger.commit([&] { row.setAttemptCount(32767); });
    ledger.push();
    EXPECT_EQ(row.attemptCount(), 32767);
}

// With neither a base of its own nor an acknowledged predecessor, the update has no revision to
// expect, and waiting would not supply one. It therefore fails instead of staying pending.
TEST(SyncLedgerPush, UpdateWithoutAnyBaseFailsForGood)
{
    PushLedgerStore ledger;
    PendingMutationMO &row = ledger.update(u"visit"_s, QUuid::createUuid(), std::nullopt);

    EXPECT_EQ(ledger.push(), QList<PushOperation>{});
    EXPECT_EQ(row.state(), u"failed"_s);
    ASSERT_TRUE(ledger.delivery(row));
    EXPECT_EQ(ledger.delivery(row)->lastErrorCode(), u"no_base_revision"_s);
    // No request was built, so nothing may be frozen, although a delivery exists to carry the
    // error code.
    EXPECT_EQ(ledger.delivery(row)->frozenAt(), std::nullopt);
    EXPECT_EQ(ledger.store.savedCount(u"SyncDelivery"_s), 1);
}

TEST(SyncLedgerPush, ExcludedOperationLetsItsRecordGoButAWaitingOneDoesNot)
{
    PushLedgerStore ledger;
    const QUuid visit = QUuid::createUuid();
    PendingMutationMO &skipped = ledger.update(u"visit"_s, visit, 1);
    PendingMutationMO &later = ledger.update(u"visit"_s, visit, 1);
    // Frozen by an earlier batch, so it does not wait for its predecessor.
    ledger.commit([&] {
        // The frozen expectation of 3 differs from the row's base of 1, so the check below shows
        // which of the two the request used.
        SyncDeliveryMO &frozen = ledger.ledger().insertDelivery(*later.operationID());
        frozen.setFrozenAt(ledger.store.now);
        frozen.setExpectedRevision(3);
    });
    const QList<PushOperation> batch = ledger.push(50, {*skipped.operationID()});
    ASSERT_EQ(batchIDs(batch, &PushOperation::operationID), QList<QUuid>{*later.operationID()});
    EXPECT_EQ(batch.first().expectedRevision, 3);

    // The other half needs a store of its own: the client's create has failed, so the pet's create
    // cannot go, and the pet's later update must not overtake it.
    PushLedgerStore waiting;
    const QUuid client = waiting.client();
    const QUuid pet = waiting.pet(client);
    waiting.setState(waiting.onlyRowOf(client), u"failed"_s);
    waiting.update(u"pet"_s, pet, 1);
    EXPECT_EQ(waiting.push(), QList<PushOperation>{});
}

TEST(SyncLedgerPush, HeldKindsAndSchemasStayPending)
{
    PushLedgerStore ledger;
    PendingMutationMO &visit = ledger.update(u"visit"_s, QUuid::createUuid(), 1);
    PendingMutationMO &pet = ledger.update(u"pet"_s, QUuid::createUuid(), 1);
    ledger.commit([&] { pet.setPayloadSchemaVersion(1); });

    // Each row is stopped by a different rule: the visit because its kind is held, the pet because
    // its schema 1 is not among the accepted ones.
    EXPECT_EQ(ledger.push(50, {}, {SyncEntityType::Visit}, QSet<qint64>{2}),
              QList<PushOperation>{});
    EXPECT_EQ(visit.state(), u"pending"_s);
    EXPECT_EQ(pet.state(), u"pending"_s);
    // The visit's kind is no longer held, but it stays behind because schema 1 is the one accepted
    // here. The pet goes without any retry, since being held did not fail it.
    EXPECT_EQ(batchIDs(ledger.push(50, {}, {}, QSet<qint64>{1}), &PushOperation::operationID),
              QList<QUuid>{*pet.operationID()});
}

TEST(SyncLedgerPush, ShopOperationsAreNeverSent)
{
    PushLedgerStore ledger;
    PendingMutationMO &sale = ledger.update(u"shopSale"_s, QUuid::createUuid(), 1);
    EXPECT_EQ(ledger.push(), QList<PushOperation>{});
    // The row is passed over, not failed, so no error is raised for a kind that is not pushed.
    EXPECT_EQ(sale.state(), u"pending"_s);
}

TEST(SyncLedgerPush, RequestCarriesTheStoredEnvelope)
{
    PushLedgerStore ledger;
    const QUuid client = ledger.client();
    const PendingMutationMO &row = ledger.onlyRowOf(client);
    const QByteArray payload = *row.payload();

    // Builds the request straight from the row, without a push, so no state changes and no
    // delivery is needed.
    const PushOperation request = SyncLedger::makeRequest(row, std::nullopt);
    EXPECT_EQ(request.operationID, *row.operationID());
    EXPECT_EQ(request.entityType, SyncEntityType::Client);
    EXPECT_EQ(request.entityID, client);
    EXPECT_EQ(request.operation, MutationOperation::Create);
    EXPECT_EQ(request.payloadSchemaVersion, row.payloadSchemaVersion());
    EXPECT_EQ(QByteArray::fromBase64(request.payload.toLatin1()), payload);
    // The digest is taken over the raw payload bytes, not over the base64 text that travels in the
    // request.
    EXPECT_EQ(request.payloadSHA256,
              QString::fromLatin1(QCryptographicHash::hash(payload, QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(request.localSequence, row.localSequence());
    EXPECT_EQ(request.entityLocalVersion, row.entityLocalVersion());

    // The expected revision is part of the request hash but not of the payload hash. Two requests
    // with equal payloads can thus still be told apart.
    const PushOperation expecting = SyncLedger::makeRequest(row, 4);
    EXPECT_EQ(expecting.payloadSHA256, request.payloadSHA256);
    EXPECT_NE(SyncLedger::requestHash(expecting), SyncLedger::requestHash(request));
    EXPECT_EQ(SyncLedger::requestHash(request).size(), 64);
}

// One way to damage a queued row. The name becomes part of the test's name, and a plain function
// pointer is enough because the lambdas below capture nothing.
struct PushCorruptRow
{
    const char *name;
    void (*spoil)(PendingMutationMO &row);
};

class SyncLedgerPushCorrupt : public testing::TestWithParam<PushCorruptRow>
{
};

// One row that no longer reads fails with a code; the rows around it still go.
TEST_P(SyncLedgerPushCorrupt, FailsTheRowAndSendsTheRest)
{
    PushLedgerStore ledger;
    PendingMutationMO &earlier = ledger.update(u"visit"_s, QUuid::createUuid(), 1);
    PendingMutationMO &corrupt = ledger.onlyRowOf(ledger.client());
    PendingMutationMO &later = ledger.update(u"visit"_s, QUuid::createUuid(), 1);
    // The damage is done after queueing and sits between two healthy rows, so a walk that stopped
    // at it would lose the later one.
    ledger.commit([&] { GetParam().spoil(corrupt); });

    EXPECT_EQ(batchIDs(ledger.push(), &PushOperation::operationID),
              (QList<QUuid>{*earlier.operationID(), *later.operationID()}));
    EXPECT_EQ(corrupt.state(), u"failed"_s);
    ASSERT_TRUE(ledger.delivery(corrupt));
    EXPECT_EQ(ledger.delivery(corrupt)->lastErrorCode(), u"corrupt_outbox_entry"_s);
    // The failed row is not picked up again, and the two healthy ones are still sending, so
    // nothing is left to go.
    EXPECT_TRUE(ledger.push().isEmpty());
}

// The cases cover a payload that is absent, one that is JSON but of an unsupported version, one
// that is not JSON, and a kind that is unknown. GoogleTest needs the generated names to be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Rows, SyncLedgerPushCorrupt,
    testing::Values(PushCorruptRow{"NoPayload",
                                   [](PendingMutationMO &row) {
                                       // Goes through the generic setter with an empty value, to
                                       // leave the row without a payload rather than with an empty
                                       // one.
                                       row.setValue(PendingMutationMO::Payload, StoreValue());
                                   }},
                    PushCorruptRow{"UnsupportedEnvelope",
                                   [](PendingMutationMO &row) {
                                       row.setPayload(R"({"schemaVersion":12})");
                                   }},
                    PushCorruptRow{"NotJson", [](PendingMutationMO &row) { row.setPayload("{"); }},
                    PushCorruptRow{"UnknownKind",
                                   [](PendingMutationMO &row) {
                                       row.setEntityType(u"boat"_s);
                                   }}),
    [](const testing::TestParamInfo<PushCorruptRow> &row) { return std::string(row.param.name); });

TEST(SyncLedgerPush, AnotherStoreGetsNothingPrepared)
{
    PushLedgerStore ledger;
    PendingMutationMO &row = ledger.update(u"visit"_s, QUuid::createUuid(), 1);
    // The random id cannot match the open store, so the call must throw before it touches a row.
    // The pending state below shows that nothing was half prepared.
    EXPECT_EQ(thrownBy<SyncLedgerError>([&] {
                  ledger.ledger().preparePush({}, 50, QUuid::createUuid(), {}, std::nullopt);
              }),
              SyncLedgerError::storeChanged());
    EXPECT_EQ(row.state(), u"pending"_s);
}

} // namespace
