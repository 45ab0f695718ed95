/*
 * Checks how owner groups that share a number or a name are put to the user and then merged, kept
 * apart or deferred. Most cases are rows of a table run by `runOwnerDisputeCase()`, which groups
 * the records, applies one step and compares the dispute with the groups left behind. The last
 * test runs both steps in sequence, since merging by number can leave groups that carry two names.
 * Stored answers are found by dispute id, and the id is built from the keys of the groups
 * involved.
 */
#include "PlannerScenario.h"

#include "base/text/UuidText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The date is the text of the page's date cell, such as "2. März 2023", not an ISO date.
struct OwnerDisputeRecord
{
    QString page;
    QString owner;
    QString phone;
    QString date = {};
};

// `id` is the number given to `PlannerFixture::id()`, so the same number in `disputeClientRef()`
// names this client's group.
struct OwnerDisputeClient
{
    int id;
    QString name;
    QStringList phones;
};

/** One run of an owner dispute step; an empty `id` expects no dispute. */
struct OwnerDisputeCase
{
    const char *name;
    QList<OwnerDisputeRecord> records;
    QList<OwnerDisputeClient> clients;
    std::optional<QString> stored;
    QString id;
    QString options;
    QString suggested;
    QString chosen;
    QStringList layout;
    /** Held back before the step, to show it stays out. */
    bool firstGroupDeferred = false;
};

// The key of a stored client's group, as it appears in dispute ids and layouts. The id must be in
// upper case to match.
QString disputeClientRef(int id)
{
    return u"client:"_s + uuidUpperText(PlannerFixture::id(id));
}

/** Three numbers that do not meet each other. */
const QStringList disputePhones{u"0171 1111111"_s, u"0171 2222222"_s, u"0171 3333333"_s};

// What a layout line ends with when the number step, or below it the name step, has deferred the
// group.
const QString clusterDeferred = u" · Zusammenführung bei gleicher Telefonnummer zurückgestellt."_s;
const QString sameNameDeferred = u" · Gleicher Name mit verschiedenen Telefonnummern zurückgestellt."_s;

// Takes the step as a member pointer so both steps share the same checks. All groups not held back
// must end up in one dispute, because its details and the decision keys are compared with all of
// them.
void runOwnerDisputeCase(const OwnerDisputeCase &c, ImportDispute::Kind kind, void (PlanningContext::*step)())
{
    PlannerScenario s;
    for (const OwnerDisputeRecord &r : c.records)
        s.exportData.records.append(PlannerFixture::ownerRecord(r.page, r.owner, r.phone, r.date));
    for (const OwnerDisputeClient &client : c.clients)
        s.baseline.crmClients.append({PlannerFixture::id(client.id), client.name, client.phones});
    // Stored under the id the case expects. If the step built another id, the answer would not be
    // found.
    if (c.stored)
        s.decisions.choices.insert(c.id, *c.stored);
    s.groupOwners();
    QList<int> heldBack;
    if (c.firstGroupDeferred) {
        // Marks the first group as already deferred by something earlier, and remembers its
        // records for the check of decision keys at the end.
        s.context.groups[0]->deferReason = u"vorher"_s;
        heldBack = s.context.groups[0]->members;
    }
    // The descriptions are taken before the step because a merge changes the groups, while the
    // dispute has to show them as the user would have found them.
    QStringList before;
    for (const auto &group : std::as_const(s.context.groups)) {
        if (!group->deferReason)
            before.append(s.context.describeGroup(*group));
    }
    // Remembered so that only disputes raised by the step itself are looked at.
    const qsizetype disputesBefore = s.context.disputes.size();

    (s.context.*step)();

    // Each line reads group key, member pages in order and, after a dot, the reason for deferral.
    // "page:a = b,a" is the group a with b as its earlier record.
    EXPECT_EQ(s.groupLayout(), c.layout) << c.name;
    const QList<ImportDispute> raised = s.context.disputes.mid(disputesBefore);
    // Must return here, as there is no dispute to read below.
    if (c.id.isEmpty()) {
        EXPECT_TRUE(raised.isEmpty()) << c.name;
        return;
    }
    ASSERT_EQ(raised.size(), 1) << c.name;
    const ImportDispute &dispute = raised[0];
    EXPECT_EQ(dispute.kind, kind) << c.name;
    EXPECT_EQ(dispute.id, c.id) << c.name;
    QStringList options;
    for (const ImportDispute::Option &option : dispute.options)
        options.append(option.id);
    EXPECT_EQ(options.join(u','), c.options) << c.name;
    EXPECT_EQ(dispute.suggested, c.suggested) << c.name;
    EXPECT_EQ(dispute.chosen, c.chosen) << c.name;
    EXPECT_EQ(dispute.details, before) << c.name;
    for (int record = 0; record < int(s.context.prepared.size()); ++record) {
        // Each record in the dispute carries its id and no other key, whatever the answer was.
        // Records held back carry none.
        const QStringList expected = heldBack.contains(record) ? QStringList() : QStringList{c.id};
        EXPECT_EQ(s.context.prepared[record].decisionKeys, expected) << c.name << " record " << record;
    }
}

} // namespace

