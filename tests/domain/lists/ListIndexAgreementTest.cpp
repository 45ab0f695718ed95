/*
 * Checks that the prepared indexes for clients, pets and visits give the same answers as the plain
 * ListQuery functions. A seed fills a VariedData, whose dataset feeds both sides, and the same
 * generator then draws the filters and column sorts. Each filter goes through the pure query and
 * through the index, and rows, undated counts, table order and groups are compared. Further tests
 * build an index from an earlier one, type a search letter by letter, and read results after their
 * index is gone. The last tests cover two building blocks on their own: integer ranks for German
 * text order, and RowList.
 */
#include "ListTestData.h"

#include "base/text/UnicodeText.h"
#include "domain/lists/ListIndexSupport.h"
#include "domain/tags/ListRowTags.h"

#include "support/TestSupport.h"

#include <QtCore/QRandomGenerator>

#include <gtest/gtest.h>

using namespace ListTestData;

namespace listIndexAgreementTests {

/** A dataset with the awkward cases mixed in: blank and absent names, names that differ in
 *  case or blanks only, missing pets and owners, undated visits, tied creation times, invalid
 *  times, unrecognized texts, unknown and negative amounts, tags on every kind of card and a
 *  deleted tag definition. */
class VariedData
{
public:
    // build() draws from m_random, which is declared last but is already seeded here, because the
    // constructor body runs after the members are initialised. Filling the lists from member
    // initialisers instead would read the generator before it exists.
    explicit VariedData(quint32 seed) : m_random(seed) { build(); }

    CRMDataset data;
    // Holds the id of each tag definition made, the deleted one included, so that assignments and
    // filters can also name a tag without a definition.
    QList<QUuid> tagIDs;
    QList<QUuid> clientIDs;
    QList<QUuid> petIDs;
    // Public because the filter helpers and the tests go on drawing from it after build(). An
    // added or removed draw shifts every later one, so the same seed then stands for other data
    // and other filters.
    QRandomGenerator m_random;

