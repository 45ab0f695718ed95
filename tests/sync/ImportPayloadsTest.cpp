/*
 * Checks how imported source records and import batches turn into JSON and come back, down to the
 * exact bytes. The sample builders stack up: bareRecord() feeds record(), which feeds
 * fullRecord(), and batch() takes its counters from numberedSummary(). Two tables drive the
 * parameterised tests: one pairs payloads with hand-written envelopes, the other alters one member
 * of a valid payload and names the decoding error to expect. The remaining tests cover round
 * trips, absent optionals and ImportJSON, whose output must match what a payload holds for the
 * same value.
 */
#include "base/json/JsonReader.h"
#include "support/TestSupport.h"
#include "sync/MutationEnvelope.h"
#include "sync/payloads/ImportJSON.h"

#include "SamplePayloads.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>

using namespace Qt::StringLiterals;

static_assert(WirePayload<ImportSourceRecordPayloadV3>);
static_assert(WirePayload<ImportBatchPayloadV3>);

namespace {

using Kind = DecodingError::Kind;

const QUuid recordID = sample::uuid(u"5a0c1e2d-3b4f-4a6b-8c7d-9e0f1a2b3c4d");
// The two batch ids differ in their last digit alone, 0a against 0b, so a first and a last batch
// that trade places change the expected text of record().
const QUuid firstBatchID = sample::uuid(u"b0000000-0000-4000-8000-00000000000a");
const QUuid lastBatchID = sample::uuid(u"b0000000-0000-4000-8000-00000000000b");

// The Tel and pagePath values contain a slash, which the writer has to escape: 0171/555 becomes
// 0171\/555. overview, csv and bodyText stay unset and are then missing from the nested object,
// not null.
SourceOriginals originals()
{
    SourceOriginals originals;
    originals.html = LegacyValues({{u"Name"_s, u"Bello"_s}, {u"Tel"_s, u"0171/555"_s}});
    originals.csvMatch = CSVMatch::exact();
    originals.dateISO = u"2023-04-05"_s;
    originals.pagePath = u"Kunden/Bello P1.html"_s;
    return originals;
}

/** Only what a source record cannot do without; every optional absent. */
ImportSourceRecordPayloadV3 bareRecord()
{
    ImportSourceRecordPayloadV3 record;
    record.id = recordID;
    record.sourceKey = u"notion:S1:P1"_s;
    record.sourceSystem = u"notion"_s;
    record.sourceNamespace = u"S1"_s;
    record.sourcePageID = u"P1"_s;
    record.contentHash = u"9f86d081"_s;
    record.originals = originals();
    record.resolution = u"deferred"_s;
    record.firstBatchID = firstBatchID;
    record.lastBatchID = firstBatchID;
    record.createdAt = sample::created;
    record.updatedAt = sample::created;
    record.localVersion = 1;
    return record;
}

// Adds a filled interpretation and a pending change to the bare record but leaves collectionID,
// deferReason and visitID unset. Its golden row therefore shows both written values and explicit
// nulls.
ImportSourceRecordPayloadV3 record()
{
    ImportSourceRecordPayloadV3 result = bareRecord();
    result.collectionTitle = u"Kundenkartei"_s;
    // phoneNumbers, decisionKeys and ownerPhoneSwapped keep their defaults, and the golden row
    // still expects them as [], [] and false. Unset optionals such as petName do not appear there.
    SourceInterpretation interpretation;
    interpretation.ownerName = u"Müller"_s;
    interpretation.sex = u"female"_s;
    interpretation.proposedStatus = u"completed"_s;
    interpretation.amountCents = 4550;
    interpretation.notes = {u"Trinkgeld unklar"_s};
    result.interpretation = interpretation;
    result.resolution = u"imported"_s;
    result.clientID = sample::clientID;
    result.petID = sample::petID;
    result.lastBatchID = lastBatchID;
    SourceOriginals changed;
    // The trailing blank must survive: the golden text has "Bello " here and "Bello" in the
    // record's own originals. csvMatch is not set, which is written as {"none":{}}.
    changed.html = LegacyValues({{u"Name"_s, u"Bello "_s}});
    result.pendingChange = PendingSourceChange{u"c0ffee"_s, changed};
    result.pendingChangeBatchID = lastBatchID;
    result.updatedAt = sample::updated;
    result.localVersion = 2;
    return result;
}

/** Every field and every nested member set. */
ImportSourceRecordPayloadV3 fullRecord()
{
    ImportSourceRecordPayloadV3 full = record();
    full.collectionID = u"c-1"_s;
    full.originals.overview = LegacyValues({{u"Name"_s, u"Bello"_s}, {u"Status"_s, u""_s}});
    full.originals.csv = LegacyValues({{u"Name"_s, u"Belo"_s}});
    full.originals.csvMatch = CSVMatch::approximate({LegacyField::Name});
    full.originals.bodyText = u"Zeile 1\nZeile \"2\""_s;
    SourceInterpretation &interpretation = *full.interpretation;
    interpretation.phoneNumbers = {u"0171 555"_s, u"030 1"_s};
    interpretation.otherContact = u"anna@example.org"_s;
    interpretation.ownerPhoneSwapped = true;
    interpretation.petName = u"Bello"_s;
    interpretation.breed = u"Pudel"_s;
    interpretation.weightText = u"12 kg"_s;
    interpretation.visitDate = u"2023-04-05"_s;
    interpretation.ageText = u"3 J."_s;
    interpretation.sourceStatusText = u"erledigt"_s;
    interpretation.paymentMethod = u"paypal"_s;
    // Zero is a value, not an absence: if the writer skipped zero amounts, the tip would read back
    // as unset and the round trip would fail.
    interpretation.tipCents = 0;
    interpretation.durationMinutes = 1440;
    interpretation.decisionKeys = {u"amount|notion:S1:P1"_s};
    full.deferReason = u"Besitzer unklar"_s;
    full.visitID = sample::visitID;
    // 9223372036854775807 has no exact double and would round to 9223372036854775808. Reading it
    // back equal needs the number kept as an integer all the way.
    full.localVersion = std::numeric_limits<qint64>::max();
    return full;
}

// Counters numbered 1 to 36 in declaration order, so a mixed-up name shows.
ImportSummary numberedSummary()
{
    ImportSummary summary;
    int number = 0;
    // counters() yields a pointer to member with each name, so a counter added there is numbered
    // without a change here, but summaryJson has to gain it too. Counting starts at 1 because ++
    // runs before the assignment.
    for (const auto &[name, counter] : ImportSummary::counters())
        summary.*counter = ++number;
    return summary;
}

// The decisions are listed with pet|a1 first but expected with owner|b2 first, which pins the
// sorting by key. The file size of 5,000,000,000 does not fit in 32 bits, so narrowing it on the
// way would change the text.
ImportBatchPayloadV3 batch()
{
    return {.id = firstBatchID,
            .sourceSystem = u"notion"_s,
            .sourceNamespace = u"S1"_s,
            .sourceFileName = u"Kundenkartei März.zip"_s,
            .sourceFileSHA256 = u"e3b0c442"_s,
            .sourceFileSize = 5'000'000'000,
            .appliedAt = sample::utc(3, 1, 10, 0, 0),
            .summary = numberedSummary(),
            .decisions = {{u"pet|a1"_s, u"keep"_s}, {u"owner|b2"_s, u"merge"_s}},
            .createdAt = sample::created,
            .updatedAt = sample::created,
            .localVersion = 1};
}

// Written by hand: the counters sorted without regard to case, each with its declaration number.
const char summaryJson[] =
    R"({"amountsExact":19,"amountsUnknown":20,"changed":8,"confidentOwnerGroups":17,"contradictions":36,)"
    R"("csvApproximate":5,"csvExact":4,"csvRows":3,"csvUnmatched":6,"disputes":18,"durationsExact":27,)"
    R"("durationsNotExact":28,"emptyPages":2,"newClients":11,"newContacts":16,"newPets":13,"newVisits":15,)"
    R"("paymentCard":22,"paymentCash":21,"paymentPayPal":23,"paymentUnknown":24,"recordsInSource":1,)"
    R"("remarks":35,"reusedClients":12,"reusedPets":14,"speciesSet":33,"speciesUpdates":34,)"
    R"("statusCancelled":30,"statusCompleted":29,"statusNeedsReview":31,"tipsExact":25,"tipsUnknown":26,)"
    R"("toDefer":10,"toImport":9,"unchanged":7,"weightsSeparated":32})";

struct ImportPayloadsGoldenRow
{
    const char *name;
    // A function, so the payload is built when the test runs and not while the table is
    // initialised.
    std::function<EntityPayload()> payload;
    MutationOperation operation;
    // Written in the order given, unlike object keys: the record row expects resolution before
    // clientID.
    QStringList changedFields;
    // An owning string, because the batch row joins its text from literals and summaryJson.
    std::string expected;
};

// Written by hand: sorted keys at every level, explicit nulls in the payload, none inside the
// nested import values, "/" as "\/", upper-case UUIDs, UTC dates with whole seconds.
const ImportPayloadsGoldenRow importPayloadsGoldenRows[] = {
    {"sourceRecord", record, MutationOperation::Update, {u"resolution"_s, u"clientID"_s},
     R"({"changedFields":["resolution","clientID"],"entityID":"5A0C1E2D-3B4F-4A6B-8C7D-9E0F1A2B3C4D",)"
     R"("entityType":"importSourceRecord","importSourceRecord":{"clientID":"6F1C2B3A-0D4E-4F5A-8B6C-7D8E9F0A1B2C",)"
     R"("collectionID":null,"collectionTitle":"Kundenkartei","contentHash":"9f86d081",)"
     R"("createdAt":"2026-03-01T09:30:00Z","deferReason":null,"firstBatchID":"B0000000-0000-4000-8000-00000000000A",)"
     R"("id":"5A0C1E2D-3B4F-4A6B-8C7D-9E0F1A2B3C4D","interpretation":{"amountCents":4550,"decisionKeys":[],)"
     R"("notes":["Trinkgeld unklar"],"ownerName":"Müller","ownerPhoneSwapped":false,"phoneNumbers":[],)"
     R"("proposedStatus":"completed","sex":"female"},"lastBatchID":"B0000000-0000-4000-8000-00000000000B",)"
     R"("localVersion":2,"originals":{"csvMatch":{"exact":{}},"dateISO":"2023-04-05",)"
     R"("html":{"values":{"Name":"Bello","Tel":"0171\/555"}},"pagePath":"Kunden\/Bello P1.html"},)"
     R"("pendingChange":{"contentHash":"c0ffee","originals":{"csvMatch":{"none":{}},"html":{"values":{"Name":"Bello "}}}},)"
     R"("pendingChangeBatchID":"B0000000-0000-4000-8000-00000000000B","petID":"A1B2C3D4-E5F6-4789-9ABC-DEF012345678",)"
     R"("resolution":"imported","sourceKey":"notion:S1:P1","sourceNamespace":"S1","sourcePageID":"P1",)"
     R"("sourceSystem":"notion","updatedAt":"2026-03-02T17:05:09Z","visitID":null},)"
     R"("operation":"update","schemaVersion":3})"},
    {"batch", batch, MutationOperation::Create, {},
     R"({"changedFields":[],"entityID":"B0000000-0000-4000-8000-00000000000A","entityType":"importBatch",)"
     R"("importBatch":{"appliedAt":"2026-03-01T10:00:00Z","createdAt":"2026-03-01T09:30:00Z",)"
     R"("decisions":{"owner|b2":"merge","pet|a1":"keep"},"id":"B0000000-0000-4000-8000-00000000000A",)"
     R"("localVersion":1,"sourceFileName":"Kundenkartei März.zip","sourceFileSHA256":"e3b0c442",)"
     R"("sourceFileSize":5000000000,"sourceNamespace":"S1","sourceSystem":"notion","summary":)"
     + std::string(summaryJson) + R"(,"updatedAt":"2026-03-01T09:30:00Z"},"operation":"create","schemaVersion":3})"},
};

class ImportEnvelopeGolden : public testing::TestWithParam<ImportPayloadsGoldenRow>
{
};

} // namespace

