/*
 * Pins the JSON form of the pet observation payload byte for byte and checks how it is read. Two
 * fixed facts, one with every field filled and one with the optionals empty, are each paired with
 * the literal JSON they must produce. The other tests change single members of those documents
 * through the helpers in PayloadTestSupport.h and look at what is tolerated, carried along or
 * refused. The last two tests compare the field name lists for updates and creation with the keys
 * the payload really writes.
 */
#include "sync/fields/BookingFieldNames.h"
#include "sync/payloads/PetObservationPayloadV5.h"
#include "sync/payloads/WirePayload.h"

#include "PayloadTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Stops the build, and not just a test run, if the payload no longer meets the WirePayload
// concept.
static_assert(WirePayload<PetObservationPayloadV5>);

namespace {

// A weight of 12.5 kg exactly, as the fact operations write it.
PetObservationPayloadV5 weightFact()
{
    // Fills every field, so that no key in the expected JSON is null and a mix-up of two fields is
    // likely to show. The initialisers have to follow the order in which the struct declares its
    // members.
    return {
        .id = QUuid::fromString(u"0a0b0c0d-1111-4222-8333-444455556666"),
        .petID = QUuid::fromString(u"00000000-0000-0000-0000-0000000000b1"),
        .kind = u"weight"_s,
        .status = u"active"_s,
        .observedOn = u"2025-05-03"_s,
        .sourceKind = u"booking"_s,
        .sourceLabel = u"Online-Buchung"_s,
        .intakeID = QUuid::fromString(u"00000000-0000-0000-0000-0000000000b2"),
        .visitID = QUuid::fromString(u"00000000-0000-0000-0000-0000000000b3"),
        .weightMinGrams = 12500,
        .weightMaxGrams = 12500,
        .weightQualifier = u"exact"_s,
        .textValue = u"ruhig"_s,
        .rawText = u"12,5 kg"_s,
        .note = u"nach dem Baden/Föhnen"_s,
        .isDemoRecord = true,
        .createdAt = utc(2025, 5, 3, 7, 30),
        .updatedAt = utc(2025, 5, 4, 18, 0, 59),
        .localVersion = 2,
    };
}

// The exact bytes: keys sorted, no spaces, UUIDs in upper case although the fact is given them in
// lower case, and the slash in the note written as \/. Umlauts stand as plain UTF-8. The raw
// strings join without a break, so each piece has to end with its own comma.
const QByteArray weightFactJson =
    R"({"createdAt":"2025-05-03T07:30:00Z","id":"0A0B0C0D-1111-4222-8333-444455556666",)"
    R"("intakeID":"00000000-0000-0000-0000-0000000000B2","isDemoRecord":true,"kind":"weight",)"
    R"("localVersion":2,"note":"nach dem Baden\/Föhnen","observedOn":"2025-05-03",)"
    R"("petID":"00000000-0000-0000-0000-0000000000B1","rawText":"12,5 kg","sourceKind":"booking",)"
    R"("sourceLabel":"Online-Buchung","status":"active","textValue":"ruhig","updatedAt":"2025-05-04T18:00:59Z",)"
    R"("visitID":"00000000-0000-0000-0000-0000000000B3","weightMaxGrams":12500,"weightMinGrams":12500,)"
    R"("weightQualifier":"exact"})";

PetObservationPayloadV5 bareFact()
{
    // Fields not set below keep the struct's defaults. The expected JSON depends on them:
    // isDemoRecord false, localVersion 0 and every optional empty.
    PetObservationPayloadV5 fact;
    fact.id = QUuid::fromString(u"0a0b0c0d-1111-4222-8333-444455556666");
    fact.petID = QUuid::fromString(u"00000000-0000-0000-0000-0000000000b1");
    fact.kind = u"note"_s;
    fact.status = u"proposed"_s;
    fact.sourceKind = u"manual"_s;
    fact.createdAt = utc(2025, 5, 3, 7, 30);
    fact.updatedAt = utc(2025, 5, 3, 7, 30);
    return fact;
}

// Empty optionals are written as null and not left out, so this document has the same keys as the
// full one.
const QByteArray bareFactJson =
    R"({"createdAt":"2025-05-03T07:30:00Z","id":"0A0B0C0D-1111-4222-8333-444455556666","intakeID":null,)"
    R"("isDemoRecord":false,"kind":"note","localVersion":0,"note":null,"observedOn":null,)"
    R"("petID":"00000000-0000-0000-0000-0000000000B1","rawText":null,"sourceKind":"manual","sourceLabel":null,)"
    R"("status":"proposed","textValue":null,"updatedAt":"2025-05-03T07:30:00Z","visitID":null,)"
    R"("weightMaxGrams":null,"weightMinGrams":null,"weightQualifier":null})";

} // namespace

TEST(PetObservationPayload, WritesEveryKeyInSortedOrder)
{
    // Compares bytes one way and payloads the other. A mistake made alike in writing and reading
    // would survive a plain round trip but not the comparison with the literal.
    EXPECT_EQ(encoded(weightFact()), weightFactJson);
    EXPECT_EQ(decoded<PetObservationPayloadV5>(weightFactJson), weightFact());
    EXPECT_EQ(encoded(bareFact()), bareFactJson);
    EXPECT_EQ(decoded<PetObservationPayloadV5>(bareFactJson), bareFact());
}

