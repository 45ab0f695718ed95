/*
 * Checks how a booking intake row turns a payload into stored columns and those columns back into
 * a record and a payload. A filled payload is applied to a row in an in-memory store, then read
 * through makeRecord and makePayload. The tests fix three rules: apply leaves the row's identity
 * alone, an optional document that cannot be read becomes no value, and a missing required value
 * makes both conversions throw. The cases with unreadable values reuse the fixture and overwrite
 * one column after a full apply.
 */
#include "support/ModelStore.h"
#include "support/TestSupport.h"

#include "persistence/errors/CRMError.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class IntakeMapping : public testing::Test
{
protected:
    // A linked booking with every document filled.
    static BookingIntakePayloadV5 fullPayload()
    {
        BookingIntakePayloadV5 payload;
        payload.state = u"needs_review"_s;
        payload.reasonCode = u"client_ambiguous"_s;
        payload.privacy = u"salon"_s;
        payload.sourceStatus = u"confirmed"_s;
        payload.sourcePresence = u"present"_s;
        // The keys are given out of order and the text holds a slash, so the stored form can show
        // both sorting and escaping.
        payload.snapshot = JSONValue::fromObject(
            {{u"service"_s, JSONValue::fromString(u"Baden/Scheren"_s)}, {u"dog"_s, JSONValue::fromInt(1)}});
        payload.visitDate = u"2026-03-07"_s;
        payload.startAt = testInstant(3600);
        payload.endAt = testInstant(7200);
        payload.clientID = QUuid::createUuid();
        payload.linkKind = u"auto"_s;
        // One list holds an id, one is empty and one is absent, so the round trip has to keep
        // empty and absent apart.
        payload.candidates = IntakeCandidates{QList<QUuid>{QUuid::createUuid()}, QList<QUuid>{}, std::nullopt};
        IntakeSuggestion breed;
        breed.id = QUuid::createUuid();
        breed.entity = u"pet"_s;
        breed.field = u"breed"_s;
        breed.sourceValue = u"Pudel"_s;
        breed.state = u"open"_s;
        payload.suggestions = QList<IntakeSuggestion>{breed};
        payload.sourceChanged = true;
        payload.changeReason = u"time_changed"_s;
        payload.changedFields = QStringList{u"startAt"_s, u"endAt"_s};
        payload.decision = decisionTo(IntakeDecision::Action::UseClient);
        payload.decision->clientID = payload.clientID;
        payload.decisionResult = u"rejected:stale"_s;
        return payload;
    }

    // The row's own identity and bookkeeping, which apply() never writes.
    BookingIntakePayloadV5 withRowIdentity(BookingIntakePayloadV5 payload) const
    {
        // fullPayload leaves these fields unset, while addBookingIntake gives the row source
        // booking 4711, version 1 and its two timestamps. A change to that helper has to be
        // repeated here.
        payload.id = *intake->id();
        payload.connectorID = *intake->connectorID();
        payload.sourceBookingID = 4711;
        payload.createdAt = testInstant();
        payload.updatedAt = testInstant(60);
        payload.localVersion = 1;
        return payload;
    }

    // Must stay above intake, whose initializer dereferences it: members are initialized in the
    // order of their declaration.
    std::unique_ptr<StoreContext> context = openInMemoryStore();
    BookingIntakeMO *intake = addBookingIntake(*context);
};

TEST_F(IntakeMapping, AppliedPayloadComesBackWithTheRowsIdentity)
{
    const BookingIntakePayloadV5 sent = fullPayload();
    BookingIntakePayloadV5 incoming = sent;
    // These three values differ from sent, but the expected payload is built from sent and the
    // row's own values. If apply wrote one of them into the row, the comparison would fail.
    incoming.id = QUuid::createUuid();
    incoming.sourceBookingID = 99;
    incoming.localVersion = 7;
    intake->apply(incoming);
    EXPECT_EQ(intake->makePayload(), withRowIdentity(sent));
}

