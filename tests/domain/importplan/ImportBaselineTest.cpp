/*
 * Checks the text form of an import baseline and the fingerprint that stands for it. sample()
 * builds the shared starting state through known(), and the tests compare either its canonical
 * text line by line or the fingerprints of altered copies. They cover both directions: input order
 * and unhashed fields must leave the fingerprint alone, while a change to a hashed value, or a
 * separator inside one, must show up in it.
 */
#include "domain/importplan/ImportBaseline.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QUuid clientA = QUuid::fromString(u"0a1b0000-0000-4000-8000-000000000001"_s);
const QUuid clientB = QUuid::fromString(u"fb1b0000-0000-4000-8000-000000000002"_s);
const QUuid petA = QUuid::fromString(u"7c2d0000-0000-4000-8000-000000000003"_s);
const QUuid petB = QUuid::fromString(u"1c2d0000-0000-4000-8000-000000000004"_s);

// The id is random on each call, so equal fingerprints from two sample() calls also show that the
// record id stays out of the text.
ImportBaseline::KnownRecord known(const QString &key, SourceResolution resolution)
{
    ImportBaseline::KnownRecord record;
    record.id = QUuid::createUuid();
    record.sourceKey = key;
    record.contentHash = u"H-"_s + key;
    record.resolution = resolution;
    return record;
}

ImportBaseline sample()
{
    ImportBaseline baseline;
    for (const auto &record : {known(u"notion:S1:P2"_s, SourceResolution::Imported),
                               known(u"notion:S1:P1"_s, SourceResolution::Deferred)})
        baseline.records.insert(record.sourceKey, record);
    // Clients and pets are listed against the order of their ids, FB1B before 0A1B and 7C2D before
    // 1C2D, so the expected lines hold only if the text is sorted. Tests below index these lists:
    // crmClients[1] is Anna with two numbers, crmPets[0] is the dog without a name.
    baseline.crmClients = {{clientB, u"Bea"_s, {}}, {clientA, u"Anna"_s, {u"0171"_s, u"030"_s}}};
    baseline.crmPets = {{petA, clientA, std::nullopt, u"dog"_s}, {petB, clientB, u"Mia"_s, u"cat"_s}};
    return baseline;
}

} // namespace

TEST(ImportBaseline, CanonicalTextFollowsTheLineFormat)
{
    ImportBaseline baseline = sample();
    baseline.records[u"notion:S1:P1"_s].deferReason = u"R"_s;
    const QStringList lines = baseline.canonicalText().split(u'\n');
    // The lines are indexed below, so a wrong count has to end the test here. Two records, two
    // clients and two pets make six.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], u"notion:S1:P1|H-notion:S1:P1|deferred||R"_s);
    EXPECT_EQ(lines[1], u"notion:S1:P2|H-notion:S1:P2|imported||"_s);
    EXPECT_EQ(lines[2], u"client|0A1B0000-0000-4000-8000-000000000001|Anna|0171,030"_s);
    EXPECT_EQ(lines[3], u"client|FB1B0000-0000-4000-8000-000000000002|Bea|"_s);
    EXPECT_EQ(lines[4], u"pet|1C2D0000-0000-4000-8000-000000000004|FB1B0000-0000-4000-8000-000000000002|Mia|cat"_s);
    // A missing name leaves its column empty, so the pet line keeps five columns.
    EXPECT_EQ(lines[5], u"pet|7C2D0000-0000-4000-8000-000000000003|0A1B0000-0000-4000-8000-000000000001||dog"_s);
    EXPECT_EQ(ImportBaseline().canonicalText(), u""_s);
    EXPECT_EQ(sample().fingerprint().size(), 64);
}

TEST(ImportBaseline, OrderOfInputAndUnhashedFieldsLeaveTheFingerprint)
{
    const QString reference = sample().fingerprint();
    ImportBaseline reordered = sample();
    std::reverse(reordered.crmClients.begin(), reordered.crmClients.end());
    std::reverse(reordered.crmPets.begin(), reordered.crmPets.end());
    // petSpecies is separate from the species inside crmPets, which does count, as the next test
    // shows.
    reordered.petSpecies.insert(petA, u"cat"_s);
    reordered.existingSectionIDs.insert(QUuid::createUuid());
    EXPECT_EQ(reordered.fingerprint(), reference);
}

TEST(ImportBaseline, EveryNamedChangeChangesTheFingerprint)
{
    // Each change gets its own fresh sample(), so it is judged alone. Swapping two numbers must
    // count, unlike the order of whole clients or pets.
    const std::vector<std::pair<const char *, std::function<void(ImportBaseline &)>>> changes{
        {"display name", [](ImportBaseline &b) { b.crmClients[1].displayName = u"Anne"_s; }},
        {"one number", [](ImportBaseline &b) { b.crmClients[1].phoneNumbers[0] = u"0172"_s; }},
        {"number order",
         [](ImportBaseline &b) { std::swap(b.crmClients[1].phoneNumbers[0], b.crmClients[1].phoneNumbers[1]); }},
        {"species", [](ImportBaseline &b) { b.crmPets[0].species = u"cat"_s; }},
        {"pet name", [](ImportBaseline &b) { b.crmPets[0].name = u"Bello"_s; }},
        {"pending change",
         [](ImportBaseline &b) { b.records[u"notion:S1:P2"_s].pendingChangeHash = u"H2"_s; }},
        {"resolution",
         [](ImportBaseline &b) { b.records[u"notion:S1:P2"_s].resolution = SourceResolution::EmptyPage; }},
    };
    const QString reference = sample().fingerprint();
    for (const auto &[name, change] : changes) {
        ImportBaseline changed = sample();
        change(changed);
        EXPECT_NE(changed.fingerprint(), reference) << name;
    }
}

TEST(ImportBaseline, SeparatorsInsideFieldsCannotCollide)
{
    // Unescaped, each pair would write the same canonical text.
    const auto withNumbers = [](const QStringList &numbers) {
        ImportBaseline baseline;
        baseline.crmClients = {{clientA, u"Anna"_s, numbers}};
        return baseline;
    };
    // With a raw comma, both number columns would read 0171,030.
    EXPECT_NE(withNumbers({u"0171,030"_s}).fingerprint(), withNumbers({u"0171"_s, u"030"_s}).fingerprint());

    const auto withName = [](const QString &name, const QStringList &numbers) {
        ImportBaseline baseline;
        baseline.crmClients = {{clientA, name, numbers}};
        return baseline;
    };
    EXPECT_NE(withName(u"A|B"_s, {u"C"_s}).fingerprint(), withName(u"A"_s, {u"B|C"_s}).fingerprint());

    const auto withRecord = [](const QString &pending, const QString &reason) {
        ImportBaseline baseline;
        auto record = known(u"k"_s, SourceResolution::Deferred);
        record.pendingChangeHash = pending;
        record.deferReason = reason;
        baseline.records.insert(record.sourceKey, record);
        return baseline;
    };
    EXPECT_NE(withRecord(u"x|y"_s, u"z"_s).fingerprint(), withRecord(u"x"_s, u"y|z"_s).fingerprint());

    ImportBaseline twoClients = withName(u"Anna"_s, {});
    twoClients.crmClients.append({clientB, u"Bea"_s, {}});
    // The name carries a line break and the start of a second client line. Written raw, this one
    // client would give the same two lines as Anna and Bea.
    const ImportBaseline oneClient =
        withName(u"Anna|\nclient|FB1B0000-0000-4000-8000-000000000002|Bea"_s, {});
    EXPECT_NE(twoClients.fingerprint(), oneClient.fingerprint());
}