    // The list must not be empty, since there would be no index to draw. Repeating a value in the
    // list raises its share: Dog stands twice among five species and so comes up about 40 percent
    // of the time. The result refers into the list, so the list has to outlive its use.
    template <typename T>
    const T &pick(const QList<T> &values)
    {
        return values[qsizetype(m_random.bounded(quint32(values.size())))];
    }
    // The draw lies in 0 to 99, so 0 percent is never true and 100 percent always is.
    bool chance(int percent) { return int(m_random.bounded(100)) < percent; }
    // Draws from the seeded generator instead of calling QUuid::createUuid(), so that the ids come
    // from the seed like the rest of the data. The fixed 0x4000 and the 0x80 bits mark a version 4
    // id of the standard variant.
    QUuid randomID()
    {
        return QUuid(m_random.generate(), ushort(m_random.generate()), 0x4000,
                     uchar(0x80 | (m_random.generate() & 0x3F)), uchar(m_random.generate()),
                     uchar(m_random.generate()), uchar(m_random.generate()),
                     uchar(m_random.generate()), uchar(m_random.generate()),
                     uchar(m_random.generate()), uchar(m_random.generate()));
    }

private:
    void build()
    {
        // The lists pair values that a careless comparison would merge or split: the same name in
        // another case, umlauts beside their spelled-out form, and blank text beside absent text.
        const QList<QString> clientNames{u"Anna Berg"_s, u"anna berg"_s, u"Ärger"_s, u"Müller"_s,
                                         u"mueller"_s, u"  "_s, QString(), u"Öztürk"_s, u"Zoë"_s,
                                         u"Ben Schmidt"_s, u"Carla"_s, u"Bello Fan"_s};
        const QList<std::optional<QString>> cities{std::nullopt, u"Köln"_s, u"Bonn"_s, u"  "_s};
        const QList<QString> contactValues{u"0170 123 45 67"_s, u"anna@example.org"_s,
                                           u"02241/9876"_s};
        const QList<QString> contactLabels{u"Praxis"_s, u"Mobil"_s, u"Notfall"_s};
        const QList<std::optional<QString>> petNames{std::nullopt, u""_s, u"  "_s, u"Bello"_s,
                                                     u"bello"_s, u"Bello "_s, u"Luna"_s,
                                                     u"Äffchen"_s, u"affe"_s, u"Max"_s};
        const QList<PetSpecies> species{PetSpeciesValue::Dog, PetSpeciesValue::Dog,
                                        PetSpeciesValue::Cat, PetSpeciesValue::Unknown,
                                        PetSpecies::fromRawValue(u"bird"_s)};
        const QList<std::optional<QString>> breeds{std::nullopt, u"Pudel"_s, u" pudel"_s, u""_s,
                                                   u"Perser"_s, u"Mischling"_s};
        const QList<VisitStatus> statuses{VisitStatusValue::Completed, VisitStatusValue::Completed,
                                          VisitStatusValue::NeedsReview, VisitStatusValue::Cancelled,
                                          VisitStatusValue::NoShow,
                                          VisitStatus::fromRawValue(u"archiviert"_s)};
        const QList<std::optional<PaymentMethod>> payments{
            std::nullopt, PaymentMethodValue::Cash, PaymentMethodValue::Card,
            PaymentMethodValue::Paypal, PaymentMethod::fromRawValue(u"none"_s),
            PaymentMethod::fromRawValue(u"bitcoin"_s)};
        // Holds an unknown amount, zero and two negative ones. 2'500 stands twice, so that about a
        // third of the visits tie when sorted by amount.
        const QList<std::optional<qint64>> amounts{std::nullopt, -1, 0, 2'500, -300, 2'500};
        // Three of the service texts differ only in blanks, a line break or case, which tests how
        // search and grouping normalise them.
        const QList<std::optional<QString>> services{
            std::nullopt, u""_s, u" "_s, u"Baden"_s, u"baden"_s, u"Baden  Schneiden"_s,
            u" Baden\nSchneiden"_s, u"Krallen"_s};

        QList<DatasetClient> clients;
        for (int i = 0; i < 40; ++i) {
            DatasetClient client;
            client.id = randomID();
            client.displayName = pick(clientNames);
            client.city = pick(cities);
            if (chance(50))
                client.contactValues.append(pick(contactValues));
            if (chance(30))
                client.contactLabels.append(pick(contactLabels));
            client.createdAt = createdAt();
            clients.append(client);
            clientIDs.append(client.id);
        }
        QList<DatasetPet> pets;
        for (int i = 0; i < 70; ++i) {
            DatasetPet pet;
            pet.id = randomID();
            const qsizetype owner = qsizetype(m_random.bounded(quint32(clients.size())));
            // One pet in twenty names a client that is not in the dataset, so the queries must
            // cope with an owner they can't find.
            pet.clientID = chance(5) ? randomID() : clients[owner].id;
            pet.name = pick(petNames);
            pet.species = pick(species);
            pet.breed = pick(breeds);
            pet.createdAt = createdAt();
            pet.sex = chance(50) ? PetSexValue::Female : PetSexValue::Male;
            pets.append(pet);
            petIDs.append(pet.id);
            // The client's own list is filled from the drawn owner, whatever pet.clientID says.
            // The two directions can therefore disagree: a client may list a pet that names
            // another owner, and a pet may name a client that doesn't list it.
            if (!chance(5))
                clients[owner].petIDs.append(pet.id);
            // Puts an id without a pet into the client's list.
            if (chance(5))
                clients[owner].petIDs.append(randomID());
        }
        QList<DatasetVisit> visits;
        for (int i = 0; i < 500; ++i) {
            DatasetVisit visit;
            visit.id = randomID();
            const DatasetPet &pet = pick(pets);
            visit.petID = chance(5) ? randomID() : pet.id;
            // A visit's client is drawn apart from its pet: 5 percent get any client, about 3
            // percent an unknown one, and the rest the client named by the pet, which may itself
            // be unknown.
            visit.clientID = chance(5) ? pick(clientIDs) : (chance(3) ? randomID() : pet.clientID);
            // About 75 of the 500 visits stay undated, enough for the undated counts and filters
            // to have something to find. The others fall between 1 January 2024 and 30 December
            // 2025 (offset 729), so they lie on both sides of the tests' today.
            if (!chance(15)) {
                visit.date = CalendarDate::fromDayNumber(day(2024, 1, 1).dayNumber()
                                                         + m_random.bounded(730));
            }
            visit.status = pick(statuses);
            visit.amountCents = pick(amounts);
            visit.tipCents = chance(30) ? std::optional<qint64>(200) : std::nullopt;
            visit.paymentMethod = pick(payments);
            visit.serviceText = pick(services);
            visit.createdAt = createdAt();
            visits.append(visit);
        }

        QHash<QUuid, TagDefinitionRecord> definitions;
        const QList<std::pair<TagKind, QString>> kinds{
            {TagKindValue::Group, u"VIP"_s},       {TagKindValue::Group, u"Stammkunde "_s},
            {TagKindValue::Group, u"Neu"_s},       {TagKindValue::Flag, u"Beißt"_s},
            {TagKindValue::Flag, u" "_s},          {TagKindValue::Flag, u"Ängstlich"_s},
            {TagKindValue::Marker, u"Rot"_s},      {TagKindValue::Marker, u"Blau"_s},
            {TagKind::fromRawValue(u"badge"_s), u"Abzeichen"_s}, {TagKindValue::Group, u"Gelöscht"_s}};
        for (int i = 0; i < kinds.size(); ++i) {
            TagDefinitionRecord definition;
            definition.id = randomID();
            definition.kind = kinds[i].first;
            definition.name = kinds[i].second;
            // Repeats 0, 1, 2, so several definitions share a sort index and their order has to be
            // settled by something else. Among the groups, for example, "VIP" and the deleted
            // "Gelöscht" both get 0.
            definition.sortIndex = i % 3;
            tagIDs.append(definition.id);
            // The last id is already in tagIDs at this point, so assignments and filters still
            // refer to it although its definition is left out.
            if (i + 1 < kinds.size()) // the last one was deleted
                definitions.insert(definition.id, definition);
        }
        QList<TagAssignmentRecord> assignments;
        for (int i = 0; i < 260; ++i) {
            // The card kind is drawn first and the card second, so clients, pets and visits each
            // get about a third of the assignments. With 40 clients against 500 visits, a client
            // carries far more tags than a visit does.
            const int owner = int(m_random.bounded(3));
            const SectionOwner card = owner == 0 ? SectionOwner::client(pick(clientIDs))
                : owner == 1                     ? SectionOwner::pet(pick(petIDs))
                                                 : SectionOwner::visit(pick(visits).id);
            TagAssignmentRecord assignment;
            assignment.definitionID = pick(tagIDs);
            assignment.owner = card;
            assignment.id = TagAssignmentIdentity::id(assignment.definitionID, card);
            // One assignment in ten is inactive. Such a tag must count the same way on both sides.
            assignment.isActive = !chance(10);
            assignments.append(assignment);
        }
        // Built last, from the finished lists: clients still gain pet ids while the pets are being
        // made, and the assignments need the visits.
        data = CRMDataset(clients, pets, visits, TagIndex(definitions, assignments));
    }