// Compares both directions with the hand-written text and not with its own output, so a mistake
// that writer and reader share still shows.
TEST_P(ImportEnvelopeGolden, WritesExactBytesAndReadsThemBack)
{
    const ImportPayloadsGoldenRow &row = GetParam();
    const MutationEnvelope envelope = MutationEnvelope::forChange(row.payload(), row.operation, row.changedFields);
    EXPECT_EQ(envelope.schemaVersion, 3);
    EXPECT_EQ(envelope.encoded().toStdString(), row.expected);
    EXPECT_EQ(MutationEnvelope::decodeStored(QByteArray::fromStdString(row.expected)), envelope);
}

INSTANTIATE_TEST_SUITE_P(PerKind, ImportEnvelopeGolden, testing::ValuesIn(importPayloadsGoldenRows), sample::RowName());

// Sends five payloads on two trips, once alone and once inside an envelope. Equality after a round
// trip cannot reveal a key misnamed on both sides; that is left to the golden rows.
TEST(ImportPayloadRoundTrip, EveryShapeReadsBackEqual)
{
    ImportBatchPayloadV3 undecided = batch();
    undecided.decisions.clear();
    undecided.summary = ImportSummary();
    const EntityPayload payloads[] = {bareRecord(), record(), fullRecord(), batch(), undecided};
    for (const EntityPayload &payload : payloads) {
        const QByteArray json = payload.toJson().toJson();
        EXPECT_EQ(EntityPayload::fromJson(payload.entityType(), JsonObjectReader::parse(json)), payload)
            << json.toStdString();
        const MutationEnvelope envelope = MutationEnvelope::forChange(payload, MutationOperation::Create, {});
        EXPECT_EQ(MutationEnvelope::decode(envelope.encoded()).payload(payload.entityType()), payload);
    }
}

