/*
 * Checks the visit list query: which visits a filter keeps, how many undated ones a period leaves
 * out, what a row contains and in which order rows come. Data goes from a builder into a dataset,
 * through visitsOf with a ListFilter, and is compared by service text or id. Single filter
 * conditions are run as a table over one shared dataset, while the rules that need special data,
 * such as missing pets or inherited tags, have tests of their own. The sort and display keys of a
 * row are checked on a VisitRowModel filled in by hand.
 */
#include "ListTestData.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ListTestData;

namespace visitListTests {

// A visit without service text appears as "-", which keeps it apart from one whose text is a
// single blank.
QStringList servicesOf(const RowList<VisitRowModel> &rows)
{
    QStringList services;
    for (const VisitRowModel &row : rows)
        services.append(row.serviceText.value_or(u"-"_s));
    return services;
}

/** Visits of one pet, each told apart by its service text. */
struct OnePet
{
    DatasetBuilder data;
    QUuid client;
    QUuid pet;

    // The client comes first because the pet needs its id.
    OnePet()
    {
        client = data.client(u"Anna Berg"_s);
        pet = data.pet(client, u"Bello"_s, PetSpeciesValue::Dog, [](DatasetPet &p) { p.breed = u"Pudel"_s; });
    }

    // The edit runs after the service text is set, so it could still replace it. Leaving it out
    // gives a visit with nothing but text and date.
    QUuid visit(const QString &service, const std::optional<CalendarDate> &date,
                const std::function<void(DatasetVisit &)> &edit = {})
    {
        return data.visit(pet, date, [&](DatasetVisit &v) {
            v.serviceText = service;
            // Calling an empty std::function would throw, and the default argument is one.
            if (edit)
                edit(v);
        });
    }
};

// One filter case. The change is applied to a default filter, so a row states only the conditions
// it is about.
struct VisitFilterRow
{
    const char *name;
    std::function<void(ListFilter &)> change;
    QStringList services;
};

// Gives GoogleTest the name to show for a failing row; the function in the row has no readable
// form. It must stay in the namespace of the type to be found.
void PrintTo(const VisitFilterRow &row, std::ostream *out)
{
    *out << row.name;
}

/** Visits that differ in everything a visit filter looks at. */
CRMDataset visitFilterData()
{
    // The days fall from 14 to 6 March in the order of adding, so newest first is also the order
    // written here, and the expected lists can be read against it.
    OnePet data;
    data.visit(u"bar"_s, day(2025, 3, 14), [](DatasetVisit &v) {
        v.paymentMethod = PaymentMethodValue::Cash;
        v.amountCents = 4'500;
    });
    data.visit(u"karte"_s, day(2025, 3, 13), [](DatasetVisit &v) {
        v.paymentMethod = PaymentMethodValue::Card;
        // An amount of 0 is a known amount, so this visit belongs to those with amountKnown set to
        // true.
        v.amountCents = 0;
        v.status = VisitStatusValue::NoShow;
    });
    data.visit(u"ohne"_s, day(2025, 3, 12));
    data.visit(u"fremd"_s, day(2025, 3, 11), [](DatasetVisit &v) {
        // Has a payment method whose stored text is "none", unlike the visit before it, which has
        // no method. The filter must treat both alike.
        v.paymentMethod = PaymentMethod::fromRawValue(u"none"_s);
        v.status = VisitStatus::fromRawValue(u"archiviert"_s);
    });
    // Two different stored texts that become "Baden Schneiden" once line breaks and runs of blanks
    // are collapsed and the ends trimmed.
    data.visit(u"  Baden \n Schneiden "_s, day(2025, 3, 10));
    // The tip does not make the amount known.
    data.visit(u"Baden  Schneiden"_s, day(2025, 3, 9), [](DatasetVisit &v) { v.tipCents = 200; });
    // Goes to the inner builder directly, because the helper would always set a service text and
    // this visit must have none.
    data.data.visit(data.pet, day(2025, 3, 8));
    data.visit(u" "_s, day(2025, 3, 7));
    // Ben is the eleventh record added and his pet the twelfth, after one client, one pet and
    // eight visits. The table rows for client and pet name them by ids with the numbers 11 and 12,
    // so records added before this point would put those rows out of step.
    const QUuid other = data.data.client(u"Ben"_s);
    data.data.visit(data.data.pet(other, u"Max"_s), day(2025, 3, 6), [](DatasetVisit &v) {
        v.serviceText = u"Max"_s;
    });
    return data.data.build();
}

class VisitFiltering : public testing::TestWithParam<VisitFilterRow>
{
};

} // namespace visitListTests

