#include "engine/ledger/SyncLedger.h"

#include "PushLedgerStore.h"

#include "domain/clients/ClientDraft.h"
#include "base/json/JSONValue.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/sync/SyncDeliveryMO.h"
#include "sync/MutationEnvelope.h"
#include "engine/applier/SnapshotApplier.h"
#include "domain/trash/TrashGate.h"
#include "domain/trash/TrashState.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "persistence/model/trash/TrashStore.h"
#include "sync/protocol/PushOperation.h"
#include "sync/protocol/PushResult.h"
#include "sync/protocol/ChangeEvent.h"
#include "sync/protocol/ChangesResponse.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** The server refuses the one operation sent. */
void refuse(PushLedgerStore &ledger, const QList<PushOperation> &sent)
{
    // There is a single result, so `sent` must hold a single operation. Code and field together
    // show up in the failed list as "invalid:name".
    PushResult refusal;
    refusal.status = PushResult::Status::Rejected;
    refusal.code = u"invalid"_s;
    refusal.field = u"name"_s;
    ledger.ledger().applyPushResults({refusal}, sent, ledger.storeID);
}

/** The client's edit through the repository, as the card's form saves it; its outbox row. */
PendingMutationMO &failedTestEdit(PushLedgerStore &ledger, const QUuid &client,
                          const std::function<void(ClientDraft &)> &change)
{
    // The baseline is the record as stored now, so the change queued names just the fields the
    // callback altered: a callback that sets the city yields an operation with city as its one
    // changed field.
    const auto *row = ledger.store.context().fetchObject<ClientMO>(ClientMO::entityName, client);
    const ClientDraft baseline = ClientDraft::fromRecord(row->makeRecord());
    ClientDraft draft = baseline;
    change(draft);
    ledger.store.repository.updateClient(client, draft, baseline);
    // The newest row is taken to be this edit's, so the callback has to change something that
    // queues one.
    return *ledger.rowsOf(client).last();
}

/** Sends the row alone and has the server refuse it. */
PendingMutationMO &refusedOnce(PushLedgerStore &ledger, PendingMutationMO &row)
{
    // The refusal meets whatever push(1) hands out, not `row` as such. No other sendable operation
    // may be queued ahead of it, or that one is refused instead.
    refuse(ledger, ledger.push(1));
    return row;
}

TEST(SyncLedgerFailed, ListsFailedOperationsWithTheirReasonButNotShopOnes)
{
    PushLedgerStore ledger;
    const QUuid visit = QUuid::createUuid();
    PendingMutationMO &refused = refusedOnce(ledger, ledger.update(u"visit"_s, visit, 3));
    // An update that names no base revision is not sent. The push below fails it on this side with
    // no_base_revision.
    PendingMutationMO &unbased = ledger.update(u"pet"_s, QUuid::createUuid(), std::nullopt);
    ledger.push();
    // This row is failed by hand so that nothing but its kind can keep it off the list, which must
    // show two entries and not three.
    PendingMutationMO &shop = ledger.update(u"shopSale"_s, QUuid::createUuid(), 1);
    ledger.setState(shop, u"failed"_s);

    const QList<SyncFailedOperation> failed = ledger.ledger().failedOperations();
    ASSERT_EQ(failed.size(), 2);
    EXPECT_EQ(failed[0], (SyncFailedOperation{*refused.operationID(), SyncEntityType::Visit, visit,
                                              u"update"_s, u"invalid:name"_s, ledger.store.now,
                                              *refused.payload(), std::nullopt}));
    EXPECT_EQ(failed[1].operationID, *unbased.operationID());
    EXPECT_EQ(failed[1].errorCode, u"no_base_revision"_s);
    EXPECT_EQ(failed[1].failedAt, unbased.enqueuedAt()) << "never sent: when it was made";
}