TEST_F(IntakeMapping, RecordReadsTheDocuments)
{
    const BookingIntakePayloadV5 sent = fullPayload();
    intake->apply(sent);
    intake->setServerRevision(5);

    const BookingIntakeRecord record = intake->makeRecord();
    EXPECT_EQ(record.id, *intake->id());
    EXPECT_EQ(record.sourceBookingID, 4711);
    EXPECT_EQ(record.state, IntakeStateValue::NeedsReview);
    EXPECT_EQ(record.visitDate, CalendarDate::fromYearMonthDay(2026, 3, 7));
    EXPECT_EQ(record.snapshot, sent.snapshot);
    EXPECT_EQ(record.candidates, sent.candidates);
    EXPECT_EQ(record.suggestions, *sent.suggestions);
    EXPECT_EQ(record.changedFields, *sent.changedFields);
    EXPECT_EQ(record.decision, sent.decision);
    EXPECT_EQ(record.decisionResult, u"rejected:stale"_s);
    EXPECT_TRUE(record.sourceChanged);
    EXPECT_EQ(record.sync, (SyncMetadata{testInstant(), testInstant(60), 1, 5}));
}

TEST_F(IntakeMapping, SnapshotIsStoredWithSortedKeysAndClearedWhenAbsent)
{
    BookingIntakePayloadV5 payload = fullPayload();
    intake->apply(payload);
    // The comparison is by exact bytes: dog sorts before service, and the slash in Baden/Scheren
    // is stored with a backslash before it.
    EXPECT_EQ(intake->snapshotJSON(), QByteArray(R"({"dog":1,"service":"Baden\/Scheren"})"));
    // A document that is absent from the next payload clears its column; the earlier JSON must not
    // stay behind.
    payload.snapshot.reset();
    payload.decision.reset();
    intake->apply(payload);
    EXPECT_EQ(intake->snapshotJSON(), std::nullopt);
    EXPECT_EQ(intake->decisionJSON(), std::nullopt);
}

TEST_F(IntakeMapping, DecisionClearsTheLastResult)
{
    // The full payload brings the result rejected:stale, which belongs to the earlier decision.
    // Storing a new decision has to drop it, or the old refusal would look like the answer to the
    // retry.
    intake->apply(fullPayload());
    const IntakeDecision decision = decisionTo(IntakeDecision::Action::Retry);
    intake->setDecision(decision);
    EXPECT_EQ(intake->decisionResult(), std::nullopt);
    EXPECT_EQ(intake->makeRecord().decision, decision);
    EXPECT_EQ(intake->makePayload().decision, decision);
}

// A stored value that does not read is no value, never a refused row.
struct UnreadableCase
{
    const char *name;
    BookingIntakeMO::Attribute attribute;
    StoreValue stored;
    // Gets both views of the same row, because record and payload can differ, as they do for the
    // visit date.
    std::function<void(const BookingIntakeRecord &, const BookingIntakePayloadV5 &)> expect;
};

// The first suggestion is complete and the second lacks its state. One bad element makes the whole
// list unreadable, so the good one is not returned either.
const QByteArray suggestionWithoutState =
    R"([{"id":"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B","entity":"pet","field":"name","state":"open"},)"
    R"( {"id":"7F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B","entity":"pet","field":"breed"}])";

