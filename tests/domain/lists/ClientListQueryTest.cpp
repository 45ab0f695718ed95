/*
 * Checks the client list: which clients a ListFilter lets through, in what order, and what their
 * rows show. The tests fill a DatasetBuilder with clients, pets, visits and tags, build a dataset
 * and pass it to clientsOf, then compare names, ids or row members. Builder calls return ids that
 * later calls need, so a client comes before its pets and a pet before its visits. The result also
 * carries undatedCount, which tells how many clients a period hides although they have visits
 * without a date.
 */
#include "ListTestData.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace ListTestData;

namespace clientListTests {

struct ClientSearchRow
{
    const char *query;
    QStringList found;
};

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of ClientSearchRow. Failure messages then show the query.
void PrintTo(const ClientSearchRow &row, std::ostream *out)
{
    *out << '"' << row.query << '"';
}

/** Four clients whose texts the search reaches in every field it reads. */
CRMDataset searchData()
{
    DatasetBuilder data;
    const QUuid anna = data.client(u"Anna Berg"_s, [](DatasetClient &c) {
        c.city = u"Köln"_s;
        c.contactValues = {u"0170 123 45 67"_s, u"anna@example.org"_s};
        c.contactLabels = {u"Praxis Dr. Wolf"_s};
    });
    data.pet(anna, u"Bello"_s, PetSpeciesValue::Dog, [](DatasetPet &p) { p.breed = u"Pudel"_s; });
    const QUuid ben = data.client(u"Ben Schmidt"_s, [](DatasetClient &c) { c.city = u"Bonn"_s; });
    data.pet(ben, std::nullopt, PetSpeciesValue::Cat);
    const QUuid carla = data.client(u"Carla Weber"_s);
    data.pet(carla, u"  \n"_s, PetSpeciesValue::Dog, [](DatasetPet &p) { p.breed = u"  "_s; });
    const QUuid dora = data.client(u"Dora Koch"_s);
    data.pet(dora, u"Luna"_s);
    return data.build();
}

class ClientSearch : public testing::TestWithParam<ClientSearchRow>
{
};

} // namespace clientListTests

using namespace clientListTests;

