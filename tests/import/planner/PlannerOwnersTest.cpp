/*
 * Checks the steps that lead from raw owner and phone cells to groups of records. A number in the
 * owner cell raises a swap question, and the answer in force decides what name and numbers the
 * record has from then on. Records that agree in name and in at least one number then form groups,
 * which are tied to a known client when exactly one fits. Swaps have to be settled before
 * grouping, since grouping reads the name and numbers they leave behind. Known clients without
 * records end up with empty groups.
 */
#include "PlannerScenario.h"

#include "base/text/UuidText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The owner cell holds the number 0171 1234567 in each row; what varies is the phone cell and the
// stored answer. Swapping is what happens without an answer.
TEST(PlannerOwners, SwapsOwnerAndPhoneCellsByTheAnswerInForce)
{
    struct Case
    {
        const char *name;
        QString phoneCell;
        // No value means that nothing was stored. "merge" is not an answer to this question, so
        // that row ends like the first one, with the swap carried out.
        std::optional<QString> stored;
        // The first option is the swap itself. Its label names the future owner if the phone cell
        // holds a name, and otherwise says that the number is taken over without one.
        QString swapLabel;
        // After "keep" or "defer" the number itself remains as the owner's name. After a swap with
        // an empty phone cell there is no name.
        std::optional<QString> owner;
        // Empty after "keep", because "Frau Meier" in the phone cell contains no number and the
        // one in the owner cell is not moved.
        QStringList phones;
        bool swapped;
        std::optional<QString> deferReason;
    };
    const Case cases[] = {
        {"phone only", QString(), std::nullopt, u"Als Telefonnummer übernehmen (ohne Besitzernamen)"_s, std::nullopt,
         {u"0171 1234567"_s}, true, std::nullopt},
        {"name in the phone cell", u"Frau Meier"_s, std::nullopt,
         u"Tauschen: Besitzer „Frau Meier“, Telefon 0171 1234567"_s, u"Frau Meier"_s, {u"0171 1234567"_s}, true,
         std::nullopt},
        {"kept", u"Frau Meier"_s, u"keep"_s, u"Tauschen: Besitzer „Frau Meier“, Telefon 0171 1234567"_s,
         u"0171 1234567"_s, {}, false, std::nullopt},
        {"deferred", QString(), u"defer"_s, u"Als Telefonnummer übernehmen (ohne Besitzernamen)"_s,
         u"0171 1234567"_s, {}, false, u"Vertauschte Besitzer-/Telefonangabe zurückgestellt."_s},
        {"unknown answer", QString(), u"merge"_s, u"Als Telefonnummer übernehmen (ohne Besitzernamen)"_s,
         std::nullopt, {u"0171 1234567"_s}, true, std::nullopt},
    };
    for (const Case &c : cases) {
        PlannerScenario s;
        s.exportData.records = {PlannerFixture::ownerRecord(u"p1"_s, u"0171 1234567"_s, c.phoneCell)};
        if (c.stored)
            s.decisions.choices.insert(u"swap|p1"_s, *c.stored);
        s.prepare();
        // Taken before the swap, because the question must show the cells as they were read and
        // the swap changes the name and numbers of the record.
        const QString before = s.context.describe(0);
        s.context.resolveSwaps();
        // Runs after the swaps so that a swapped record is judged by its new name and number.
        s.context.buildConfidentGroups();

        // Stops the test here if the question is missing, since the next line reads the first
        // dispute.
        ASSERT_EQ(s.context.disputes.size(), 1) << c.name;
        const ImportDispute &dispute = s.context.disputes[0];
        EXPECT_EQ(dispute.id, u"swap|p1"_s) << c.name;
        EXPECT_EQ(dispute.options[0].label, c.swapLabel) << c.name;
        EXPECT_EQ(dispute.details, QStringList{before}) << c.name;
        const Prepared &record = s.context.prepared[0];
        EXPECT_EQ(record.ownerName, c.owner) << c.name;
        EXPECT_EQ(record.phoneNumbers, c.phones) << c.name;
        EXPECT_EQ(record.swapped, c.swapped) << c.name;
        EXPECT_EQ(record.deferReason, c.deferReason) << c.name;
        // The key is recorded whatever the answer was, also for the kept and the deferred record.
        EXPECT_EQ(record.decisionKeys, QStringList{u"swap|p1"_s}) << c.name;
        // A note is left on the record when its cells were really exchanged, not when they were
        // kept or deferred.
        EXPECT_EQ(record.notes.size(), c.swapped ? 1 : 0) << c.name;
        // Only a swapped record with a name agrees with itself in name and number.
        EXPECT_EQ(s.context.groups.size(), c.swapped && c.owner ? 1 : 0) << c.name;
    }
}