    // Returns an invalid time in 3 percent of the calls and otherwise one of 40 seconds. With 500
    // visits, about twelve share each second, so sorting by creation time can't do without a
    // further tie-breaker.
    QDateTime createdAt()
    {
        if (chance(3))
            return {};
        return at(m_random.bounded(40)); // often tied
    }
};

// Makes one draw per value, in list order, and may return an empty set. Values that don't occur in
// the data are welcome, as both sides must treat them alike.
template <typename T>
QSet<T> someOf(VariedData &varied, const QList<T> &values, int percent)
{
    QSet<T> chosen;
    for (const T &value : values) {
        if (varied.chance(percent))
            chosen.insert(value);
    }
    return chosen;
}

// Draws one filter. Most fields are set only part of the time, because many conditions at once
// would leave few rows to compare. Each condition that is set has to be read the same way by the
// pure query and by the index.
ListFilter randomFilter(VariedData &varied)
{
    const QList<QString> queries{QString(), QString(), u"  "_s, u"anna"_s, u"bello"_s,
                                 u"ohne namen"_s, u"0170"_s, u"123 45"_s, u"köln"_s,
                                 u"baden schneiden"_s, u"pudel anna"_s, u"ä"_s, u"e"_s,
                                 u"max luna"_s, u"9876"_s, u"praxis"_s, u"BAD"_s};
    // The custom periods come without days, with a start only, and with a start later than the
    // end, so open and reversed ranges are compared too. "All" stands twice to keep more rows in
    // play.
    const QList<PeriodSelection> periods{
        PeriodSelection::all(), PeriodSelection::all(), PeriodSelection(PeriodPreset::Month),
        PeriodSelection(PeriodPreset::Year), PeriodSelection(PeriodPreset::Week),
        PeriodSelection(PeriodPreset::Today), PeriodSelection(PeriodPreset::Custom),
        PeriodSelection(PeriodPreset::Custom, day(2024, 6, 1)),
        PeriodSelection(PeriodPreset::Custom, day(2025, 2, 1), day(2024, 11, 30))};

    ListFilter filter;
    filter.query = varied.pick(queries);
    // The bound must not exceed the size of allSpeciesFilters. An entry added behind the fourth is
    // drawn only after the bound is raised too, and the same goes for the sort arrays below.
    filter.species = allSpeciesFilters[std::size_t(varied.m_random.bounded(4))];
    filter.period = varied.pick(periods);
    if (varied.chance(40)) {
        QList<QUuid> ids = varied.tagIDs;
        // Adds an id that belongs to no tag at all, unlike the deleted tag, which may still have
        // assignments.
        ids.append(varied.randomID());
        filter.tags = {someOf(varied, ids, 15), someOf(varied, ids, 15), someOf(varied, ids, 15)};
    }
    if (varied.chance(20))
        filter.ownerGroups = someOf(varied, varied.tagIDs, 20);
    filter.includeInheritedFlags = varied.chance(50);
    filter.withoutVisits = varied.chance(10);
    filter.undatedOnly = varied.chance(10);
    if (varied.chance(20)) {
        filter.statuses = someOf(varied, QList<QString>{u"completed"_s, u"needsReview"_s,
                                                        u"noShow"_s, u"archiviert"_s},
                                 50);
    }
    if (varied.chance(20)) {
        filter.payments = someOf(varied, QList<QString>{u"none"_s, u"cash"_s, u"card"_s,
                                                        u"paypal"_s, u"bitcoin"_s},
                                 40);
    }
    if (varied.chance(10))
        filter.clientID = varied.chance(80) ? varied.pick(varied.clientIDs) : varied.randomID();
    if (varied.chance(10))
        filter.petID = varied.chance(80) ? varied.pick(varied.petIDs) : varied.randomID();
    if (varied.chance(20))
        filter.amountKnown = varied.chance(50);
    if (varied.chance(10)) {
        filter.serviceKey = varied.pick(
            QList<QString>{u"Baden Schneiden"_s, QString(), u"Baden"_s, u"baden"_s, u"Krallen"_s});
    }
    filter.clientSort = allClientSorts[std::size_t(varied.m_random.bounded(5))];
    filter.petSort = allPetSorts[std::size_t(varied.m_random.bounded(4))];
    return filter;
}

// Gives none to three sort keys. The same column may come up twice, even in opposite directions,
// and an empty list asks for a table without any column sort.
QList<VisitColumnSort> randomColumns(VariedData &varied)
{
    QList<VisitColumnSort> keys;
    const int count = int(varied.m_random.bounded(4));
    // The bound of 9 covers the column values 0 to 8, the same range that the revision test below
    // walks through.
    for (int i = 0; i < count; ++i)
        keys.append({VisitColumn(varied.m_random.bounded(9)), varied.chance(50)});
    return keys;
}

// The parameter is the seed for VariedData, so a failing case can be run again with the same data
// and filters.
class PreparedIndexAgreement : public testing::TestWithParam<quint32>
{
};

} // namespace listIndexAgreementTests

