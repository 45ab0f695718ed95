/*
 * Checks the parts that conflict handling is built from: listing what differs between two versions
 * of a record, recognising a stock movement that both sides derived on their own, choosing the
 * newest known server version, superseding a record's open operations, and refusing decisions that
 * cannot be taken. The first two are static functions tried on JSON text alone. The others run on
 * a store whose conflict, shadow and outbox rows are inserted directly, and such rows are saved
 * before a commit works on them.
 */
#include "engine/ledger/SyncLedger.h"

#include "base/error/DecodingError.h"
#include "base/json/JSONValue.h"
#include "base/json/JsonReader.h"
#include "domain/shop/ShopIdentity.h"
#include "domain/tags/TagAssignmentIdentity.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/sync/SyncConflictMO.h"
#include "persistence/model/sync/SyncDeliveryMO.h"
#include "persistence/model/sync/SyncShadowMO.h"
#include "persistence/model/sync/TombstoneMO.h"
#include "persistence/store/FetchRequest.h"
#include "repositories/RepositoryStore.h"
#include "engine/ledger/SyncLedgerError.h"

#include "LedgerRows.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

JSONValue conflictsJson(const char *text)
{
    return JsonReader::parse(QByteArray(text));
}

// The row has no resolution and no resolution time, so it counts as open until a test sets them.
// The type is free text, which lets a test store a kind that does not exist.
SyncConflictMO &addConflictRow(StoreContext &context, const QString &type, const QUuid &entityID,
                               qint64 revision, std::optional<QByteArray> snapshot)
{
    auto *row = context.insert<SyncConflictMO>(SyncConflictMO::entityName);
    row->setId(QUuid::createUuid());
    row->setEntityType(type);
    row->setEntityID(entityID);
    row->setOperationID(QUuid::createUuid());
    row->setServerRevision(revision);
    row->setServerSnapshot(std::move(snapshot));
    row->setDetectedAt(testInstant());
    return *row;
}

SyncShadowMO &addShadowRow(StoreContext &context, const QUuid &petID, qint64 revision,
                           std::optional<QByteArray> snapshot)
{
    auto *row = context.insert<SyncShadowMO>(SyncShadowMO::entityName);
    // Key, type and ID have to name the same pet. The key comes from the helper that tombstones
    // use too.
    row->setKey(TombstoneMO::keyFor(SyncEntityType::Pet, petID));
    row->setEntityType(u"pet"_s);
    row->setEntityID(petID);
    row->setRevision(revision);
    row->setSnapshot(std::move(snapshot));
    return *row;
}

struct DifferenceRow
{
    const char *name;
    const char *local;
    const char *server;
    // The expected list in its exact order, each entry holding name, local text and server text;
    // empty when the two sides count as equal.
    QList<SyncConflictRecord::Field> fields;
};

class SyncLedgerDifferences : public testing::TestWithParam<DifferenceRow>
{
};

// The comparison covers order and display texts as well as which fields differ, so a change to the
// wording shown for a value breaks these cases too.
TEST_P(SyncLedgerDifferences, ListsDifferingFieldsByNameWithTheirTexts)
{
    const DifferenceRow &row = GetParam();
    EXPECT_EQ(SyncLedger::differences(conflictsJson(row.local), conflictsJson(row.server)),
              row.fields);
}

// The cases fix these rules: id, localVersion, createdAt and updatedAt are skipped; 12.0 and 12
// differ; a missing member equals null and is shown as a dash when the other side has a value; an
// empty string is shown as "(leer)" and booleans as "ja" and "nein". Names sort by character code,
// so "Z" comes before "a". A side that is an array counts as having no members, so each member of
// the other side is listed except the skipped id.
INSTANTIATE_TEST_SUITE_P(
    Cases, SyncLedgerDifferences,
    testing::Values(
        DifferenceRow{"bookkeepingOnly",
                      R"({"id":"a","name":"Bo","localVersion":2,"updatedAt":"x"})",
                      R"({"id":"b","name":"Bo","localVersion":5,"createdAt":"y"})",
                      {}},
        DifferenceRow{"intNeverEqualsDouble", R"({"weight":12.0})", R"({"weight":12})",
                      {{u"weight"_s, u"12.0"_s, u"12"_s}}},
        DifferenceRow{"onlyOnTheServer", R"({})", R"({"city":"Bonn"})",
                      {{u"city"_s, u"\u2013"_s, u"Bonn"_s}}},
        DifferenceRow{"missingEqualsNull", R"({"note":null})", R"({})", {}},
        DifferenceRow{"sortedByPlainText",
                      R"({"b":true,"a":"","Z":[1]})", R"({"b":false,"a":"x","Z":{"k":1}})",
                      {{u"Z"_s, u"[1]"_s, u"{\"k\":1}"_s},
                       {u"a"_s, u"(leer)"_s, u"x"_s},
                       {u"b"_s, u"ja"_s, u"nein"_s}}},
        DifferenceRow{"aSideThatIsNoObject", R"([1,2])", R"({"name":"Bo","id":"b"})",
                      {{u"name"_s, u"\u2013"_s, u"Bo"_s}}}),
    [](const testing::TestParamInfo<DifferenceRow> &param) { return std::string(param.param.name); });