TEST(SyncLedgerFailed, RetrySendsTheFrozenRequestAgain)
{
    PushLedgerStore ledger;
    PendingMutationMO &row = ledger.update(u"visit"_s, QUuid::createUuid(), 3);
    // Kept to compare with the push after the retry: that one must yield equal operations, not
    // ones built anew from the record.
    const QList<PushOperation> first = ledger.push();
    refuse(ledger, first);
    ASSERT_EQ(ledger.ledger().counts().failed, 1);

    EXPECT_TRUE(ledger.ledger().retryFailed(*row.operationID()));
    EXPECT_EQ(row.state(), u"pending"_s);
    EXPECT_EQ(ledger.ledger().counts().failed, 0);
    EXPECT_EQ(ledger.push(), first);

    // The row is sending again after the push above, and the second id is unknown. Both calls must
    // return false without committing anything, which the unchanged repository revision shows.
    const qint64 revision = ledger.store.repository.revision();
    EXPECT_FALSE(ledger.ledger().retryFailed(*row.operationID())) << "it is sending, not failed";
    EXPECT_FALSE(ledger.ledger().discardFailed(QUuid::createUuid()));
    EXPECT_EQ(ledger.store.repository.revision(), revision);
}

/** The client's name, city and server revision as the store holds them. */
std::tuple<QString, QString, std::optional<qint64>> failedTestClient(PushLedgerStore &ledger,
                                                                     const QUuid &client)
{
    // Missing name and city become empty text so that one tuple comparison covers all three. The
    // revision stays optional, because a record the server never took has none, and tests check
    // for that.
    const auto *row = ledger.store.context().fetchObject<ClientMO>(ClientMO::entityName, client);
    return {row->displayName().value_or(QString()), row->city().value_or(QString()), row->serverRevision()};
}

/** A server that refuses every update of the name with `refusal` and takes everything else. */
struct FailedTestServer
{
    PushResult refusal;
    // Raised before use, so the first operation taken gets revision 5 and the next 6. A refusal
    // leaves it as it is, which is why records still stand at 5 after a refused edit.
    qint64 revision = 4;

    void answer(PushLedgerStore &ledger, const QList<PushOperation> &sent)
    {
        // One result per operation and in the order sent, as applyPushResults gets the two lists
        // side by side.
        QList<PushResult> results;
        for (const PushOperation &operation : sent) {
            const QByteArray envelope = QByteArray::fromBase64(operation.payload.toLatin1());
            // A create passes even though it carries a name, so a client can first be put on the
            // server and then have her renaming refused. Updates of other fields pass as well.
            if (operation.operation == MutationOperation::Update
                && MutationEnvelope::decode(envelope).changedFields.contains(u"displayName"_s)) {
                results.append(refusal);
                continue;
            }
            PushResult applied;
            applied.status = PushResult::Status::Applied;
            applied.revision = ++revision;
            applied.cursor = revision;
            results.append(applied);
        }
        ledger.ledger().applyPushResults(results, sent, ledger.storeID);
    }
};

// A refusal and the text the failed list shows for it: "code:field" when both are given, the one
// that is there when the other is missing, and empty text when there is neither.
struct FailedRefusalCase
{
    const char *name;
    std::optional<QString> code;
    std::optional<QString> field;
    QString shownCode;
};

class SyncLedgerFailedRefusal : public testing::TestWithParam<FailedRefusalCase>
{
};

