/*
 * Checks the pet list query: which pets a filter keeps, what each row shows, and how rows are
 * ordered. Each test fills a DatasetBuilder, takes the built dataset, sets a few fields of a
 * ListFilter and compares the rows from petsOf with names or ids written out by hand. Expected
 * lists are compared in order, so each one also fixes the sort order, which is by pet name unless
 * a test sets another. Search is driven by a table over one small shared dataset, the other rules
 * by single tests with data of their own.
 */
#include "ListTestData.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace ListTestData;

namespace petListTests {

// One search case: the text typed and the pet names expected, in list order.
struct PetSearchRow
{
    // Kept as UTF-8 bytes, so the test must decode it with fromUtf8; otherwise the umlaut in
    // "köln" could not match the stored city.
    const char *query;
    QStringList found;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PetSearchRow. Failures then name the query instead of dumping the bytes of the struct.
void PrintTo(const PetSearchRow &row, std::ostream *out)
{
    *out << '"' << row.query << '"';
}

// Three pets that differ in what can find them: one by name and breed, one by breed alone because
// it has no name, and one by name alone because its owner does not exist.
CRMDataset petSearchData()
{
    DatasetBuilder data;
    const QUuid anna = data.client(u"Anna Berg"_s, [](DatasetClient &c) {
        c.city = u"Köln"_s;
        c.contactValues = {u"0170 123 45 67"_s};
        c.contactLabels = {u"Praxis Dr. Wolf"_s};
    });
    data.pet(anna, u"Bello"_s, PetSpeciesValue::Dog, [](DatasetPet &p) { p.breed = u"Pudel"_s; });
    // Without a name the row shows the placeholder "Ohne Namen", which the expected lists use for
    // this pet.
    data.pet(anna, std::nullopt, PetSpeciesValue::Cat, [](DatasetPet &p) { p.breed = u"Perser"_s; });
    // No client with this id is added, so the pet points to an owner the dataset does not contain.
    data.pet(testID(0xDEAD), u"Streuner"_s);
    return data.build();
}

class PetSearch : public testing::TestWithParam<PetSearchRow>
{
};

} // namespace petListTests

using namespace petListTests;

TEST_P(PetSearch, Table)
{
    ListFilter filter;
    filter.query = QString::fromUtf8(GetParam().query);
    EXPECT_EQ(petNames(petsOf(petSearchData(), filter)), GetParam().found);
}

// Owner name, city and phone number find all of that owner's pets, the breed only the pet itself.
// A number matches with or without its spaces, and its beginning is enough: "0170 123 45" finds
// both pets. The label of a contact is not searched, so "praxis" finds nothing although the owner
// has such a label.
INSTANTIATE_TEST_SUITE_P(
    Rows, PetSearch,
    testing::Values(
        PetSearchRow{"", {u"Bello"_s, u"Ohne Namen"_s, u"Streuner"_s}},
        PetSearchRow{"bello", {u"Bello"_s}},
        PetSearchRow{"perser", {u"Ohne Namen"_s}},
        PetSearchRow{"anna", {u"Bello"_s, u"Ohne Namen"_s}},
        PetSearchRow{"köln", {u"Bello"_s, u"Ohne Namen"_s}},
        // Unlike the client list, an unnamed pet is not found by the text it is shown with.
        PetSearchRow{"ohne namen", {}},
        PetSearchRow{"01701234567", {u"Bello"_s, u"Ohne Namen"_s}},
        PetSearchRow{"0170 123 45", {u"Bello"_s, u"Ohne Namen"_s}},
        PetSearchRow{"praxis", {}},
        PetSearchRow{"streuner", {u"Streuner"_s}}));

TEST(PetListQuery, PetOfAMissingOwnerIsListedWithoutOwnerName)
{
    const auto rows = petsOf(petSearchData()).rows;
    // Asserted rather than expected, because the lines below index up to rows[2]. Sorted by shown
    // name the rows are Bello, Ohne Namen, Streuner.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2].name, u"Streuner"_s);
    // The placeholder stands in for the owner's name, while ownerID keeps the dangling id as
    // stored.
    EXPECT_EQ(rows[2].ownerName, u"Ohne Namen"_s);
    EXPECT_EQ(rows[2].ownerID, testID(0xDEAD));
    EXPECT_EQ(rows[1].name, u"Ohne Namen"_s);
    EXPECT_EQ(rows[1].breed, u"Perser"_s);
    EXPECT_EQ(rows[1].ownerName, u"Anna Berg"_s);
}

// SpeciesFilter::Other takes both the Unknown species and a stored value that is not recognized,
// such as "bird". The answer must not change when a period is added and visits come into play.
TEST(PetListQuery, SpeciesIsThePetsOwnWithOrWithoutPeriod)
{
    DatasetBuilder data;
    const QUuid owner = data.client(u"Anna"_s);
    data.visit(data.pet(owner, u"Bello"_s, PetSpeciesValue::Dog), day(2025, 3, 1));
    data.visit(data.pet(owner, u"Mimi"_s, PetSpeciesValue::Cat), day(2025, 3, 2));
    data.visit(data.pet(owner, u"Pieps"_s, PetSpecies::fromRawValue(u"bird"_s)), day(2025, 3, 3));
    data.visit(data.pet(owner, u"Nemo"_s, PetSpeciesValue::Unknown), day(2025, 3, 4));
    // The only pet without a visit: it belongs in the first result and has to drop out as soon as
    // a period is set.
    data.pet(owner, u"Hansi"_s, PetSpeciesValue::Unknown);
    const CRMDataset built = data.build();

    ListFilter filter;
    filter.species = SpeciesFilter::Other;
    EXPECT_EQ(petNames(petsOf(built, filter)), (QStringList{u"Hansi"_s, u"Nemo"_s, u"Pieps"_s}));
    // The filter object is reused, so the species condition still holds. Of the three other pets
    // only Nemo and Pieps have a visit in the period, on 4 and 3 March.
    filter.period = thisMonth();
    EXPECT_EQ(petNames(petsOf(built, filter)), (QStringList{u"Nemo"_s, u"Pieps"_s}));
    filter.species = SpeciesFilter::Cat;
    EXPECT_EQ(petNames(petsOf(built, filter)), QStringList{u"Mimi"_s});
}

// A pet is in the period if one of its visits is, whatever the others are and even if that visit
// was cancelled.
TEST(PetListQuery, PeriodLooksAtEveryVisitOfThePet)
{
    DatasetBuilder data;
    const QUuid owner = data.client(u"Anna"_s);
    data.pet(owner, u"Ohne Besuch"_s);
    data.visit(data.pet(owner, u"Undatiert"_s), std::nullopt);
    const QUuid both = data.pet(owner, u"Beides"_s);
    data.visit(both, std::nullopt);
    data.visit(both, day(2025, 3, 10), [](DatasetVisit &v) { v.status = VisitStatusValue::Cancelled; });
    const QUuid earlier = data.pet(owner, u"Früher"_s);
    data.visit(earlier, day(2025, 2, 10));
    data.visit(earlier, std::nullopt);
    data.visit(data.pet(owner, u"Nur früher"_s), day(2024, 3, 10));
    const CRMDataset built = data.build();

    ListFilter filter;
    filter.period = thisMonth();
    const auto result = petsOf(built, filter);
    EXPECT_EQ(petNames(result), QStringList{u"Beides"_s});
    // Counts pets, not visits, that miss the period but have an undated visit: Undatiert and
    // Früher. Beides has one too but is already listed, and Nur früher has only a dated visit.
    EXPECT_EQ(result.undatedCount, 2);

    const auto all = petsOf(built);
    ASSERT_EQ(all.rows.size(), 5);
    EXPECT_EQ(all.rows[0].name, u"Beides"_s);
    // The undated visit counts towards the number of visits but cannot supply the last visit,
    // which comes from the dated one on 10 March.
    EXPECT_EQ(all.rows[0].visitCount, 2);
    EXPECT_EQ(all.rows[0].lastVisit, day(2025, 3, 10));

    filter = {};
    // An undated visit is still a visit, so Undatiert is not among the pets without visits.
    filter.withoutVisits = true;
    EXPECT_EQ(petNames(petsOf(built, filter)), QStringList{u"Ohne Besuch"_s});
}

// Flags pass from owner to pet when the filter asks for it, groups do not; the groups of the owner
// have a filter field of their own.
TEST(PetListQuery, InheritedFlagsAndOwnerGroups)
{
    DatasetBuilder data;
    const QUuid flag = data.tag(TagKindValue::Flag, u"Beißt"_s);
    const QUuid otherFlag = data.tag(TagKindValue::Flag, u"Ängstlich"_s);
    const QUuid group = data.tag(TagKindValue::Group, u"Stammkunde"_s);
    const QUuid gone = data.tag(TagKindValue::Group, u"Alt"_s);
    const QUuid flagged = data.client(u"Anna"_s);
    const QUuid plain = data.client(u"Ben"_s);
    data.assign(flag, SectionOwner::client(flagged));
    data.assign(group, SectionOwner::client(flagged));
    data.assign(otherFlag, SectionOwner::client(flagged));
    data.assign(gone, SectionOwner::client(plain));
    // The assignment to Ben comes first, so a client has carried this group before it is
    // forgotten.
    data.forget(gone);
    data.pet(flagged, u"Bello"_s);
    data.assign(flag, SectionOwner::pet(data.pet(plain, u"Rex"_s)));
    data.pet(plain, u"Luna"_s);
    const CRMDataset built = data.build();

    ListFilter filter;
    // Only Rex carries the flag himself. With inheritance Bello joins him through Anna, while Luna
    // stays out because Ben has no flag.
    filter.tags.flags = {flag};
    EXPECT_EQ(petNames(petsOf(built, filter)), QStringList{u"Rex"_s});
    filter.includeInheritedFlags = true;
    EXPECT_EQ(petNames(petsOf(built, filter)), (QStringList{u"Bello"_s, u"Rex"_s}));

    // A group on the owner is no group of the pet.
    filter = {};
    filter.tags.groups = {group};
    filter.includeInheritedFlags = true;
    EXPECT_TRUE(petsOf(built, filter).rows.isEmpty());

    filter = {};
    filter.ownerGroups = {group};
    EXPECT_EQ(petNames(petsOf(built, filter)), QStringList{u"Bello"_s});
    // A filter that names only a forgotten group restricts nothing: all three pets come back, not
    // none and not just those of Ben.
    filter.ownerGroups = {gone};
    EXPECT_EQ(petsOf(built, filter).rows.size(), 3);

    // The row carries the owner's flags whatever the filter says.
    const auto rows = petsOf(built).rows;
    QStringList inherited;
    for (const AppliedTag &tag : rows[0].inheritedFlags) {
        inherited.append(tag.definition.name);
        // Every inherited flag names the scope it came from, here the client.
        EXPECT_EQ(tag.inheritedFrom, TagScope(TagScopeValue::Client));
    }
    EXPECT_EQ(rows[0].name, u"Bello"_s);
    EXPECT_EQ(inherited, (QStringList{u"Beißt"_s, u"Ängstlich"_s}));
    EXPECT_TRUE(rows[0].tags.isEmpty());
    EXPECT_EQ(rows[1].name, u"Luna"_s);
    EXPECT_TRUE(rows[1].inheritedFlags.isEmpty());
    ASSERT_EQ(rows[2].tags.size(), 1);
    EXPECT_EQ(rows[2].tags[0].definition.name, u"Beißt"_s);
}

// Each sort order is checked down to its last tie-break, so names and creation times repeat on
// purpose and the ids are fixed.
TEST(PetListQuery, SortOrdersWithTheirTieBreaks)
{
    DatasetBuilder data;
    const QUuid meierA = data.client(u"Meier"_s, [](DatasetClient &c) { c.id = testID(0x0001); });
    // Differs from the other Meier in case only. The two must count as the same name when sorting,
    // yet remain two owners.
    const QUuid meierB = data.client(u"meier"_s, [](DatasetClient &c) { c.id = testID(0x0002); });
    const QUuid adam = data.client(u"Adam"_s);
    // Adds a dog with a chosen id and creation time. The inner lambda captures by value, so it
    // does not depend on the parameters of this call.
    const auto pet = [&](const QUuid &owner, const QString &name, quint16 prefix, qint64 created) {
        return data.pet(owner, name, PetSpeciesValue::Dog, [=](DatasetPet &p) {
            p.id = testID(prefix);
            p.createdAt = at(created);
        });
    };
    const QUuid zoraA = pet(meierA, u"Zora"_s, 0x0A01, 5);
    const QUuid bello = pet(meierB, u"Bello"_s, 0x0B01, 9);
    const QUuid alma = pet(meierA, u"Alma"_s, 0x0A02, 3);
    const QUuid zoraAdam = pet(adam, u"zora"_s, 0x0A03, 9);
    // A pet with no name sorts where "Ohne Namen" would stand, between Bello and Zora.
    const QUuid unnamed = pet(adam, QString(), 0x0A04, 1);
    data.visit(bello, day(2025, 1, 1));
    data.visit(alma, day(2025, 2, 1));
    // An undated visit gives no last visit, so this pet belongs with those never visited when
    // sorting by LastVisit.
    data.visit(zoraAdam, std::nullopt);
    const CRMDataset built = data.build();

    // Returns ids instead of names, since the two Zoras could not be told apart by a text that
    // ignores case.
    const auto order = [&](PetSort sort) {
        ListFilter filter;
        filter.petSort = sort;
        return idsOf(petsOf(built, filter).rows);
    };
    // Equal pet names by owner name, then by id.
    EXPECT_EQ(order(PetSort::Name), (QList<QUuid>{alma, bello, unnamed, zoraAdam, zoraA}));
    // One owner's pets together; two owners of one name interleave by pet name.
    EXPECT_EQ(order(PetSort::Owner), (QList<QUuid>{unnamed, zoraAdam, alma, bello, zoraA}));
    // Without a dated visit last, among themselves by pet name and not by owner.
    EXPECT_EQ(order(PetSort::LastVisit), (QList<QUuid>{alma, bello, unnamed, zoraA, zoraAdam}));
    // Latest creation first. Bello and the Zora of Adam share the value 9 and fall back to the pet
    // name, although the id of Bello is the larger one.
    EXPECT_EQ(order(PetSort::CreatedAt), (QList<QUuid>{bello, zoraAdam, zoraA, alma, unnamed}));
}