using namespace listIndexAgreementTests;

TEST_P(PreparedIndexAgreement, IndexGivesWhatThePureQueriesGive)
{
    VariedData varied(GetParam());
    const CRMDataset &data = varied.data;
    // The indexes are made once and answer all 120 rounds. Anything they keep from one query to
    // the next would show up as a difference in a later one.
    const ClientListIndex clients(data);
    const PetListIndex pets(data);
    const VisitListIndex visits(data);
    const CalendarDate today = testToday();
    // Two empty results are equal as well, so the sums are kept to make sure that the rounds
    // compared real rows.
    int listedVisits = 0;
    int countedUndated = 0;

    for (int round = 0; round < 120; ++round) {
        SCOPED_TRACE(round);
        const ListFilter filter = randomFilter(varied);
        expectSameResult(ListQuery::clients(data, filter, today), clients.query(filter, today));
        expectSameResult(ListQuery::pets(data, filter, today), pets.query(filter, today));
        const ListResult<VisitRowModel> pure = ListQuery::visits(data, filter, today);
        const ListResult<VisitRowModel> prepared = visits.query(filter, today);
        expectSameResult(pure, prepared);
        listedVisits += int(pure.rows.size());
        countedUndated += pure.undatedCount;

        // Drawn once and used for both tables, since a second draw would give other columns. Each
        // side then sorts the rows from its own query.
        const QList<VisitColumnSort> columns = randomColumns(varied);
        const RowList<VisitRowModel> pureTable = ListQuery::sortedForTable(pure.rows, columns);
        const RowList<VisitRowModel> table = visits.sortedForTable(prepared.rows, columns);
        EXPECT_TRUE(pureTable == table) << firstDifference(pureTable, table);
        for (const VisitGroupingMode mode : allVisitGroupingModes) {
            SCOPED_TRACE(enumRawValue(mode).toStdString());
            // Grouped from the query rows with the default order inside the groups. The checks
            // below start from the sorted table instead.
            EXPECT_TRUE(ListQuery::group(pure.rows, mode) == visits.group(prepared.rows, mode));
            const QList<VisitRowGroup> kept =
                visits.group(table, mode, ListQuery::GroupRows::AsGiven);
            EXPECT_TRUE(ListQuery::group(pureTable, mode, ListQuery::GroupRows::AsGiven) == kept);
            // Keeping the caller's order changes nothing but the order inside the groups.
            const QList<VisitRowGroup> newest = visits.group(table, mode);
            // Must stop the test on a mismatch, because the loop reads both lists by the same
            // index.
            ASSERT_EQ(kept.size(), newest.size());
            for (qsizetype g = 0; g < kept.size(); ++g) {
                EXPECT_EQ(kept[g].id, newest[g].id);
                EXPECT_EQ(kept[g].title, newest[g].title);
                // Both groupings come from the same index, so a position means the same row in
                // each. Sorting the positions removes the order and leaves only the question of
                // whether the groups hold the same rows.
                QList<int> a = kept[g].rows.positions();
                QList<int> b = newest[g].rows.positions();
                std::sort(a.begin(), a.end());
                EXPECT_EQ(a, b);
            }
        }
    }
    // The rounds did list and count something.
    EXPECT_GT(listedVisits, 0);
    EXPECT_GT(countedUndated, 0);

    // Sort orders are kept; asking again gives the same.
    ListFilter byName;
    byName.clientSort = ClientSort::NameDescending;
    EXPECT_EQ(clients.query(byName, today), clients.query(byName, today));
    // Pets without a known client and visits without a known pet must not drop out of the full
    // lists.
    EXPECT_EQ(clients.allRows().size(), data.clients().size());
    EXPECT_EQ(pets.allRows().size(), data.pets().size());
    EXPECT_EQ(visits.allRows().size(), data.visits().size());
}

