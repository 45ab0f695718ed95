/*
 * Runs pages of server events through the ledger and checks what becomes of each one: applied,
 * deferred into a shadow, skipped, parked, or taken as the echo of a local operation. Server
 * records are built in a second store and turned into events by snapshotEvent(); pull() or
 * applyBackfill() hands them over, and the tests compare the returned PullPageSummary with the
 * records, shadows, outbox rows and state row left behind. Which way an event goes depends on what
 * is already stored, above all on open operations for the same record, so the setup before a pull
 * decides the result.
 */
#include "LedgerPull.h"

#include "base/json/JSONValue.h"
#include "base/json/JsonReader.h"
#include "base/text/UuidText.h"
#include "domain/clients/ClientDraft.h"
#include "domain/trash/TrashRootType.h"
#include "domain/trash/TrashState.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/VisitMO.h"
#include "persistence/model/sync/TombstoneMO.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "persistence/model/trash/TrashStore.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/sync/SyncShadowMO.h"
#include "persistence/model/sync/SyncStateMO.h"
#include "sync/SamplePayloads.h"
#include "engine/applier/SnapshotApplier.h"
#include "engine/ledger/SyncLedgerError.h"
#include "sync/protocol/ChangesResponse.h"

#include "support/ModelStore.h"
#include "support/TestSupport.h"
#include "engine/applier/ApplierStores.h"

#include "LedgerRows.h"

using namespace Qt::StringLiterals;

namespace {

// Base of the parameterised fixtures below as well. It keeps two sides apart: context() holds the
// local records and the ledger's rows, and the server member holds the records that events are
// made from.
class SyncLedgerPull : public LedgerPullFixture
{
protected:
    /** A saved outbox row of that record. */
    PendingMutationMO &addOperation(const QString &type, const QUuid &id, const QString &state)
    {
        PendingMutationMO &row = addLedgerOperation(context(), type, state);
        row.setEntityID(id);
        // Saved after the id is set, so the ledger meets a complete row, as it would after a real
        // local change.
        EXPECT_TRUE(context().save());
        return row;
    }
    SyncStateMO &state() { return *ledger.fetchState(); }

    /** An event carrying the server row's snapshot. */
    ChangeEvent snapshotEvent(qint64 at, SyncEntityType type, const StoredObject *row)
    {
        // The event takes its revision from the cursor passed here, which is why later checks
        // expect a record pulled at cursor 3 to have server revision 3.
        ChangeEvent event = ledgerEvent(at, enumRawValue(type), uuidUpperText(*row->value(u"id").toUuid()));
        event.entity = snapshotOf(type, row);
        return event;
    }
    ClientMO *localClient(const QUuid &id)
    {
        return context().fetchObject<ClientMO>(ClientMO::entityName, id);
    }

    // Records made in here are unknown to context() until a pull writes them, so finding one
    // locally proves that its event was applied.
    ApplierStores server;
};

TEST_F(SyncLedgerPull, APageMovesTheCursorAndTheHighWatermark)
{
    // Parking does not hold the page back: the cursor still moves to 7. The watermark is 107 in
    // the same page, so mixing up the two values would show.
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
    // Each row breaks one condition only: the first names the right store but starts from cursor 5
    // while the state is at 0, the second starts from 0 but names another store.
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
    // The boat comes first on purpose. It would be parked on its own, so an empty inbox afterwards
    // shows that the error on event 2 also undid the work done for event 1.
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
    // While this operation is open, pulled events for the pet count as deferred and must not reach
    // a record; only the shadow takes them.
    addOperation(u"pet"_s, pet, u"pending"_s);
    const QString id = pet.toString(QUuid::WithoutBraces); // lower case parses too

    EXPECT_EQ(pull({ledgerEvent(5, u"pet"_s, id, u"update"_s, R"({"name": "Bello"})")}).deferred, 1);
    EXPECT_EQ(pull({ledgerEvent(6, u"pet"_s, id, u"update"_s, R"({"name": "Alt"})")}).deferred, 1);
    // One shadow stands for the pet, and the second event replaced the first: revision, cursor and
    // snapshot all come from event 6.
    const SyncShadowMO *shadow = ledger.fetchShadow(SyncEntityType::Pet, pet);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->entityType(), u"pet"_s);
    EXPECT_EQ(shadow->entityID(), pet);
    EXPECT_EQ(shadow->revision(), 6);
    EXPECT_EQ(shadow->cursor(), 6);
    EXPECT_EQ(shadow->snapshot(), JsonReader::parse(R"({"name": "Alt"})").encoded());
    EXPECT_EQ(shadow->receivedAt(), store.now);