TEST(PetObservationPayload, OptionalKeysMayBeMissingOrNull)
{
    // Takes one key at a time out of the bare document and then sets it to null; both must give
    // bareFact(), in which these fields are empty.
    expectEachReadsAs(bareFactJson,
                      {"observedOn", "sourceLabel", "intakeID", "visitID", "weightMinGrams", "weightMaxGrams",
                       "weightQualifier", "textValue", "rawText", "note"},
                      bareFact());
}

// Values that make no sense are kept as they came. February 30 stays in observedOn, and a minimum
// weight of -1 without a maximum is written back unchanged, so reading checks the JSON type here
// and not the meaning.
TEST(PetObservationPayload, CarriesStoredTextsWithoutInterpretingThem)
{
    // Unknown kinds, statuses, sources and qualifiers, an impossible day and one weight bound alone.
    const std::pair<const char *, const char *> rows[] = {
        {"kind", R"("allergy")"},      {"status", R"("Active")"},         {"sourceKind", R"("legacy")"},
        {"weightQualifier", R"("ca")"}, {"observedOn", R"("2025-02-30")"}, {"weightMinGrams", "-1"},
    };
    for (const auto &[key, value] : rows) {
        // The replacement has to be spelled the way the writer spells it, since the next line
        // compares bytes. A number given as -1.0, for instance, could come back in another form.
        const QByteArray json = withMember(bareFactJson, key, value);
        EXPECT_EQ(encoded(decoded<PetObservationPayloadV5>(json)), json) << key;
    }
}

TEST(PetObservationPayload, RefusesBrokenMembersAsAWhole)
{
    using Kind = DecodingError::Kind;
    // The full document serves as the base and is itself read first, so a row cannot pass merely
    // because the base was unreadable. Optional members are lenient about absence but not about
    // type: an array for intakeID or an object for note fails the whole payload.
    expectEachRefused<PetObservationPayloadV5>(weightFactJson,
                                               {
                                                   {"id", R"("0A0B0C0D")", Kind::DataCorrupted},
                                                   {"petID", nullptr, Kind::KeyNotFound},
                                                   {"kind", "null", Kind::ValueNotFound},
                                                   {"status", "7", Kind::TypeMismatch},
                                                   {"sourceKind", nullptr, Kind::KeyNotFound},
                                                   {"isDemoRecord", nullptr, Kind::KeyNotFound},
                                                   {"isDemoRecord", "0", Kind::TypeMismatch},
                                                   {"createdAt", R"("03.05.2025")", Kind::DataCorrupted},
                                                   {"updatedAt", "null", Kind::ValueNotFound},
                                                   {"localVersion", R"("2")", Kind::TypeMismatch},
                                                   {"weightMinGrams", "12500.5", Kind::DataCorrupted},
                                                   {"weightMaxGrams", R"("12500")", Kind::TypeMismatch},
                                                   {"intakeID", "[]", Kind::TypeMismatch},
                                                   {"note", "{}", Kind::TypeMismatch},
                                               });
}

TEST(PetObservationPayload, FractionsOfASecondDoNotTravel)
{
    PetObservationPayloadV5 fact = bareFact();
    // With 1.999 seconds the test tells cutting from rounding: the expected value is second 1, and
    // rounding would give second 2.
    fact.updatedAt = utc(2025, 5, 3, 7, 30, 1, 999);
    const PetObservationPayloadV5 read = decoded<PetObservationPayloadV5>(encoded(fact));
    EXPECT_EQ(read.updatedAt, utc(2025, 5, 3, 7, 30, 1));
    // Confirms that the milliseconds were there before writing. Payloads meant to survive a round
    // trip as equal therefore need whole seconds.
    EXPECT_NE(read, fact);
}

TEST(BookingFieldNames, ObservationFieldsAreRealPayloadKeysTheUserMayChange)
{
    // The bare fact is enough to list every key, because empty optionals are written as null.
    const JSONValue::Object keys = *bareFact().toJson().toValue().asObject();
    for (const QString &name : BookingFieldNames::observationUpdatable())
        EXPECT_TRUE(keys.contains(name)) << name.toStdString();
    // Identity and origin of an observation stay as they were created, so these names must not
    // appear among the updatable ones.
    for (const QString &fixed : {u"id"_s, u"petID"_s, u"kind"_s, u"sourceKind"_s, u"intakeID"_s})
        EXPECT_FALSE(BookingFieldNames::observationUpdatable().contains(fixed)) << fixed.toStdString();
    // Fixes the number of names. The loop above would accept a list that had lost one, and this
    // line does not.
    EXPECT_EQ(BookingFieldNames::observationUpdatable().size(), 8);
}

TEST(BookingFieldNames, ObservationCreateListsEveryPayloadKeyButTheVersion)
{
    const JSONValue::Object keys = *bareFact().toJson().toValue().asObject();
    const QStringList &all = BookingFieldNames::observationAll();
    // The count, the membership check and the absence of localVersion work together. The payload
    // writes 19 keys, so 18 distinct names that all occur there, without the version, must be all
    // the rest.
    EXPECT_EQ(all.size(), keys.size() - 1);
    for (const QString &name : all)
        EXPECT_TRUE(keys.contains(name)) << name.toStdString();
    EXPECT_FALSE(all.contains(u"localVersion"_s));
}
