/*
 * Checks how the ledger ends an outbox operation that the server refused, when no user decision is
 * needed, and when one still is. Each test arranges records whose earlier rows are already
 * acknowledged, so that the next push carries just the operation under test, then feeds a
 * hand-made result for that batch to applyPushResults. The outcome is read from the round's
 * summary and from the store: conflict rows, operation states, tag fields and tombstones. Results
 * are matched with the sent batch, so the list returned by push has to be passed on unchanged with
 * the same store ID.
 */
#include "engine/ledger/SyncLedger.h"

#include "PushLedgerStore.h"

#include "base/json/JSONValue.h"
#include "domain/sections/SectionOwner.h"
#include "domain/tags/TagAssignmentIdentity.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/sync/SyncDeliveryMO.h"
#include "persistence/model/TagAssignmentMO.h"
#include "persistence/model/TagDefinitionMO.h"
#include "persistence/model/trash/TrashStore.h"
#include "persistence/model/sync/SyncConflictMO.h"
#include "persistence/store/FetchRequest.h"
#include "sync/SamplePayloads.h"
#include "sync/protocol/PushOperation.h"
#include "sync/protocol/PushResult.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** A tag on a client the server has, whose assignment's create is the only one to push. */
struct ClosingTaggedClient
{
    // Creating the tag for an owner queues both the definition and its assignment. Client and
    // definition are acknowledged by hand, which leaves the assignment's create as the one open
    // row.
    explicit ClosingTaggedClient(PushLedgerStore &ledger)
    {
        const QUuid client = ledger.client();
        ledger.acknowledged(ledger.onlyRowOf(client), 1);
        const SectionOwner owner = SectionOwner::client(client);
        definition = ledger.store.repository.quickCreateTag(TagKindValue::Group, u"Stammkunde"_s,
                                                             std::nullopt, std::nullopt, owner);
        ledger.acknowledged(ledger.onlyRowOf(definition), 1);
        // The assignment's ID follows from definition and owner, so it can be computed here
        // without fetching the row.
        assignment = TagAssignmentIdentity::id(definition, owner);
    }

    QUuid definition;
    QUuid assignment;
};

/** The conflict rows the batch left, oldest first. */
QList<SyncConflictMO *> closingConflicts(PushLedgerStore &ledger)
{
    return ledger.store.context().fetch<SyncConflictMO>(FetchRequest(SyncConflictMO::entityName));
}

// A refusal code combined with a server copy, and whether the ledger may close the conflict by
// itself.
struct ClosingIdenticalCase
{
    const char *name;
    const char *code;
    /** A server value that is content, not bookkeeping. */
    bool otherNote;
    // True when the ledger is expected to close the conflict without asking.
    bool resolved;
};

class SyncLedgerClosingIdentical : public testing::TestWithParam<ClosingIdenticalCase>
{
};

