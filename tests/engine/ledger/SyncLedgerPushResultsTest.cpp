/*
 * Checks how the ledger records the server's answers to a push. A typical test queues changes,
 * lets the push helper turn them into a batch in state sending, and hands the results back by
 * position with the store's id. It then looks at the operation's state, its delivery row, the
 * record and the round's summary. Later tests add shadows, conflicts, the trash, failing commits,
 * answers that do not fit the batch, and a batch put back without an answer.
 */
#include "engine/ledger/SyncLedger.h"

#include "PushLedgerStore.h"

#include "domain/trash/TrashGate.h"
#include "domain/trash/TrashRootType.h"
#include "domain/trash/TrashState.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "persistence/model/trash/TrashStore.h"
#include "domain/pets/facts/PetFactDraft.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/PetObservationMO.h"
#include "persistence/model/sync/SyncConflictMO.h"
#include "persistence/store/FetchRequest.h"
#include "persistence/model/sync/SyncShadowMO.h"
#include "persistence/model/sync/TombstoneMO.h"
#include "engine/applier/SnapshotApplier.h"
#include "sync/SamplePayloads.h"
#include "persistence/model/sync/SyncDeliveryMO.h"
#include "engine/ledger/SyncLedgerError.h"
#include "sync/protocol/PushOperation.h"
#include "sync/protocol/PushResult.h"

#include "support/SaveFaultInjector.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using PushStatus = PushResult::Status;

// Fills in no revision, cursor or operation id. Callers that need an acknowledgement add the first
// two themselves.
PushResult pushAnswer(PushStatus status, std::optional<QString> code = std::nullopt,
                  std::optional<QString> field = std::nullopt)
{
    PushResult result;
    result.status = status;
    result.code = std::move(code);
    result.field = std::move(field);
    return result;
}

// The fields after errorCode describe the expected summary. Their defaults let a case stop at the
// last value that matters to it.
struct PushOutcomeCase
{
    const char *name;
    PushResult result;
    QString state;
    // Empty means that no code is recorded. A bare rejection differs from that: it expects a code
    // that is present but a null string.
    std::optional<QString> errorCode;
    int rejected = 0;
    bool retryLater = false;
    // Flags instead of ids, because the operation's id exists only once the test has queued it.
    bool dependencyMissing = false;
    bool heldInTrash = false;
    int notProcessed = 0;
};

class SyncLedgerPushOutcome : public testing::TestWithParam<PushOutcomeCase>
{
};

// Runs one answer against a single visit update based on revision 4. None of these answers
// acknowledges, so the delivery keeps its expected revision and has no acknowledged one.
TEST_P(SyncLedgerPushOutcome, RecordsTheAnswerOnTheOperation)
{
    const PushOutcomeCase &outcome = GetParam();
    PushLedgerStore ledger;
    PendingMutationMO &row = ledger.update(u"visit"_s, QUuid::createUuid(), 4);
    const QList<PushOperation> sent = ledger.push();
    const QUuid id = *row.operationID();

    const PushRoundSummary summary =
        ledger.ledger().applyPushResults({outcome.result}, sent, ledger.storeID);

    EXPECT_EQ(row.state(), outcome.state);
    const SyncDeliveryMO *delivery = ledger.delivery(row);
    ASSERT_TRUE(delivery);
    EXPECT_EQ(delivery->lastErrorCode(), outcome.errorCode);
    EXPECT_EQ(delivery->expectedRevision(), 4) << "the frozen request stays";
    EXPECT_EQ(delivery->ackRevision(), std::nullopt);
    // The whole summary is compared, so a counter or flag the case does not name must have stayed
    // at its default.
    PushRoundSummary expected;
    expected.rejected = outcome.rejected;
    expected.retryLater = outcome.retryLater;
    if (outcome.dependencyMissing)
        expected.dependencyMissing = {id};
    if (outcome.heldInTrash)
        expected.heldInTrash = {id};
    expected.notProcessed = outcome.notProcessed;
    EXPECT_EQ(summary, expected);
}

