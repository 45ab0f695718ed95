/*
 * Checks the planner step that turns owner groups into clients, contacts and pets. Export records
 * are first prepared into `context.prepared`, then groups name their members by position in that
 * list, and `buildClientsAndPets()` reads both. The first test lets the scenario form the groups.
 * The others prepare the records, set flags, reasons or keys by hand and then put in their own
 * groups, so the step is seen without the dispute steps that would normally decide these things.
 * That order matters, as groups and flags need prepared records to point at.
 */
#include "PlannerScenario.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// New rows are numbered from 1 up and reach 5 in the first test, so 50 cannot be mistaken for a
// freshly assigned id.
const QUuid clientsKnown = PlannerFixture::id(50);

ExportedRecord clientsRecord(const QString &pageID, const QString &owner, const QString &phone,
                             const QString &dateISO = QString(), const QString &petName = u"Bello"_s)
{
    ExportedRecord record = PlannerFixture::record(
        pageID, {{LegacyField::Owner, owner}, {LegacyField::Phone, phone}, {LegacyField::Name, petName}});
    // Without a date the field keeps the state a fresh record has, instead of holding an empty
    // text.
    if (!dateISO.isEmpty())
        record.dateISO = dateISO;
    return record;
}

/** One group of all prepared records, bound to the known client or not. */
void clientsGroupAll(PlannerScenario &s, bool anchored)
{
    // Members are positions in `context.prepared`, not in the export, so the records must be
    // prepared before this runs.
    QList<int> members;
    for (qsizetype i = 0; i < s.context.prepared.size(); ++i)
        members.append(int(i));
    // Replaces whatever groups there were. The optional id is what binds the group to the stored
    // client; the key "client:K" is only a label.
    s.context.groups = {std::make_shared<OwnerGroup>(
        OwnerGroup{anchored ? u"client:K"_s : u"page:a"_s,
                   anchored ? std::optional<QUuid>(clientsKnown) : std::nullopt, members, std::nullopt})};
}

} // namespace

// Ids are drawn group by group, and within a group in the order client, new contacts, pet. Schulz
// takes 1, 2 and 3. Meier is already stored and keeps its own id, so its new contact and pet take
// 4 and 5.
TEST(PlannerClients, PlansEachGroupsClientContactsAndPetsWithIdsInOrder)
{
    // Kept as a function so that the same input can be planned twice, each time in a fresh
    // scenario.
    const auto run = [](PlannerScenario &s) {
        // The first number of record b is already stored here, so only 0173 3333333 may be planned
        // as a new contact.
        s.baseline.crmClients = {{clientsKnown, u"Meier"_s, {u"0171 1111111"_s}}};
        s.exportData.records = {
            clientsRecord(u"a"_s, u"Schulz"_s, u"0172 2222222"_s, u"2023-02-01"_s, u"Luna"_s),
            clientsRecord(u"b"_s, u"Meier"_s, u"0171 1111111, 0173 3333333"_s),
            clientsRecord(u"c"_s, u"Schulz"_s, u"0172 2222222"_s, u"2023-01-01"_s, u"Luna"_s),
        };
        s.groupOwners();
        s.context.buildClientsAndPets();
    };
    PlannerScenario s;
    run(s);

    const PlannedContact schulzPhone{PlannerFixture::id(2), ContactKindValue::Phone, u"0172 2222222"_s};
    const PlannedContact meierPhone{PlannerFixture::id(4), ContactKindValue::Phone, u"0173 3333333"_s};
    // Schulz's pages are expected as c, a because c is dated a month earlier, although a comes
    // first in the export.
    EXPECT_EQ(s.context.clients,
              (QList<PlannedClient>{
                  {PlannerFixture::id(1), false, u"Schulz"_s, {schulzPhone}, {u"Schulz"_s}, {u"c"_s, u"a"_s}},
                  {clientsKnown, true, u"Meier"_s, {meierPhone}, {u"Meier"_s}, {u"b"_s}},
              }));
    // The keys are record positions: 0 and 2 are both Schulz and share one client, and their equal
    // pet name Luna gives them one pet.
    EXPECT_EQ(s.context.assignedClient,
              (QHash<int, QUuid>{{0, PlannerFixture::id(1)}, {1, clientsKnown}, {2, PlannerFixture::id(1)}}));
    EXPECT_EQ(s.context.assignedPet,
              (QHash<int, QUuid>{{0, PlannerFixture::id(3)}, {1, PlannerFixture::id(5)}, {2, PlannerFixture::id(3)}}));
    const ImportSummary &sum = s.context.summary;
    EXPECT_EQ((std::array{sum.newClients, sum.reusedClients, sum.newContacts, sum.confidentOwnerGroups, sum.newPets}),
              (std::array{1, 1, 2, 2, 2}));

    // A second scenario starts counting ids at 1 again, so equal plans here mean equal ids too,
    // not just equal names and numbers.
    PlannerScenario again;
    run(again);
    EXPECT_EQ(again.context.clients, s.context.clients);
    EXPECT_EQ(again.context.pets, s.context.pets);
}