// rowShape() and rowHasChips() answer for a row by its place in allRows(). They have to match what
// the row itself holds, or a caller relying on them would expect the wrong content.
TEST_P(PreparedIndexAgreement, RowShapesAreWhatTheRowsHold)
{
    VariedData varied(GetParam());
    const ClientListIndex clients(varied.data);
    const RowList<ClientRowModel> clientRows = clients.allRows();
    for (qsizetype i = 0; i < clientRows.size(); ++i) {
        const ClientRowModel &row = clientRows[i];
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(clients.rowShape(i),
                  (ClientListIndex::RowShape{int(row.pets.size()), ListRowTags::hasChips(row.tags)}));
    }
    const PetListIndex pets(varied.data);
    const RowList<PetRowModel> petRows = pets.allRows();
    QSet<bool> seen;
    for (qsizetype i = 0; i < petRows.size(); ++i) {
        const PetRowModel &row = petRows[i];
        // A pet row shows chips for its own tags or for flags inherited from its owner, so either
        // one is enough.
        const bool chips = ListRowTags::hasChips(row.tags) || ListRowTags::hasChips(row.inheritedFlags);
        EXPECT_EQ(pets.rowHasChips(i), chips);
        seen.insert(chips);
    }
    // Rows with chips and rows without must both have occurred; otherwise a constant answer would
    // pass.
    EXPECT_EQ(seen.size(), 2);
}