// Automatic closing takes two things together: the code must be "already_exists" and the content
// must match. The last case has matching content but the code "revision_mismatch", and it stays
// open.
TEST_P(SyncLedgerClosingIdentical, TagCreatedOnBothSidesIsClosedOnlyWhenTheContentIsTheSame)
{
    PushLedgerStore ledger;
    const ClosingTaggedClient tagged(ledger);
    const QList<PushOperation> sent = ledger.push();
    ASSERT_EQ(batchIDs(sent, &PushOperation::entityID), QList<QUuid>{tagged.assignment});
    // Starting from the local record's own JSON makes the two sides equal, so the members set
    // below are the only differences.
    JSONValue server = *ledger.ledger().currentLocal(SyncEntityType::TagAssignment, tagged.assignment);
    // The version and the change time are bookkeeping and must not count as a difference in
    // content.
    server = sample::withMember(server, u"localVersion"_s, JSONValue::fromInt(9));
    server = sample::withMember(server, u"updatedAt"_s, JSONValue::fromString(u"2026-01-02T03:04:05Z"_s));
    if (GetParam().otherNote)
        server = sample::withMember(server, u"note"_s, JSONValue::fromString(u"Vom Server"_s));
    PushResult refused;
    refused.status = PushResult::Status::Conflict;
    refused.code = QString::fromLatin1(GetParam().code);
    refused.serverRevision = 3;
    refused.serverEntity = server;

    const PushRoundSummary summary = ledger.ledger().applyPushResults({refused}, sent, ledger.storeID);

    // An operation closed this way is counted as acknowledged, not as a conflict, although the
    // server answered with a conflict.
    EXPECT_EQ(summary.acknowledged, GetParam().resolved ? 1 : 0);
    EXPECT_EQ(summary.conflicts, GetParam().resolved ? 0 : 1);
    const QList<SyncConflictMO *> conflicts = closingConflicts(ledger);
    // The conflict row is written in both outcomes. A closed one carries the resolution
    // "identicalAutomatic", an open one has none.
    ASSERT_EQ(conflicts.size(), 1);
    EXPECT_EQ(conflicts.first()->resolution(),
              GetParam().resolved ? std::optional(u"identicalAutomatic"_s) : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Conflicts, SyncLedgerClosingIdentical,
    testing::Values(ClosingIdenticalCase{"SameContent", "already_exists", false, true},
                    ClosingIdenticalCase{"OtherNote", "already_exists", true, false},
                    ClosingIdenticalCase{"RevisionMismatch", "revision_mismatch", false, false}),
    [](const testing::TestParamInfo<ClosingIdenticalCase> &param) { return param.param.name; });

// Contrast to the assignment above: a definition with the same content on both sides is still left
// to the user, so identical content alone does not close a conflict for every kind.
TEST(SyncLedgerClosing, UserMadeDefinitionStaysInConflictEvenWhenIdentical)
{
    PushLedgerStore ledger;
    const QUuid client = ledger.client();
    ledger.acknowledged(ledger.onlyRowOf(client), 1);
    const QUuid definition = ledger.store.repository.quickCreateTag(
        TagKindValue::Group, u"Stammkunde"_s, std::nullopt, std::nullopt, SectionOwner::client(client));
    // Definition and assignment are both waiting here; the limit of 1 cuts the batch down to the
    // definition, which comes first in the queue.
    const QList<PushOperation> sent = ledger.push(1);
    ASSERT_EQ(batchIDs(sent, &PushOperation::entityID), QList<QUuid>{definition});
    PushResult refused;
    refused.status = PushResult::Status::Conflict;
    refused.code = u"already_exists"_s;
    refused.serverEntity = ledger.ledger().currentLocal(SyncEntityType::TagDefinition, definition);

    EXPECT_EQ(ledger.ledger().applyPushResults({refused}, sent, ledger.storeID).conflicts, 1);
}

/** The server refuses the batch's one operation with `code`. */
PushRoundSummary closingRefused(PushLedgerStore &ledger, const QList<PushOperation> &sent,
                                const QString &code)
{
    PushResult refused;
    refused.status = PushResult::Status::Rejected;
    refused.code = code;
    return ledger.ledger().applyPushResults({refused}, sent, ledger.storeID);
}

// When the server has deleted the definition, a waiting rename is pointless: it is superseded with
// the code kept on its delivery, and the local definition ends up archived with empty scopes. The
// three starting states must all reach that same end.
TEST(SyncLedgerClosing, DefinitionDeletedOnTheServerStaysAsADeletedOne)
{
    // Active, archived with scopes, already deleted.
    for (const auto &[archived, scopes] : {std::pair(false, u"client,pet"_s),
                                           std::pair(true, u"client"_s), std::pair(true, QString())}) {
        PushLedgerStore ledger;
        const ClosingTaggedClient tagged(ledger);
        // Takes the assignment's create out of the queue, so the rename is alone in the batch and
        // matches the single result of closingRefused.
        ledger.acknowledged(ledger.onlyRowOf(tagged.assignment), 1);
        auto &definition = *ledger.store.context().fetchObject<TagDefinitionMO>(
            TagDefinitionMO::entityName, tagged.definition);
        // Sets the starting state directly on the object, so the case does not depend on how an
        // edit would reach it.
        ledger.commit([&] {
            definition.setIsArchived(archived);
            definition.setScopes(scopes);
        });
        PendingMutationMO &rename = ledger.update(u"tagDefinition"_s, tagged.definition, 1);

        EXPECT_EQ(closingRefused(ledger, ledger.push(), u"definition_deleted"_s).acknowledged, 1);
        EXPECT_EQ(rename.state(), u"superseded"_s);
        EXPECT_EQ(ledger.delivery(rename)->lastErrorCode(), u"definition_deleted"_s);
        EXPECT_TRUE(definition.isArchived());
        EXPECT_EQ(definition.scopes(), QString());
        // The definition's own create stays as the server took it.
        EXPECT_EQ(ledger.rowsOf(tagged.definition).first()->state(), u"acknowledged"_s);
    }
}

TEST(SyncLedgerClosing, AssignmentOfADeletedDefinitionIsSwitchedOff)
{
    PushLedgerStore ledger;
    const ClosingTaggedClient tagged(ledger);
    // The summary counts the operation as acknowledged because it is finished, although the server
    // rejected it.
    ASSERT_EQ(closingRefused(ledger, ledger.push(), u"definition_deleted"_s).acknowledged, 1);
    EXPECT_FALSE(ledger.store.context()
                     .fetchObject<TagAssignmentMO>(TagAssignmentMO::entityName, tagged.assignment)
                     ->isActive());
}

// The effect of "entity_deleted" depends on the kind. For a visit just that record gets a
// tombstone; for a client the client and its pet leave the store.
TEST(SyncLedgerClosing, PurgedVisitGoesAloneButAPurgedClientTakesItsCard)
{
    PushLedgerStore ledger;
    const auto [client, pet] = ledger.serverClientWithPet();
    // No visit with this ID is ever stored, only an outbox update for it, so the tombstone has to
    // be written without a local record.
    const QUuid goneVisit = QUuid::createUuid();
    ledger.update(u"visit"_s, goneVisit, 1);

    const PushRoundSummary gone = closingRefused(ledger, ledger.push(), u"entity_deleted"_s);
    EXPECT_TRUE(gone.trashChanged);
    EXPECT_TRUE(TrashStore::isTombstoned(SyncEntityType::Visit, goneVisit, ledger.store.context()));
    // The refusal for the visit must not spread to the client, which the second half still needs.
    EXPECT_FALSE(TrashStore::isTombstoned(SyncEntityType::Client, client, ledger.store.context()));

    ledger.update(u"client"_s, client, 1);
    EXPECT_EQ(closingRefused(ledger, ledger.push(), u"entity_deleted"_s).acknowledged, 1);
    StoreContext &context = ledger.store.context();
    EXPECT_FALSE(context.fetchObject(ClientMO::entityName, client));
    EXPECT_FALSE(context.fetchObject(PetMO::entityName, pet));
    // The pet had no open operation of its own; its tombstone comes from the removal of its owner.
    EXPECT_TRUE(TrashStore::isTombstoned(SyncEntityType::Pet, pet, context));
}

} // namespace