    // An older revision leaves the newer shadow as it is.
    ChangeEvent older = ledgerEvent(8, u"pet"_s, id, u"update"_s, R"({"name": "Uralt"})");
    // By default the revision follows the cursor, so it is lowered by hand. The event is newer by
    // cursor (8 against 6) but older by revision (2 against 6), and the revision decides. It still
    // counts as deferred, although nothing in the shadow changes.
    older.revision = 2;
    EXPECT_EQ(pull({older}).deferred, 1);
    EXPECT_EQ(ledger.fetchShadow(SyncEntityType::Pet, pet)->revision(), 6);
    EXPECT_EQ(ledger.fetchShadow(SyncEntityType::Pet, pet)->cursor(), 6);
}

TEST_F(SyncLedgerPull, ServerSnapshotsAreWrittenOnceAndRecordsRemovedForGoodStayRemoved)
{
    ClientMO *anna = addClient(*server.server, u"Anna"_s);
    ClientMO *gone = addClient(*server.server, u"Gone"_s);
    ClientMO *kept = addClient(*server.server, u"Kept"_s);
    ClientMO *keptHere = addClient(context(), u"Kept"_s);
    // The local client gets the id of the server's, so both are one record. It has a tombstone
    // too, but unlike the other one it still exists here.
    keptHere->setId(*kept->id());
    addTombstone(context(), SyncEntityType::Client, *gone->id());
    addTombstone(context(), SyncEntityType::Client, *kept->id());
    ASSERT_TRUE(context().save());

    const ChangeEvent write = snapshotEvent(3, SyncEntityType::Client, anna);
    // The copy keeps revision 3 and only its cursor changes, so it brings nothing new and has to
    // be skipped.
    ChangeEvent again = write;
    again.cursor = 4;
    // Applied are Anna at 3 and Kept at 6; skipped are the repeat at 4 and Gone at 5. A tombstone
    // therefore blocks a record only while that record is absent: Gone is not created again, but
    // Kept is updated.
    EXPECT_EQ(pull({write, again, snapshotEvent(5, SyncEntityType::Client, gone),
                    snapshotEvent(6, SyncEntityType::Client, kept)}),
              (PullPageSummary{.applied = 2, .skipped = 2}));
    EXPECT_EQ(localClient(*anna->id())->serverRevision(), 3);
    EXPECT_EQ(localClient(*gone->id()), nullptr);
    EXPECT_EQ(localClient(*kept->id())->serverRevision(), 6);
}

TEST_F(SyncLedgerPull, AParkedEventGoesThroughOnceItsParentHasArrived)
{
    ClientMO *anna = addClient(*server.server, u"Anna"_s);
    // The pet's owner exists only in the server store at this point, so the pet has no parent here
    // and its event must wait.
    const ChangeEvent pet = snapshotEvent(1, SyncEntityType::Pet, addPet(anna, u"Bello"_s));
    EXPECT_EQ(pull({pet}).parked, 1);
    EXPECT_EQ(parked().first().reason, u"parent_missing"_s);

    // Pulling the client counts one applied event, the client itself. The waiting pet is brought
    // in by the separate retryParkedEvents() call, which returns how many events went through.
    EXPECT_EQ(pull({snapshotEvent(2, SyncEntityType::Client, anna)}).applied, 1);
    EXPECT_EQ(ledger.retryParkedEvents(storeID), 1);
    EXPECT_TRUE(parked().isEmpty());
    EXPECT_NE(context().fetchObject(PetMO::entityName, *parseUuidText(pet.entityID)), nullptr);
}

TEST_F(SyncLedgerPull, APurgedTrashEntryRemovesItsRootEvenWhenTheRootIsGone)
{
    // The id belongs to no local client. The purge must still leave a tombstone for it, because
    // that is what keeps a late snapshot of the client from creating it again.
    const QUuid client = QUuid::createUuid();
    TrashEntryMO *entry = addTrashEntry(*server.server, TrashRootType::Client, client);
    entry->setTrashState(TrashState::Purged);

    EXPECT_EQ(pull({snapshotEvent(1, SyncEntityType::TrashEntry, entry)}).applied, 1);
    EXPECT_EQ(TrashStore::tombstoneKeys(context()),
              QSet<QString>{TombstoneMO::keyFor(SyncEntityType::Client, client)});
}

