/*
 * Tests import plans and the values they are built from: whether a plan has anything to write,
 * equality, enum raw values, derived ids and JSON. Helpers supply a plan that changes nothing and
 * a filled set of source originals. JSON is tested by comparing exact bytes, or by writing a
 * value, reading it back through parsed() and comparing with ==. Input that must be refused is
 * expected to raise DecodingError.
 */
#include "import/ImportPlan.h"

#include "support/TestSupport.h"

#include <QtCore/QCryptographicHash>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

JsonObjectReader parsed(const QByteArray &json)
{
    return JsonObjectReader::parse(json);
}

ImportPlan planWithExistingClientAndPet()
{
    // Client and pet are both marked existing and the pet points at that client by id, so the plan
    // holds nothing to write. The ids are random, so two calls give plans that differ.
    ImportPlan plan;
    PlannedClient client;
    client.id = QUuid::createUuid();
    client.isExisting = true;
    plan.clients = {client};
    PlannedPet pet;
    pet.id = QUuid::createUuid();
    pet.clientID = client.id;
    pet.isExisting = true;
    plan.pets = {pet};
    return plan;
}

SourceOriginals sampleOriginals()
{
    SourceOriginals originals;
    // The two names differ only by the trailing space in the CSV one, which is the difference the
    // approximate match records.
    originals.html = LegacyValues({{u"Name"_s, u"Bello"_s}, {u"Tel"_s, u""_s}});
    originals.csv = LegacyValues({{u"Name"_s, u"Bello "_s}});
    originals.csvMatch = CSVMatch::approximate({LegacyField::Name});
    originals.pagePath = u"Export/Bello 1a2b.html"_s;
    return originals;
}

} // namespace

TEST(ImportPlan, HasChangesOnlyWhenApplyingWouldWrite)
{
    // Each entry makes a single change to the unchanged plan, so no other change can hide a missed
    // one. The [0] accesses rely on the helper's one client and one pet.
    const std::vector<std::pair<const char *, std::function<void(ImportPlan &)>>> changes{
        {"new contact", [](ImportPlan &p) { p.clients[0].newContacts.append(PlannedContact{}); }},
        {"new client", [](ImportPlan &p) { p.clients[0].isExisting = false; }},
        {"new pet", [](ImportPlan &p) { p.pets[0].isExisting = false; }},
        {"visit", [](ImportPlan &p) { p.visits.append(PlannedVisit{}); }},
        {"species update", [](ImportPlan &p) { p.speciesUpdates.append(PlannedSpeciesUpdate{}); }},
        {"section", [](ImportPlan &p) { p.sections.append(PlannedSection{}); }},
        {"source record", [](ImportPlan &p) { p.sourceRecords.append(PlannedSourceRecord{}); }},
    };
    // Without this the loop would also pass if hasChanges() returned true for everything.
    EXPECT_FALSE(planWithExistingClientAndPet().hasChanges());
    for (const auto &[name, change] : changes) {
        ImportPlan plan = planWithExistingClientAndPet();
        change(plan);
        EXPECT_TRUE(plan.hasChanges()) << name;
    }
}

TEST(ImportPlan, DisputeOrderMattersForEquality)
{
    ImportDispute first{u"owner|a"_s, ImportDispute::Kind::OwnerMerge, {}, {{u"merge"_s, u"Zusammenführen"_s}},
                        u"merge"_s, u"merge"_s};
    ImportDispute second = first;
    second.id = u"owner|b"_s;
    ImportPlan a;
    a.disputes = {first, second};
    ImportPlan b;
    b.disputes = {second, first};
    EXPECT_FALSE(a == b);
}

TEST(ImportDispute, KindsReadFromExactRawValues)
{
    EXPECT_EQ(ImportDispute::kindFromRawValue(u"ownerMerge"_s), ImportDispute::Kind::OwnerMerge);
    // Matching is case-sensitive: a capital O already gives no kind.
    EXPECT_EQ(ImportDispute::kindFromRawValue(u"OwnerMerge"_s), std::nullopt);
    EXPECT_EQ(ImportDispute::allKinds().size(), 14);
    EXPECT_EQ(ImportDispute::allKinds().last(), ImportDispute::Kind::PetSpeciesLink);
    EXPECT_EQ(ImportDispute::rawValue(ImportDispute::Kind::VisitUnclear), u"visitUnclear"_s);
    EXPECT_EQ(ImportDispute::germanTitle(ImportDispute::Kind::PetMerge),
              u"Gleiches Tier? Widersprüchliche Angaben"_s);
    EXPECT_EQ(enumFromRawValue<SourceResolution>(u"emptyPage"), SourceResolution::EmptyPage);
    EXPECT_EQ(enumFromRawValue<SourceResolution>(u"empty"), std::nullopt);
}