// Numbers are compared by what they dial and not by spelling, and the spelling of the earliest
// record is the one planned. Contacts that are not numbers are planned for a new client only, each
// text once.
TEST(PlannerClients, AddsOnlyContactsTheClientLacks)
{
    using Contacts = QList<std::pair<ContactKindValue, QString>>;
    struct Case
    {
        const char *name;
        bool anchored;
        QString knownPhone;
        QStringList phoneCells;
        bool firstSwapped;
        Contacts expected;
    };
    // In the second case +49 171 1111111 and 0171 1111111 are the same number, so one contact is
    // expected, in the form of the first record. In the swapped case the contact text set below
    // must not appear, since it is the owner's name from the wrong cell.
    const Case cases[] = {
        {"known number in two forms", true, u"0171 1111111"_s, {u"0171 1111111"_s, u"+49 171 1111111"_s}, false, {}},
        {"number the client lacks", true, u"030 1234567"_s, {u"+49 171 1111111"_s, u"0171 1111111"_s}, false,
         {{ContactKindValue::Phone, u"+49 171 1111111"_s}}},
        {"existing client, other contact", true, u"030 1234567"_s, {u"per Mail"_s}, false, {}},
        {"new client, other contacts once", false, QString(), {u"per Mail"_s, u"Fax"_s, u"per Mail"_s}, false,
         {{ContactKindValue::Other, u"per Mail"_s}, {ContactKindValue::Other, u"Fax"_s}}},
        {"swapped record", false, QString(), {u"0171 1111111"_s}, true, {{ContactKindValue::Phone, u"0171 1111111"_s}}},
    };
    for (const Case &c : cases) {
        PlannerScenario s;
        if (c.anchored)
            s.baseline.crmClients = {{clientsKnown, u"Meier"_s, {c.knownPhone}}};
        for (qsizetype i = 0; i < c.phoneCells.size(); ++i) {
            // Cell i is dated day i + 1, so the client reads the cells in the order listed. The
            // day is built with one leading zero, which holds for up to nine cells.
            s.exportData.records.append(clientsRecord(u"p%1"_s.arg(i), u"Meier"_s, c.phoneCells[i],
                                                      u"2023-01-0%1"_s.arg(i + 1)));
        }
        s.prepare();
        // The step that settles swaps does not run here, so its result is set by hand between
        // preparing and building.
        if (c.firstSwapped) {
            s.context.prepared[0].swapped = true;
            s.context.prepared[0].otherContact = u"Frau Meier"_s;
        }
        clientsGroupAll(s, c.anchored);
        s.context.buildClientsAndPets();

        // Stops the test at once, because the next lines read the first client.
        ASSERT_EQ(s.context.clients.size(), 1) << c.name;
        Contacts contacts;
        for (const PlannedContact &contact : s.context.clients[0].newContacts)
            contacts.append({*contact.kind.known(), contact.rawValue});
        EXPECT_EQ(contacts, c.expected) << c.name;
        EXPECT_EQ(s.context.summary.newContacts, c.expected.size()) << c.name;
    }
}