using namespace visitListTests;

TEST_P(VisitFiltering, Table)
{
    // The dataset is built anew for each row, so no case can affect another.
    ListFilter filter;
    GetParam().change(filter);
    EXPECT_EQ(servicesOf(visitsOf(visitFilterData(), filter).rows), GetParam().services);
}

// Values within one condition are alternatives: cash or card finds both. Payments and statuses are
// matched by stored text. The service key is compared with the collapsed text of the visit but
// taken literally itself, so a key with two blanks finds nothing. Setting an empty key is not the
// same as setting none: it selects visits whose text is missing or blank. Search words may each
// match a different field, but one word cannot run from one field into the next.
INSTANTIATE_TEST_SUITE_P(
    Rows, VisitFiltering,
    testing::Values(
        VisitFilterRow{"nothing", [](ListFilter &) {},
                       {u"bar"_s, u"karte"_s, u"ohne"_s, u"fremd"_s, u"  Baden \n Schneiden "_s,
                        u"Baden  Schneiden"_s, u"-"_s, u" "_s, u"Max"_s}},
        VisitFilterRow{"no method recorded, or the stored text none",
                       [](ListFilter &f) { f.payments = {u"none"_s}; },
                       {u"ohne"_s, u"fremd"_s, u"  Baden \n Schneiden "_s, u"Baden  Schneiden"_s,
                        u"-"_s, u" "_s, u"Max"_s}},
        VisitFilterRow{"cash or card", [](ListFilter &f) { f.payments = {u"cash"_s, u"card"_s}; },
                       {u"bar"_s, u"karte"_s}},
        VisitFilterRow{"an unrecognized status as stored",
                       [](ListFilter &f) { f.statuses = {u"archiviert"_s, u"noShow"_s}; },
                       {u"karte"_s, u"fremd"_s}},
        VisitFilterRow{"amount known", [](ListFilter &f) { f.amountKnown = true; },
                       {u"bar"_s, u"karte"_s}},
        VisitFilterRow{"amount unknown, whatever the tip",
                       [](ListFilter &f) { f.amountKnown = false; },
                       {u"ohne"_s, u"fremd"_s, u"  Baden \n Schneiden "_s, u"Baden  Schneiden"_s,
                        u"-"_s, u" "_s, u"Max"_s}},
        VisitFilterRow{"service key collapses the stored text",
                       [](ListFilter &f) { f.serviceKey = u"Baden Schneiden"_s; },
                       {u"  Baden \n Schneiden "_s, u"Baden  Schneiden"_s}},
        VisitFilterRow{"service key is never collapsed itself",
                       [](ListFilter &f) { f.serviceKey = u"Baden  Schneiden"_s; }, {}},
        VisitFilterRow{"service key is case-sensitive",
                       [](ListFilter &f) { f.serviceKey = u"baden schneiden"_s; }, {}},
        VisitFilterRow{"empty service key: no service text",
                       [](ListFilter &f) { f.serviceKey = QString(); }, {u"-"_s, u" "_s}},
        VisitFilterRow{"client", [](ListFilter &f) { f.clientID = testID(0xC000, 11); }, {u"Max"_s}},
        VisitFilterRow{"pet", [](ListFilter &f) { f.petID = testID(0xB000, 12); }, {u"Max"_s}},
        VisitFilterRow{"unknown client", [](ListFilter &f) { f.clientID = testID(0x0BAD); }, {}},
        VisitFilterRow{"search pet, breed and owner",
                       [](ListFilter &f) { f.query = u"bello pudel anna"_s; },
                       {u"bar"_s, u"karte"_s, u"ohne"_s, u"fremd"_s, u"  Baden \n Schneiden "_s,
                        u"Baden  Schneiden"_s, u"-"_s, u" "_s}},
        VisitFilterRow{"search across pet and service",
                       [](ListFilter &f) { f.query = u"schneiden bello"_s; },
                       {u"  Baden \n Schneiden "_s, u"Baden  Schneiden"_s}},
        VisitFilterRow{"search a service word", [](ListFilter &f) { f.query = u"MAX"_s; }, {u"Max"_s}},
        VisitFilterRow{"search runs not across fields",
                       [](ListFilter &f) { f.query = u"pudelanna"_s; }, {}},
        VisitFilterRow{"several conditions",
                       [](ListFilter &f) {
                           // Each condition narrows the others. The search leaves the two bathing
                           // visits of 10 and 9 March, and the period starting on 10 March drops
                           // the second.
                           f.payments = {u"none"_s};
                           f.query = u"baden"_s;
                           f.period = PeriodSelection(PeriodPreset::Custom, day(2025, 3, 10));
                       },
                       {u"  Baden \n Schneiden "_s}}));