// Runs a chain of related queries on one index, so that a result narrowed from the query before
// it, or taken up again after a letter is removed, is held against a full pure query each time.
TEST_P(PreparedIndexAgreement, SearchesTypedOnAndBackGiveWhatTheirOwnQueriesGive)
{
    VariedData varied(GetParam());
    const CRMDataset &data = varied.data;
    const VisitListIndex visits(data);
    const CalendarDate today = testToday();
    // Letters typed and taken back, words added, digits, and a period or grouping changed on the way.
    const QStringList typed{u""_s, u"b"_s, u"be"_s, u"bel"_s, u"bell"_s, u"bel"_s, u"be"_s,
                            u"be "_s, u"be an"_s, u"be ann"_s, u"be"_s, u"b"_s, u""_s,
                            u"0"_s, u"01"_s, u"017"_s, u"01"_s, u"ba"_s, u"bad"_s, u"baden s"_s,
                            u"Baden Schneiden"_s, u"baden"_s, u"ohne"_s, u"ohne namen"_s, u"e"_s};
    // The index lives through all rounds. The first query of a round therefore follows the last
    // one of the round before, which ran under a different filter.
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        ListFilter filter = randomFilter(varied);
        for (const QString &query : typed) {
            SCOPED_TRACE(query.toStdString());
            filter.query = query;
            // These changes stay in the filter for the remaining texts of the round. A period
            // switched at "bel" still applies at "bell", and undatedOnly is flipped, so a second
            // hit turns it back.
            if (varied.chance(10))
                filter.period = varied.chance(50) ? PeriodSelection::all() : thisMonth();
            if (varied.chance(10))
                filter.undatedOnly = !filter.undatedOnly;
            if (varied.chance(10))
                filter.grouping = allVisitGroupingModes[std::size_t(varied.m_random.bounded(4))];
            expectSameResult(ListQuery::visits(data, filter, today), visits.query(filter, today));
        }
    }
}

/** One save's worth of change to a dataset: which visit, and how. */
struct VisitEdit
{
    // Only labels the failure trace.
    const char *name;
    std::function<void(DatasetVisit &)> change;
};

// Builds an index for a changed dataset from the index of the previous one, and compares it with
// an index built from nothing. Whatever is taken over from the earlier index must not show the old
// state of an edited visit.
TEST_P(PreparedIndexAgreement, IndexOfTheNextRevisionEqualsAFreshOne)
{
    // Apart from "nothing", each edit changes a single field, so a failure points to what was
    // carried over wrongly. Fields with free values get a known value, none, and one that isn't
    // recognized.
    const QList<VisitEdit> edits{
        {"nothing", [](DatasetVisit &) {}},
        {"service", [](DatasetVisit &visit) { visit.serviceText = u"Paket 10"_s; }},
        {"no service", [](DatasetVisit &visit) { visit.serviceText.reset(); }},
        {"status", [](DatasetVisit &visit) { visit.status = VisitStatusValue::NoShow; }},
        {"unknown status", [](DatasetVisit &visit) { visit.status = VisitStatus::fromRawValue(u"neu"_s); }},
        {"payment", [](DatasetVisit &visit) { visit.paymentMethod = PaymentMethodValue::Card; }},
        {"no payment", [](DatasetVisit &visit) { visit.paymentMethod.reset(); }},
        {"unknown payment", [](DatasetVisit &visit) { visit.paymentMethod = PaymentMethod::fromRawValue(u"gold"_s); }},
        {"amount", [](DatasetVisit &visit) { visit.amountCents = visit.amountCents ? std::nullopt : std::optional<qint64>(109300); }},
        {"tip", [](DatasetVisit &visit) { visit.tipCents = 5; }},
        {"duration", [](DatasetVisit &visit) { visit.durationMinutes = 45; }},
        {"date", [](DatasetVisit &visit) { visit.date = CalendarDate::fromYearMonthDay(2023, 3, 1); }},
        {"created", [](DatasetVisit &visit) { visit.createdAt = at(3); }},
        {"pet", [](DatasetVisit &visit) { visit.petID = QUuid::createUuid(); }},
    };
    VariedData varied(GetParam());
    const CalendarDate today = testToday();
    for (const VisitEdit &edit : edits) {
        SCOPED_TRACE(edit.name);
        // Each edit starts again from the unchanged dataset, so edits don't add up. Order and
        // number of the visits stay the same.
        QList<DatasetVisit> visits = varied.data.visits().toList();
        // The three draws may hit the same visit twice. The "amount" edit then takes 2'500 to
        // unknown and on to 109300, which is still a change.
        for (int i = 0; i < 3; ++i)
            edit.change(visits[qsizetype(varied.m_random.bounded(quint32(visits.size())))]);
        const CRMDataset next(varied.data.clients(), varied.data.pets(), visits, varied.data.tags());

        // The earlier index has worked out all it keeps.
        const VisitListIndex earlier(varied.data);
        // The results are thrown away. The calls are made so that the following index starts from
        // one that has been used in every column, grouping and lookup, and not from a blank one.
        for (int column = 0; column < 9; ++column)
            earlier.sortedForTable(earlier.allRows(), {{VisitColumn(column), true}});
        for (const VisitGroupingMode mode : allVisitGroupingModes)
            earlier.group(earlier.allRows(), mode);
        earlier.positionOf(visits.first().id);
        earlier.query({}, today);

        const VisitListIndex following(next, earlier);
        const VisitListIndex fresh(next);
        for (int round = 0; round < 20; ++round) {
            const ListFilter filter = randomFilter(varied);
            expectSameResult(fresh.query(filter, today), following.query(filter, today));
        }
        for (int column = 0; column < 9; ++column) {
            // The direction is drawn once, so both indexes sort by the same key.
            const QList<VisitColumnSort> keys{{VisitColumn(column), varied.chance(50)}};
            const RowList<VisitRowModel> a = fresh.sortedForTable(fresh.allRows(), keys);
            const RowList<VisitRowModel> b = following.sortedForTable(following.allRows(), keys);
            EXPECT_TRUE(a == b) << column << ' ' << firstDifference(a, b);
            for (const VisitGroupingMode mode : allVisitGroupingModes) {
                // Grouping as given keeps the table order inside the groups, so this compares the
                // sorted order once more along with the groups.
                EXPECT_TRUE(fresh.group(a, mode, ListQuery::GroupRows::AsGiven)
                            == following.group(b, mode, ListQuery::GroupRows::AsGiven));
            }
        }
        for (const DatasetVisit &visit : visits)
            EXPECT_EQ(fresh.positionOf(visit.id), following.positionOf(visit.id));
    }
}