// A rejection is final and ends in failed; the other answers here put the operation back to
// pending. Code and field are joined, so invalid and name become invalid:name, and a field on its
// own is recorded as name. For a missing dependency, in_trash is kept as it is and also reported
// as held in the trash, whereas parent_gone is recorded as parent_missing.
INSTANTIATE_TEST_SUITE_P(
    Answers, SyncLedgerPushOutcome,
    testing::Values(
        PushOutcomeCase{"RejectedWithCodeAndField", pushAnswer(PushStatus::Rejected, u"invalid"_s, u"name"_s),
                    u"failed"_s, u"invalid:name"_s, 1},
        PushOutcomeCase{"RejectedWithFieldOnly", pushAnswer(PushStatus::Rejected, std::nullopt, u"name"_s),
                    u"failed"_s, u"name"_s, 1},
        PushOutcomeCase{"RejectedBare", pushAnswer(PushStatus::Rejected), u"failed"_s, QString(), 1},
        PushOutcomeCase{"DefinitionDeletedOnAVisit", pushAnswer(PushStatus::Rejected, u"definition_deleted"_s),
                    u"failed"_s, u"definition_deleted"_s, 1},
        PushOutcomeCase{"SaleVoidedOnAVisit", pushAnswer(PushStatus::Rejected, u"sale_voided"_s),
                    u"failed"_s, u"sale_voided"_s, 1},
        PushOutcomeCase{"InTrash", pushAnswer(PushStatus::DependencyMissing, u"in_trash"_s), u"pending"_s,
                    u"in_trash"_s, 0, false, true, true},
        PushOutcomeCase{"ParentMissing", pushAnswer(PushStatus::DependencyMissing, u"parent_gone"_s),
                    u"pending"_s, u"parent_missing"_s, 0, false, true},
        PushOutcomeCase{"ErrorBare", pushAnswer(PushStatus::Error), u"pending"_s, u"error"_s, 0, true},
        PushOutcomeCase{"ErrorWithCode", pushAnswer(PushStatus::Error, u"busy"_s), u"pending"_s, u"busy"_s, 0,
                    true},
        PushOutcomeCase{"NotProcessedBare", pushAnswer(PushStatus::NotProcessed), u"pending"_s,
                    u"not_processed"_s, 0, false, false, false, 1},
        PushOutcomeCase{"AppliedWithoutCursor",
                    [] {
                        // Applied with a revision but no cursor is not enough to acknowledge. The
                        // operation goes back to pending without an error code, and the round asks
                        // for a later retry.
                        PushResult result = pushAnswer(PushStatus::Applied);
                        result.revision = 7;
                        return result;
                    }(),
                    u"pending"_s, std::nullopt, 0, true},
        PushOutcomeCase{"ReplayedWithoutRevision",
                    [] {
                        // The opposite half: a cursor without a revision is treated the same way.
                        PushResult result = pushAnswer(PushStatus::Replayed);
                        result.cursor = 7;
                        return result;
                    }(),
                    u"pending"_s, std::nullopt, 0, true}),
    [](const testing::TestParamInfo<PushOutcomeCase> &param) { return param.param.name; });

// The record's server revision before the push, the one the server acknowledges, and the one the
// record must hold afterwards.
struct PushAcknowledgeCase
{
    std::optional<qint64> local;
    qint64 acknowledged;
    std::optional<qint64> kept;
};

class SyncLedgerPushAcknowledge : public testing::TestWithParam<PushAcknowledgeCase>
{
};