// Records with the same texts in both cells are asked about together, so one answer settles them.
TEST(PlannerOwners, OneSwapDisputePerOwnerAndPhoneText)
{
    PlannerScenario s;
    s.exportData.records = {
        PlannerFixture::ownerRecord(u"c"_s, u"0171 1234567"_s, u"Meier"_s),
        PlannerFixture::ownerRecord(u"a"_s, u"0171 1234567"_s, u"Meier"_s),
        PlannerFixture::ownerRecord(u"b"_s, u"0171 1234567"_s, u"Meier"_s),
        PlannerFixture::ownerRecord(u"d"_s, u"0171 1234567"_s, u"0171 7654321"_s),
        PlannerFixture::ownerRecord(u"e"_s, u"Meier"_s, QString()),
    };
    s.prepare();
    s.context.resolveSwaps();
    ASSERT_EQ(s.context.disputes.size(), 1);
    // The id joins the page ids in sorted order, so it does not depend on the order c, a, b in the
    // export, and a stored answer is found again if that order changes.
    EXPECT_EQ(s.context.disputes[0].id, u"swap|a+b+c"_s);
    EXPECT_EQ(s.context.disputes[0].details.size(), 3);
    // Record d has a number in both cells and e has a name in the owner cell, so neither raises a
    // question.
    EXPECT_TRUE(s.context.prepared[3].decisionKeys.isEmpty());
    EXPECT_TRUE(s.context.prepared[4].decisionKeys.isEmpty());
}

// Agreement needs both name and number. Case and punctuation in the name are ignored, and +49 171
// 2222222 equals 0171 2222222, so a and b meet through their shared second number. Record c has
// the name but another number, and d has the number but another name, so they stay apart.
TEST(PlannerOwners, GroupsRecordsThatAgreeInNameAndNumber)
{
    PlannerScenario s;
    s.exportData.records = {
        PlannerFixture::ownerRecord(u"a"_s, u"Meier"_s, u"0171 1111111, 0171 2222222"_s, u"2. März 2023"_s),
        PlannerFixture::ownerRecord(u"c"_s, u"meier"_s, u"0171 3333333"_s),
        PlannerFixture::ownerRecord(u"d"_s, u"Schulz"_s, u"0171 1111111"_s),
        PlannerFixture::ownerRecord(u"b"_s, u"Meier!"_s, u"+49 171 2222222"_s, u"1. März 2023"_s),
        PlannerFixture::ownerRecord(u"e"_s, u"Meier"_s, u"per Mail"_s),
        PlannerFixture::ownerRecord(u"f"_s, QString(), u"0171 1111111"_s),
    };
    s.groupOwners();
    // b leads and gives the group its ref because it is dated 1 March, a day before a. Records e
    // and f are in no group: one has no usable number, the other no name.
    EXPECT_EQ(s.groupLayout(),
              (QStringList{u"page:b = b,a"_s, u"page:c = c"_s, u"page:d = d"_s}));
    // No clients are known in this scenario, so there is nothing to anchor to.
    for (const auto &group : s.context.groups)
        EXPECT_FALSE(group->anchorClientID);
}

