/*
 * Checks what the ledger reports about a store filled by hand: its totals, the operations held
 * back from the server, and the stored capability names. The tests insert outbox, conflict and
 * inbox rows, or write state text straight into the store, and then ask a SyncLedger built on the
 * same repository. Shop rows run through the cases because they must land in the excluded totals
 * and stay out of the open and held ones. The last test needs no store: it turns a SyncCounts
 * value into the rows shown for kept shop data.
 */
#include "engine/ledger/SyncLedger.h"

#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/sync/SyncStateMO.h"
#include "persistence/store/StoredObject.h"
#include "repositories/RepositoryStore.h"
#include "engine/ledger/SyncLedgerError.h"

#include "support/TestSupport.h"

#include "LedgerRows.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The conflict counts as open as long as resolvedAt is unset, so an unresolved row leaves that
// value out instead of writing a null.
void addConflict(StoreContext &context, const QString &type, bool resolved)
{
    StoredObject *row = context.insert(u"SyncConflict");
    row->setValue(u"entityType", type);
    row->setValue(u"serverRevision", 1);
    if (resolved)
        row->setValue(u"resolvedAt", testInstant());
}

void addParkedEvent(StoreContext &context, const QString &type)
{
    StoredObject *row = context.insert(u"SyncInboxEvent");
    row->setValue(u"entityType", type);
    row->setValue(u"cursor", 1);
}

TEST(SyncLedgerCounts, CountsOutboxConflictsAndParkedEventsWithTheShopApart)
{
    RepositoryStore store(StoreEnvironment::SyncTest);
    StoreContext &context = store.context();
    // One client row per state. The conflict, superseded and lost rows must add to no total, which
    // shows that the counts go by state and not by the number of rows.
    for (const char *state : {"pending", "sending", "failed", "acknowledged", "conflict",
                              "superseded", "lost"})
        addLedgerOperation(context, u"client"_s, QString::fromLatin1(state));
    // A shop operation the server has already taken counts as acknowledged together with the
    // client's, which gives 2. Exclusion concerns the open and failed shop rows.
    addLedgerOperation(context, u"shopSale"_s, u"acknowledged"_s);
    addLedgerOperation(context, u"shopSale"_s, u"pending"_s);
    addLedgerOperation(context, u"shopProduct"_s, u"failed"_s);
    // A visit is no shop kind, yet this pending row with schema 6 is expected among the excluded:
    // shopSale pending, shopProduct failed and this one make 3. Counted as pending it would raise
    // that total to 4.
    addLedgerOperation(context, u"visit"_s, u"pending"_s, 6);
    addLedgerOperation(context, u"boat"_s, u"pending"_s);
    addConflict(context, u"pet"_s, false);
    addConflict(context, u"pet"_s, true);
    addConflict(context, u"shopSale"_s, false);
    addParkedEvent(context, u"boat"_s);
    addParkedEvent(context, u"visit"_s);
    addParkedEvent(context, u"shopStockMovement"_s);
    ASSERT_TRUE(context.save());

    SyncCounts expected;
    expected.pending = 3; // client pending and sending, the unknown kind
    expected.failed = 1;
    expected.conflicts = 1;
    // The boat and the visit. An unknown kind is parked like a known one, while the shop stock
    // movement goes to its own total.
    expected.parkedEvents = 2;
    expected.acknowledged = 2;
    expected.excluded = 3;
    expected.excludedConflicts = 1;
    expected.excludedParkedEvents = 1;
    EXPECT_EQ(SyncLedger(store.repository).counts(), expected);
}

// One question to heldOperationCount. An absent allowedSchemas sets no limit on schemas, while an
// empty set allows none, so the two must not be mixed up: over the same rows they give 0 and 3.
struct HeldRow
{
    const char *name;
    QSet<SyncEntityType> types;
    std::optional<QSet<qint64>> allowedSchemas;
    int held;
};

class SyncLedgerHeldOperations : public testing::TestWithParam<HeldRow>
{
};