// The record takes the higher of the two revisions, while the delivery row notes what the server
// said. With 9 on the record and 7 in the answer, the delivery shows 7 and the record stays at 9.
TEST_P(SyncLedgerPushAcknowledge, RaisesTheRecordsServerRevisionButNeverLowersIt)
{
    PushLedgerStore ledger;
    const QUuid client = ledger.client();
    // The create is settled first, so the batch holds just the update and the single result below
    // lines up with it.
    ledger.acknowledged(ledger.onlyRowOf(client), 1);
    ClientMO &record = *ledger.store.context().fetchObject<ClientMO>(ClientMO::entityName, client);
    ledger.commit([&] { record.setServerRevision(GetParam().local); });
    PendingMutationMO &row = ledger.update(u"client"_s, client, 1);
    const QList<PushOperation> sent = ledger.push();
    PushResult applied = pushAnswer(PushStatus::Applied);
    applied.revision = GetParam().acknowledged;
    applied.cursor = 40;

    const PushRoundSummary summary = ledger.ledger().applyPushResults({applied}, sent, ledger.storeID);

    EXPECT_EQ(summary.acknowledged, 1);
    EXPECT_FALSE(summary.retryLater);
    EXPECT_EQ(row.state(), u"acknowledged"_s);
    EXPECT_EQ(ledger.delivery(row)->ackRevision(), GetParam().acknowledged);
    EXPECT_EQ(ledger.delivery(row)->ackCursor(), 40);
    EXPECT_EQ(record.serverRevision(), GetParam().kept);
}

// An acknowledged revision of 0 does not count as a server revision: a record without one stays
// without one.
INSTANTIATE_TEST_SUITE_P(Revisions, SyncLedgerPushAcknowledge,
                         testing::Values(PushAcknowledgeCase{9, 7, 9},
                                         PushAcknowledgeCase{std::nullopt, 7, 7},
                                         PushAcknowledgeCase{std::nullopt, 0, std::nullopt},
                                         PushAcknowledgeCase{3, 7, 7}));

/** A new fact of a pet the server holds, and the batch that carries it. */
std::pair<QUuid, QList<PushOperation>> pushResultsPushedFact(PushLedgerStore &ledger)
{
    // The pair holds the client first and the pet second. Both are already known to the server, so
    // the batch carries nothing but the fact.
    const QUuid pet = ledger.serverClientWithPet().second;
    PetFactDraft draft;
    draft.text = u"Ruhig"_s;
    const QUuid fact = ledger.store.repository.recordFact(pet, draft);
    return {fact, ledger.push()};
}

/** The server changed the fact again while its push was open: a shadow at revision 12. */
void pushResultsShadowFact(PushLedgerStore &ledger, const QUuid &fact, const QByteArray &snapshot)
{
    ledger.commit([&] {
        auto &shadow = *ledger.store.context().insert<SyncShadowMO>(SyncShadowMO::entityName);
        // The key is built from type and id, the same two values the tests later use to fetch the
        // shadow.
        shadow.setKey(TombstoneMO::keyFor(SyncEntityType::PetObservation, fact));
        shadow.setEntityType(u"petObservation"_s);
        shadow.setEntityID(fact);
        shadow.setRevision(12);
        shadow.setSnapshot(snapshot);
    });
}

// Sets both revision and cursor, since an applied answer that lacks either one only leads to a
// retry.
PushResult pushResultsApplied(qint64 revision, qint64 cursor)
{
    PushResult applied = pushAnswer(PushStatus::Applied);
    applied.revision = revision;
    applied.cursor = cursor;
    return applied;
}