// The three routes by which a pulled visit can reach the local record: directly, through a shadow
// applied later, or as the echo of an own operation. Each must treat left-out fields alike.
enum class PulledVisitWay { Applied, KeptInTheShadow, OwnEcho };

// One session's capabilities with the outcome they imply. A field whose capability is listed is
// emptied when the event lacks it; a field without its capability keeps the local value. The
// schema version is set against the capabilities, newest with none and oldest with both, so that a
// decision based on it would fail.
struct PulledVisitRow
{
    const char *name;
    QStringList features;
    qint64 schemaVersion;
    bool keepsCare;
    bool keepsBlades;
};

class SyncLedgerPulledVisit : public SyncLedgerPull, public testing::WithParamInterface<PulledVisitRow>
{
};

// The event leaves out care products and clipper blades: empty ones where the session's server
// would have sent them, unknown ones where not; the event's schema does not decide.
TEST_P(SyncLedgerPulledVisit, EmptiesOnlyWhatTheSessionsServerWouldHaveSentWhicheverWayItIsTaken)
{
    const PulledVisitRow &row = GetParam();
    const QSet<QString> features(row.features.cbegin(), row.features.cend());
    // Every round makes its own client, pet and visit in the same store, so nothing one route
    // leaves behind affects the next. The event is placed at cursor + 1 because the earlier rounds
    // have already moved the cursor.
    for (const PulledVisitWay way :
         {PulledVisitWay::Applied, PulledVisitWay::KeptInTheShadow, PulledVisitWay::OwnEcho}) {
        VisitMO *visit = addVisit(addPet(addClient(context(), u"Anna"_s), u"Bello"_s));
        visit->setCareProducts(u"Hafermilch"_s);
        visit->setClipperBlades(u"10"_s);
        const QUuid id = *visit->id();
        ASSERT_TRUE(context().save());
        // The event is made from the local visit itself, so the only differences are the ones set
        // below: two members left out and a new service text, which proves that the event was
        // really taken.
        ChangeEvent event = snapshotEvent(cursor + 1, SyncEntityType::Visit, visit);
        event.entity = without(without(event.entity, u"careProducts"_s), u"clipperBlades"_s);
        event.entity = withValue(event.entity, u"serviceText"_s, JSONValue::fromString(u"Baden"_s));
        event.payloadSchemaVersion = row.schemaVersion;

        if (way == PulledVisitWay::Applied) {
            EXPECT_EQ(pull({event}, features).applied, 1);
        } else if (way == PulledVisitWay::KeptInTheShadow) {
            // The operation is open during the pull, which sends the event to the shadow, and
            // closed before the shadow is applied to the visit.
            PendingMutationMO &open = addOperation(u"visit"_s, id, u"pending"_s);
            EXPECT_EQ(pull({event}, features).deferred, 1);
            open.setState(u"acknowledged"_s);
            EXPECT_TRUE(ledger.applyShadow(*ledger.fetchShadow(SyncEntityType::Visit, id),
                                           SyncEntityType::Visit, id));
        } else {
            const PendingMutationMO &own = addOperation(u"visit"_s, id, u"pending"_s);
            // An echo needs both the operation's id and this device's own id; with another
            // device's id the event would be deferred, as the open operation would then hold it
            // back.
            event.operationID = uuidUpperText(*own.operationID());
            event.originDeviceID = u"device-1"_s;
            EXPECT_EQ(pull({event}, features).acknowledged, 1);
        }
        EXPECT_EQ(visit->serviceText(), u"Baden"_s) << int(way);
        EXPECT_EQ(visit->careProducts(), row.keepsCare ? std::optional(u"Hafermilch"_s) : std::nullopt)
            << int(way);
        EXPECT_EQ(visit->clipperBlades(), row.keepsBlades ? std::optional(u"10"_s) : std::nullopt)
            << int(way);
    }
}

