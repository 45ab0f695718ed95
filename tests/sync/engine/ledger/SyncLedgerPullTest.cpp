/*
 * Runs pages of change events through the ledger and checks what the store holds afterwards: the
 * cursor and watermark of the state row, the parked events, the shadows and the outbox rows. A
 * page goes in through the fixture's pull, or straight through applyChanges or applyBackfill where
 * the test needs to choose the starting cursor, store or coverage itself. The returned summary
 * tells whether an event was parked, deferred or skipped. A refused page has to leave the cursor
 * and the parked list as they were, so those tests check both after the error.
 */
#include "LedgerPull.h"

#include "base/json/JSONValue.h"
#include "base/json/JsonReader.h"
#include "base/text/UuidText.h"
#include "persistence/model/PendingMutationMO.h"
#include "persistence/model/SyncShadowMO.h"
#include "persistence/model/SyncStateMO.h"
#include "sync/engine/ledger/SyncLedgerError.h"
#include "sync/protocol/ChangesResponse.h"

#include "support/TestSupport.h"

#include "LedgerRows.h"

using namespace Qt::StringLiterals;

namespace {

// Adds to the pull fixture a way to plant outbox rows, which decide whether an incoming event may
// be applied or has to wait.
class SyncLedgerPull : public LedgerPullFixture
{
protected:
    /** A saved outbox row of that record. */
    PendingMutationMO &addOperation(const QString &type, const QUuid &id, const QString &state)
    {
        // The record's ID is set before the save, so the ledger finds a finished row when the next
        // pull looks for open operations.
        PendingMutationMO &row = addLedgerOperation(context(), type, state);
        row.setEntityID(id);
        EXPECT_TRUE(context().save());
        return row;
    }
    // Fetches the row on each call, so an expectation after a pull reads the current state. It
    // dereferences the result unchecked and therefore needs the state row to exist.
    SyncStateMO &state() { return *ledger.fetchState(); }
};

TEST_F(SyncLedgerPull, APageMovesTheCursorAndTheHighWatermark)
{
    // The boat event is parked, yet the cursor still moves past it to 7. The expected watermark of
    // 107 differs from the cursor, so mixing up the two fields would show.
    const PullPageSummary summary = pull({ledgerEvent(7, u"boat"_s, u"b-1"_s)});
    EXPECT_EQ(summary.parked, 1);
    EXPECT_EQ(state().cursor(), 7);
    EXPECT_EQ(state().lastHighWatermark(), 107);
}

TEST_F(SyncLedgerPull, APageForAnotherCursorOrStoreWritesNothing)
{
    ChangesResponse page;
    page.nextCursor = 9;
    page.events = {ledgerEvent(9, u"boat"_s, u"b-1"_s)};
    // Each row breaks one condition and keeps the other: cursor 5 with the right store, while the
    // ledger stands at 0, then cursor 0 with a foreign store. Both end in the same error.
    const std::pair<qint64, QUuid> rows[] = {{5, storeID}, {0, QUuid::createUuid()}};
    for (const auto &[from, expectedStore] : rows) {
        EXPECT_EQ(thrownBy<SyncLedgerError>([&] { ledger.applyChanges(page, from, expectedStore); }),
                  SyncLedgerError::storeChanged());
    }
    EXPECT_TRUE(parked().isEmpty());
    EXPECT_EQ(state().cursor(), 0);
}

TEST_F(SyncLedgerPull, AShopEventFailsTheWholePage)
{
    // The boat event comes first and could be parked by itself. The empty parked list afterwards
    // shows that nothing of the page stays when a later event is refused.
    const QList<ChangeEvent> events = {ledgerEvent(1, u"boat"_s, u"b-1"_s),
                                       ledgerEvent(2, u"shopSale"_s, uuidUpperText(QUuid::createUuid()))};
    EXPECT_EQ(thrownBy<SyncLedgerError>([&] { pull(events); }),
              SyncLedgerError::excludedEntityType(u"shopSale"_s));
    EXPECT_TRUE(parked().isEmpty());
    EXPECT_EQ(state().cursor(), 0);
}

TEST_F(SyncLedgerPull, OpenOperationsKeepTheServerStateInTheShadow)
{
    const QUuid pet = QUuid::createUuid();
    addOperation(u"pet"_s, pet, u"pending"_s);
    const QString id = pet.toString(QUuid::WithoutBraces); // lower case parses too

    // The pending operation makes both events count as deferred instead of applied. The second one
    // replaces the first in the shadow, so revision, cursor and snapshot all come from event 6.
    EXPECT_EQ(pull({ledgerEvent(5, u"pet"_s, id, u"update"_s, R"({"name": "Bello"})")}).deferred, 1);
    EXPECT_EQ(pull({ledgerEvent(6, u"pet"_s, id, u"update"_s, R"({"name": "Alt"})")}).deferred, 1);
    const SyncShadowMO *shadow = ledger.fetchShadow(SyncEntityType::Pet, pet);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->entityType(), u"pet"_s);
    EXPECT_EQ(shadow->entityID(), pet);
    EXPECT_EQ(shadow->revision(), 6);
    EXPECT_EQ(shadow->cursor(), 6);
    // The expected text is parsed and encoded again, so the blank after the colon in the literal
    // does not matter.
    EXPECT_EQ(shadow->snapshot(), JsonReader::parse(R"({"name": "Alt"})").encoded());
    EXPECT_EQ(shadow->receivedAt(), store.now);