// Names that are alike suggest a merge, different names suggest keeping apart. Two stored clients
// are never joined: merge is not offered, and a stored "merge" falls back to the suggestion.
TEST(PlannerOwnerDisputes, SettlesGroupsSharingANumber)
{
    const QString &p1 = disputePhones[0];
    const QString &p2 = disputePhones[1];
    const auto ref = disputeClientRef;
    // In the first case b is dated a day before a, so the merged group lists b first but keeps the
    // key page:a. In the chain, a and c have no number in common, but b has both, so all three are
    // one question and are deferred together. Groups of stored clients without any record have
    // nothing to import and raise nothing.
    const OwnerDisputeCase cases[] = {
        {"alike names merge in date order",
         {{u"a"_s, u"Meier"_s, p1, u"2. März 2023"_s}, {u"b"_s, u"Maier"_s, p1, u"1. März 2023"_s}},
         {},
         std::nullopt, u"owners|page:a+page:b"_s, u"merge,separate,defer"_s, u"merge"_s, u"merge"_s,
         {u"page:a = b,a"_s}},
        {"different names stay apart",
         {{u"a"_s, u"Meier"_s, p1}, {u"b"_s, u"Schulz"_s, p1}},
         {},
         std::nullopt, u"owners|page:a+page:b"_s, u"merge,separate,defer"_s, u"separate"_s, u"separate"_s,
         {u"page:a = a"_s, u"page:b = b"_s}},
        {"records join the client they share a number with",
         {{u"a"_s, u"Maier"_s, p1}},
         {{1, u"Meier"_s, {p1}}},
         std::nullopt, u"owners|"_s + ref(1) + u"+page:a"_s, u"merge,separate,defer"_s, u"merge"_s, u"merge"_s,
         {ref(1) + u" = a"_s}},
        {"two clients are never merged",
         {{u"a"_s, u"Müller"_s, p1}},
         {{1, u"Meier"_s, {p1}}, {2, u"Schulz"_s, {p1}}},
         u"merge"_s, u"owners|"_s + ref(1) + u'+' + ref(2) + u"+page:a"_s, u"separate,defer"_s, u"separate"_s,
         u"separate"_s,
         {u"page:a = a"_s, ref(1) + u" = "_s, ref(2) + u" = "_s}},
        {"a chain of numbers is one cluster, deferred as a whole",
         {{u"a"_s, u"Meier"_s, p1}, {u"b"_s, u"Schulz"_s, p1 + u", "_s + p2}, {u"c"_s, u"Maier"_s, p2}},
         {},
         u"defer"_s, u"owners|page:a+page:b+page:c"_s, u"merge,separate,defer"_s, u"separate"_s, u"defer"_s,
         {u"page:a = a"_s + clusterDeferred, u"page:b = b"_s + clusterDeferred, u"page:c = c"_s + clusterDeferred}},
        {"clients without records raise nothing",
         {},
         {{1, u"Meier"_s, {p1}}, {2, u"Meier"_s, {p1}}},
         std::nullopt, QString(), QString(), QString(), QString(),
         {ref(1) + u" = "_s, ref(2) + u" = "_s}},
    };
    for (const OwnerDisputeCase &c : cases)
        runOwnerDisputeCase(c, ImportDispute::Kind::OwnerMerge, &PlanningContext::resolvePhoneClusters);
}