// Undated visits can never lie in a period. The result reports how many were left out for that
// reason alone, so a caller can mention them.
TEST(VisitListQuery, UndatedVisitsAgainstThePeriod)
{
    OnePet data;
    data.visit(u"März"_s, day(2025, 3, 2));
    data.visit(u"undatiert"_s, std::nullopt);
    data.visit(u"Februar"_s, day(2025, 2, 2));
    data.visit(u"undatiert, nicht gefunden"_s, std::nullopt);
    const CRMDataset built = data.data.build();

    ListFilter filter;
    filter.query = u"bello"_s;
    filter.period = thisMonth();
    auto result = visitsOf(built, filter);
    EXPECT_EQ(servicesOf(result.rows), QStringList{u"März"_s});
    // Both undated visits match the search and miss only the period. The one of February has a
    // date and is not counted.
    EXPECT_EQ(result.undatedCount, 2);

    // An undated visit that fails the search is not counted.
    filter.query = u"undatiert nicht"_s;
    result = visitsOf(built, filter);
    EXPECT_TRUE(result.rows.isEmpty());
    EXPECT_EQ(result.undatedCount, 1);

    filter = {};
    result = visitsOf(built, filter);
    EXPECT_EQ(servicesOf(result.rows), (QStringList{u"März"_s, u"Februar"_s,
                                                    u"undatiert, nicht gefunden"_s, u"undatiert"_s}));
    // With no period nothing is left out for lack of a date: the undated visits are rows
    // themselves, after the dated ones.
    EXPECT_EQ(result.undatedCount, 0);

    // Asking for undated visits overrides the period, which would otherwise leave no rows. They
    // are listed, so the count is 0.
    filter.undatedOnly = true;
    filter.period = thisMonth();
    result = visitsOf(built, filter);
    EXPECT_EQ(servicesOf(result.rows), (QStringList{u"undatiert, nicht gefunden"_s, u"undatiert"_s}));
    EXPECT_EQ(result.undatedCount, 0);

    filter = {};
    // The bounds are given in reverse, March before February. Both days are still found, so the
    // order of the two does not matter and both ends are included.
    filter.period = PeriodSelection(PeriodPreset::Custom, day(2025, 3, 2), day(2025, 2, 2));
    EXPECT_EQ(servicesOf(visitsOf(built, filter).rows), (QStringList{u"März"_s, u"Februar"_s}));
}

// A visit whose pet or client is not in the dataset stays in the list with placeholders, and it
// falls under the species filter Other.
TEST(VisitListQuery, VisitOfAMissingPetCountsAsUnknownSpecies)
{
    DatasetBuilder data;
    const QUuid client = data.client(u"Anna"_s);
    data.visit(data.pet(client, u"Bello"_s), day(2025, 3, 1));
    // The pet is missing but the client exists, so the owner is named while the pet is not.
    const QUuid lost = data.visit(testID(0xDEAD), day(2025, 3, 2), [&](DatasetVisit &v) { v.clientID = client; });
    // Neither pet nor client exists, so both names become placeholders.
    data.visit(testID(0xBEEF), day(2025, 3, 3), [&](DatasetVisit &v) { v.clientID = testID(0xFADE); });
    const CRMDataset built = data.build();

    ListFilter filter;
    filter.species = SpeciesFilter::Other;
    auto rows = visitsOf(built, filter).rows;
    // Newest first: index 0 is the visit with neither pet nor owner, index 1 the one that lost
    // only its pet.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].id, lost);
    EXPECT_EQ(rows[1].petName, u"Ohne Namen"_s);
    EXPECT_EQ(rows[1].species, PetSpeciesValue::Unknown);
    EXPECT_FALSE(rows[1].petBreed.has_value());
    EXPECT_EQ(rows[1].ownerName, u"Anna"_s);
    EXPECT_EQ(rows[0].ownerName, u"Ohne Namen"_s);

    filter.species = SpeciesFilter::Dog;
    EXPECT_EQ(visitsOf(built, filter).rows.size(), 1);
    filter.species = SpeciesFilter::Cat;
    EXPECT_TRUE(visitsOf(built, filter).rows.isEmpty());
    filter = {};
    // The search covers the placeholder shown for the missing pet, so two words match there and
    // the third matches the owner.
    filter.query = u"ohne namen anna"_s;
    rows = visitsOf(built, filter).rows;
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].id, lost);
}