// The third row separates the two fields: only blades are within the session's capabilities, so
// the missing blades clear the local 10, while the missing care products leave Hafermilch in
// place.
INSTANTIATE_TEST_SUITE_P(
    Rows, SyncLedgerPulledVisit,
    testing::Values(PulledVisitRow{"NoVisitCapabilityNewestSchema", {}, 9, true, true},
                    PulledVisitRow{"BothCapabilitiesOldestSchema",
                                   {u"visitCareProducts"_s, u"visitClipperBlades"_s}, 2, false, false},
                    PulledVisitRow{"ClipperBladesWithoutCareProducts", {u"visitClipperBlades"_s}, 9, true, false}),
    sample::RowName());

// A shadow is kept as the whole record its session's server sent; one an older version of this
// program kept as the server sent it knows nothing of the fields it lacks.
TEST_F(SyncLedgerPull, AShadowKnowsOnlyWhatItWasKeptKnowing)
{
    for (const bool keptWhole : {true, false}) {
        VisitMO *visit = addVisit(addPet(addClient(context(), u"Anna"_s), u"Bello"_s));
        visit->setCareProducts(u"Hafermilch"_s);
        const QUuid id = *visit->id();
        ASSERT_TRUE(context().save());
        // The payload lacks careProducts altogether, which is not the same as sending it empty;
        // the two rounds differ only in how that gap is understood.
        const JSONValue server =
            without(SnapshotApplier::localPayload(SyncEntityType::Visit, *visit), u"careProducts"_s);

        // wholeRecord() settles the gap when the shadow is stored, so applying it clears
        // Hafermilch. The bare payload leaves the gap open and the local value survives. The 3 is
        // the revision the visit must have afterwards.
        ledger.keepServerVersion(SyncEntityType::Visit, id, 3, 0,
                                 keptWhole ? ledger.wholeRecord(SyncEntityType::Visit, server) : server,
                                 store.now);
        EXPECT_TRUE(ledger.applyShadow(*ledger.fetchShadow(SyncEntityType::Visit, id), SyncEntityType::Visit, id));

        EXPECT_EQ(visit->careProducts(), keptWhole ? std::nullopt : std::optional(u"Hafermilch"_s));
        EXPECT_EQ(visit->serverRevision(), 3);
    }
}

// One local situation and the single field the backfill speaks for. The flags build on each other:
// created is looked at before recordHere, and cityEdited has an effect only together with created.
struct BackfillRow
{
    const char *name;
    bool recordHere;
    /** The client is made by the repository (an open create), then its city edited. */
    bool created;
    bool cityEdited;
    const char *field;
    PullPageSummary expected;
};

class SyncLedgerFieldBackfill : public SyncLedgerPull,
                                public testing::WithParamInterface<BackfillRow>
{
};

TEST_P(SyncLedgerFieldBackfill, LocalEditsWinAndMissingRecordsWait)
{
    const BackfillRow &row = GetParam();
    QUuid id = QUuid::createUuid();
    if (row.created) {
        ClientDraft draft;
        draft.displayName = u"Anna"_s;
        id = store.repository.createClient(draft);
        if (row.cityEdited) {
            // The create is closed first, so the city edit is the only open operation. Otherwise
            // the open create would cover the whole record and the note could not be applied in
            // the last row.
            for (PendingMutationMO *operation : ledger.operations({}))
                operation->setState(u"acknowledged"_s);
            ASSERT_TRUE(context().save());
            // The edited draft differs from this baseline in the city alone, so the resulting
            // update concerns the city and leaves the note free for the backfill.
            const ClientDraft baseline =
                ClientDraft::fromRecord(store.repository.clientDetail(id)->client);
            ClientDraft edited = baseline;
            edited.city = u"Kiel"_s;
            store.repository.updateClient(id, edited, baseline);
        }
    } else if (row.recordHere) {
        // Added directly and not through the repository, so the record exists without an open
        // operation.
        ClientMO *client = addClient(context(), u"Anna"_s);
        client->setId(id);
        ASSERT_TRUE(context().save());
    }
    ChangeEvent event = ledgerEvent(1, u"client"_s, uuidUpperText(id), u"update"_s,
                                    R"({"city": "Bonn", "note": "neu"})");
    event.backfillScope = u"fields"_s;
    // The event carries both city and note, but only the field named here may be written.
    event.backfillFields = QStringList{QString::fromLatin1(row.field)};

    ChangesResponse page;
    page.events = {event};
    EXPECT_EQ(ledger.applyBackfill(page, std::nullopt, storeID), row.expected);
    const QString field = QString::fromLatin1(row.field);
    const QString *sent = event.entity.asObject()->at(field).asString();
    if (const ClientMO *client = localClient(id)) {
        // The field must equal the sent value exactly when the event was applied. With a local
        // edit of the city, Kiel stays, Bonn is not written and the row expects skipped. For the
        // missing record there is no client to look at, and the parked count says it all.
        EXPECT_EQ(client->value(field).toText() == *sent, row.expected.applied == 1);
    }
}