const UnreadableCase unreadableCases[] = {
    {"SuggestionsNotJSON", BookingIntakeMO::SuggestionsJSON, QByteArray("Pudel"),
     [](const BookingIntakeRecord &record, const BookingIntakePayloadV5 &payload) {
         EXPECT_TRUE(record.suggestions.isEmpty());
         EXPECT_EQ(payload.suggestions, std::nullopt);
     }},
    {"OneSuggestionWithoutState", BookingIntakeMO::SuggestionsJSON, suggestionWithoutState,
     [](const BookingIntakeRecord &record, const BookingIntakePayloadV5 &payload) {
         EXPECT_TRUE(record.suggestions.isEmpty());
         EXPECT_EQ(payload.suggestions, std::nullopt);
     }},
    {"ChangedFieldsNotTexts", BookingIntakeMO::ChangedFieldsJSON, QByteArray(R"(["startAt",1])"),
     [](const BookingIntakeRecord &record, const BookingIntakePayloadV5 &payload) {
         // One number among the texts is enough to drop the list, startAt included.
         EXPECT_TRUE(record.changedFields.isEmpty());
         EXPECT_EQ(payload.changedFields, std::nullopt);
     }},
    {"DecisionWithUnknownAction", BookingIntakeMO::DecisionJSON,
     QByteArray(R"({"requestID":"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B","action":"teleport"})"),
     [](const BookingIntakeRecord &record, const BookingIntakePayloadV5 &payload) {
         EXPECT_EQ(record.decision, std::nullopt);
         EXPECT_EQ(payload.decision, std::nullopt);
     }},
    {"CandidatesNotAnObject", BookingIntakeMO::CandidatesJSON, QByteArray("[]"),
     [](const BookingIntakeRecord &record, const BookingIntakePayloadV5 &payload) {
         EXPECT_EQ(record.candidates, std::nullopt);
         EXPECT_EQ(payload.candidates, std::nullopt);
     }},
    {"SnapshotCutOff", BookingIntakeMO::SnapshotJSON, QByteArray(R"({"dog":)"),
     [](const BookingIntakeRecord &record, const BookingIntakePayloadV5 &payload) {
         EXPECT_EQ(record.snapshot, std::nullopt);
         EXPECT_EQ(payload.snapshot, std::nullopt);
     }},
    {"VisitDateOf30February", BookingIntakeMO::VisitDate, u"2026-02-30"_s,
     [](const BookingIntakeRecord &record, const BookingIntakePayloadV5 &payload) {
         // The record needs a real calendar day, while the payload hands the stored text on
         // unchanged.
         EXPECT_EQ(record.visitDate, std::nullopt);
         EXPECT_EQ(payload.visitDate, u"2026-02-30"_s);
     }},
    {"UnknownState", BookingIntakeMO::State, u"parked"_s,
     [](const BookingIntakeRecord &record, const BookingIntakePayloadV5 &payload) {
         // An unknown state is not dropped: the record keeps its text as unrecognized and the
         // payload passes it on.
         EXPECT_EQ(record.state.unrecognizedText(), u"parked"_s);
         EXPECT_EQ(payload.state, u"parked"_s);
     }},
};

class UnreadableIntakeValues : public IntakeMapping, public testing::WithParamInterface<UnreadableCase>
{
};

TEST_P(UnreadableIntakeValues, ReadAsNoValue)
{
    // The documents are filled first, so an absent one in the result can come only from the
    // overwrite that follows.
    intake->apply(fullPayload());
    intake->setValue(GetParam().attribute, GetParam().stored);
    GetParam().expect(intake->makeRecord(), intake->makePayload());
}

INSTANTIATE_TEST_SUITE_P(Rows, UnreadableIntakeValues, testing::ValuesIn(unreadableCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(IntakeMapping, RowsWithoutARequiredValueAreRefused)
{
    // Held in an optional to match what thrownBy returns, so a conversion that throws nothing
    // compares as unequal.
    const auto corrupt = std::optional(CRMError::corruptRecord(SyncEntityType::BookingIntake));
    for (const auto attribute : {BookingIntakeMO::Id, BookingIntakeMO::ConnectorID, BookingIntakeMO::State,
                                 BookingIntakeMO::Privacy, BookingIntakeMO::SourcePresence,
                                 BookingIntakeMO::CreatedAt, BookingIntakeMO::UpdatedAt}) {
        SCOPED_TRACE(attribute);
        // A new row for each attribute keeps one value missing at a time.
        BookingIntakeMO *damaged = addBookingIntake(*context);
        damaged->setValue(attribute, StoreValue());
        EXPECT_EQ(thrownBy<CRMError>([&] { damaged->makeRecord(); }), corrupt);
        EXPECT_EQ(thrownBy<CRMError>([&] { damaged->makePayload(); }), corrupt);
    }
}

} // namespace