TEST_P(SyncLedgerFailedRefusal, DiscardReturnsTheNameToTheServersAndTheLaterCityStillGoes)
{
    FailedTestServer server;
    server.refusal.status = PushResult::Status::Rejected;
    server.refusal.code = GetParam().code;
    server.refusal.field = GetParam().field;
    PushLedgerStore ledger;
    const QUuid client = ledger.client(u"Anna"_s);
    // The server takes the create and gives it revision 5. The renaming that follows is refused,
    // so 5 remains the base for everything after it.
    server.answer(ledger, ledger.push());
    ASSERT_EQ(failedTestClient(ledger, client), std::tuple(u"Anna"_s, QString(), 5));
    PendingMutationMO &refused =
        failedTestEdit(ledger, client, [](ClientDraft &draft) { draft.displayName = u"Anna Berg"_s; });
    server.answer(ledger, ledger.push());
    const QList<SyncFailedOperation> failed = ledger.ledger().failedOperations();
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first().errorCode, GetParam().shownCode);
    // This edit is queued while the renaming stands failed, so the record now holds both changes.
    // The discard has to undo the name and leave the city alone.
    failedTestEdit(ledger, client, [](ClientDraft &draft) { draft.city = u"Bonn"_s; });

    ASSERT_TRUE(ledger.ledger().discardFailed(*refused.operationID()));

    EXPECT_EQ(refused.state(), u"superseded"_s);
    // The superseded state by itself does not tell why the row was closed; the delivery's error
    // code records that it was let go.
    EXPECT_EQ(ledger.delivery(refused)->lastErrorCode(), u"discarded"_s);
    EXPECT_EQ(failedTestClient(ledger, client), std::tuple(u"Anna"_s, u"Bonn"_s, 5));
    const QList<PushOperation> batch = ledger.push();
    ASSERT_EQ(batch.size(), 1);
    const MutationEnvelope sent =
        MutationEnvelope::decode(QByteArray::fromBase64(batch.first().payload.toLatin1()));
    EXPECT_EQ(sent.changedFields, QStringList{u"city"_s});
    // The envelope carries the client as a whole beside the list of changed fields. The refused
    // name could therefore still travel along here although changedFields no longer names it.
    EXPECT_EQ(sent.client->displayName, u"Anna"_s) << "the refused name is not carried along";
    EXPECT_EQ(batch.first().expectedRevision, 5);
    server.answer(ledger, batch);
    EXPECT_TRUE(ledger.ledger().failedOperations().isEmpty());
    EXPECT_EQ(ledger.ledger().counts().pending, 0);
    EXPECT_EQ(ledger.push(), QList<PushOperation>{});
}

// Every refusal that leaves a change failed, as the sheet offers to let it go.
INSTANTIATE_TEST_SUITE_P(
    Codes, SyncLedgerFailedRefusal,
    testing::Values(FailedRefusalCase{"CodeAndField", u"invalid"_s, u"displayName"_s,
                                      u"invalid:displayName"_s},
                    FailedRefusalCase{"CodeOnly", u"forbidden"_s, std::nullopt, u"forbidden"_s},
                    FailedRefusalCase{"FieldOnly", std::nullopt, u"displayName"_s, u"displayName"_s},
                    FailedRefusalCase{"Neither", std::nullopt, std::nullopt, QString()},
                    FailedRefusalCase{"ClosingCodeOfAnotherKind", u"definition_deleted"_s,
                                      std::nullopt, u"definition_deleted"_s}),
    [](const auto &row) { return std::string(row.param.name); });

// The refusal brings the server's copy at revision 7, and the ledger keeps it as a shadow until
// the user decides. The discard then takes that copy in full, so the city becomes Bonn although
// the refused edit touched the name alone.
TEST(SyncLedgerFailed, DiscardTakesTheServersCopySentWithTheRefusalWhole)
{
    FailedTestServer server;
    PushLedgerStore ledger;
    const QUuid client = ledger.client(u"Anna"_s);
    server.answer(ledger, ledger.push());
    PendingMutationMO &refused =
        failedTestEdit(ledger, client, [](ClientDraft &draft) { draft.displayName = u"Anna Berg"_s; });
    // Another device moved Anna to Bonn meanwhile; the refusal names the server's copy.
    JSONValue::Object copy = *SnapshotApplier::localPayload(
        SyncEntityType::Client,
        *ledger.store.context().fetchObject<ClientMO>(ClientMO::entityName, client)).asObject();
    // The copy is built from the local record, which already holds the refused name, so the
    // server's name has to be put back before it can stand for the server's version.
    copy[u"displayName"_s] = JSONValue::fromString(u"Anna"_s);
    copy[u"city"_s] = JSONValue::fromString(u"Bonn"_s);
    server.refusal.status = PushResult::Status::Rejected;
    server.refusal.code = u"invalid"_s;
    server.refusal.serverRevision = 7;
    server.refusal.serverEntity = JSONValue::fromObject(copy);
    server.answer(ledger, ledger.push());
    ASSERT_NE(ledger.ledger().fetchShadow(SyncEntityType::Client, client), nullptr);

    ASSERT_TRUE(ledger.ledger().discardFailed(*refused.operationID()));

    EXPECT_EQ(failedTestClient(ledger, client), std::tuple(u"Anna"_s, u"Bonn"_s, 7));
    // The shadow is used up by the discard. Nothing is left to send either, and the one
    // acknowledged row in the counts is the create.
    EXPECT_EQ(ledger.ledger().fetchShadow(SyncEntityType::Client, client), nullptr);
    EXPECT_EQ(ledger.push(), QList<PushOperation>{});
    EXPECT_EQ(ledger.ledger().counts(), (SyncCounts{.acknowledged = 1}));
}