// Two versions of one movement and the name its ID was made from. A movement's ID can be derived
// from its content, so two devices may create the same one independently.
struct MovementRow
{
    const char *name;
    const char *local;
    const char *server;
    /** The name the id is derived from; empty for an id of another movement. */
    QString key;
    // Whether the two versions may be taken for one and the same movement.
    bool same;
};

class SyncLedgerDerivedMovement : public testing::TestWithParam<MovementRow>
{
};

TEST_P(SyncLedgerDerivedMovement, RecognisesTheMovementTheServerHolds)
{
    const MovementRow &row = GetParam();
    // A derived ID is the same for the same name each time, so it can be compared with what the
    // ledger computes from the content. A random ID cannot match it.
    const QUuid id = row.key.isEmpty()
        ? QUuid::createUuid()
        : TagAssignmentIdentity::uuidV5(ShopIdentity::namespaceUuid(), row.key);
    EXPECT_EQ(SyncLedger::isSameDerivedMovement(conflictsJson(row.local), conflictsJson(row.server),
                                                id),
              row.same);
}

// Macros and not constants, because the texts are joined with neighbouring literals at compile
// time, inside the JSON below and in the name that follows.
#define CONFLICTS_PRODUCT "109351BF-7D47-4678-8A98-C2D580E93101"
#define CONFLICTS_SALE "5A1E0000-0000-4000-8000-00000000000A"
// The pieces join into one literal, and the empty last one carries the _s suffix that turns the
// whole into a QString. The form is reason, sale and product, separated by bars.
const QString conflictsSaleKey = u"sale|" CONFLICTS_SALE "|" CONFLICTS_PRODUCT ""_s;

// The accepted cases show what is tolerated: a sale ID in lower case still leads to the upper-case
// name, an extra note is ignored, and a null sale ID equals a missing one. A quantity of -2
// against -2.0 is refused, just as integers and doubles differ in the field comparison. Most
// refused cases pass an ID that was made from a plausible name, so a fitting ID alone is not
// enough: a sale needs its sale ID, and a restock is not accepted as a derived movement at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, SyncLedgerDerivedMovement,
    testing::Values(
        MovementRow{"saleIdInAnotherCase",
                    R"({"reason":"sale","productID":")" CONFLICTS_PRODUCT
                    R"(","saleID":"5a1e0000-0000-4000-8000-00000000000a","deltaQuantity":-2})",
                    R"({"reason":"sale","productID":")" CONFLICTS_PRODUCT R"(","saleID":")"
                    CONFLICTS_SALE R"(","deltaQuantity":-2,"note":"x"})",
                    conflictsSaleKey, true},
        MovementRow{"openingBalance",
                    R"({"reason":"openingBalance","productID":")" CONFLICTS_PRODUCT
                    R"(","deltaQuantity":5})",
                    R"({"reason":"openingBalance","productID":")" CONFLICTS_PRODUCT
                    R"(","saleID":null,"deltaQuantity":5})",
                    u"openingBalance|" CONFLICTS_PRODUCT ""_s, true},
        MovementRow{"saleVoid",
                    R"({"reason":"saleVoid","productID":")" CONFLICTS_PRODUCT R"(","saleID":")"
                    CONFLICTS_SALE R"(","deltaQuantity":2})",
                    R"({"reason":"saleVoid","productID":")" CONFLICTS_PRODUCT R"(","saleID":")"
                    CONFLICTS_SALE R"(","deltaQuantity":2})",
                    u"saleVoid|" CONFLICTS_SALE "|" CONFLICTS_PRODUCT ""_s, true},
        MovementRow{"anotherQuantity",
                    R"({"reason":"sale","productID":")" CONFLICTS_PRODUCT R"(","saleID":")"
                    CONFLICTS_SALE R"(","deltaQuantity":-2})",
                    R"({"reason":"sale","productID":")" CONFLICTS_PRODUCT R"(","saleID":")"
                    CONFLICTS_SALE R"(","deltaQuantity":-2.0})",
                    conflictsSaleKey, false},
        MovementRow{"idOfAnotherMovement",
                    R"({"reason":"sale","productID":")" CONFLICTS_PRODUCT R"(","saleID":")"
                    CONFLICTS_SALE R"(","deltaQuantity":-2})",
                    R"({"reason":"sale","productID":")" CONFLICTS_PRODUCT R"(","saleID":")"
                    CONFLICTS_SALE R"(","deltaQuantity":-2})",
                    QString(), false},
        MovementRow{"saleWithoutSale",
                    R"({"reason":"sale","productID":")" CONFLICTS_PRODUCT R"(","deltaQuantity":-2})",
                    R"({"reason":"sale","productID":")" CONFLICTS_PRODUCT R"(","deltaQuantity":-2})",
                    u"sale||" CONFLICTS_PRODUCT ""_s, false},
        MovementRow{"restockHasNoDerivedId",
                    R"({"reason":"restock","productID":")" CONFLICTS_PRODUCT R"(","deltaQuantity":3})",
                    R"({"reason":"restock","productID":")" CONFLICTS_PRODUCT R"(","deltaQuantity":3})",
                    u"restock|" CONFLICTS_PRODUCT ""_s, false},
        MovementRow{"productIsNoUuid",
                    R"({"reason":"openingBalance","productID":"{)" CONFLICTS_PRODUCT R"(}"})",
                    R"({"reason":"openingBalance","productID":"{)" CONFLICTS_PRODUCT R"(}"})",
                    u"openingBalance|" CONFLICTS_PRODUCT ""_s, false},
        MovementRow{"serverIsNoObject",
                    R"({"reason":"openingBalance","productID":")" CONFLICTS_PRODUCT R"("})",
                    R"(null)", u"openingBalance|" CONFLICTS_PRODUCT ""_s, false}),
    [](const testing::TestParamInfo<MovementRow> &param) { return std::string(param.param.name); });