TEST(ImportPlan, RemarkSectionIdIsStableVersionFive)
{
    const QUuid id = ImportPlan::remarkSectionID(u"notion:S1:P1"_s);
    EXPECT_EQ(id, ImportPlan::remarkSectionID(u"notion:S1:P1"_s));
    EXPECT_NE(id, ImportPlan::remarkSectionID(u"notion:S1:P2"_s));
    // Qt calls version 5 Sha1, yet the bytes compared below come from a SHA-256 digest of the
    // prefixed key.
    EXPECT_EQ(id.version(), QUuid::Sha1);
    EXPECT_EQ(id.variant(), QUuid::DCE);
    const QByteArray digest = QCryptographicHash::hash("korvanis-import-remark|notion:S1:P1",
                                                       QCryptographicHash::Sha256);
    const QByteArray bytes = id.toRfc4122();
    // Byte 6 carries the version and byte 8 the variant, so they can differ from the digest. Bytes
    // 0 to 5 and 9 to 15 are compared; 6 to 8 are left out.
    EXPECT_EQ(bytes.left(6), digest.left(6));
    EXPECT_EQ(bytes.mid(9, 7), digest.mid(9, 7));
}

TEST(ImportJsonForms, LegacyValuesAndCsvMatchUseTheirObjectForms)
{
    EXPECT_EQ(LegacyValues({{u"Tel"_s, u"0171"_s}}).toJson().toJson(), R"({"values":{"Tel":"0171"}})");
    EXPECT_EQ(CSVMatch::exact().toJson().toJson(), R"({"exact":{}})");
    EXPECT_EQ(CSVMatch::none().toJson().toJson(), R"({"none":{}})");
    EXPECT_EQ(CSVMatch::approximate({LegacyField::Phone, LegacyField::Date}).toJson().toJson(),
              R"({"approximate":{"differingFields":["Tel","Datum"]}})");

    // The extra key x is ignored and not counted as a second case, and an empty field list is
    // valid.
    EXPECT_EQ(CSVMatch::fromJson(parsed(R"({"approximate":{"differingFields":[]},"x":1})")),
              CSVMatch::approximate({}));
    // Refused are two cases at once, no case, an unknown field label and a case whose payload is
    // not an object.
    for (const QByteArray &json : {QByteArray(R"({"exact":{},"none":{}})"), QByteArray(R"({})"),
                                   QByteArray(R"({"approximate":{"differingFields":["Farbe"]}})"),
                                   QByteArray(R"({"exact":true})")})
        EXPECT_THROW(CSVMatch::fromJson(parsed(json)), DecodingError) << json.toStdString();
    // EXPECT_THROW alone does not show the exception's contents, so kind and message are read in
    // the handler; ADD_FAILURE() reports the path on which nothing is thrown.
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
    // Unset optionals leave no key, while empty lists and the false flag are still written. Keys
    // come out in alphabetical order.
    EXPECT_EQ(bare.toJson().toJson(),
              R"({"decisionKeys":[],"notes":[],"ownerPhoneSwapped":false,"phoneNumbers":[],)"
              R"("proposedStatus":"needsReview","sex":"unknown"})");
    EXPECT_EQ(SourceInterpretation::fromJson(parsed(bare.toJson().toJson())), bare);

    SourceInterpretation full = bare;
    full.ownerName = u"Müller"_s;
    full.phoneNumbers = {u"0171 2345678"_s};
    full.amountCents = 4550;
    // Zero must come back as a set value, distinct from a tip that is absent.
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
    // 5,000,000,000 is above the unsigned 32-bit limit of 4,294,967,295, so a narrower step on the
    // way through JSON would break the comparison.
    const ImportSourceInfo info{u"export.zip"_s, QString(64, u'a'), 5'000'000'000};
    EXPECT_EQ(ImportSourceInfo::fromJson(parsed(info.toJson().toJson())), info);
    const ImportDecisions decisions{{{u"owner|1"_s, u"merge"_s}}};
    EXPECT_EQ(decisions.toJson().toJson(), R"({"choices":{"owner|1":"merge"}})");
    EXPECT_EQ(ImportDecisions::fromJson(parsed(decisions.toJson().toJson())), decisions);
}

TEST(ImportJsonForms, MissingRequiredMembersFailTheWholeValue)
{
    // The member that makes this fail is csvMatch: the next case shows that csv may be absent and
    // that unknown keys are ignored.
    EXPECT_THROW(SourceOriginals::fromJson(parsed(R"({"html":{"values":{}}})")), DecodingError);
    const SourceOriginals withoutCsv =
        SourceOriginals::fromJson(parsed(R"({"html":{"values":{}},"csvMatch":{"none":{}},"extra":1})"));
    EXPECT_EQ(withoutCsv.csv, std::nullopt);
    EXPECT_EQ(withoutCsv.csvMatch, CSVMatch::none());
    EXPECT_THROW(SourceInterpretation::fromJson(parsed(R"({"sex":"male"})")), DecodingError);

    ImportSummary summary;
    summary.recordsInSource = 12;
    summary.contradictions = 3;
    EXPECT_EQ(ImportSummary::fromJson(parsed(summary.toJson().toJson())), summary);
    // Leaves out one counter per round and writes the others, which proves each counter required
    // by itself. counters() pairs a name with a member pointer, so summary.*value reads the
    // matching field.
    for (const auto &[name, counter] : ImportSummary::counters()) {
        JsonObjectWriter lacking;
        for (const auto &[other, value] : ImportSummary::counters()) {
            if (other != name)
                lacking.setInt(other, summary.*value);
        }
        EXPECT_THROW(ImportSummary::fromJson(parsed(lacking.toJson())), DecodingError) << name.toString().toStdString();
    }
}