TEST_P(SyncLedgerHeldOperations, CountsOpenOperationsTheServerCannotTakeYet)
{
    RepositoryStore store(StoreEnvironment::SyncTest);
    StoreContext &context = store.context();
    // Three of these five rows can be held: both tag rows with schema 4 and the pending client
    // with schema 1. The failed client is not open, and the shop sale stays out even where schema
    // 6 is not allowed.
    addLedgerOperation(context, u"tagDefinition"_s, u"pending"_s, 4);
    addLedgerOperation(context, u"tagAssignment"_s, u"sending"_s, 4);
    addLedgerOperation(context, u"client"_s, u"pending"_s, 1);
    addLedgerOperation(context, u"client"_s, u"failed"_s, 1);
    addLedgerOperation(context, u"shopSale"_s, u"pending"_s, 6);
    ASSERT_TRUE(context.save());
    const HeldRow &row = GetParam();
    EXPECT_EQ(SyncLedger(store.repository).heldOperationCount(row.types, row.allowedSchemas),
              row.held);
}

// A row is held when its kind or its schema is not taken, and is counted once. In kindOrSchema the
// tag definition fails on both grounds and the tag assignment on schema 4 alone, which gives 2. In
// allTaken schemas 1 and 4 cover the rows that can be held, which gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SyncLedgerHeldOperations,
    testing::Values(
        HeldRow{"nothingHeld", {}, std::nullopt, 0},
        HeldRow{"noSchemaAllowed", {}, QSet<qint64>{}, 3},
        HeldRow{"heldKind", {SyncEntityType::TagDefinition}, std::nullopt, 1},
        HeldRow{"kindOrSchema", {SyncEntityType::TagDefinition}, QSet<qint64>{1, 2, 3}, 2},
        HeldRow{"allTaken", {}, QSet<qint64>{1, 4}, 0}),
    [](const testing::TestParamInfo<HeldRow> &param) { return std::string(param.param.name); });

TEST(SyncLedgerCoverage, ReadsTheStoredNamesAndTreatsUnreadableTextAsNone)
{
    RepositoryStore store(StoreEnvironment::SyncTest);
    // Before prepare() has run, reading the coverage throws storeChanged. Afterwards the state
    // exists but holds no coverage yet, which reads as none and not as an error.
    EXPECT_EQ(thrownBy<SyncLedgerError>([&] { SyncLedger(store.repository).capabilityCoverage(); }),
              SyncLedgerError::storeChanged());
    SyncLedger(store.repository).prepare();
    EXPECT_EQ(SyncLedger(store.repository).capabilityCoverage(), std::nullopt);

    // The names come out sorted and the slash escaped, whatever order the set iterates in, so
    // equal sets give equal text.
    const QString encoded = SyncLedger::encodeCoverage({u"tags"_s, u"booking"_s, u"a/b"_s});
    EXPECT_EQ(encoded, u"[\"a\\/b\",\"booking\",\"tags\"]"_s);
    // An empty array is a readable answer, the empty set, and differs from none. One element that
    // is not text makes the whole list unreadable instead of being skipped; an object or a cut-off
    // array reads as none too.
    const QList<std::pair<QString, std::optional<QSet<QString>>>> rows = {
        {encoded, QSet<QString>{u"tags"_s, u"booking"_s, u"a/b"_s}},
        {u"[]"_s, QSet<QString>{}},
        {u"[\"tags\",3]"_s, std::nullopt},
        {u"{\"tags\":true}"_s, std::nullopt},
        {u"[\"tags\""_s, std::nullopt},
    };
    for (const auto &[text, expected] : rows) {
        store.repository.performCommit(MutationOrigin::User, [&](const CommitContext &) {
            SyncLedger(store.repository).fetchState()->setCapabilityCoverage(text);
        });
        EXPECT_EQ(SyncLedger(store.repository).capabilityCoverage(), expected) << text.toStdString();
    }
}

} // namespace

TEST(SyncCountsExcludedShopRows, ListsAllThreeRowsOnlyWhileAnyIsKept)
{
    EXPECT_TRUE(SyncCounts{}.excludedShopRows().isEmpty());

    // One total above zero is enough to bring all three rows, the other two with 0. With every
    // total at zero the list is empty.
    SyncCounts counts;
    counts.excluded = 2;
    const QList<ExcludedShopRow> rows = counts.excludedShopRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (ExcludedShopRow{u"Alte Shop-Änderungen (aufbewahrt, nie gesendet)"_s, 2}));
    EXPECT_EQ(rows[1], (ExcludedShopRow{u"Alte Shop-Konflikte (aufbewahrt, nicht zu entscheiden)"_s, 0}));
    EXPECT_EQ(rows[2], (ExcludedShopRow{u"Alte Shop-Ereignisse (aufbewahrt, nie angewandt)"_s, 0}));
}