// Recording an answer and preparing the next batch share a commit at first. When that fails, the
// answer is saved in a commit of its own and the batch is tried once more. The second failure may
// cost only the batch, never the answer.
TEST(SyncLedgerPushResults, AnAnswerRecordedOnItsOwnComesBackWhenTheNextBatchCannotBePrepared)
{
    PushLedgerStore ledger;
    const QUuid sentID = QUuid::createUuid();
    const QUuid waitingID = QUuid::createUuid();
    ledger.update(u"visit"_s, sentID, 4);
    const QList<PushOperation> sent = ledger.push();
    // Queued after the push, so it is not part of the batch being answered but a candidate for the
    // next one.
    ledger.update(u"visit"_s, waitingID, 2);
    SaveFaultInjector faults(ledger.store.context());
    int asked = 0;
    // The commit with the next batch fails, and so does the batch's own after the answer's.
    const auto next = [&](const PushRoundSummary &) -> std::optional<QSet<QUuid>> {
        // Arms the fault anew each time it is asked, so it hits the commit that carries the batch
        // and not the one that saves the answer alone.
        ++asked;
        faults.failNextCommit();
        return QSet<QUuid>{};
    };

    const SyncLedger::PushStep step = ledger.ledger().applyPushResultsAndPrepare(
        {pushAnswer(PushStatus::Rejected, u"invalid"_s)}, sent, ledger.storeID, next, 50, {}, std::nullopt);

    // Asked once for the shared commit and once for the separate attempt. The caller gets an empty
    // batch and the failure flag, along with the summary of the recorded answer.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(step.summary.rejected, 1);
    EXPECT_TRUE(step.batch.isEmpty());
    EXPECT_TRUE(step.preparationFailed);
    EXPECT_EQ(ledger.onlyRowOf(sentID).state(), u"failed"_s);
    EXPECT_EQ(ledger.onlyRowOf(waitingID).state(), u"pending"_s);
}

// With nothing else open, the shadow is applied and removed once the push is acknowledged. With a
// further local change waiting, the record keeps its content and the shadow stays for later.
TEST(SyncLedgerPushResults, AcknowledgedFactTakesANewerShadowUnlessItHasOpenOperations)
{
    for (const bool open : {false, true}) {
        PushLedgerStore ledger;
        const auto [fact, sent] = pushResultsPushedFact(ledger);
        ASSERT_EQ(batchIDs(sent, &PushOperation::entityID), QList<QUuid>{fact});
        // Queued after the push, so this change is still open when the answer arrives.
        if (open)
            ledger.update(u"petObservation"_s, fact, 1);
        auto &record = *ledger.store.context().fetchObject<PetObservationMO>(PetObservationMO::entityName, fact);
        // The shadow equals the local record except for the note, so a changed note can only come
        // from the shadow.
        pushResultsShadowFact(ledger, fact,
                              sample::withMember(SnapshotApplier::localPayload(SyncEntityType::PetObservation, record),
                                                 u"note"_s, JSONValue::fromString(u"Vom Server"_s))
                                  .encoded());

        ledger.ledger().applyPushResults({pushResultsApplied(10, 3)}, sent, ledger.storeID);

        const bool kept = ledger.ledger().fetchShadow(SyncEntityType::PetObservation, fact);
        EXPECT_EQ(kept, open);
        // The answer acknowledges revision 10 and the shadow holds 12. Applying the shadow takes
        // the record on to 12; otherwise it stops at 10, and the note stays unset because the
        // draft never had one.
        EXPECT_EQ(record.serverRevision(), open ? 10 : 12);
        EXPECT_EQ(record.note(), open ? std::nullopt : std::optional(u"Vom Server"_s));
    }
}

// A shadow that cannot be used must not cost the acknowledgement, and must itself be kept byte for
// byte.
TEST(SyncLedgerPushResults, AShadowThatDoesNotApplyIsKeptAndTheAnswerRecorded)
{
    // The first snapshot is not JSON at all. The second parses, but its note is a list where a
    // text belongs.
    for (const QByteArray &snapshot : {QByteArray("{not json"), QByteArray("{\"note\":[]}")}) {
        PushLedgerStore ledger;
        const auto [fact, sent] = pushResultsPushedFact(ledger);
        pushResultsShadowFact(ledger, fact, snapshot);

        const PushRoundSummary summary =
            ledger.ledger().applyPushResults({pushResultsApplied(10, 3)}, sent, ledger.storeID);

        EXPECT_EQ(summary.acknowledged, 1) << snapshot.toStdString();
        EXPECT_EQ(ledger.onlyRowOf(fact).state(), u"acknowledged"_s);
        const SyncShadowMO *kept = ledger.ledger().fetchShadow(SyncEntityType::PetObservation, fact);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->snapshot(), snapshot);
    }
}