// To the reader a missing optional and a null one are the same, while the writer puts null. The
// loop takes the nine optional keys in turn and removes or nulls one of them in an otherwise full
// record.
TEST(ImportSourceRecordPayload, WritesAbsentOptionalsAsNullAndReadsMissingOrNullAsAbsent)
{
    const QStringList optionalKeys{u"collectionID"_s, u"collectionTitle"_s, u"interpretation"_s,
                                   u"deferReason"_s,  u"clientID"_s,        u"petID"_s,
                                   u"visitID"_s,      u"pendingChange"_s,   u"pendingChangeBatchID"_s};
    const JSONValue written = bareRecord().toJson().toValue();
    // 13 required members and the 9 optional keys above make 22, so a field added to the written
    // payload changes this count.
    EXPECT_EQ(written.asObject()->size(), 22u);
    const JSONValue full = fullRecord().toJson().toValue();
    const auto read = [](const JSONValue &document) {
        return ImportSourceRecordPayloadV3::fromJson(JsonObjectReader(document));
    };
    for (const QString &key : optionalKeys) {
        SCOPED_TRACE(key.toStdString());
        ASSERT_TRUE(written.asObject()->contains(key));
        EXPECT_EQ(written.asObject()->at(key), JSONValue());
        const ImportSourceRecordPayloadV3 withoutKey = read(sample::withMember(full, key, std::nullopt));
        EXPECT_EQ(withoutKey, read(sample::withMember(full, key, JSONValue())));
        // If withMember() left the document alone, both reads would still be equal and prove
        // nothing. Differing from fullRecord(), which sets all nine optionals, shows that the
        // member really went away.
        EXPECT_NE(withoutKey, fullRecord());
    }
}

