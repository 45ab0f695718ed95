/*
 * Feeds changes and backfills to the ledger and checks the events it cannot take yet, which are
 * parked in the inbox with a reason instead of being lost. The tests send events in through
 * pull(), backfill() or addParked(), then read the inbox back as ParkedRow values or decode a
 * stored event. Ledger, context and storeID come from the fixture, so what one call parks
 * influences the next.
 */
#include "LedgerPull.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonReader.h"
#include "base/text/UuidText.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/sync/SyncInboxEventMO.h"
#include "persistence/store/Condition.h"
#include "persistence/store/FetchRequest.h"
#include "engine/ledger/SyncLedgerError.h"
#include "sync/protocol/ChangesResponse.h"

#include "support/TestSupport.h"

#include "LedgerRows.h"

using namespace Qt::StringLiterals;

namespace {

class SyncLedgerParking : public LedgerPullFixture
{
protected:
    /** The stored event of the inbox row with that cursor. */
    ChangeEvent storedEvent(qint64 cursor)
    {
        const auto *row = dynamic_cast<SyncInboxEventMO *>(context().fetchFirst(FetchRequest(
            SyncInboxEventMO::entityName, Condition::equals(u"cursor"_s, cursor), {}, 1)));
        EXPECT_NE(row, nullptr);
        return ChangeEvent::fromJson(JsonObjectReader::parse(row->event().value_or(QByteArray())));
    }
    // No completed capabilities are passed, so the stored coverage stays as it is and only the
    // events matter.
    void backfill(const QList<ChangeEvent> &events)
    {
        ChangesResponse page;
        page.events = events;
        ledger.applyBackfill(page, std::nullopt, storeID);
    }
};

ChangeEvent fieldsEvent(qint64 cursor, const QString &type, const QString &id, const char *entity,
                        QStringList fields)
{
    // The scope and the field list turn a whole-record event into one that speaks only for the
    // named fields.
    ChangeEvent event = ledgerEvent(cursor, type, id, u"update"_s, entity);
    event.backfillScope = u"fields"_s;
    event.backfillFields = std::move(fields);
    return event;
}

TEST_F(SyncLedgerParking, LaterEventsOfAParkedRecordWaitBehindIt)
{
    const QUuid pet = QUuid::createUuid();
    const QString upper = uuidUpperText(pet);
    // Both spellings name one pet; comparing the raw text would miss that events 4, 5 and 6 belong
    // together.
    const QString lower = pet.toString(QUuid::WithoutBraces);
    const PullPageSummary first = pull({
        ledgerEvent(1, u"boat"_s, u"b-1"_s),
        ledgerEvent(2, u"boat"_s, u"b-2"_s),
        ledgerEvent(3, u"pet"_s, u"not-an-id"_s),
        ledgerEvent(4, u"pet"_s, lower, u"delete"_s),
        ledgerEvent(5, u"pet"_s, upper),
    });
    EXPECT_EQ(first, PullPageSummary{.parked = 5});
    // The inbox keeps what it parked, so the next page's events of that pet wait too.
    EXPECT_EQ(pull({ledgerEvent(6, u"pet"_s, lower)}), PullPageSummary{.parked = 1});

    // The boats have different ids, so each fails on its own. Event 4 is refused itself, and 5 and
    // 6 wait behind it as parent_missing. The id is kept in upper case even where it is no UUID.
    const QList<ParkedRow> expected = {
        {1, u"boat"_s, u"B-1"_s, u"unknown_entity_type"_s},
        {2, u"boat"_s, u"B-2"_s, u"unknown_entity_type"_s},
        {3, u"pet"_s, u"NOT-AN-ID"_s, u"invalid_snapshot"_s},
        {4, u"pet"_s, upper, u"invalid_snapshot"_s},
        {5, u"pet"_s, upper, u"parent_missing"_s},
        {6, u"pet"_s, upper, u"parent_missing"_s},
    };
    EXPECT_EQ(parked(), expected);
    EXPECT_EQ(storedEvent(4).entityID, lower); // the event itself keeps the text as sent
}

TEST_F(SyncLedgerParking, ParkingAnEventOfTheSameCursorMergesIntoTheParkedOne)
{
    // A field merged into a whole event: b goes from 1 to 2, a stays 1, and the result still
    // counts as whole, so it has no scope.
    backfill({ledgerEvent(7, u"boat"_s, u"b-1"_s, u"update"_s, R"({"a": 1, "b": 1})")});
    backfill({fieldsEvent(7, u"boat"_s, u"b-1"_s, R"({"b": 2})", {u"b"_s})});
    // Two field events merge into the union of their fields: {y, x} and {w} are stored sorted as
    // w, x, y.
    backfill({fieldsEvent(8, u"boat"_s, u"b-2"_s, "{}", {u"y"_s, u"x"_s})});
    backfill({fieldsEvent(8, u"boat"_s, u"b-2"_s, "{}", {u"w"_s})});

    EXPECT_EQ(parked().size(), 2);
    const ChangeEvent whole = storedEvent(7);
    EXPECT_EQ(whole.backfillScope, std::nullopt);
    EXPECT_EQ(whole.entity, JsonReader::parse(R"({"a": 1, "b": 2})"));
    const ChangeEvent fields = storedEvent(8);
    EXPECT_EQ(fields.backfillScope, u"fields"_s);
    EXPECT_EQ(fields.backfillFields, (QStringList{u"w"_s, u"x"_s, u"y"_s}));
}

TEST_F(SyncLedgerParking, ARetryTakesOutWhatGoesThroughAndKeepsTheRestWaiting)
{
    const QUuid pet = QUuid::createUuid();
    // This open operation lets event 1 through: the event can be kept as a shadow although no pet
    // record is here.
    PendingMutationMO &open = addLedgerOperation(context(), u"pet"_s, u"pending"_s);
    open.setEntityID(pet);
    addParked(ledgerEvent(1, u"pet"_s, uuidUpperText(pet)), u"parent_missing"_s);
    addParked(ledgerEvent(2, u"boat"_s, u"b-1"_s), u"old"_s);
    addParked(ledgerEvent(3, u"boat"_s, u"b-1"_s), u"old"_s);
    auto *unreadable = context().insert<SyncInboxEventMO>(SyncInboxEventMO::entityName);
    unreadable->setCursor(4);
    unreadable->setEntityType(u"pet"_s);
    unreadable->setEvent("{\"cursor\": 4}");
    unreadable->setReason(u"old"_s);
    ASSERT_TRUE(context().save());

    // The pet's event goes to its shadow now; the first boat event fails again and holds the
    // second back untried; the row that no longer reads is never tried.
    EXPECT_EQ(ledger.retryParkedEvents(storeID), 1);
    // The reasons show which rows were tried: 2 changed from old to unknown_entity_type, while 3
    // and 4 still say old.
    const QList<ParkedRow> expected = {
        {2, u"boat"_s, u"B-1"_s, u"unknown_entity_type"_s},
        {3, u"boat"_s, u"B-1"_s, u"old"_s},
        {4, u"pet"_s, QString(), u"old"_s},
    };
    EXPECT_EQ(parked(), expected);
    EXPECT_NE(ledger.fetchShadow(SyncEntityType::Pet, pet), nullptr);
    EXPECT_EQ(thrownBy<SyncLedgerError>([&] { ledger.retryParkedEvents(QUuid::createUuid()); }),
              SyncLedgerError::storeChanged());
}

} // namespace