// The version to return to is the one taken when the conflict was settled, not the one this device
// last sent. Going back to the latter would bring back "Anna" without a city instead of "Anna B."
// in Wels.
TEST(SyncLedgerFailed, DiscardAfterTakingTheServersVersionOfAConflictReturnsToIt)
{
    FailedTestServer server;
    PushLedgerStore ledger;
    const QUuid client = ledger.client(u"Anna"_s);
    server.answer(ledger, ledger.push());
    // Another device renamed and moved her at revision 7; this one's move meets that.
    failedTestEdit(ledger, client, [](ClientDraft &draft) { draft.city = u"Linz"_s; });
    JSONValue::Object copy = *SnapshotApplier::localPayload(
        SyncEntityType::Client,
        *ledger.store.context().fetchObject<ClientMO>(ClientMO::entityName, client)).asObject();
    copy[u"displayName"_s] = JSONValue::fromString(u"Anna B."_s);
    copy[u"city"_s] = JSONValue::fromString(u"Wels"_s);
    PushResult conflict;
    conflict.status = PushResult::Status::Conflict;
    conflict.code = u"revision_mismatch"_s;
    conflict.serverRevision = 7;
    conflict.serverEntity = JSONValue::fromObject(copy);
    ledger.ledger().applyPushResults({conflict}, ledger.push(), ledger.storeID);
    const QList<SyncConflictRecord> conflicts = ledger.ledger().conflicts(false);
    ASSERT_EQ(conflicts.size(), 1);
    // Passing false settles the conflict in the server's favour: the next check finds its name,
    // city and revision 7 in the store and the local move to Linz gone.
    ledger.ledger().resolve(conflicts.first().id, false);
    ASSERT_EQ(failedTestClient(ledger, client), std::tuple(u"Anna B."_s, u"Wels"_s, 7));

    // This refusal carries no copy of the record, unlike the one in the test before, so the
    // discard has to rely on what the ledger already knows from the conflict.
    PendingMutationMO &refused = refusedOnce(
        ledger, failedTestEdit(ledger, client, [](ClientDraft &draft) { draft.displayName = u"Anna Berg"_s; }));
    ASSERT_TRUE(ledger.ledger().discardFailed(*refused.operationID()));

    EXPECT_EQ(failedTestClient(ledger, client), std::tuple(u"Anna B."_s, u"Wels"_s, 7));
    EXPECT_EQ(ledger.push(), QList<PushOperation>{});
}