    // An older revision leaves the newer shadow as it is.
    ChangeEvent older = ledgerEvent(8, u"pet"_s, id, u"update"_s, R"({"name": "Uralt"})");
    // The revision decides, not the position in the stream: this event is number 8, above the
    // stored cursor 6, but its revision 2 is below the stored 6. It still counts as deferred.
    older.revision = 2;
    EXPECT_EQ(pull({older}).deferred, 1);
    EXPECT_EQ(ledger.fetchShadow(SyncEntityType::Pet, pet)->revision(), 6);
    EXPECT_EQ(ledger.fetchShadow(SyncEntityType::Pet, pet)->cursor(), 6);
}

struct EchoRow
{
    const char *name;
    // The operation is created in this state and must still have it after the pull.
    const char *operationState;
    const char *originDevice;
    /** The event's type; the operation is always of a pet. */
    const char *eventType;
    /** The event names another pet, which has an open operation of its own. */
    bool otherRecord;
    // Compared as a whole, so a counter that a row does not name has to keep its default value.
    PullPageSummary expected;
};

class SyncLedgerEcho : public SyncLedgerPull, public testing::WithParamInterface<EchoRow>
{
};

// Only our own device's event about the operation's own record is its echo.
TEST_P(SyncLedgerEcho, OnlyTheSameOperationRecordAndDeviceMakeAnEcho)
{
    const EchoRow &row = GetParam();
    const QUuid pet = QUuid::createUuid();
    const QUuid otherPet = QUuid::createUuid();
    PendingMutationMO &own =
        addOperation(u"pet"_s, pet, QString::fromLatin1(row.operationState));
    // The second pet needs an open operation too, so that an event about it is deferred for its
    // own sake when the row sets otherRecord.
    addOperation(u"pet"_s, otherPet, u"pending"_s);
    ChangeEvent event = ledgerEvent(3, QString::fromLatin1(row.eventType),
                                    uuidUpperText(row.otherRecord ? otherPet : pet));
    // The event names our operation in each row. The matching ID alone is thus not enough: with
    // device-2 or the other pet the result is deferred, with a boat it is parked.
    event.operationID = uuidUpperText(*own.operationID());
    event.originDeviceID = QString::fromLatin1(row.originDevice);

    EXPECT_EQ(pull({event}), row.expected);
    EXPECT_EQ(own.state(), QString::fromLatin1(row.operationState));
}

// clang-format off
const EchoRow echoRows[] = {
    {"alreadyAcknowledged", "acknowledged", "device-1", "pet", false, {.skipped = 1}},
    {"alreadySuperseded", "superseded", "device-1", "pet", false, {.skipped = 1}},
    {"fromAnotherDevice", "pending", "device-2", "pet", false, {.deferred = 1}},
    {"ofAnotherRecord", "pending", "device-1", "pet", true, {.deferred = 1}},
    {"ofAnUnknownType", "pending", "device-1", "boat", false, {.parked = 1}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, SyncLedgerEcho, testing::ValuesIn(echoRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(SyncLedgerPull, ABackfillRecordsCoverageOnlyWhenItIsComplete)
{
    // Starting from a filled coverage lets the first row show that nullopt leaves it alone.
    ledger.setCapabilityCoverage({u"tags"_s}, storeID);
    ChangesResponse page;
    page.nextCursor = 40;
    // The rows build on each other in this order: nullopt keeps tags, the empty set clears the
    // coverage to [], and the last set is stored sorted, bookings before trash.
    const std::pair<std::optional<QSet<QString>>, const char *> rows[] = {
        {std::nullopt, R"(["tags"])"},
        {QSet<QString>{}, "[]"},
        {QSet<QString>{u"trash"_s, u"bookings"_s}, R"(["bookings","trash"])"},
    };
    for (const auto &[completing, coverage] : rows) {
        ledger.applyBackfill(page, completing, storeID);
        EXPECT_EQ(state().capabilityCoverage(), QString::fromLatin1(coverage));
    }
    // The page carries nextCursor 40, but a backfill must not move the cursor of the normal pull.
    EXPECT_EQ(state().cursor(), 0);
}

TEST_F(SyncLedgerPull, MarkCompletedStampsTheCommitTime)
{
    // A foreign store ID is refused before a time is recorded, which the nullopt below confirms.
    EXPECT_EQ(thrownBy<SyncLedgerError>([&] { ledger.markCompleted(QUuid::createUuid()); }),
              SyncLedgerError::storeChanged());
    EXPECT_EQ(ledger.identity().lastCompletedSyncAt, std::nullopt);
    ledger.markCompleted(storeID);
    EXPECT_EQ(ledger.identity().lastCompletedSyncAt, store.now);
}

} // namespace