// Each seed runs all four parameterized tests. A new seed must also meet their minimum conditions,
// such as some visits listed and pet rows both with and without chips.
INSTANTIATE_TEST_SUITE_P(Seeds, PreparedIndexAgreement, testing::Values(1u, 2u, 3u, 20250315u));

// A plain TEST may share the suite name, because the parameterized tests are registered with the
// prefix "Seeds/".
TEST(PreparedIndexAgreement, ResultsOutliveTheirIndex)
{
    VariedData varied(7);
    ListResult<VisitRowModel> result;
    {
        // The index is destroyed at the end of this block, so the comparisons below read rows that
        // only the result can still keep alive.
        const VisitListIndex index(varied.data);
        result = index.query({}, testToday());
    }
    EXPECT_EQ(result, ListQuery::visits(varied.data, {}, testToday()));
    // Copies every row out, so each one is read after the index has gone.
    EXPECT_EQ(result.rows.toList(), ListQuery::visits(varied.data, {}, testToday()).rows.toList());

    // Rows are made once and shared by every list of the index.
    const VisitListIndex index(varied.data);
    const RowList<VisitRowModel> all = index.allRows();
    ListFilter undated;
    undated.undatedOnly = true;
    const RowList<VisitRowModel> some = index.query(undated, testToday()).rows;
    // The next lines read the first row, which an empty list doesn't have.
    ASSERT_FALSE(some.isEmpty());
    // Compares addresses, not contents: the filtered list must point at the very row that the full
    // list holds. A position can be used as an index into `all` because allRows() keeps the rows
    // in their stored order.
    EXPECT_EQ(&some[0], &all[some.positions()[0]]);
    EXPECT_EQ(&some[0], &some[0]);

    // Every visit is found where its row stands; an unknown id nowhere.
    for (qsizetype row = 0; row < all.size(); ++row)
        EXPECT_EQ(index.positionOf(all[row].id), all.positions()[row]);
    EXPECT_EQ(index.positionOf(QUuid::createUuid()), std::nullopt);
    EXPECT_EQ(VisitListIndex().positionOf(QUuid::createUuid()), std::nullopt);
}

