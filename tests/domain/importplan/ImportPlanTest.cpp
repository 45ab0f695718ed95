/*
 * Checks the rules of an import plan and the value types around it: when a plan has changes, how
 * disputes compare and read from raw values, how remark section ids are derived, and how JSON
 * forms survive a round trip. The hasChanges test starts from a plan that holds records but
 * nothing to write, then makes one change per copy.
 */
#include "domain/importplan/ImportPlan.h"

#include "support/TestSupport.h"

#include <QtCore/QCryptographicHash>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

JsonObjectReader importPlanParsed(const QByteArray &json)
{
    return JsonObjectReader::parse(json);
}

// Both records are marked as existing and the pet points at the client, so the plan is not empty,
// yet applying it would write nothing.
ImportPlan planWithExistingClientAndPet()
{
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

} // namespace

TEST(ImportPlan, HasChangesOnlyWhenApplyingWouldWrite)
{
    const std::vector<std::pair<const char *, std::function<void(ImportPlan &)>>> changes{
        {"new contact", [](ImportPlan &p) { p.clients[0].newContacts.append(PlannedContact{}); }},
        {"new client", [](ImportPlan &p) { p.clients[0].isExisting = false; }},
        {"new pet", [](ImportPlan &p) { p.pets[0].isExisting = false; }},
        {"visit", [](ImportPlan &p) { p.visits.append(PlannedVisit{}); }},
        {"species update", [](ImportPlan &p) { p.speciesUpdates.append(PlannedSpeciesUpdate{}); }},
        {"section", [](ImportPlan &p) { p.sections.append(PlannedSection{}); }},
        {"source record", [](ImportPlan &p) { p.sourceRecords.append(PlannedSourceRecord{}); }},
    };
    // The unchanged plan must give false, or the rows below would prove nothing about their
    // change.
    EXPECT_FALSE(planWithExistingClientAndPet().hasChanges());
    for (const auto &[name, change] : changes) {
        ImportPlan plan = planWithExistingClientAndPet();
        change(plan);
        EXPECT_TRUE(plan.hasChanges()) << name;
    }
}

TEST(ImportPlan, DisputeOrderMattersForEquality)
{
    // The two disputes differ only in their id, and the two plans only in the order of the
    // disputes.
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
    EXPECT_EQ(ImportDispute::kindFromRawValue(u"OwnerMerge"_s), std::nullopt);
    // The count and the last kind are pinned, so adding or removing a kind means updating these
    // lines.
    EXPECT_EQ(ImportDispute::allKinds().size(), 14);
    EXPECT_EQ(ImportDispute::allKinds().last(), ImportDispute::Kind::PetSpeciesLink);
    EXPECT_EQ(ImportDispute::rawValue(ImportDispute::Kind::VisitUnclear), u"visitUnclear"_s);
    EXPECT_EQ(ImportDispute::germanTitle(ImportDispute::Kind::PetMerge),
              u"Gleiches Tier? Widersprüchliche Angaben"_s);
}

TEST(ImportPlan, RemarkSectionIdIsStableVersionFive)
{
    const QUuid id = ImportPlan::remarkSectionID(u"notion:S1:P1"_s);
    EXPECT_EQ(id, ImportPlan::remarkSectionID(u"notion:S1:P1"_s));
    EXPECT_NE(id, ImportPlan::remarkSectionID(u"notion:S1:P2"_s));
    EXPECT_EQ(id.version(), QUuid::Sha1);
    EXPECT_EQ(id.variant(), QUuid::DCE);
    const QByteArray digest = QCryptographicHash::hash("korvanis-import-remark|notion:S1:P1",
                                                       QCryptographicHash::Sha256);
    // The id is tagged version 5, yet its bytes come from a SHA-256 digest, so the SHA-1 based
    // QUuid::createUuidV5 would not give the same ids. Bytes 6 and 8 are left out because version
    // and variant bits replace part of them; byte 7 is not compared either.
    const QByteArray bytes = id.toRfc4122();
    EXPECT_EQ(bytes.left(6), digest.left(6));
    EXPECT_EQ(bytes.mid(9, 7), digest.mid(9, 7));
}

TEST(ImportJsonForms, SourceInfoAndDecisionsReadBack)
{
    // The size is above 4,294,967,295, so it would not survive a 32-bit step on the way through
    // JSON.
    const ImportSourceInfo info{u"export.zip"_s, QString(64, u'a'), 5'000'000'000};
    EXPECT_EQ(ImportSourceInfo::fromJson(importPlanParsed(info.toJson().toJson())), info);
    const ImportDecisions decisions{{{u"owner|1"_s, u"merge"_s}}};
    EXPECT_EQ(decisions.toJson().toJson(), R"({"choices":{"owner|1":"merge"}})");
    EXPECT_EQ(ImportDecisions::fromJson(importPlanParsed(decisions.toJson().toJson())), decisions);
}