// The server's merged version replaces the local one only when no later local change is waiting,
// as it would otherwise overwrite that change.
TEST(SyncLedgerPushResults, AMergedRecordInTheAnswerIsTakenOnceNothingLocalIsOpen)
{
    for (const bool open : {false, true}) {
        PushLedgerStore ledger;
        const QUuid client = ledger.client(u"Anna"_s);
        ledger.acknowledged(ledger.onlyRowOf(client), 1);
        ledger.update(u"client"_s, client, 1);
        const QList<PushOperation> sent = ledger.push();
        // A second change made after the push, so it is open while the first one is being
        // answered.
        if (open)
            ledger.update(u"client"_s, client, 1);
        auto &record = *ledger.store.context().fetchObject<ClientMO>(ClientMO::entityName, client);
        PushResult applied = pushResultsApplied(3, 3);
        // Another device renamed the client; the server merged our change into that.
        applied.serverEntity = sample::withMember(SnapshotApplier::localPayload(SyncEntityType::Client, record),
                                                  u"displayName"_s, JSONValue::fromString(u"Anna Berg"_s));

        ledger.ledger().applyPushResults({applied}, sent, ledger.storeID);

        // The name depends on the open change, but the server revision rises to 3 either way.
        EXPECT_EQ(record.displayName(), open ? u"Anna"_s : u"Anna Berg"_s) << open;
        EXPECT_EQ(record.serverRevision(), 3);
    }
}

// Both operations get the same rejection, so any difference comes from their state alone. The one
// settled while the push was open keeps its state, gets no error code and is not counted.
TEST(SyncLedgerPushResults, OnlyOperationsStillSendingTakeTheAnswer)
{
    PushLedgerStore ledger;
    PendingMutationMO &sending = ledger.update(u"visit"_s, QUuid::createUuid(), 1);
    PendingMutationMO &settled = ledger.update(u"visit"_s, QUuid::createUuid(), 1);
    const QList<PushOperation> sent = ledger.push();
    ledger.setState(settled, u"acknowledged"_s);

    const PushRoundSummary summary = ledger.ledger().applyPushResults(
        {pushAnswer(PushStatus::Rejected, u"invalid"_s), pushAnswer(PushStatus::Rejected, u"invalid"_s)},
        sent, ledger.storeID);

    EXPECT_EQ(summary.rejected, 1);
    EXPECT_EQ(sending.state(), u"failed"_s);
    EXPECT_EQ(settled.state(), u"acknowledged"_s);
    EXPECT_EQ(ledger.delivery(settled)->lastErrorCode(), std::nullopt);
}

// The entry is restored here while the server still has it in the trash at a newer revision. The
// server wins: the entry goes back to trashed, and the round counts an undone restore instead of a
// conflict.
TEST(SyncLedgerPushResults, ARestoreThatTheServersTrashTakesBackIsCounted)
{
    PushLedgerStore ledger;
    const auto [client, pet] = ledger.serverClientWithPet();
    const TrashGate gate{StoreEnvironment::SyncTest, QSet<QString>{u"trash"_s}, {}};
    ASSERT_EQ(ledger.store.repository.moveToTrash(TrashRootType::Client, client, gate), SaveOutcome::Saved);
    TrashEntryMO &entry = *TrashStore::entries(ledger.store.context(), {TrashState::Trashed}).first();
    const QUuid entryID = *entry.id();
    // The move to the trash is marked as acknowledged at revision 3, so the restore is the entry's
    // change in the next batch.
    ledger.acknowledged(ledger.onlyRowOf(entryID), 3);
    ledger.commit([&] { entry.setServerRevision(3); });
    // Taken before the restore, because afterwards the payload would describe a restored entry.
    const JSONValue stillTrashed = SnapshotApplier::localPayload(SyncEntityType::TrashEntry, entry);
    ASSERT_EQ(ledger.store.repository.restoreFromTrash(entryID, gate), SaveOutcome::Saved);
    ASSERT_EQ(entry.trashState(), TrashState::Restored);
    const QList<PushOperation> sent = ledger.push();
    QList<PushResult> results;
    // Results are matched by position, so there must be one for each sent operation, in the same
    // order. Only the trash entry gets the conflict; anything else in the batch is simply applied.
    for (const PushOperation &operation : sent) {
        PushResult result = pushResultsApplied(2, 5);
        if (operation.entityID == entryID) {
            result = pushAnswer(PushStatus::Conflict, u"revision_mismatch"_s);
            result.serverRevision = 4;
            result.serverEntity = stillTrashed;
        }
        results.append(result);
    }

    const PushRoundSummary summary = ledger.ledger().applyPushResults(results, sent, ledger.storeID);

    EXPECT_EQ(summary.restoresUndone, 1);
    EXPECT_EQ(summary.conflicts, 0);
    EXPECT_EQ(entry.trashState(), TrashState::Trashed);
}