// The client was never created from here, so no create of her own went through the outbox. The
// discard must find the server's values in what the pull brought.
TEST(SyncLedgerFailed, DiscardOfAPulledRecordReturnsToTheCopyTheServerSentAndSendsNoneOfItAgain)
{
    FailedTestServer server;
    PushLedgerStore ledger;
    // The client came from the server, which keeps no city for her.
    const QUuid client = QUuid::createUuid();
    // The copy leaves out the city key. The refused edit adds a city, so the discard has to clear
    // it again and not merely restore fields the copy names.
    const JSONValue pulled = JSONValue::fromObject(
        {{u"id"_s, JSONValue::fromString(client.toString(QUuid::WithoutBraces))},
         {u"displayName"_s, JSONValue::fromString(u"Anna"_s)},
         {u"isDemoRecord"_s, JSONValue::fromBool(false)},
         {u"createdAt"_s, JSONValue::fromString(u"2026-03-01T09:30:00Z"_s)},
         {u"updatedAt"_s, JSONValue::fromString(u"2026-03-01T09:30:00Z"_s)},
         {u"localVersion"_s, JSONValue::fromInt(1)}});
    ChangeEvent event;
    event.cursor = 5;
    event.entityType = u"client"_s;
    event.entityID = client.toString(QUuid::WithoutBraces);
    event.revision = 5;
    event.operation = u"create"_s;
    event.entity = pulled;
    ChangesResponse page;
    page.events = {event};
    page.nextCursor = 5;
    page.highWatermark = 5;
    ledger.ledger().applyChanges(page, 0, ledger.storeID);
    // Both fields go in one operation: the name replaces a value of the server's, the city fills
    // one it lacks. The two ways back are thus tested together.
    PendingMutationMO &refused = refusedOnce(ledger, failedTestEdit(ledger, client, [](ClientDraft &draft) {
        draft.displayName = u"Anna Berg"_s;
        draft.city = u"Köln"_s;
    }));

    ASSERT_TRUE(ledger.ledger().discardFailed(*refused.operationID()));

    EXPECT_EQ(refused.state(), u"superseded"_s);
    EXPECT_EQ(failedTestClient(ledger, client), std::tuple(u"Anna"_s, QString(), 5));
    EXPECT_EQ(ledger.push(), QList<PushOperation>{}) << "nothing of the refused change goes again";
    // A later change carries the server's name, not the refused one.
    failedTestEdit(ledger, client, [](ClientDraft &draft) { draft.note = u"Mag keinen Föhn"_s; });
    const QList<PushOperation> batch = ledger.push();
    ASSERT_EQ(batch.size(), 1);
    const MutationEnvelope sent =
        MutationEnvelope::decode(QByteArray::fromBase64(batch.first().payload.toLatin1()));
    EXPECT_EQ(sent.client->displayName, u"Anna"_s);
    // The note's envelope holds the whole client, so a left-over Köln would reach the server here
    // even though the edit does not touch the city.
    EXPECT_EQ(sent.client->city, std::nullopt);
}

// The update comes from the ledger helper and not from a client draft. With no readable fields
// there is nothing to work out a way back from, so the discard closes the row and adds no
// operation of its own.
TEST(SyncLedgerFailed, DiscardOfAnOperationWhoseFieldsDoNotReadQueuesNothing)
{
    PushLedgerStore ledger;
    const QUuid client = ledger.client();
    // Row and record are both set to revision 5 by hand, as if the server had taken the create.
    // The update that follows then has a base and can be sent and refused.
    ledger.acknowledged(ledger.onlyRowOf(client), 5);
    ledger.commit([&] {
        ledger.store.context().fetchObject<ClientMO>(ClientMO::entityName, client)->setServerRevision(5);
    });
    PendingMutationMO &refused = refusedOnce(ledger, ledger.update(u"client"_s, client, 5));

    ASSERT_TRUE(ledger.ledger().discardFailed(*refused.operationID()));

    EXPECT_EQ(refused.state(), u"superseded"_s);
    // The create and the refused update. A third row would mean that the discard had queued a
    // correction.
    EXPECT_EQ(ledger.rowsOf(client).size(), 2);
    EXPECT_EQ(ledger.ledger().counts(), SyncCounts{.acknowledged = 1});
}