// The shadow replaces the version stored with the conflict only if its revision is higher and it
// has a snapshot; both conditions are tried one after the other on the same rows.
TEST(SyncLedgerConflicts, LatestServerVersionTakesOnlyANewerShadowWithASnapshot)
{
    RepositoryStore store(StoreEnvironment::SyncTest);
    StoreContext &context = store.context();
    const QUuid petID = QUuid::createUuid();
    SyncConflictMO &conflict = addConflictRow(context, u"pet"_s, petID, 7, R"({"name":"Bo"})");
    SyncLedger ledger(store.repository);
    EXPECT_EQ(ledger.latestServerVersion(conflict),
              std::pair(qint64(7), conflictsJson(R"({"name":"Bo"})")));

    // Revision 9 is newer than 7, but without a snapshot there is no content to offer, so the
    // conflict's own version stands.
    SyncShadowMO &shadow = addShadowRow(context, petID, 9, std::nullopt);
    EXPECT_EQ(ledger.latestServerVersion(conflict).first, 7);
    shadow.setSnapshot(R"({"name":"Ben"})");
    EXPECT_EQ(ledger.latestServerVersion(conflict),
              std::pair(qint64(9), conflictsJson(R"({"name":"Ben"})")));
    // Now equal to the conflict's revision, which is not enough to take over.
    shadow.setRevision(7);
    EXPECT_EQ(ledger.latestServerVersion(conflict).first, 7);

    // The shadow still holds "Ben" at revision 7, so the empty object shows two things: a shadow
    // of equal revision is not consulted, and a conflict without a snapshot reads as a record
    // without members.
    conflict.setServerSnapshot(std::nullopt);
    EXPECT_EQ(ledger.latestServerVersion(conflict).second, JSONValue::fromObject({}));
    // Cut-off JSON must raise an error; reading it as empty would present a damaged server version
    // as a real one.
    conflict.setServerSnapshot("{\"name\":");
    EXPECT_TRUE(thrownBy<DecodingError>([&] { ledger.latestServerVersion(conflict); }));
}