TEST_P(ClientSearch, Table)
{
    ListFilter filter;
    filter.query = QString::fromUtf8(GetParam().query);
    // The words of a query may match in different fields: "luna koch" combines pet and client
    // name, while "luna berg" fails because Luna is not Anna's pet. Digits are found across
    // spaces, so 1234567 matches 0170 123 45 67.
    EXPECT_EQ(clientNames(clientsOf(searchData(), filter)), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ClientSearch,
    testing::Values(
        ClientSearchRow{"", {u"Anna Berg"_s, u"Ben Schmidt"_s, u"Carla Weber"_s, u"Dora Koch"_s}},
        ClientSearchRow{"  \t ", {u"Anna Berg"_s, u"Ben Schmidt"_s, u"Carla Weber"_s, u"Dora Koch"_s}},
        ClientSearchRow{"ANNA", {u"Anna Berg"_s}},
        ClientSearchRow{"köln", {u"Anna Berg"_s}},
        ClientSearchRow{"bonn", {u"Ben Schmidt"_s}},
        ClientSearchRow{"bello", {u"Anna Berg"_s}},
        ClientSearchRow{"pudel", {u"Anna Berg"_s}},
        ClientSearchRow{"luna koch", {u"Dora Koch"_s}},
        ClientSearchRow{"luna berg", {}},
        // An unnamed pet, absent or blank, is searched as it is shown.
        ClientSearchRow{"Ohne  NAMEN", {u"Ben Schmidt"_s, u"Carla Weber"_s}},
        ClientSearchRow{"1234567", {u"Anna Berg"_s}},
        ClientSearchRow{"0170 123", {u"Anna Berg"_s}},
        ClientSearchRow{"example.org", {u"Anna Berg"_s}},
        // The labels of contacts are searched too.
        ClientSearchRow{"praxis wolf", {u"Anna Berg"_s}},
        ClientSearchRow{"er", {u"Anna Berg"_s, u"Carla Weber"_s}}));

TEST(ClientListQuery, EmptyDatasetGivesNothing)
{
    const auto result = clientsOf(CRMDataset::empty());
    EXPECT_TRUE(result.rows.isEmpty());
    EXPECT_EQ(result.undatedCount, 0);
    ListFilter filter;
    filter.period = thisMonth();
    EXPECT_EQ(clientsOf(CRMDataset::empty(), filter).undatedCount, 0);
}

TEST(ClientListQuery, DefaultFilterListsEveryClientByGermanName)
{
    DatasetBuilder data;
    for (const QString &name : {u"Zander"_s, u"öztürk"_s, u"Müller"_s, u"  "_s, u"mueller"_s,
                                u"Nagel"_s, u"Ärger"_s, u"adler"_s})
        data.client(name);
    // Case does not separate names, and umlauts sort near their base letter: Ärger follows adler
    // and does not land behind Zander. The blank name is not sorted to the front but stands
    // between Nagel and öztürk, the place the text "Ohne Namen" would take.
    EXPECT_EQ(clientNames(clientsOf(data.build())),
              (QStringList{u"adler"_s, u"Ärger"_s, u"mueller"_s, u"Müller"_s, u"Nagel"_s, u"  "_s,
                           u"öztürk"_s, u"Zander"_s}));
}

TEST(ClientListQuery, MissingPetIdsAreIgnored)
{
    DatasetBuilder data;
    const QUuid client = data.client(u"Anna"_s);
    data.pet(client, u"Bello"_s);
    const CRMDataset built = data.build();
    // The dataset is rebuilt from an edited copy of its client list. The two added ids match no
    // pet and surround the real one.
    QList<DatasetClient> clients = built.clients();
    clients[0].petIDs.append(testID(0xDEAD));
    clients[0].petIDs.prepend(testID(0xBEEF));
    const CRMDataset withMissing(clients, built.pets(), built.visits(), built.tags());

    const auto rows = clientsOf(withMissing).rows;
    ASSERT_EQ(rows.size(), 1);
    ASSERT_EQ(rows[0].pets.size(), 1);
    EXPECT_EQ(rows[0].pets[0].name, u"Bello"_s);
    EXPECT_FALSE(rows[0].pets[0].reference.has_value());
    ListFilter search;
    search.query = u"ohne namen"_s;
    // If a missing pet got a placeholder, this search would find it under "Ohne Namen", and the
    // species filter below would match it as Other.
    EXPECT_TRUE(clientsOf(withMissing, search).rows.isEmpty());
    ListFilter cats;
    cats.species = SpeciesFilter::Other;
    EXPECT_TRUE(clientsOf(withMissing, cats).rows.isEmpty());
}

TEST(ClientListQuery, PeriodHidesClientsWhoseVisitsInItHaveNoDate)
{
    DatasetBuilder data;
    const QUuid undated = data.client(u"Undatiert"_s);
    data.visit(data.pet(undated, u"Bello"_s), std::nullopt);
    const QUuid earlier = data.client(u"Früher mit undatiert"_s);
    const QUuid earlierPet = data.pet(earlier, u"Luna"_s);
    data.visit(earlierPet, day(2025, 2, 28));
    data.visit(earlierPet, std::nullopt);
    const QUuid dated = data.client(u"Datiert"_s);
    const QUuid datedPet = data.pet(dated, u"Max"_s);
    data.visit(datedPet, day(2025, 3, 1));
    data.visit(datedPet, std::nullopt);
    const QUuid lastDay = data.client(u"Monatsende"_s);
    data.visit(data.pet(lastDay, u"Kira"_s), day(2025, 3, 31));
    data.client(u"Ohne Besuch"_s);
    const CRMDataset built = data.build();

    ListFilter filter;
    filter.period = thisMonth();
    auto result = clientsOf(built, filter);
    // Both edges of the month count: Datiert comes in through the 1st and Monatsende through the
    // 31st, while 28 February is outside.
    EXPECT_EQ(clientNames(result), (QStringList{u"Datiert"_s, u"Monatsende"_s}));
    // Undatiert and Früher mit undatiert are counted. Datiert also has an undated visit but is
    // already listed, and Ohne Besuch has no visit at all.
    EXPECT_EQ(result.undatedCount, 2);

    // A client without visits has none in the period either, so the two conditions together leave
    // nobody, not even Ohne Besuch, and the count drops to 0.
    filter.withoutVisits = true;
    result = clientsOf(built, filter);
    EXPECT_TRUE(result.rows.isEmpty());
    EXPECT_EQ(result.undatedCount, 0);

    // A custom period without bounds filters nothing.
    filter = {};
    filter.period = PeriodSelection(PeriodPreset::Custom);
    EXPECT_EQ(clientsOf(built, filter).rows.size(), 5);
    EXPECT_EQ(clientsOf(built, filter).undatedCount, 0);
    // With just an end given, the range is open to the past and includes the 28th itself. Undated
    // visits do not fit even here, so Undatiert stays out.
    filter.period = PeriodSelection(PeriodPreset::Custom, std::nullopt, day(2025, 2, 28));
    EXPECT_EQ(clientNames(clientsOf(built, filter)), QStringList{u"Früher mit undatiert"_s});
}

TEST(ClientListQuery, SpeciesWorksThroughPetsWithoutAPeriodAndThroughVisitsWithOne)
{
    DatasetBuilder data;
    const QUuid dogOwner = data.client(u"Hund ohne Besuch"_s);
    data.pet(dogOwner, u"Bello"_s, PetSpeciesValue::Dog);
    const QUuid both = data.client(u"Hund und Katze"_s);
    data.pet(both, u"Rex"_s, PetSpeciesValue::Dog);
    const QUuid cat = data.pet(both, u"Mimi"_s, PetSpeciesValue::Cat);
    data.visit(cat, day(2025, 3, 2));
    const QUuid unknownOwner = data.client(u"Unbekanntes Tier"_s);
    data.pet(unknownOwner, u"Pieps"_s, PetSpecies::fromRawValue(u"bird"_s));
    const QUuid lost = data.client(u"Tier verschwunden"_s);
    // The visit points to a pet that is not in the dataset, so its client has to be set by hand.
    data.visit(testID(0xDEAD), day(2025, 3, 3), [&](DatasetVisit &v) { v.clientID = lost; });
    const QUuid dogVisit = data.client(u"Hund im März"_s);
    data.visit(data.pet(dogVisit, u"Balu"_s), day(2025, 3, 4));
    const QUuid undatedDog = data.client(u"Hund undatiert"_s);
    data.visit(data.pet(undatedDog, u"Emma"_s), std::nullopt);
    const CRMDataset built = data.build();

    ListFilter filter;
    filter.species = SpeciesFilter::Dog;
    EXPECT_EQ(clientNames(clientsOf(built, filter)),
              (QStringList{u"Hund im März"_s, u"Hund ohne Besuch"_s, u"Hund und Katze"_s,
                           u"Hund undatiert"_s}));
    filter.period = thisMonth();
    auto result = clientsOf(built, filter);
    // Hund und Katze drops out: its visit in March belongs to the cat, and Rex has none. Hund
    // undatiert is hidden too and makes up the count of 1 below.
    EXPECT_EQ(clientNames(result), QStringList{u"Hund im März"_s});
    EXPECT_EQ(result.undatedCount, 1);

    filter.species = SpeciesFilter::Cat;
    EXPECT_EQ(clientNames(clientsOf(built, filter)), QStringList{u"Hund und Katze"_s});
    filter.species = SpeciesFilter::Other;
    // With a period the visit decides, and its missing pet counts as Other. Without one, below,
    // the pets decide: this client has none, and the bird is the one that matches.
    EXPECT_EQ(clientNames(clientsOf(built, filter)), QStringList{u"Tier verschwunden"_s});
    filter.period = PeriodSelection::all();
    EXPECT_EQ(clientNames(clientsOf(built, filter)), QStringList{u"Unbekanntes Tier"_s});
}

TEST(ClientListQuery, RowCountsEveryVisitAndDatesTheDatedOnes)
{
    DatasetBuilder data;
    const QUuid client = data.client(u"Anna"_s, [](DatasetClient &c) { c.city = u"Bonn"_s; });
    const QUuid pet = data.pet(client, u"Bello"_s);
    data.visit(pet, day(2024, 11, 5), [](DatasetVisit &v) { v.status = VisitStatusValue::Cancelled; });
    data.visit(pet, std::nullopt);
    data.visit(pet, day(2025, 1, 20));
    const QUuid tag = data.tag(TagKindValue::Group, u"Stammkunde"_s);
    data.assign(tag, SectionOwner::client(client));

    const auto rows = clientsOf(data.build()).rows;
    ASSERT_EQ(rows.size(), 1);
    // Cancelled, undated and dated visits count alike. The dates pass over the undated one but not
    // over the cancelled one, which supplies firstVisit.
    EXPECT_EQ(rows[0].visitCount, 3);
    EXPECT_EQ(rows[0].firstVisit, day(2024, 11, 5));
    EXPECT_EQ(rows[0].lastVisit, day(2025, 1, 20));
    EXPECT_EQ(rows[0].city, u"Bonn"_s);
    ASSERT_EQ(rows[0].tags.size(), 1);
    EXPECT_EQ(rows[0].tags[0].definition.name, u"Stammkunde"_s);

    DatasetBuilder undatedOnly;
    undatedOnly.visit(undatedOnly.pet(undatedOnly.client(u"B"_s), u"Max"_s), std::nullopt);
    const auto row = clientsOf(undatedOnly.build()).rows.first();
    EXPECT_EQ(row.visitCount, 1);
    EXPECT_FALSE(row.firstVisit.has_value());
    EXPECT_FALSE(row.lastVisit.has_value());
}

TEST(ClientListQuery, SameLookingPetsOfOneClientCarryReferences)
{
    DatasetBuilder data;
    const QUuid client = data.client(u"Anna"_s);
    // Fixes the id, because the reference shows its first four hex digits: 0x3F2A becomes "Nr.
    // 3F2A".
    const auto withID = [](quint16 prefix) {
        return [prefix](DatasetPet &p) { p.id = testID(prefix); };
    };
    data.pet(client, u"Bello"_s, PetSpeciesValue::Dog, withID(0x3F2A));
    data.pet(client, u"bello "_s, PetSpeciesValue::Dog, withID(0x91C0));
    data.pet(client, u"Bello"_s, PetSpeciesValue::Cat, withID(0x1111));
    // Luna and LUNA differ in species and still both get a reference, since pets with a breed are
    // compared by the breed instead.
    data.pet(client, u"Luna"_s, PetSpeciesValue::Dog, [](DatasetPet &p) {
        p.id = testID(0x2222);
        p.breed = u" Pudel "_s;
    });
    data.pet(client, u"LUNA"_s, PetSpeciesValue::Cat, [](DatasetPet &p) {
        p.id = testID(0x3333);
        p.breed = u"pudel"_s;
    });
    // Ben has a dog named Bello as well, but likeness is judged within one client, so this pet
    // needs no reference.
    const QUuid other = data.client(u"Ben"_s);
    data.pet(other, u"Bello"_s, PetSpeciesValue::Dog, withID(0x4444));

    const auto rows = clientsOf(data.build()).rows;
    ASSERT_EQ(rows.size(), 2);
    QStringList shown;
    for (const ClientRowPet &pet : rows[0].pets)
        shown.append(pet.name + u'|' + pet.reference.value_or(u"-"_s));
    // Bello the cat differs by species; the two Pudel differ in case and blanks only.
    EXPECT_EQ(shown, (QStringList{u"Bello|Nr. 3F2A"_s, u"Bello|-"_s, u"bello |Nr. 91C0"_s,
                                  u"Luna|Nr. 2222"_s, u"LUNA|Nr. 3333"_s}));
    EXPECT_FALSE(rows[1].pets[0].reference.has_value());
    EXPECT_EQ(rows[0].pets[3].breed, u" Pudel "_s);
}

TEST(ClientListQuery, PetsAreOrderedNamedFirstThenByNameThenOlderFirst)
{
    DatasetBuilder data;
    const QUuid client = data.client(u"Anna"_s);
    data.pet(client, std::nullopt, PetSpeciesValue::Dog, [](DatasetPet &p) { p.createdAt = at(1); });
    data.pet(client, u"Zora"_s);
    data.pet(client, u" "_s); // a stored blank name counts as named, and reads "Ohne Namen"
    data.pet(client, u"Ännchen"_s);
    // bruno and Bruno are equal as names, so the creation times 100 and 50 decide and put Bruno
    // first, against the order of insertion.
    data.pet(client, u"bruno"_s, PetSpeciesValue::Dog, [](DatasetPet &p) { p.createdAt = at(100); });
    data.pet(client, u"Bruno"_s, PetSpeciesValue::Dog, [](DatasetPet &p) { p.createdAt = at(50); });
    data.pet(client, u"Anton"_s, PetSpeciesValue::Dog, [](DatasetPet &p) {
        p.createdAt = at(7);
        p.id = testID(0x0002);
    });
    // Name and creation time match the Anton above, which leaves the id as the last tie-break:
    // 0x0001 goes first although it was added second.
    data.pet(client, u"Anton"_s, PetSpeciesValue::Dog, [](DatasetPet &p) {
        p.createdAt = at(7);
        p.id = testID(0x0001);
    });

    QStringList names;
    QList<QUuid> antons;
    const ClientRowModel row = clientsOf(data.build()).rows.first();
    for (const ClientRowPet &pet : row.pets) {
        names.append(pet.name);
        if (pet.name == u"Anton"_s)
            antons.append(pet.id);
    }
    // The first "Ohne Namen" is the blank name, sorted under O; the last is the pet with no name
    // at all.
    EXPECT_EQ(names, (QStringList{u"Ännchen"_s, u"Anton"_s, u"Anton"_s, u"Bruno"_s, u"bruno"_s,
                                  u"Ohne Namen"_s, u"Zora"_s, u"Ohne Namen"_s}));
    EXPECT_EQ(antons, (QList<QUuid>{testID(0x0001), testID(0x0002)}));
}

TEST(ClientListQuery, SortOrdersWithTheirTieBreaks)
{
    DatasetBuilder data;
    const auto client = [&](const QString &name, quint16 prefix, qint64 created) {
        return data.client(name, [=](DatasetClient &c) {
            c.id = testID(prefix);
            c.createdAt = at(created);
        });
    };
    const QUuid bertaLate = client(u"Berta"_s, 0x0B02, 30);
    const QUuid bertaEarly = client(u"berta"_s, 0x0B01, 10);
    const QUuid anna = client(u"Anna"_s, 0x0A00, 20);
    const QUuid blank = client(u" "_s, 0x0C00, 40);
    const QUuid cem = client(u"Cem"_s, 0x0900, 20); // its id before Anna's
    data.visit(data.pet(anna, u"A"_s), day(2025, 1, 10));
    data.visit(data.pet(anna, u"A2"_s), day(2024, 6, 1));
    // Cem's last visit is on the same day as Anna's, so under LastVisit the names decide and Anna
    // comes first despite the larger id.
    data.visit(data.pet(cem, u"C"_s), day(2025, 1, 10));
    // An undated visit gives no date to sort by, so this client ranks with the other Berta, who
    // has no visit.
    data.visit(data.pet(bertaLate, u"B"_s), std::nullopt);
    data.visit(data.pet(blank, u"O"_s), day(2023, 1, 1));
    const CRMDataset built = data.build();

    const auto order = [&](ClientSort sort) {
        ListFilter filter;
        filter.clientSort = sort;
        return idsOf(clientsOf(built, filter).rows);
    };
    // The two Bertas differ in case alone, so the ids decide, 0x0B01 before 0x0B02.
    EXPECT_EQ(order(ClientSort::NameAscending),
              (QList<QUuid>{anna, bertaEarly, bertaLate, cem, blank}));
    // Equal names keep their ids ascending also in descending name order.
    EXPECT_EQ(order(ClientSort::NameDescending),
              (QList<QUuid>{blank, cem, bertaEarly, bertaLate, anna}));
    // Without a dated visit last, among themselves by name.
    EXPECT_EQ(order(ClientSort::LastVisit),
              (QList<QUuid>{anna, cem, blank, bertaEarly, bertaLate}));
    // The earliest date leads: 2023-01-01 for the blank name, 2024-06-01 for Anna through the
    // second pet, then 2025-01-10 for Cem.
    EXPECT_EQ(order(ClientSort::FirstVisit),
              (QList<QUuid>{blank, anna, cem, bertaEarly, bertaLate}));
    // The newest client leads: 40, 30, then Anna and Cem, both at 20, by name, and 10 at the end.
    EXPECT_EQ(order(ClientSort::CreatedAt),
              (QList<QUuid>{blank, bertaLate, anna, cem, bertaEarly}));

    const auto before = ListQuery::clientComparator(ClientSort::NameAscending);
    const ClientRowModel row = clientsOf(built).rows.first();
    // Standard sorting needs a strict weak ordering, so a row must not come before itself.
    EXPECT_FALSE(before(row, row));
}

TEST(ClientListQuery, TagsOfTheClientOnlyAndOnlyKnownOnes)
{
    DatasetBuilder data;
    const QUuid vip = data.tag(TagKindValue::Group, u"VIP"_s);
    const QUuid bites = data.tag(TagKindValue::Flag, u"Beißt"_s);
    const QUuid red = data.tag(TagKindValue::Marker, u"Rot"_s);
    const QUuid gone = data.tag(TagKindValue::Group, u"Alt"_s);
    const QUuid anna = data.client(u"Anna"_s);
    const QUuid ben = data.client(u"Ben"_s);
    const QUuid cem = data.client(u"Cem"_s);
    data.assign(vip, SectionOwner::client(anna));
    data.assign(red, SectionOwner::client(anna));
    data.assign(vip, SectionOwner::client(ben));
    data.assign(bites, SectionOwner::pet(data.pet(cem, u"Rex"_s)));
    data.assign(gone, SectionOwner::client(cem));
    data.forget(gone);
    const CRMDataset built = data.build();

    // The braces in the calls below fill the group, flag and marker lists of TagFilter, in this
    // order.
    const auto names = [&](const TagFilter &tags, bool inherited = false) {
        ListFilter filter;
        filter.tags = tags;
        filter.includeInheritedFlags = inherited;
        return clientNames(clientsOf(built, filter));
    };
    EXPECT_EQ(names({{vip}, {}, {}}), (QStringList{u"Anna"_s, u"Ben"_s}));
    // Conditions of different kinds must hold together: Ben has VIP but not Rot.
    EXPECT_EQ(names({{vip}, {}, {red}}), QStringList{u"Anna"_s});
    // Cem's pet carries the flag, but the client list does not take it over from the pet, even
    // with inherited flags switched on.
    EXPECT_EQ(names({{}, {bites}, {}}, true), QStringList{});
    // A forgotten tag is ignored, so a filter made of nothing else restricts nothing. Beside vip,
    // in the next check, it leaves vip to decide.
    EXPECT_EQ(names({{gone}, {}, {}}), (QStringList{u"Anna"_s, u"Ben"_s, u"Cem"_s}));
    EXPECT_EQ(names({{gone, vip}, {}, {}}), (QStringList{u"Anna"_s, u"Ben"_s}));
}