// The answer has no code, revision or server record. The ledger fills in revision_mismatch,
// revision 0 and an empty object, and stores them beside the local version so that the conflict
// can still be looked at.
TEST(SyncLedgerPushResults, BareConflictIsKeptWithBothVersions)
{
    // 0 stands for no shadow before the push, 8 for one that is already there.
    for (const qint64 shadowRevision : {0, 8}) {
        PushLedgerStore ledger;
        const QUuid client = ledger.client();
        ledger.acknowledged(ledger.onlyRowOf(client), 1);
        PendingMutationMO &row = ledger.update(u"client"_s, client, 1);
        if (shadowRevision > 0) {
            ledger.commit([&] {
                auto &shadow = *ledger.store.context().insert<SyncShadowMO>(SyncShadowMO::entityName);
                shadow.setKey(TombstoneMO::keyFor(SyncEntityType::Client, client));
                shadow.setRevision(shadowRevision);
                shadow.setSnapshot("{\"name\":\"Neuer\"}");
            });
        }
        const QList<PushOperation> sent = ledger.push();
        // Read before the answer is applied, to have the local version the conflict should store.
        const JSONValue local = *ledger.ledger().currentLocal(SyncEntityType::Client, client);

        const PushRoundSummary summary =
            ledger.ledger().applyPushResults({pushAnswer(PushStatus::Conflict)}, sent, ledger.storeID);

        EXPECT_EQ(summary.conflicts, 1);
        EXPECT_EQ(row.state(), u"conflict"_s);
        const auto conflicts = ledger.store.context().fetch<SyncConflictMO>(
            FetchRequest(SyncConflictMO::entityName));
        ASSERT_EQ(conflicts.size(), 1);
        const SyncConflictMO &conflict = *conflicts.first();
        EXPECT_EQ(conflict.code(), u"revision_mismatch"_s);
        EXPECT_EQ(conflict.serverRevision(), 0);
        EXPECT_EQ(conflict.serverSnapshot(), QByteArray("{}"));
        EXPECT_EQ(conflict.localSnapshot(), local.encoded());
        EXPECT_EQ(conflict.operationID(), *row.operationID());
        // The delivery points to the conflict by id, and that link takes the place of an error
        // code.
        EXPECT_EQ(ledger.delivery(row)->conflictID(), conflict.id());
        EXPECT_EQ(ledger.delivery(row)->lastErrorCode(), std::nullopt);
        // A newer server state kept aside earlier is not replaced by the empty one.
        const SyncShadowMO *shadow = ledger.ledger().fetchShadow(SyncEntityType::Client, client);
        ASSERT_TRUE(shadow);
        // Without an earlier shadow, one with revision 0 and an empty object is created. The one
        // at revision 8 keeps both its revision and its snapshot.
        EXPECT_EQ(shadow->revision(), shadowRevision);
        EXPECT_EQ(shadow->snapshot(),
                  shadowRevision ? QByteArray("{\"name\":\"Neuer\"}") : QByteArray("{}"));
    }
}

