/*
 * Pins the exact bytes of mutation envelopes, with one table row per entity kind and three for
 * visits, whose schema version varies. A row holds a payload builder, the operation, the changed
 * fields and the expected JSON. Two tests run over each row: one builds the envelope and compares
 * its bytes, the other starts from the expected bytes, decodes them and encodes them again. The
 * payloads come from the shared samples, which three builders here alter to reach cases the plain
 * samples do not show.
 */
#include "SamplePayloads.h"
#include "support/TestSupport.h"
#include "sync/MutationEnvelope.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Qt::StringLiterals;

namespace {

struct GoldenRow
{
    const char *name;
    // A function, so the payload is built when a test runs and not while the static table is set
    // up. The builders return concrete payload types, which convert to EntityPayload on the call.
    std::function<EntityPayload()> payload;
    MutationOperation operation;
    // Appears in the envelope in the order given here, unlike the sorted object keys: displayName
    // stays ahead of city.
    QStringList changedFields;
    // The payload sits under a key named after its entityType and is sorted in among the
    // envelope's own keys, so "client" comes before "entityID" while "visit" comes last.
    std::string expected;
};

// With careProducts filled, the expected schemaVersion is 8 where the plain sample visit has 2.
// The slash in the text also shows the "\/" escape next to an unescaped "Ö".
VisitPayloadV2 visitWithCareProducts()
{
    VisitPayloadV2 visit = sample::visit();
    visit.paymentMethod = PaymentMethodPayloadField::value(u"paypal"_s);
    visit.careProducts = CareProductsPayloadField::value(u"Shampoo/Öl"_s);
    return visit;
}

// Covers the difference between a field that is left out and one that is null; both occur in the
// same visit.
VisitPayloadV2 visitWithClipperBladesOnly()
{
    VisitPayloadV2 visit = sample::visit();
    // Removes the paymentMethod key from the JSON altogether, whereas the plain sample visit
    // writes it as null.
    visit.paymentMethod = PaymentMethodPayloadField::notInSchema();
    // A value of std::nullopt is an explicit null: the key is written as "clipperBlades":null, and
    // the row expects schemaVersion 9 although no blades are named.
    visit.clipperBlades = CareProductsPayloadField::value(std::nullopt);
    return visit;
}

// Moves updatedAt 250 milliseconds past the sample's time. The expected text still reads
// 17:05:09Z, so the fraction has to disappear in writing.
ClientPayloadV1 clientWithFraction()
{
    ClientPayloadV1 client = sample::client();
    client.updatedAt = client.updatedAt.addMSecs(250);
    return client;
}

// Written by hand: keys sorted without regard to case, "/" as "\/", explicit nulls,
// upper-case UUIDs, UTC dates with whole seconds.
const GoldenRow goldenRows[] = {
    {"client", clientWithFraction, MutationOperation::Update, {u"displayName"_s, u"city"_s},
     R"({"changedFields":["displayName","city"],"client":{"city":null,"createdAt":"2026-03-01T09:30:00Z",)"
     R"("displayName":"Anna Berg \/ Hof","id":"6F1C2B3A-0D4E-4F5A-8B6C-7D8E9F0A1B2C","isDemoRecord":false,)"
     R"("localVersion":3,"note":"Tür\/Tor","updatedAt":"2026-03-02T17:05:09Z"},)"
     R"("entityID":"6F1C2B3A-0D4E-4F5A-8B6C-7D8E9F0A1B2C","entityType":"client","operation":"update","schemaVersion":2})"},
    {"contact", sample::contact, MutationOperation::Create, {},
     R"({"changedFields":[],"contact":{"clientID":"6F1C2B3A-0D4E-4F5A-8B6C-7D8E9F0A1B2C",)"
     R"("createdAt":"2026-03-01T09:30:00Z","id":"11111111-2222-4333-8444-555555555555","kind":"fax",)"
     R"("label":"Büro","localVersion":1,"normalizedValue":null,"rawValue":"0171 \/ 555","sortIndex":2,)"
     R"("updatedAt":"2026-03-01T09:30:00Z"},"entityID":"11111111-2222-4333-8444-555555555555",)"
     R"("entityType":"contact","operation":"create","schemaVersion":2})"},
    {"pet", sample::pet, MutationOperation::Update, {u"name"_s},
     R"({"changedFields":["name"],"entityID":"A1B2C3D4-E5F6-4789-9ABC-DEF012345678","entityType":"pet",)"
     R"("operation":"update","pet":{"breed":null,"clientID":"6F1C2B3A-0D4E-4F5A-8B6C-7D8E9F0A1B2C",)"
     R"("createdAt":"2026-03-01T09:30:00Z","id":"A1B2C3D4-E5F6-4789-9ABC-DEF012345678","isDemoRecord":true,)"
     R"("localVersion":7,"name":"Bello","note":null,"sex":"","species":"dog","updatedAt":"2026-03-02T17:05:09Z"},)"
     R"("schemaVersion":2})"},
    {"visitSchema2", sample::visit, MutationOperation::Update, {u"amountCents"_s},
     R"({"changedFields":["amountCents"],"entityID":"0E9D8C7B-6A5F-4E3D-9C1B-0A9F8E7D6C5B","entityType":"visit",)"
     R"("operation":"update","schemaVersion":2,"visit":{"amountCents":4500,"behaviorNote":null,)"
     R"("createdAt":"2026-03-01T09:30:00Z","currencyCode":"EUR","durationMinutes":90,"durationSourceText":"1,5 h",)"
     R"("id":"0E9D8C7B-6A5F-4E3D-9C1B-0A9F8E7D6C5B","isDemoRecord":false,"localVersion":2,"paymentMethod":null,)"
     R"("petID":"A1B2C3D4-E5F6-4789-9ABC-DEF012345678","serviceText":"Waschen\/Schneiden","sourceRecordID":null,)"
     R"("sourceSystem":"notion","status":"completed","tipCents":null,"updatedAt":"2026-03-02T17:05:09Z",)"
     R"("visitDate":"2026-13-01","visitNote":null}})"},
    {"visitSchema8", visitWithCareProducts, MutationOperation::Update, {u"careProducts"_s},
     R"({"changedFields":["careProducts"],"entityID":"0E9D8C7B-6A5F-4E3D-9C1B-0A9F8E7D6C5B","entityType":"visit",)"
     R"("operation":"update","schemaVersion":8,"visit":{"amountCents":4500,"behaviorNote":null,)"
     R"("careProducts":"Shampoo\/Öl","createdAt":"2026-03-01T09:30:00Z","currencyCode":"EUR","durationMinutes":90,)"
     R"("durationSourceText":"1,5 h","id":"0E9D8C7B-6A5F-4E3D-9C1B-0A9F8E7D6C5B","isDemoRecord":false,)"
     R"("localVersion":2,"paymentMethod":"paypal","petID":"A1B2C3D4-E5F6-4789-9ABC-DEF012345678",)"
     R"("serviceText":"Waschen\/Schneiden","sourceRecordID":null,"sourceSystem":"notion","status":"completed",)"
     R"("tipCents":null,"updatedAt":"2026-03-02T17:05:09Z","visitDate":"2026-13-01","visitNote":null}})"},
    {"visitSchema9", visitWithClipperBladesOnly, MutationOperation::Update, {u"clipperBlades"_s},
     R"({"changedFields":["clipperBlades"],"entityID":"0E9D8C7B-6A5F-4E3D-9C1B-0A9F8E7D6C5B","entityType":"visit",)"
     R"("operation":"update","schemaVersion":9,"visit":{"amountCents":4500,"behaviorNote":null,)"
     R"("clipperBlades":null,"createdAt":"2026-03-01T09:30:00Z","currencyCode":"EUR","durationMinutes":90,)"
     R"("durationSourceText":"1,5 h","id":"0E9D8C7B-6A5F-4E3D-9C1B-0A9F8E7D6C5B","isDemoRecord":false,)"
     R"("localVersion":2,"petID":"A1B2C3D4-E5F6-4789-9ABC-DEF012345678","serviceText":"Waschen\/Schneiden",)"
     R"("sourceRecordID":null,"sourceSystem":"notion","status":"completed","tipCents":null,)"
     R"("updatedAt":"2026-03-02T17:05:09Z","visitDate":"2026-13-01","visitNote":null}})"},
    {"customSection", sample::customSection, MutationOperation::Create, {u"title"_s, u"text"_s},
     R"({"changedFields":["title","text"],"customSection":{"createdAt":"2026-03-01T09:30:00Z",)"
     R"("id":"C0FFEE00-1234-4ABC-9DEF-00000000ABCD","isDemoRecord":false,"localVersion":1,)"
     R"("ownerID":"0E9D8C7B-6A5F-4E3D-9C1B-0A9F8E7D6C5B","ownerType":"visit","sortIndex":0,)"
     R"("text":"Zeile 1\nZeile \"2\"","title":"Hinweis","updatedAt":"2026-03-02T17:05:09Z"},)"
     R"("entityID":"C0FFEE00-1234-4ABC-9DEF-00000000ABCD","entityType":"customSection","operation":"create",)"
     R"("schemaVersion":2})"},
    {"tagDefinition", sample::tagDefinition, MutationOperation::Update, {u"name"_s},
     R"({"changedFields":["name"],"entityID":"DEADBEEF-0000-4000-8000-000000000001","entityType":"tagDefinition",)"
     R"("operation":"update","schemaVersion":4,"tagDefinition":{"colorKey":"aubergine",)"
     R"("createdAt":"2026-03-01T09:30:00Z","iconName":null,"id":"DEADBEEF-0000-4000-8000-000000000001",)"
     R"("importance":null,"isArchived":false,"isDemoRecord":false,"kind":"flag","localVersion":4,"name":"VIP",)"
     R"("scopes":["client","visit"],"sortIndex":5,"updatedAt":"2026-03-02T17:05:09Z"}})"},
    {"tagAssignment", sample::tagAssignment, MutationOperation::Create, {u"isActive"_s, u"note"_s},
     R"({"changedFields":["isActive","note"],"entityID":"DEADBEEF-0000-4000-8000-000000000002",)"
     R"("entityType":"tagAssignment","operation":"create","schemaVersion":4,"tagAssignment":{)"
     R"("createdAt":"2026-03-01T09:30:00Z","definitionID":"DEADBEEF-0000-4000-8000-000000000001",)"
     R"("id":"DEADBEEF-0000-4000-8000-000000000002","isActive":true,"isDemoRecord":false,"localVersion":1,)"
     R"("note":null,"ownerID":"A1B2C3D4-E5F6-4789-9ABC-DEF012345678","ownerType":"pet",)"
     R"("updatedAt":"2026-03-01T09:30:00Z"}})"},
    {"trashEntry", sample::trashEntry, MutationOperation::Create, {u"state"_s, u"deletedAt"_s},
     R"({"changedFields":["state","deletedAt"],"entityID":"D764931B-AACA-5323-9F26-C7233EF3330E",)"
     R"("entityType":"trashEntry","operation":"create","schemaVersion":7,"trashEntry":{)"
     R"("createdAt":"2026-03-01T09:30:00Z","deletedAt":"2026-03-02T17:05:09Z",)"
     R"("id":"D764931B-AACA-5323-9F26-C7233EF3330E","isDemoRecord":false,"localVersion":1,"purgedAt":null,)"
     R"("restoredAt":null,"rootID":"00000000-0000-0000-0000-000000000003","rootType":"pet","state":"trashed",)"
     R"("updatedAt":"2026-03-02T17:05:09Z"}})"},
};