// A visit inherits the flags of its pet and of its client, but not their groups. Own tags and
// inherited flags are kept in separate lists in the row.
TEST(VisitListQuery, TagsOfTheVisitWithFlagsOfPetAndClient)
{
    DatasetBuilder data;
    const QUuid flag = data.tag(TagKindValue::Flag, u"Beißt"_s);
    const QUuid petFlag = data.tag(TagKindValue::Flag, u"Ängstlich"_s);
    const QUuid group = data.tag(TagKindValue::Group, u"VIP"_s);
    const QUuid gone = data.tag(TagKindValue::Group, u"Alt"_s);
    const QUuid marker = data.tag(TagKindValue::Marker, u"Rot"_s);
    const QUuid client = data.client(u"Anna"_s);
    const QUuid pet = data.pet(client, u"Bello"_s);
    const QUuid plain = data.visit(pet, day(2025, 3, 1));
    const QUuid marked = data.visit(pet, day(2025, 3, 2));
    // The client's flag is assigned before the pet's, the opposite of the order expected in the
    // row below.
    data.assign(flag, SectionOwner::client(client));
    data.assign(petFlag, SectionOwner::pet(pet));
    // On the pet and, below, on one visit. Only the visit that has the group itself may be found
    // by it.
    data.assign(group, SectionOwner::pet(pet));
    data.assign(marker, SectionOwner::visit(marked));
    data.assign(group, SectionOwner::visit(marked));
    data.forget(gone);
    const CRMDataset built = data.build();

    // Builds a fresh filter for each case, so no condition carries over. Returns ids because these
    // visits have no service text.
    const auto ids = [&](const std::function<void(ListFilter &)> &change) {
        ListFilter filter;
        change(filter);
        return idsOf(visitsOf(built, filter).rows);
    };
    // Neither visit carries the flag itself, so without inheritance nothing is found.
    EXPECT_EQ(ids([&](ListFilter &f) { f.tags.flags = {flag}; }), QList<QUuid>{});
    EXPECT_EQ(ids([&](ListFilter &f) {
                  f.tags.flags = {flag};
                  f.includeInheritedFlags = true;
              }),
              (QList<QUuid>{marked, plain}));
    EXPECT_EQ(ids([&](ListFilter &f) {
                  f.tags.groups = {group};
                  f.includeInheritedFlags = true;
              }),
              QList<QUuid>{marked});
    // A forgotten group is ignored as a condition: both visits remain.
    EXPECT_EQ(ids([&](ListFilter &f) { f.tags.groups = {gone}; }), (QList<QUuid>{marked, plain}));
    // The lists are groups, flags and markers in that order, and a visit must satisfy all three.
    // The flag sits on the pet, so the case fails until inheritance is on.
    EXPECT_EQ(ids([&](ListFilter &f) { f.tags = {{group}, {petFlag}, {marker}}; }), QList<QUuid>{});
    EXPECT_EQ(ids([&](ListFilter &f) {
                  f.tags = {{group}, {petFlag}, {marker}};
                  f.includeInheritedFlags = true;
              }),
              QList<QUuid>{marked});

    const VisitRowModel row = visitsOf(built).rows.first();
    // Asserted because everything below describes this one row, the newer of the two.
    ASSERT_EQ(row.id, marked);
    QStringList inherited;
    // An inherited flag must state its origin, since the value is read here without a check. The
    // pet's flag comes before the client's.
    for (const AppliedTag &tag : row.inheritedFlags)
        inherited.append(tag.definition.name + u'@' + TagScope(*tag.inheritedFrom).rawValue());
    EXPECT_EQ(inherited, (QStringList{u"Ängstlich@pet"_s, u"Beißt@client"_s}));
    QStringList own;
    for (const AppliedTag &tag : row.tags)
        own.append(tag.definition.name);
    // The group precedes the marker although the marker was assigned first. The marker key joins
    // the names in the same order.
    EXPECT_EQ(own, (QStringList{u"VIP"_s, u"Rot"_s}));
    EXPECT_EQ(row.markerKey(), u"VIP, Rot"_s);
}