// Deciding a conflict ends the operations still open for that record and must leave finished ones,
// and those of other records, alone.
TEST(SyncLedgerConflicts, SupersedesOnlyTheRecordsOpenOperations)
{
    RepositoryStore store(StoreEnvironment::SyncTest);
    StoreContext &context = store.context();
    const QUuid petID = QUuid::createUuid();
    QList<PendingMutationMO *> rows;
    // The first four states are open and get superseded. The other three must stay as they are,
    // including "lost", and the checks below rely on this order.
    for (const char *state : {"pending", "sending", "failed", "conflict", "acknowledged",
                              "superseded", "lost"}) {
        PendingMutationMO &row = addLedgerOperation(context, u"pet"_s, QString::fromLatin1(state));
        row.setEntityID(petID);
        rows.append(&row);
    }
    // Same kind but another record, since addLedgerOperation gives it a random ID. It catches a
    // match by type alone.
    PendingMutationMO &other = addLedgerOperation(context, u"pet"_s, u"pending"_s);
    SyncLedger ledger(store.repository);
    // The failed operation, index 2, already has a delivery with three attempts, to show that
    // superseding updates an existing row and keeps its count.
    SyncDeliveryMO &frozen = ledger.insertDelivery(*rows[2]->operationID());
    frozen.setAttemptCount(3);
    ASSERT_TRUE(context.save());

    const QUuid conflictID = QUuid::createUuid();
    store.repository.performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        ledger.supersede(SyncEntityType::Pet, petID, conflictID, commit.now);
    });

    QStringList states;
    for (const PendingMutationMO *row : rows)
        states.append(row->state().value_or(QString()));
    EXPECT_EQ(states, QStringList({u"superseded"_s, u"superseded"_s, u"superseded"_s,
                                   u"superseded"_s, u"acknowledged"_s, u"superseded"_s, u"lost"_s}));
    EXPECT_EQ(other.state(), u"pending"_s);
    const QHash<QUuid, SyncDeliveryMO *> deliveries = ledger.deliveryMap();
    // One delivery for each of the four open rows. The row that was superseded beforehand gets
    // none, so it is not processed a second time.
    EXPECT_EQ(deliveries.size(), 4);
    for (int index = 0; index < 4; ++index) {
        const SyncDeliveryMO *delivery = deliveries.value(*rows[index]->operationID());
        ASSERT_TRUE(delivery);
        EXPECT_EQ(delivery->supersededAt(), store.now);
        EXPECT_EQ(delivery->conflictID(), conflictID);
        // Three attempts survive on the delivery that existed before; those made by superseding
        // start at 0.
        EXPECT_EQ(delivery->attemptCount(), index == 2 ? 3 : 0);
    }
}

// Each refusal has to come before any change is made, whichever side the user picked.
TEST(SyncLedgerConflicts, RefusesADecisionItCannotTakeAndChangesNothing)
{
    RepositoryStore store(StoreEnvironment::SyncTest);
    StoreContext &context = store.context();
    SyncConflictMO &resolved = addConflictRow(context, u"pet"_s, QUuid::createUuid(), 3, "{}");
    resolved.setResolvedAt(testInstant());
    resolved.setResolution(u"takeServer"_s);
    // The kind is known but shut out of this decision, so the error names it, whereas the unknown
    // kind "boat" is reported as not found.
    SyncConflictMO &shop = addConflictRow(context, u"shopSale"_s, QUuid::createUuid(), 3, "{}");
    SyncConflictMO &unknownKind = addConflictRow(context, u"boat"_s, QUuid::createUuid(), 3, "{}");
    SyncConflictMO &noRecord = addConflictRow(context, u"pet"_s, QUuid::createUuid(), 3, "{}");
    // Without an entity ID there is no record the decision could apply to.
    noRecord.setEntityID(std::nullopt);
    ASSERT_TRUE(context.save());

    const SyncLedgerError notFound = SyncLedgerError::plain(SyncLedgerError::Kind::ConflictNotFound);
    const QList<std::pair<QUuid, SyncLedgerError>> cases = {
        {QUuid::createUuid(), notFound},
        {*resolved.id(), SyncLedgerError::plain(SyncLedgerError::Kind::ConflictAlreadyResolved)},
        {*shop.id(), SyncLedgerError::excludedEntityType(u"shopSale"_s)},
        {*unknownKind.id(), notFound},
        {*noRecord.id(), notFound},
    };
    for (const auto &[id, error] : cases) {
        // Keeping the local side and taking the server's must fail alike, so neither path may skip
        // the checks.
        for (const bool keepLocal : {true, false}) {
            EXPECT_EQ(thrownBy<SyncLedgerError>(
                          [&] { SyncLedger(store.repository).resolve(id, keepLocal); }),
                      error);
        }
    }
    // Still open after both attempts, and the earlier resolution below has not been overwritten.
    EXPECT_EQ(shop.resolvedAt(), std::nullopt);
    EXPECT_EQ(resolved.resolution(), u"takeServer"_s);

    // A row without identity is no conflict one can decide on.
    noRecord.setEntityID(QUuid::createUuid());
    // The entity ID is back, so the missing conflict ID is the only thing left to refuse.
    noRecord.setId(std::nullopt);
    ASSERT_TRUE(context.save());
    const auto decideWithoutIdentity = [&](const CommitContext &commit) {
        // A row without an ID cannot be looked up, so this uses the overload that takes the row
        // itself and works inside a commit the caller has opened.
        SyncLedger(store.repository).resolve(noRecord, false, u"takeServer"_s, commit);
    };
    EXPECT_EQ(thrownBy<SyncLedgerError>([&] {
                  // The error has to pass out through performCommit to reach the check.
                  store.repository.performCommit(MutationOrigin::User, decideWithoutIdentity);
              }),
              notFound);
}

} // namespace