// A client fits when its name and one of its numbers match the group. One fitting client anchors
// the group, two leave it unanchored.
TEST(PlannerOwners, AnchorsGroupsToTheOneMatchingClient)
{
    const QUuid meier = PlannerFixture::id(3);
    const QUuid otherMeier = PlannerFixture::id(2);
    const QUuid nameless = PlannerFixture::id(1);
    const QUuid schulz = PlannerFixture::id(4);
    PlannerScenario s;
    s.baseline.crmClients = {
        {schulz, u"Schulz"_s, {u"0171 5555555"_s, u"0171 6666666"_s}},
        {meier, u"Meier"_s, {u"0171 1111111"_s, u"0171 2222222"_s}},
        {otherMeier, u"Meier"_s, {u"0171 4444444"_s}},
        {nameless, u"?"_s, {u"0171 1111111"_s}},
    };
    s.exportData.records = {
        PlannerFixture::ownerRecord(u"m1"_s, u"Meier"_s, u"0171 1111111"_s),
        PlannerFixture::ownerRecord(u"m2"_s, u"Meier"_s, u"0171 2222222"_s),
        PlannerFixture::ownerRecord(u"s1"_s, u"Schulz"_s, u"0171 5555555"_s),
        PlannerFixture::ownerRecord(u"x1"_s, u"Meier"_s, u"0171 4444444, 0171 9999999"_s),
        PlannerFixture::ownerRecord(u"s2"_s, u"Schulz"_s, u"0171 6666666"_s),
    };
    // Position 2 is the other Meier. With this number both Meier clients own 0171 2222222, which
    // makes m2 ambiguous, while m1 still fits just the first.
    s.baseline.crmClients[2].phoneNumbers.append(u"0171 2222222"_s);
    s.groupOwners();

    // s1 and s2 meet Schulz through different numbers and share his group; m2 meets both Meier
    // clients and stays unanchored; the nameless client matches nothing but keeps a group.
    EXPECT_EQ(s.groupLayout(), (QStringList{
                                           u"client:"_s + uuidUpperText(meier) + u" = m1"_s,
                                           u"page:m2 = m2"_s,
                                           u"client:"_s + uuidUpperText(schulz) + u" = s1,s2"_s,
                                           u"client:"_s + uuidUpperText(otherMeier) + u" = x1"_s,
                                           u"client:"_s + uuidUpperText(nameless) + u" = "_s,
                                       }));
}

// The two records have no number in common, so by themselves they would form two groups. Both fit
// the same client, and two groups for one client must not remain.
TEST(PlannerOwners, TwoSetsMeetingOneClientBecomeOneGroup)
{
    const QUuid meier = PlannerFixture::id(1);
    PlannerScenario s;
    s.baseline.crmClients = {{meier, u"Meier"_s, {u"0171 1111111"_s, u"0171 2222222"_s}}};
    s.exportData.records = {
        PlannerFixture::ownerRecord(u"b"_s, u"Meier"_s, u"0171 2222222"_s, u"1. März 2023"_s),
        PlannerFixture::ownerRecord(u"a"_s, u"Meier"_s, u"0171 1111111"_s, u"1. März 2023"_s),
    };
    s.groupOwners();
    // Both records have the same date; a is listed first although the export begins with b.
    EXPECT_EQ(s.groupLayout(), QStringList{u"client:"_s + uuidUpperText(meier) + u" = a,b"_s});
    EXPECT_EQ(s.context.groups[0]->anchorClientID, meier);
}

// The list starts with the higher id, so the expected order shows sorting by id rather than by
// list position. A client named "-" without any number gets its group as well.
TEST(PlannerOwners, WithoutRecordsEveryKnownClientGetsAnEmptyGroupInIdOrder)
{
    PlannerScenario s;
    const QUuid high(u"F0000000-0000-0000-0000-000000000000"_s);
    const QUuid low(u"0A000000-0000-0000-0000-000000000000"_s);
    s.baseline.crmClients = {{high, u"Meier"_s, {}}, {low, u"-"_s, {}}};
    s.groupOwners();
    EXPECT_EQ(s.groupLayout(),
              (QStringList{u"client:0A000000-0000-0000-0000-000000000000 = "_s,
                           u"client:F0000000-0000-0000-0000-000000000000 = "_s}));
    EXPECT_TRUE(s.context.disputes.isEmpty());
}