// clang-format off
const BackfillRow backfillRows[] = {
    {"recordMissing", false, false, false, "note", {.parked = 1}},
    {"noOpenOperation", true, false, false, "note", {.applied = 1}},
    {"openCreate", true, true, false, "note", {.skipped = 1}},
    {"openUpdateOfThatField", true, true, true, "city", {.skipped = 1}},
    {"openUpdateOfAnotherField", true, true, true, "note", {.applied = 1}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, SyncLedgerFieldBackfill, testing::ValuesIn(backfillRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(SyncLedgerPull, AnEchoAcknowledgesItsOperationAndThePageGoesOn)
{
    ClientDraft draft;
    draft.displayName = u"Anna"_s;
    const QUuid anna = store.repository.createClient(draft);
    // createClient() has left one operation, the open create, and the echo below has to name it.
    PendingMutationMO *own = ledger.operations({}).constFirst();
    ChangeEvent echo = ledgerEvent(4, u"client"_s, uuidUpperText(anna));
    echo.operationID = uuidUpperText(*own->operationID());
    echo.originDeviceID = u"device-1"_s;

    // The echo closed the record's only open operation: its later change in the page is taken.
    ClientMO *renamed = addClient(*server.server, u"Anna Berg"_s);
    // Same id as the local Anna, so event 6 is a later server change of the record whose create is
    // being echoed.
    renamed->setId(anna);

    // Order matters within the page: the echo at 4 has to close the create before 6 is looked at.
    // With the create still open, 6 would be deferred and leave a shadow, which is why the absence
    // of one is checked below.
    EXPECT_EQ(pull({echo, snapshotEvent(5, SyncEntityType::Client, addClient(*server.server, u"Bert"_s)),
                    snapshotEvent(6, SyncEntityType::Client, renamed)}),
              (PullPageSummary{.applied = 2, .acknowledged = 1}));
    EXPECT_EQ(own->state(), u"acknowledged"_s);
    EXPECT_EQ(localClient(anna)->displayName(), u"Anna Berg"_s);
    EXPECT_EQ(localClient(anna)->serverRevision(), 6);
    EXPECT_EQ(ledger.fetchShadow(SyncEntityType::Client, anna), nullptr);
    EXPECT_EQ(state().cursor(), 6);
}

struct MergedEchoRow
{
    const char *name;
    /** The push answer was recorded before the echo arrives. */
    bool acknowledgedBefore;
    /** Another change of the record is still waiting to be sent. */
    bool openAfter;
    // A JSON value and not a string, so that a row can send something that is no name at all, such
    // as an array.
    JSONValue displayName;
    QString expectedName;
    PullPageSummary expected;
};

class SyncLedgerMergedEcho : public SyncLedgerPull, public testing::WithParamInterface<MergedEchoRow>
{
};

// A server that merged another device's edit into ours sends the merged record back with the echo.
TEST_P(SyncLedgerMergedEcho, TakesTheServerRecordOnceNothingLocalIsOpen)
{
    const MergedEchoRow &row = GetParam();
    ClientDraft draft;
    draft.displayName = u"Anna"_s;
    const QUuid anna = store.repository.createClient(draft);
    // Taken before a second operation may be added below, so this is certain to be the create that
    // the echo refers to.
    PendingMutationMO &own = *ledger.operations({}).constFirst();
    if (row.acknowledgedBefore) {
        own.setState(u"acknowledged"_s);
        // Revision 4 is also the revision of the echo. A comparison of revisions alone would
        // therefore find nothing new, yet a different name has to be taken and an equal record
        // skipped.
        localClient(anna)->setServerRevision(4);
        ASSERT_TRUE(context().save());
    }
    if (row.openAfter)
        addOperation(u"client"_s, anna, u"pending"_s);
    ChangeEvent echo = ledgerEvent(4, u"client"_s, uuidUpperText(anna));
    echo.operationID = uuidUpperText(*own.operationID());
    echo.originDeviceID = u"device-1"_s;
    // Only the display name differs from the local record, so the name alone shows whether the
    // server's version was taken.
    echo.entity = sample::withMember(SnapshotApplier::localPayload(SyncEntityType::Client, *localClient(anna)),
                                     u"displayName"_s, row.displayName);

    // One event can count twice: an unusable record still acknowledges the operation and is parked
    // as well. A merged record taken along with the acknowledgement is not counted as applied too.
    EXPECT_EQ(pull({echo}), row.expected);
    EXPECT_EQ(own.state(), u"acknowledged"_s);
    EXPECT_EQ(localClient(anna)->displayName(), row.expectedName);
    EXPECT_EQ(state().cursor(), 4);
    EXPECT_EQ(parked().size(), row.expected.parked);
}

// clang-format off
const MergedEchoRow mergedEchoRows[] = {
    {"acknowledgesAndTakes", false, false, JSONValue::fromString(u"Anna Berg"_s), u"Anna Berg"_s, {.acknowledged = 1}},
    {"takesAfterTheAnswer", true, false, JSONValue::fromString(u"Anna Berg"_s), u"Anna Berg"_s, {.applied = 1}},
    {"waitsForTheOpenChange", false, true, JSONValue::fromString(u"Anna Berg"_s), u"Anna"_s, {.acknowledged = 1}},
    {"sameRecordChangesNothing", true, false, JSONValue::fromString(u"Anna"_s), u"Anna"_s, {.skipped = 1}},
    {"unusableRecordIsParked", false, false, JSONValue::fromArray({}), u"Anna"_s, {.acknowledged = 1, .parked = 1}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, SyncLedgerMergedEcho, testing::ValuesIn(mergedEchoRows),
                         [](const auto &row) { return std::string(row.param.name); });

// Each row changes one thing about an otherwise genuine echo: the operation is already closed, or
// the device, the record or the type does not match.
struct EchoRow
{
    const char *name;
    const char *operationState;
    const char *originDevice;
    /** The event's type; the operation is always of a pet. */
    const char *eventType;
    /** The event names another pet, which has an open operation of its own. */
    bool otherRecord;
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
    // With an open operation of its own, the other pet's event is deferred. Were it mistaken for
    // an echo, it would acknowledge an operation that belongs to a different record.
    addOperation(u"pet"_s, otherPet, u"pending"_s);
    ChangeEvent event = ledgerEvent(3, QString::fromLatin1(row.eventType),
                                    uuidUpperText(row.otherRecord ? otherPet : pet));
    event.operationID = uuidUpperText(*own.operationID());
    event.originDeviceID = QString::fromLatin1(row.originDevice);

    EXPECT_EQ(pull({event}), row.expected);
    // The state must be unchanged in every row, since none of these events may acknowledge the
    // operation.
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
    // Coverage starts out as tags, so that leaving it alone and clearing it give different
    // results.
    ledger.setCapabilityCoverage({u"tags"_s}, storeID);
    ChangesResponse page;
    page.nextCursor = 40;
    // No set leaves the coverage as it was, an empty set clears it, and a filled one replaces it,
    // stored in sorted order: trash and bookings become bookings, trash.
    const std::pair<std::optional<QSet<QString>>, const char *> rows[] = {
        {std::nullopt, R"(["tags"])"},
        {QSet<QString>{}, "[]"},
        {QSet<QString>{u"trash"_s, u"bookings"_s}, R"(["bookings","trash"])"},
    };
    for (const auto &[completing, coverage] : rows) {
        ledger.applyBackfill(page, completing, storeID);
        EXPECT_EQ(state().capabilityCoverage(), QString::fromLatin1(coverage));
    }
    // The page names 40 as its next cursor, but a backfill must not move the position of the
    // regular pull.
    EXPECT_EQ(state().cursor(), 0);
}

TEST_F(SyncLedgerPull, MarkCompletedStampsTheCommitTime)
{
    // A call for another store has to be refused without leaving a stamp, hence the check for no
    // value before the valid call.
    EXPECT_EQ(thrownBy<SyncLedgerError>([&] { ledger.markCompleted(QUuid::createUuid()); }),
              SyncLedgerError::storeChanged());
    EXPECT_EQ(ledger.identity().lastCompletedSyncAt, std::nullopt);
    ledger.markCompleted(storeID);
    EXPECT_EQ(ledger.identity().lastCompletedSyncAt, store.now);
}

} // namespace