// Default-constructed indexes must cope with a real search and period, and return the same as an
// empty result instead of failing on missing data.
TEST(PreparedIndexAgreement, EmptyIndexes)
{
    ListFilter filter;
    filter.period = thisMonth();
    filter.query = u"anna"_s;
    EXPECT_EQ(ClientListIndex().query(filter, testToday()), ListResult<ClientRowModel>());
    EXPECT_EQ(PetListIndex().query(filter, testToday()), ListResult<PetRowModel>());
    EXPECT_EQ(VisitListIndex().query(filter, testToday()), ListResult<VisitRowModel>());
    EXPECT_TRUE(VisitListIndex().sortedForTable({}, {{VisitColumn::Pet, true}}).isEmpty());
}

// Ranks replace text comparisons by integer ones, so the sign of a difference must match the
// comparison for every pair, in both directions. Texts that compare equal must share a rank;
// distinct ranks would hide a tie from the next sort key.
TEST(GermanRanks, RankAsTheirComparisonOrders)
{
    using ListIndexing::GermanOrder;
    // The checks after the loops address texts by place (1, 19 and 20), so new texts belong at the
    // end.
    const QStringList texts{u"Zebra"_s, u""_s, u"\u200B"_s, u"a"_s, u"A"_s, u"ä"_s, u"Ä"_s,
                            u"ae"_s, u"b"_s, u" "_s, u"Öl"_s, u"ß"_s, u"ss"_s, u"Ohne Namen"_s,
                            u"ohne namen"_s, u"Bello · Pudel"_s, u"bello · pudel"_s, u""_s, u"1"_s,
                            u"Paket 10"_s, u"Paket 9"_s, u"paket 9"_s, u"Paket 09"_s, u"Paket 9a"_s,
                            u"10"_s, u"9"_s};
    for (const GermanOrder order : {GermanOrder::Alphabetical, GermanOrder::Numeric}) {
        const std::vector<int> ranks = ListIndexing::germanRanks(texts, order);
        ASSERT_EQ(ranks.size(), std::size_t(texts.size()));
        for (qsizetype i = 0; i < texts.size(); ++i) {
            for (qsizetype j = 0; j < texts.size(); ++j) {
                const int compared = order == GermanOrder::Numeric
                                         ? UnicodeText::germanNumericCompare(texts[i], texts[j])
                                         : UnicodeText::germanCompare(texts[i], texts[j]);
                // Only the sign counts, as a comparison may return any negative or positive
                // number.
                const int ranked = ranks[std::size_t(i)] - ranks[std::size_t(j)];
                EXPECT_EQ(compared < 0, ranked < 0) << i << ' ' << j;
                EXPECT_EQ(compared == 0, ranked == 0) << i << ' ' << j;
            }
        }
        EXPECT_EQ(ranks[1], 0);
        // "Paket 9" before "Paket 10" only by value.
        EXPECT_EQ(ranks[20] < ranks[19], order == GermanOrder::Numeric);
    }
    // Plain code point order would put "Öl" after "Zebra", as Ö has a higher code than Z. The sort
    // key has to correct that for a simple compare().
    EXPECT_LT(UnicodeText::germanSortKey(u"Öl"_s).compare(UnicodeText::germanSortKey(u"Zebra"_s)), 0);
}

TEST(RowListView, ReadsLikeAListOfTheChosenRows)
{
    const RowList<int> owned{5, 6, 7};
    EXPECT_EQ(owned.size(), 3);
    EXPECT_EQ(owned[1], 6);
    EXPECT_EQ(owned.positions(), (QList<int>{0, 1, 2}));
    // Picks by position: 2 and 0 out of 5, 6, 7 give 7 and 5, in the order asked for.
    const RowList<int> picked = owned.picking({2, 0});
    EXPECT_EQ(picked.toList(), (QList<int>{7, 5}));
    EXPECT_EQ(picked.first(), 7);
    EXPECT_EQ(picked.last(), 5);
    // Equality goes by the rows and not by where they are stored: the left list has the positions
    // 2 and 0, the right one 0 and 1.
    EXPECT_EQ(picked, (RowList<int>{7, 5}));
    EXPECT_NE(picked, owned);
    EXPECT_EQ(picked.end() - picked.begin(), 2);
    // The iterator reports the place in the underlying rows, not the place in the picked list,
    // which would be 0.
    EXPECT_EQ(picked.begin().position(), 2);
    EXPECT_EQ(*std::max_element(picked.begin(), picked.end()), 7);
    EXPECT_TRUE(RowList<int>().isEmpty());
    EXPECT_EQ(RowList<int>(), RowList<int>(QList<int>()));
}