namespace {

// One broken (or surprising but valid) document: a payload with one member removed (no
// replacement) or replaced by the JSON text given. No expected kind means it must read.
struct BrokenRow
{
    const char *name;
    std::function<EntityPayload()> payload;
    QString key;
    // A null pointer removes the member, whereas the text "null" puts a JSON null in its place.
    // Required members fail differently: a missing sourceNamespace gives KeyNotFound, a null
    // sourceKey gives ValueNotFound.
    const char *replacement;
    // A file size given as text is a TypeMismatch, while 1e19 is a number but passes the signed
    // 64-bit limit near 9.22e18 and gives DataCorrupted. A resolution is not held to a list of
    // known words: "Imported" reads.
    std::optional<Kind> expected;
};

class BrokenImportPayload : public testing::TestWithParam<BrokenRow>
{
};

// clang-format off
const BrokenRow brokenRows[] = {
    {"recordWithoutResolution", record, u"resolution"_s, nullptr, Kind::KeyNotFound},
    {"recordResolutionANumber", record, u"resolution"_s, "1", Kind::TypeMismatch},
    {"recordUnknownResolutionReads", record, u"resolution"_s, R"("Imported")", std::nullopt},
    {"recordWithoutPendingChangeReads", record, u"pendingChange"_s, nullptr, std::nullopt},
    {"recordWithoutSourceNamespace", record, u"sourceNamespace"_s, nullptr, Kind::KeyNotFound},
    {"recordSourceKeyNull", record, u"sourceKey"_s, "null", Kind::ValueNotFound},
    {"recordCollectionTitleANumber", record, u"collectionTitle"_s, "7", Kind::TypeMismatch},
    {"recordWithoutFirstBatch", record, u"firstBatchID"_s, nullptr, Kind::KeyNotFound},
    {"recordLastBatchNotAUuid", record, u"lastBatchID"_s, R"("batch-2")", Kind::DataCorrupted},
    {"recordClientIdNotAUuid", record, u"clientID"_s, R"("client-1")", Kind::DataCorrupted},
    {"recordUpdatedAtWithoutZone", record, u"updatedAt"_s, R"("2026-03-02T17:05:09")", Kind::DataCorrupted},
    {"recordLocalVersionAsText", record, u"localVersion"_s, R"("2")", Kind::TypeMismatch},
    {"recordWithoutOriginals", record, u"originals"_s, nullptr, Kind::KeyNotFound},
    {"recordOriginalsNull", record, u"originals"_s, "null", Kind::ValueNotFound},
    {"recordOriginalsWithoutCsvMatch", record, u"originals"_s, R"({"html":{"values":{}}})", Kind::KeyNotFound},
    {"recordOriginalsCellANumber", record, u"originals"_s, R"({"csvMatch":{"none":{}},"html":{"values":{"Name":1}}})", Kind::TypeMismatch},
    {"recordOriginalsTwoMatchCases", record, u"originals"_s, R"({"csvMatch":{"exact":{},"none":{}},"html":{"values":{}}})", Kind::TypeMismatch},
    {"recordOriginalsNullMemberReads", record, u"originals"_s, R"({"csv":null,"csvMatch":{"none":{}},"html":{"values":{}},"x":1})", std::nullopt},
    {"recordInterpretationAText", record, u"interpretation"_s, R"("Müller")", Kind::TypeMismatch},
    {"recordInterpretationWithoutSex", record, u"interpretation"_s,
     R"({"decisionKeys":[],"notes":[],"ownerPhoneSwapped":false,"phoneNumbers":[],"proposedStatus":"completed"})", Kind::KeyNotFound},
    {"recordPendingChangeWithoutHash", record, u"pendingChange"_s, R"({"originals":{"csvMatch":{"none":{}},"html":{"values":{}}}})", Kind::KeyNotFound},
    {"recordMarkupInServerTextReads", record, u"deferReason"_s, R"("<b>\u0000\"</b>")", std::nullopt},
    {"batchWithoutDecisions", batch, u"decisions"_s, nullptr, Kind::KeyNotFound},
    {"batchDecisionsNull", batch, u"decisions"_s, "null", Kind::ValueNotFound},
    {"batchDecisionsAnArray", batch, u"decisions"_s, R"(["merge"])", Kind::TypeMismatch},
    {"batchDecisionANumber", batch, u"decisions"_s, R"({"owner|b2":1})", Kind::TypeMismatch},
    {"batchEmptyDecisionsReads", batch, u"decisions"_s, "{}", std::nullopt},
    {"batchWithoutSummary", batch, u"summary"_s, nullptr, Kind::KeyNotFound},
    {"batchSummaryWithoutCounters", batch, u"summary"_s, "{}", Kind::KeyNotFound},
    {"batchWithoutSourceNamespace", batch, u"sourceNamespace"_s, nullptr, Kind::KeyNotFound},
    {"batchFileSizeAsText", batch, u"sourceFileSize"_s, R"("5000000000")", Kind::TypeMismatch},
    {"batchFileSizeBeyond64Bits", batch, u"sourceFileSize"_s, "1e19", Kind::DataCorrupted},
    {"batchWithoutAppliedAt", batch, u"appliedAt"_s, nullptr, Kind::KeyNotFound},
    {"batchWithoutCreatedAt", batch, u"createdAt"_s, nullptr, Kind::KeyNotFound},
    {"batchUnknownKeyReads", batch, u"serverRevision"_s, "12", std::nullopt},
};
// clang-format on

} // namespace