// Without its create the server has nothing that the client's edit or her pet could refer to, so
// they are closed along with it. The records stay in the store and are listed as living here only.
// The unrelated client Bernd shows that the discard reaches no further.
TEST(SyncLedgerFailed, DiscardedCreateLetsGoWhatHangsOnItAndKeepsTheRecordsHere)
{
    FailedTestServer server;
    PushLedgerStore ledger;
    const QUuid client = ledger.client();
    PendingMutationMO &refused = refusedOnce(ledger, ledger.onlyRowOf(client));
    failedTestEdit(ledger, client, [](ClientDraft &draft) { draft.city = u"Bonn"_s; });
    const QUuid pet = ledger.pet(client);
    const QUuid other = ledger.client(u"Bernd"_s);

    ASSERT_TRUE(ledger.ledger().discardFailed(*refused.operationID()));

    for (const QUuid &record : {client, pet}) {
        for (const PendingMutationMO *row : ledger.rowsOf(record)) {
            EXPECT_EQ(row->state(), u"superseded"_s);
            // The edit and the pet were never sent, yet each must have a delivery row after the
            // discard, as that is where the reason is kept.
            ASSERT_NE(ledger.delivery(*row), nullptr);
            EXPECT_EQ(ledger.delivery(*row)->lastErrorCode(), u"discarded"_s);
        }
    }
    // The edit's operation is closed, but its city stays in the record. The missing revision shows
    // that the server never took her.
    EXPECT_EQ(failedTestClient(ledger, client), std::tuple(u"Anna Berg"_s, u"Bonn"_s, std::nullopt));
    EXPECT_NE(ledger.store.context().fetchObject<PetMO>(PetMO::entityName, pet), nullptr);
    const QList<PushOperation> batch = ledger.push();
    EXPECT_EQ(batchIDs(batch, &PushOperation::entityID), QList<QUuid>{other});
    server.answer(ledger, batch);
    // Both live here only now, and say so.
    EXPECT_EQ(ledger.ledger().counts(), (SyncCounts{.failed = 2, .acknowledged = 1, .localOnly = 2}));
    QList<std::pair<QUuid, QString>> listed;
    for (const SyncFailedOperation &failed : ledger.ledger().failedOperations())
        listed.append({failed.entityID, failed.errorCode});
    EXPECT_EQ(listed, (QList<std::pair<QUuid, QString>>{{client, SyncLedger::localOnlyCode},
                                                         {pet, SyncLedger::localOnlyCode}}));

    // A later edit has no server revision to build on either, and is let go the same way.
    failedTestEdit(ledger, client, [](ClientDraft &draft) { draft.note = u"Mag keinen Föhn"_s; });
    EXPECT_EQ(ledger.push(), QList<PushOperation>{});
    const QList<SyncFailedOperation> unbased = ledger.ledger().failedOperations();
    // Still two entries: the client's failed edit takes the place of her local-only entry, and the
    // pet keeps its own.
    ASSERT_EQ(unbased.size(), 2);
    EXPECT_EQ(unbased.first().errorCode, u"no_base_revision"_s);
    ASSERT_TRUE(ledger.ledger().discardFailed(unbased.first().operationID));
    // Letting the edit go does not remove the client. Her local-only entry comes back in its
    // place, so the size stays at 2.
    EXPECT_EQ(ledger.ledger().failedOperations().size(), 2);
    EXPECT_EQ(ledger.push(), QList<PushOperation>{});

    // Letting go of a record that lives here only removes it with what hangs on it.
    ASSERT_TRUE(ledger.ledger().discardFailed(ledger.ledger().failedOperations().first().operationID));
    EXPECT_EQ(ledger.store.context().fetchObject<ClientMO>(ClientMO::entityName, client), nullptr);
    EXPECT_EQ(ledger.store.context().fetchObject<PetMO>(PetMO::entityName, pet), nullptr);
    EXPECT_TRUE(ledger.ledger().failedOperations().isEmpty());
    EXPECT_EQ(ledger.ledger().counts(), (SyncCounts{.acknowledged = 1}));
}

/** The pet goes to the trash on this computer; the trash entry's id. */
QUuid failedTestTrash(PushLedgerStore &ledger, const QUuid &pet)
{
    // The gate is given the trash capability, and the outcome is checked below so that a refused
    // move shows up here and not in a later step.
    const SaveOutcome outcome = ledger.store.repository.moveToTrash(
        TrashRootType::Pet, pet, TrashGate{StoreEnvironment::SyncTest, QSet<QString>{u"trash"_s}, {}});
    EXPECT_EQ(outcome, SaveOutcome::Saved);
    const QList<TrashEntryMO *> entries = TrashStore::entries(ledger.store.context(), {TrashState::Trashed});
    // Taking the first entry is enough as each test trashes a single pet. With no entry the id is
    // null.
    return entries.isEmpty() ? QUuid() : *entries.first()->id();
}