// Adds nothing of its own; it ties both tests below to the rows, which they fetch with GetParam().
class EnvelopeGolden : public testing::TestWithParam<GoldenRow>
{
};

} // namespace

TEST_P(EnvelopeGolden, WritesTheExactBytes)
{
    const GoldenRow &row = GetParam();
    // No schema version or entity id is passed in. Both have to follow from these three arguments:
    // the rows expect 2, 4, 7, 8 or 9 as the version, and an entityID equal to the payload's own
    // id.
    const MutationEnvelope envelope = MutationEnvelope::forChange(row.payload(), row.operation, row.changedFields);
    EXPECT_EQ(envelope.encoded().toStdString(), row.expected);
}

// Decoding has to remember for each visit field whether its key was missing or null, or the second
// writing would add or lose keys: visitSchema9 has no paymentMethod but a null clipperBlades.
// Unusual values must survive as well, such as the month 13 in visitDate or the empty sex of the
// pet.
TEST_P(EnvelopeGolden, ReadsTheBytesBackAndWritesThemAgainUnchanged)
{
    const GoldenRow &row = GetParam();
    const QByteArray expected = QByteArray::fromStdString(row.expected);
    const MutationEnvelope decoded = MutationEnvelope::decodeStored(expected);
    EXPECT_EQ(decoded.encoded(), expected);
}

// Runs both tests once per row, so a new row in goldenRows is covered without further code.
// sample::RowName() supplies the test names, which GoogleTest requires to be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(OneEnvelopePerKind, EnvelopeGolden, testing::ValuesIn(goldenRows), sample::RowName());