// Alters one member of a valid payload and decodes the result twice, alone and inside an envelope,
// expecting the same outcome. The rest stays valid, so an error can come from that member alone.
TEST_P(BrokenImportPayload, FailsWithTheExpectedKindOrReads)
{
    const BrokenRow &row = GetParam();
    const std::optional<JSONValue> replacement =
        row.replacement ? std::optional(JsonReader::parse(row.replacement)) : std::nullopt;
    const JSONValue document = sample::withMember(row.payload().toJson().toValue(), row.key, replacement);
    const SyncEntityType kind = row.payload().entityType();
    EXPECT_EQ(sample::decodingFailureOf([&] { EntityPayload::fromJson(kind, JsonObjectReader(document)); }),
              row.expected);

    // The payload fails (or reads) the whole envelope.
    const JSONValue envelope = sample::withMember(
        MutationEnvelope::forChange(row.payload(), MutationOperation::Update, {}).toJson(), enumRawValue(kind), document);
    // The envelope is built from the intact payload and its slot swapped afterwards, because a
    // typed payload could not carry the broken value. Its entityID and schemaVersion therefore
    // stay valid.
    EXPECT_EQ(sample::decodingFailureOf([&] { MutationEnvelope::decode(JsonWriter::encode(envelope)); }), row.expected);
}