// After her create is let go, the client gets an edit and a pet. The push sends neither but must
// not leave them pending without a word: both are listed, each with its own reason. Retrying the
// pet then has to bring back the create it depends on.
TEST(SyncLedgerFailed, AChangeUnderALetGoCreateIsListedAndGoesAgainWithTheRecordItWaitsFor)
{
    FailedTestServer server;
    PushLedgerStore ledger;
    const QUuid client = ledger.client(u"Anna"_s);
    PendingMutationMO &refused = refusedOnce(ledger, ledger.onlyRowOf(client));
    ASSERT_TRUE(ledger.ledger().discardFailed(*refused.operationID()));
    failedTestEdit(ledger, client, [](ClientDraft &draft) { draft.city = u"Bonn"_s; });
    const QUuid pet = ledger.pet(client);

    EXPECT_EQ(ledger.push(), QList<PushOperation>{});
    // Nothing waits unseen: the edit cannot be based on anything, the pet waits for Anna.
    const QList<SyncFailedOperation> failed = ledger.ledger().failedOperations();
    ASSERT_EQ(failed.size(), 2);
    EXPECT_EQ(failed[0].errorCode, u"no_base_revision"_s);
    EXPECT_EQ(failed[1].entityID, pet);
    // The code is built from the parent's type and id, so the entry tells which record is missing
    // and not just that one is.
    EXPECT_EQ(failed[1].errorCode, SyncLedger::parentNotTakenCode(SyncEntityType::Client, client));
    ASSERT_TRUE(failed[1].waitingFor);
    EXPECT_EQ(failed[1].waitingFor->entityID, client);
    // The payload is that of the create that was let go, from before the move to Bonn. The new
    // create further down is built from the record as it is then.
    EXPECT_EQ(MutationEnvelope::decode(failed[1].waitingFor->payload).client->displayName, u"Anna"_s);
    EXPECT_EQ(ledger.ledger().counts().pending, 0);

    // Sending the pet again sends Anna as she is now first, her edit inside the new create.
    ASSERT_TRUE(ledger.ledger().retryFailed(failed[1].operationID));
    // One retry clears both entries: the pet is open again, and the client's failed edit has
    // become part of her new create.
    EXPECT_TRUE(ledger.ledger().failedOperations().isEmpty());
    QList<PushOperation> batch = ledger.push();
    ASSERT_EQ(batch.size(), 1);
    EXPECT_EQ(batch.first().entityID, client);
    EXPECT_EQ(batch.first().operation, MutationOperation::Create);
    const MutationEnvelope sent =
        MutationEnvelope::decode(QByteArray::fromBase64(batch.first().payload.toLatin1()));
    EXPECT_EQ(sent.client->city, u"Bonn"_s);
    // The pet was not in the first batch. It goes out once the server has taken the client, since
    // before that its parent is unknown there.
    server.answer(ledger, batch);
    batch = ledger.push();
    EXPECT_EQ(batchIDs(batch, &PushOperation::entityID), QList<QUuid>{pet});
    server.answer(ledger, batch);
    EXPECT_EQ(ledger.push(), QList<PushOperation>{});
    EXPECT_TRUE(ledger.ledger().failedOperations().isEmpty());
    EXPECT_EQ(ledger.ledger().counts().pending, 0);
}

// The reverse of the test before: here the create is still failed and not let go, and the retry
// starts from the parent instead of the child.
TEST(SyncLedgerFailed, RetryingAFailedCreateTakesTheChangesThatWaitedForItAlong)
{
    FailedTestServer server;
    PushLedgerStore ledger;
    const QUuid client = ledger.client(u"Anna"_s);
    PendingMutationMO &refused = refusedOnce(ledger, ledger.onlyRowOf(client));
    const QUuid pet = ledger.pet(client);
    // This push sends nothing, but it is what moves the waiting pet onto the failed list beside
    // the client's create, which makes the two entries checked next.
    EXPECT_EQ(ledger.push(), QList<PushOperation>{});
    ASSERT_EQ(ledger.ledger().failedOperations().size(), 2);

    ASSERT_TRUE(ledger.ledger().retryFailed(*refused.operationID()));

    EXPECT_TRUE(ledger.ledger().failedOperations().isEmpty());
    const QList<PushOperation> batch = ledger.push();
    // Both go in one batch, and the order is part of the check: the client has to come before the
    // pet that refers to her.
    EXPECT_EQ(batchIDs(batch, &PushOperation::entityID), (QList<QUuid>{client, pet}));
}