// The most frequent name wins, and a tie goes to the name met last. With B on day 1 and A on day 2
// each occurs once, so A is shown, while the variants keep date order: B, A. With no name at all a
// stored client keeps its name and a new one gets a placeholder. A trailing comma is dropped, so
// the three Albrecht cells yield one variant.
TEST(PlannerClients, NamesTheClientByItsMostCommonOwnerName)
{
    struct Case
    {
        const char *name;
        QStringList owners; // in date order
        bool anchored;
        QString displayName;
        QStringList variants;
    };
    const Case cases[] = {
        {"most common", {u"A"_s, u"A"_s, u"B"_s}, false, u"A"_s, {u"A"_s, u"B"_s}},
        {"tie to the latest", {u"B"_s, u"A"_s}, false, u"A"_s, {u"B"_s, u"A"_s}},
        {"no name, new client", {QString(), QString()}, false, u"Besitzer unbekannt"_s, {}},
        {"no name, existing client", {QString()}, true, u"Anna Meier"_s, {}},
        {"a separator left at the end", {u"Albrecht, Hans,"_s, u"Albrecht, Hans,"_s, u"Albrecht, Hans"_s}, false,
         u"Albrecht, Hans"_s, {u"Albrecht, Hans"_s}},
    };
    for (const Case &c : cases) {
        PlannerScenario s;
        // The client is stored in every case but bound only where `anchored` says so, which shows
        // that existing or new follows from the group.
        s.baseline.crmClients = {{clientsKnown, u"Anna Meier"_s, {}}};
        // Exported latest first: the client reads its records in date order.
        for (qsizetype i = c.owners.size() - 1; i >= 0; --i)
            s.exportData.records.append(clientsRecord(u"p%1"_s.arg(i), c.owners[i], QString(), u"2023-01-0%1"_s.arg(i + 1)));
        s.prepare();
        clientsGroupAll(s, c.anchored);
        s.context.buildClientsAndPets();

        ASSERT_EQ(s.context.clients.size(), 1) << c.name;
        const PlannedClient &client = s.context.clients[0];
        EXPECT_EQ(client.displayName, c.displayName) << c.name;
        EXPECT_EQ(client.nameVariants, c.variants) << c.name;
        // Page p0 has the earliest date but was exported last, so this fails if export order leaks
        // through.
        EXPECT_EQ(client.sourcePageIDs.first(), u"p0"_s) << c.name;
        EXPECT_EQ(client.isExisting, c.anchored) << c.name;
    }
}

// A group's reason is handed to members that have none, and a record's own reason is never
// overwritten. A group that is not deferred but whose only record is deferred yields no client
// either.
TEST(PlannerClients, DeferredGroupsAndRecordsYieldNoClient)
{
    PlannerScenario s;
    s.exportData.records = {clientsRecord(u"a"_s, u"Meier"_s, QString()), clientsRecord(u"b"_s, u"Meier"_s, QString()),
                            clientsRecord(u"c"_s, u"Schulz"_s, QString())};
    s.prepare();
    s.context.prepared[0].deferReason = u"Eigener Grund"_s;
    s.context.prepared[2].deferReason = u"Einzeln"_s;
    s.context.groups = {
        std::make_shared<OwnerGroup>(OwnerGroup{u"page:a"_s, std::nullopt, {0, 1}, u"Gruppengrund"_s}),
        std::make_shared<OwnerGroup>(OwnerGroup{u"page:c"_s, std::nullopt, {2}, std::nullopt}),
    };
    s.context.buildClientsAndPets();

    EXPECT_EQ(s.context.prepared[0].deferReason, u"Eigener Grund"_s);
    EXPECT_EQ(s.context.prepared[1].deferReason, u"Gruppengrund"_s);
    EXPECT_TRUE(s.context.clients.isEmpty());
    EXPECT_TRUE(s.context.assignedClient.isEmpty());
    // Compared with an untouched summary: deferred groups count neither as new clients nor as
    // confident groups.
    EXPECT_EQ(s.context.summary, ImportSummary{});
}

// A group loses its confidence when a member went through a question about who the owner is.
// Questions about the pet or the amount leave it confident, and the client is planned either way.
TEST(PlannerClients, OnlyGroupsWithoutOwnerAnswersAreConfident)
{
    const QStringList notConfident{u"swap|a"_s,     u"owners|a"_s,    u"samename|a"_s,
                                   u"nameonly|a"_s, u"phoneonly|a"_s, u"noowner|a"_s};
    // The empty entry stands for a record without any decision key.
    const QStringList confident{QString(), u"pet|client:K|bello"_s, u"amount|a"_s};
    for (const QString &key : notConfident + confident) {
        PlannerScenario s;
        s.exportData.records = {clientsRecord(u"a"_s, u"Meier"_s, QString()), clientsRecord(u"b"_s, u"Meier"_s, QString())};
        s.prepare();
        // Only the second of the two members gets the key, so one affected record is enough to
        // decide for the whole group.
        if (!key.isEmpty())
            s.context.prepared[1].decisionKeys = {key};
        clientsGroupAll(s, false);
        s.context.buildClientsAndPets();
        EXPECT_EQ(s.context.summary.confidentOwnerGroups, confident.contains(key) ? 1 : 0) << qPrintable(key);
        EXPECT_EQ(s.context.summary.newClients, 1) << qPrintable(key);
    }
}