// Later date first, then later creation, then the smaller id. Undated visits follow all dated ones
// and are ordered among themselves by creation.
TEST(VisitListQuery, NewestFirstThenCreationThenIdText)
{
    OnePet data;
    // Captures by value, so the edit holds its own copies of creation time and id prefix.
    const auto visit = [&](const QString &service, const std::optional<CalendarDate> &date,
                           qint64 created, quint16 prefix) {
        data.visit(service, date, [=](DatasetVisit &v) {
            v.createdAt = at(created);
            v.id = testID(prefix);
        });
    };
    visit(u"alt"_s, day(2024, 12, 31), 500, 0x0001);
    visit(u"undatiert früh"_s, std::nullopt, 10, 0x0002);
    // Shares date and creation value 20 with the visits 0x0009 and 0x0000, so only the ids decide:
    // 0x0000, 0x0003, 0x0009.
    visit(u"gleicher Tag, früher erfasst"_s, day(2025, 3, 1), 20, 0x0003);
    visit(u"gleicher Tag, später erfasst"_s, day(2025, 3, 1), 30, 0x0004);
    visit(u"gleich erfasst, Nr. 9"_s, day(2025, 3, 1), 20, 0x0009);
    visit(u"gleich erfasst, Nr. 0"_s, day(2025, 3, 1), 20, 0x0000);
    visit(u"undatiert spät"_s, std::nullopt, 90, 0x0005);
    data.visit(u"ohne Zeit"_s, day(2025, 3, 1), [](DatasetVisit &v) {
        // An invalid creation time ranks behind every valid one of the same day, but still before
        // the older date.
        v.createdAt = QDateTime();
        v.id = testID(0x0006);
    });
    visit(u"neu"_s, day(2025, 3, 2), 1, 0x0007);

    EXPECT_EQ(servicesOf(visitsOf(data.data.build()).rows),
              (QStringList{u"neu"_s, u"gleicher Tag, später erfasst"_s, u"gleich erfasst, Nr. 0"_s,
                           u"gleicher Tag, früher erfasst"_s, u"gleich erfasst, Nr. 9"_s,
                           u"ohne Zeit"_s, u"alt"_s, u"undatiert spät"_s, u"undatiert früh"_s}));

    // The newest dated rows alone: the same rows in the same order, the undated never among them.
    const CRMDataset built = data.data.build();
    const QList<VisitRowModel> all = visitsOf(built).rows.toList();
    // Seven of the nine visits are dated. The counts cover none, some, exactly all and more than
    // there are; for 20 the result stops at 7 and does not fill up with undated visits.
    for (const qsizetype count : {0, 1, 3, 7, 20}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(ListQuery::newestDatedVisits(built, count), all.first(std::min<qsizetype>(count, 7)));
    }
}