// Three operations get two results. The first result names no operation and is accepted for
// position one. The second names the wrong operation and the third is missing, so both of those
// positions go back to pending as a mismatch and ask for a retry.
TEST(SyncLedgerPushResults, MissingOrForeignResultIsAMismatchForItsPosition)
{
    PushLedgerStore ledger;
    QList<PendingMutationMO *> rows;
    for (int i = 0; i < 3; ++i)
        rows.append(&ledger.update(u"visit"_s, QUuid::createUuid(), 1));
    const QList<PushOperation> sent = ledger.push();
    // The second result names the third operation: only positions count.
    PushResult foreign = pushAnswer(PushStatus::Rejected, u"invalid"_s);
    // If results were matched by id, this would reject the third operation. It must stay pending
    // instead.
    foreign.operationID = sent[2].operationID;
    PushResult unnamed = pushAnswer(PushStatus::Rejected, u"invalid"_s);

    const PushRoundSummary summary =
        ledger.ledger().applyPushResults({unnamed, foreign}, sent, ledger.storeID);

    EXPECT_EQ(rows[0]->state(), u"failed"_s);
    for (PendingMutationMO *row : {rows[1], rows[2]}) {
        EXPECT_EQ(row->state(), u"pending"_s);
        EXPECT_EQ(ledger.delivery(*row)->lastErrorCode(), u"response_mismatch"_s);
    }
    EXPECT_EQ(summary.rejected, 1);
    EXPECT_TRUE(summary.retryLater);
}

// The batch still lists the operation, but its row is gone. That is no mismatch even though no
// result came, so the summary stays at its defaults.
TEST(SyncLedgerPushResults, OperationGoneFromTheOutboxIsLeftOut)
{
    PushLedgerStore ledger;
    PendingMutationMO &row = ledger.update(u"visit"_s, QUuid::createUuid(), 1);
    const QList<PushOperation> sent = ledger.push();
    ledger.commit([&] { ledger.store.context().deleteObject(&row); });

    EXPECT_EQ(ledger.ledger().applyPushResults({}, sent, ledger.storeID), PushRoundSummary{});
}

// The batch was prepared for one store and the answer is handed in under another store's id. The
// call throws, and the operation stays in sending.
TEST(SyncLedgerPushResults, AnotherStoreRecordsNothing)
{
    PushLedgerStore ledger;
    PendingMutationMO &row = ledger.update(u"visit"_s, QUuid::createUuid(), 1);
    const QList<PushOperation> sent = ledger.push();
    EXPECT_EQ(thrownBy<SyncLedgerError>([&] {
                  ledger.ledger().applyPushResults({pushAnswer(PushStatus::Error)}, sent,
                                                   QUuid::createUuid());
              }),
              SyncLedgerError::storeChanged());
    EXPECT_EQ(row.state(), u"sending"_s);
}

// Used when a batch got no answer, here with the code transport. Only the row still in sending
// goes back to pending; the one settled meanwhile keeps its state and gets no code. The next push
// then repeats just the first operation, equal to what was sent before.
TEST(SyncLedgerRevertSending, PutsOnlySendingOperationsBackWithTheCode)
{
    PushLedgerStore ledger;
    PendingMutationMO &sending = ledger.update(u"visit"_s, QUuid::createUuid(), 1);
    PendingMutationMO &settled = ledger.update(u"visit"_s, QUuid::createUuid(), 1);
    const QList<PushOperation> sent = ledger.push();
    ledger.commit([&] { settled.setState(u"acknowledged"_s); });

    ledger.ledger().revertSending(sent, u"transport"_s, ledger.storeID);

    EXPECT_EQ(sending.state(), u"pending"_s);
    EXPECT_EQ(ledger.delivery(sending)->lastErrorCode(), u"transport"_s);
    EXPECT_EQ(settled.state(), u"acknowledged"_s);
    EXPECT_EQ(ledger.delivery(settled)->lastErrorCode(), std::nullopt);
    // Sent again with the request frozen the first time.
    EXPECT_EQ(ledger.push(), sent.mid(0, 1));
}

} // namespace
