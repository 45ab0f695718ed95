/*
 * Checks the JSON forms of the legacy import values. Expected texts pin the written format,
 * reading back pins equality, and damaged input has to raise DecodingError. The helpers turn bytes
 * into a reader for the fromJson functions and supply one filled set of originals, which is also
 * nested inside a pending change.
 */
#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"
#include "domain/legacy/CSVMatch.h"
#include "domain/legacy/ImportSummary.h"
#include "domain/legacy/LegacyValues.h"
#include "domain/legacy/PendingSourceChange.h"
#include "domain/legacy/SourceInterpretation.h"
#include "domain/legacy/SourceOriginals.h"
#include "domain/legacy/SourceResolution.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

JsonObjectReader parsed(const QByteArray &json)
{
    return JsonObjectReader::parse(json);
}

SourceOriginals sampleOriginals()
{
    SourceOriginals originals;
    originals.html = LegacyValues({{u"Name"_s, u"Bello"_s}, {u"Tel"_s, u""_s}});
    originals.csv = LegacyValues({{u"Name"_s, u"Bello "_s}});
    // The two sources differ by a trailing space in Name, hence an approximate match that lists
    // this field.
    originals.csvMatch = CSVMatch::approximate({LegacyField::Name});
    originals.pagePath = u"Export/Bello 1a2b.html"_s;
    return originals;
}

} // namespace

TEST(SourceResolution, ReadsOnlyExactRawValues)
{
    // Raw values are matched whole: empty is just the start of emptyPage and yields nothing.
    EXPECT_EQ(enumFromRawValue<SourceResolution>(u"emptyPage"), SourceResolution::EmptyPage);
    EXPECT_EQ(enumFromRawValue<SourceResolution>(u"empty"), std::nullopt);
}

TEST(ImportJsonForms, LegacyValuesAndCsvMatchUseTheirObjectForms)
{
    EXPECT_EQ(LegacyValues({{u"Tel"_s, u"0171"_s}}).toJson().toJson(), R"({"values":{"Tel":"0171"}})");
    EXPECT_EQ(CSVMatch::exact().toJson().toJson(), R"({"exact":{}})");
    EXPECT_EQ(CSVMatch::none().toJson().toJson(), R"({"none":{}})");
    // Fields travel under their column names, Phone as Tel and Date as Datum.
    EXPECT_EQ(CSVMatch::approximate({LegacyField::Phone, LegacyField::Date}).toJson().toJson(),
              R"({"approximate":{"differingFields":["Tel","Datum"]}})");

    // An extra key such as x is skipped. Two known kinds, no kind, an unknown column or a kind
    // whose value is not an object are refused below.
    EXPECT_EQ(CSVMatch::fromJson(parsed(R"({"approximate":{"differingFields":[]},"x":1})")),
              CSVMatch::approximate({}));
    for (const QByteArray &json : {QByteArray(R"({"exact":{},"none":{}})"), QByteArray(R"({})"),
                                   QByteArray(R"({"approximate":{"differingFields":["Farbe"]}})"),
                                   QByteArray(R"({"exact":true})")})
        EXPECT_THROW(CSVMatch::fromJson(parsed(json)), DecodingError) << json.toStdString();
    // EXPECT_THROW does not show the exception, so one case is repeated to check its kind and
    // message. ADD_FAILURE reports a read that succeeds.
    try {
        CSVMatch::fromJson(parsed(R"({"exact":{},"none":{}})"));
        ADD_FAILURE();
    } catch (const DecodingError &error) {
        EXPECT_EQ(error.kind(), DecodingError::Kind::TypeMismatch);
        EXPECT_EQ(error.description(), u"Invalid number of keys found, expected one."_s);
    }
}

TEST(ImportJsonForms, OptionalMembersAreLeftOutAndReadBack)
{
    SourceInterpretation bare;
    bare.sex = u"unknown"_s;
    bare.proposedStatus = u"needsReview"_s;
    // Lists and the flag are written even when empty or false, while unset optionals such as
    // ownerName leave no trace.
    EXPECT_EQ(bare.toJson().toJson(),
              R"({"decisionKeys":[],"notes":[],"ownerPhoneSwapped":false,"phoneNumbers":[],)"
              R"("proposedStatus":"needsReview","sex":"unknown"})");
    EXPECT_EQ(SourceInterpretation::fromJson(parsed(bare.toJson().toJson())), bare);

    SourceInterpretation full = bare;
    full.ownerName = u"Müller"_s;
    full.phoneNumbers = {u"0171 2345678"_s};
    full.amountCents = 4550;
    // A tip of zero differs from no tip and has to survive the round trip.
    full.tipCents = 0;
    full.durationMinutes = 90;
    full.paymentMethod = u"card"_s;
    full.decisionKeys = {u"amount|notion:S1:P1"_s};
    EXPECT_EQ(SourceInterpretation::fromJson(parsed(full.toJson().toJson())), full);

    const SourceOriginals originals = sampleOriginals();
    EXPECT_EQ(originals.toJson().toJson(),
              R"({"csv":{"values":{"Name":"Bello "}},"csvMatch":{"approximate":{"differingFields":["Name"]}},)"
              R"("html":{"values":{"Name":"Bello","Tel":""}},"pagePath":"Export\/Bello 1a2b.html"})");
    const PendingSourceChange change{u"abc"_s, originals};
    EXPECT_EQ(PendingSourceChange::fromJson(parsed(change.toJson().toJson())), change);
}

TEST(ImportJsonForms, MissingRequiredMembersFailTheWholeValue)
{
    EXPECT_THROW(SourceOriginals::fromJson(parsed(R"({"html":{"values":{}}})")), DecodingError);
    // csvMatch is required, csv is not: its absence reads as nullopt, and the unknown member extra
    // is skipped.
    const SourceOriginals withoutCsv =
        SourceOriginals::fromJson(parsed(R"({"html":{"values":{}},"csvMatch":{"none":{}},"extra":1})"));
    EXPECT_EQ(withoutCsv.csv, std::nullopt);
    EXPECT_EQ(withoutCsv.csvMatch, CSVMatch::none());
    EXPECT_THROW(SourceInterpretation::fromJson(parsed(R"({"sex":"male"})")), DecodingError);

    ImportSummary summary;
    summary.recordsInSource = 12;
    summary.contradictions = 3;
    EXPECT_EQ(ImportSummary::fromJson(parsed(summary.toJson().toJson())), summary);
    // Writes, for each counter, a summary that lacks just that one. A missing counter must raise
    // an error and not read as 0, because most counters here are 0 and the loss would go
    // unnoticed.
    for (const auto &[name, counter] : ImportSummary::counters()) {
        JsonObjectWriter lacking;
        for (const auto &[other, value] : ImportSummary::counters()) {
            if (other != name)
                lacking.setInt(other, summary.*value);
        }
        EXPECT_THROW(ImportSummary::fromJson(parsed(lacking.toJson())), DecodingError) << name.toString().toStdString();
    }
}