// The keys by which table columns sort and show a row, first with nothing filled in, then with
// each value set.
TEST(VisitRowKeys, ColumnKeys)
{
    VisitRowModel row;
    // The smallest number stands for a missing date and so sorts before any real one.
    EXPECT_EQ(row.dateKey(), std::numeric_limits<qint64>::min());
    EXPECT_EQ(row.amountKey(), -1);
    EXPECT_EQ(row.tipKey(), -1);
    EXPECT_EQ(row.paymentKey(), u"Nicht angegeben"_s);
    EXPECT_EQ(row.statusKey(), u"Noch zu ergänzen"_s);
    EXPECT_EQ(row.serviceKey(), QString());
    EXPECT_EQ(row.markerKey(), QString());
    // The order key has a separate mark for known amounts, which the plain key of -1 lacks.
    EXPECT_EQ(row.amountOrder(), KnownCents{});

    // The date key counts days from 1 January 1970, so the second day gives 1.
    row.date = day(1970, 1, 2);
    row.amountCents = -1;
    row.tipCents = 0;
    row.paymentMethod = PaymentMethodValue::Card;
    row.status = VisitStatus::fromRawValue(u"archiviert"_s);
    row.serviceText = u" Baden "_s;
    EXPECT_EQ(row.dateKey(), 1);
    // A stored -1 gives the same plain key as an unknown amount. Only amountOrder tells the two
    // apart, so sorting has to use that one.
    EXPECT_EQ(row.amountKey(), -1);
    EXPECT_EQ(row.amountOrder(), (KnownCents{true, -1}));
    EXPECT_NE(row.amountOrder(), KnownCents{});
    EXPECT_EQ(row.tipKey(), 0);
    EXPECT_EQ(row.paymentKey(), u"Karte (EC)"_s);
    EXPECT_EQ(row.statusKey(), u"Unbekannter Status (archiviert)"_s);
    // The text is kept with its blanks; this key does not trim.
    EXPECT_EQ(row.serviceKey(), u" Baden "_s);
    // The stored text "none" reads like a missing method, while any other unrecognized text, as
    // below, is shown in brackets.
    row.paymentMethod = PaymentMethod::fromRawValue(u"none"_s);
    EXPECT_EQ(row.paymentKey(), u"Nicht angegeben"_s);
    row.paymentMethod = PaymentMethod::fromRawValue(u"bitcoin"_s);
    EXPECT_EQ(row.paymentKey(), u"Unbekannter Wert (bitcoin)"_s);

    DatasetBuilder data;
    const QUuid vip = data.tag(TagKindValue::Group, u"VIP "_s);
    const QUuid blank = data.tag(TagKindValue::Flag, u" \n"_s);
    const QUuid visit = data.visit(data.pet(data.client(u"Anna"_s), u"Bello"_s), day(2025, 1, 1));
    // The blank flag is assigned first, yet the group leads in the key. Names are trimmed for it,
    // and a name of nothing but white space becomes "Ohne Namen".
    data.assign(blank, SectionOwner::visit(visit));
    data.assign(vip, SectionOwner::visit(visit));
    EXPECT_EQ(visitsOf(data.build()).rows.first().markerKey(), u"VIP, Ohne Namen"_s);
}

// A row made from a single visit must equal the row the query makes for it, in every field.
TEST(VisitListQuery, RowCopiesTheVisitAndNamesItsPetAndOwner)
{
    DatasetBuilder data;
    // A name of blanks, so that the owner has to be shown by the placeholder.
    const QUuid client = data.client(u"  "_s);
    const QUuid pet = data.pet(client, u"Bello"_s, PetSpeciesValue::Cat, [](DatasetPet &p) { p.breed = u" Perser"_s; });
    const QUuid id = data.visit(pet, day(2025, 3, 1), [](DatasetVisit &v) {
        v.amountCents = 4'000;
        v.tipCents = 500;
        v.paymentMethod = PaymentMethodValue::Paypal;
        v.serviceText = u"Baden"_s;
        v.status = VisitStatusValue::Cancelled;
    });
    const CRMDataset built = data.build();
    const VisitRowModel row = ListQuery::visitRow(built.visits().first(), built);
    EXPECT_EQ(row.id, id);
    EXPECT_EQ(row.petID, pet);
    EXPECT_EQ(row.clientID, client);
    EXPECT_EQ(row.date, day(2025, 3, 1));
    EXPECT_EQ(row.petName, u"Bello"_s);
    EXPECT_EQ(row.species, PetSpeciesValue::Cat);
    // The breed is passed on exactly as stored, with its leading blank.
    EXPECT_EQ(row.petBreed, u" Perser"_s);
    EXPECT_EQ(row.ownerName, u"Ohne Namen"_s);
    EXPECT_EQ(row.amountCents, 4'000);
    EXPECT_EQ(row.tipCents, 500);
    EXPECT_EQ(row.paymentMethod, PaymentMethod(PaymentMethodValue::Paypal));
    EXPECT_EQ(row.serviceText, u"Baden"_s);
    EXPECT_EQ(row.status, VisitStatusValue::Cancelled);
    EXPECT_EQ(row.createdAt, built.visits().first().createdAt);
    // Ties the direct conversion to the query, so the fields checked above hold for listed rows
    // too.
    EXPECT_EQ(row, visitsOf(built).rows.first());
}