INSTANTIATE_TEST_SUITE_P(ImportPayloads, BrokenImportPayload, testing::ValuesIn(brokenRows), sample::RowName());

// ImportJSON has to give the very bytes found under the matching payload member, so the two ways
// of writing one value cannot drift apart.
TEST(ImportJSON, WritesEachValueAsTheBytesItHasInsideAPayload)
{
    const ImportSourceRecordPayloadV3 source = record();
    const ImportBatchPayloadV3 importBatch = batch();
    const JSONValue recordJson = source.toJson().toValue();
    const JSONValue batchJson = importBatch.toJson().toValue();
    const auto member = [](const JSONValue &object, const QString &key) {
        return QString::fromUtf8(JsonWriter::encode(object.asObject()->at(key)));
    };
    EXPECT_EQ(ImportJSON::encode(source.originals), member(recordJson, u"originals"_s));
    // record() sets both interpretation and pendingChange, which this dereference and the next one
    // need; bareRecord() sets neither.
    EXPECT_EQ(ImportJSON::encode(*source.interpretation), member(recordJson, u"interpretation"_s));
    EXPECT_EQ(ImportJSON::encode(*source.pendingChange), member(recordJson, u"pendingChange"_s));
    EXPECT_EQ(ImportJSON::encode(importBatch.summary), QString::fromUtf8(summaryJson));
    EXPECT_EQ(ImportJSON::encode(importBatch.decisions), member(batchJson, u"decisions"_s));
}

TEST(ImportJSON, WritesUtf8TextWithSortedKeys)
{
    EXPECT_EQ(ImportJSON::encode(QMap<QString, QString>{}), u"{}"_s);
    // The map is filled with z|1 first, yet A|2 comes out first. Letters such as ö and ß stay as
    // they are, the slash becomes \/ and the line break turns into the two characters \n.
    EXPECT_EQ(ImportJSON::encode(QMap<QString, QString>{{u"z|1"_s, u"Größe/Gewicht"_s}, {u"A|2"_s, u"\n"_s}}),
              uR"({"A|2":"\n","z|1":"Größe\/Gewicht"})"_s);
    SourceOriginals bare;
    EXPECT_EQ(ImportJSON::encode(bare), uR"({"csvMatch":{"none":{}},"html":{"values":{}}})"_s);
    // Distinct numbers make a counter read from another one's key visible. A swap made on both
    // sides would cancel out here and is caught by the comparison with summaryJson instead.
    EXPECT_EQ(ImportSummary::fromJson(JsonObjectReader::parse(ImportJSON::encode(numberedSummary()).toUtf8())),
              numberedSummary());
}