// An equal name alone suggests keeping groups apart. A merge is suggested only if they also share
// a number that was merely written differently.
TEST(PlannerOwnerDisputes, SettlesGroupsSharingAName)
{
    const QString &p1 = disputePhones[0];
    const QString &p2 = disputePhones[1];
    const QString &p3 = disputePhones[2];
    const auto ref = disputeClientRef;
    // +43 1 2345678 and 0043 1 2345678 count as the same number. 0000 12345 and 00000 12345 also
    // differ only in their zeros, but the remaining 12345 has five digits, too few to prove
    // anything. When a client's group is involved, a merge goes into it: the records of a and b
    // move there and both page groups disappear.
    const OwnerDisputeCase cases[] = {
        {"numbers written differently are shared",
         {{u"a"_s, u"Meier"_s, u"+43 1 2345678"_s}, {u"b"_s, u"Meier"_s, u"0043 1 2345678"_s}},
         {},
         std::nullopt, u"samename|page:a+page:b"_s, u"separate,merge,defer"_s, u"merge"_s, u"merge"_s,
         {u"page:a = a,b"_s}},
        {"fewer than 6 digits are not shared",
         {{u"a"_s, u"Meier"_s, u"0000 12345"_s}, {u"b"_s, u"Meier"_s, u"00000 12345"_s}},
         {},
         std::nullopt, u"samename|page:a+page:b"_s, u"separate,merge,defer"_s, u"separate"_s, u"separate"_s,
         {u"page:a = a"_s, u"page:b = b"_s}},
        {"a group held back stays out",
         {{u"a"_s, u"Meier"_s, p1}, {u"b"_s, u"Meier"_s, p2}, {u"c"_s, u"Meier"_s, p3}},
         {},
         std::nullopt, u"samename|page:b+page:c"_s, u"separate,merge,defer"_s, u"separate"_s, u"separate"_s,
         {u"page:a = a · vorher"_s, u"page:b = b"_s, u"page:c = c"_s}, true},
        {"the client's group takes the records of two others",
         {{u"a"_s, u"Meier"_s, p1}, {u"b"_s, u"Meier"_s, p2}},
         {{1, u"Meier"_s, {p3}}},
         u"merge"_s, u"samename|"_s + ref(1) + u"+page:a+page:b"_s, u"separate,merge,defer"_s, u"separate"_s,
         u"merge"_s,
         {ref(1) + u" = a,b"_s}},
        {"two clients are never merged",
         {{u"a"_s, u"Meier"_s, p3}},
         {{1, u"Meier"_s, {p1}}, {2, u"Meier"_s, {p2}}},
         u"merge"_s, u"samename|"_s + ref(1) + u'+' + ref(2) + u"+page:a"_s, u"separate,defer"_s, u"separate"_s,
         u"separate"_s,
         {u"page:a = a"_s, ref(1) + u" = "_s, ref(2) + u" = "_s}},
        {"deferred as a whole",
         {{u"a"_s, u"Meier"_s, p1}, {u"b"_s, u"Meier"_s, p2}},
         {},
         u"defer"_s, u"samename|page:a+page:b"_s, u"separate,merge,defer"_s, u"separate"_s, u"defer"_s,
         {u"page:a = a"_s + sameNameDeferred, u"page:b = b"_s + sameNameDeferred}},
        {"clients without records raise nothing",
         {},
         {{1, u"Meier"_s, {p1}}, {2, u"Meier"_s, {p2}}},
         std::nullopt, QString(), QString(), QString(), QString(),
         {ref(1) + u" = "_s, ref(2) + u" = "_s}},
    };
    // The number step is not run before this one, so the cases show the name step alone.
    for (const OwnerDisputeCase &c : cases)
        runOwnerDisputeCase(c, ImportDispute::Kind::OwnerSameName, &PlanningContext::resolveSameNameGroups);
}

TEST(PlannerOwnerDisputes, GroupsSharingTwoNamesAreAskedOnce)
{
    // Meier and Maier with one number merge into one group carrying both names, twice over;
    // a third group carries only Meier.
    struct Case
    {
        const char *name;
        bool third;
        std::optional<QString> stored;
        QStringList ids;
        QStringList layout;
    };
    // The first question leaves out e, which carries only Meier, so Maier is handled first. If
    // that is deferred, only e remains for Meier and nothing more is asked. If it is merged, the
    // group a,b,c,d meets e under Meier, which gives the second question.
    const Case cases[] = {
        {"one dispute for both names", false, std::nullopt, {u"samename|page:a+page:c"_s},
         {u"page:a = a,b"_s, u"page:c = c,d"_s}},
        {"deferred under the first name, out of the second", true, u"defer"_s, {u"samename|page:a+page:c"_s},
         {u"page:a = a,b"_s + sameNameDeferred, u"page:c = c,d"_s + sameNameDeferred, u"page:e = e"_s}},
        {"merged under the first name, the target goes on", true, u"merge"_s,
         {u"samename|page:a+page:c"_s, u"samename|page:a+page:e"_s}, {u"page:a = a,b,c,d"_s, u"page:e = e"_s}},
    };
    for (const Case &c : cases) {
        PlannerScenario s;
        s.exportData.records = {
            PlannerFixture::ownerRecord(u"a"_s, u"Meier"_s, disputePhones[0]),
            PlannerFixture::ownerRecord(u"b"_s, u"Maier"_s, disputePhones[0]),
            PlannerFixture::ownerRecord(u"c"_s, u"Meier"_s, disputePhones[1]),
            PlannerFixture::ownerRecord(u"d"_s, u"Maier"_s, disputePhones[1]),
        };
        if (c.third)
            s.exportData.records.append(PlannerFixture::ownerRecord(u"e"_s, u"Meier"_s, disputePhones[2]));
        // Only the first question is answered. The second one, between page:a and page:e, gets its
        // suggestion, so e stays apart.
        if (c.stored)
            s.decisions.choices.insert(u"samename|page:a+page:c"_s, *c.stored);
        s.groupOwners();
        // Has to come first: it merges a with b and c with d, as their names are alike, and so
        // creates the groups with two names.
        s.context.resolvePhoneClusters();
        s.context.resolveSameNameGroups();

        QStringList ids;
        for (const ImportDispute &dispute : std::as_const(s.context.disputes)) {
            // The number step has raised its own disputes in the same list, which are skipped
            // here.
            if (dispute.kind == ImportDispute::Kind::OwnerSameName)
                ids.append(dispute.id);
        }
        EXPECT_EQ(ids, c.ids) << c.name;
        EXPECT_EQ(s.groupLayout(), c.layout) << c.name;
        // Keys are added in the order the questions came up: first the one about the shared
        // number, then each one about the name.
        EXPECT_EQ(s.context.prepared[0].decisionKeys,
                  (QStringList{u"owners|page:a+page:b"_s} + c.ids)) << c.name;
    }
}