// Moving the pet to the trash queues an operation for the trash entry, not for the pet, so the row
// is looked up by the entry's id. Letting it go removes the entry, which takes the pet out of the
// trash, and queues nothing for the server.
TEST(SyncLedgerFailed, ALetGoDeletionTheServerNeverHadBringsTheRecordsBack)
{
    PushLedgerStore ledger;
    const auto [client, pet] = ledger.serverClientWithPet();
    const QUuid entry = failedTestTrash(ledger, pet);
    PendingMutationMO &refused = refusedOnce(ledger, ledger.onlyRowOf(entry));

    ASSERT_TRUE(ledger.ledger().discardFailed(*refused.operationID()));

    EXPECT_EQ(ledger.store.context().fetchObject<TrashEntryMO>(TrashEntryMO::entityName, entry), nullptr);
    EXPECT_TRUE(ledger.store.repository.trashItems().isEmpty());
    EXPECT_EQ(ledger.push(), QList<PushOperation>{});
}

// The parameter tells whether the pet is purged on this device between the server's answer and the
// settling.
class SyncLedgerFailedMissingParent : public testing::TestWithParam<bool>
{
};

TEST_P(SyncLedgerFailedMissingParent, EndsClosedWhenTheParentIsGoneHereAndListedOtherwise)
{
    const bool purgedHere = GetParam();
    PushLedgerStore ledger;
    const auto [client, pet] = ledger.serverClientWithPet();
    const QUuid entry = failedTestTrash(ledger, pet);
    PendingMutationMO &row = ledger.onlyRowOf(entry);
    // The server answers that it lacks what the deletion refers to. This does not settle the
    // operation yet: the pull may still explain the gap, so settleMissingParents decides
    // afterwards.
    PushResult missing;
    missing.status = PushResult::Status::DependencyMissing;
    missing.code = u"parent_missing"_s;
    ledger.ledger().applyPushResults({missing}, ledger.push(), ledger.storeID);
    // The pull that follows brings the server's purge of the pet, or nothing.
    if (purgedHere)
        ledger.commit([&] { ledger.ledger().purgeLocally({{SyncEntityType::Pet, pet}}, ledger.store.now); });

    // Either way nothing stays pending. If the pet is gone here too, the deletion has nothing left
    // to act on and is closed with its trash entry. If the pet is still here, the operation is
    // listed as failed under the server's code, so the user can decide.
    ledger.ledger().settleMissingParents({*row.operationID()}, ledger.storeID);

    EXPECT_EQ(ledger.ledger().counts().pending, 0);
    if (purgedHere) {
        EXPECT_EQ(row.state(), u"superseded"_s);
        EXPECT_EQ(ledger.store.context().fetchObject<TrashEntryMO>(TrashEntryMO::entityName, entry), nullptr)
            << "no store keeps a deletion of a record that is gone";
        EXPECT_TRUE(ledger.ledger().failedOperations().isEmpty());
    } else {
        const QList<SyncFailedOperation> failed = ledger.ledger().failedOperations();
        ASSERT_EQ(failed.size(), 1);
        EXPECT_EQ(failed.first().errorCode, u"parent_missing"_s);
    }
}

// testing::Bool() runs the test with false and with true, and the lambda gives the two runs
// readable names.
INSTANTIATE_TEST_SUITE_P(Parent, SyncLedgerFailedMissingParent, testing::Bool(),
                         [](const auto &row) { return row.param ? "PurgedHere" : "StillHere"; });

} // namespace
