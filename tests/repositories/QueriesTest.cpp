/*
 * Checks what the repository returns when reading: client and pet details, searchable lists,
 * picker labels, pending mutations and the store summary. Tests fill the store inside write()
 * blocks, carry ids out of them as plain values and then read through repository(). Expected
 * results are mostly ordered lists, so they pin down sorting and tie-breaks along with the
 * content. Two tests put a QueryCounter around repeated reads to show that lists are answered from
 * memory until a save changes what they show.
 */
#include "QueryCounter.h"
#include "ReadsFixture.h"

#include "base/text/UuidText.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/StoreMetadataAccess.h"

using namespace Qt::StringLiterals;

namespace {

// The prefix must be eight hex digits, as in aaaaaaaa-0000-4000-8000-000000000000; any other
// length gives a null id. Fixed prefixes make ties that are broken by id predictable, as well as
// the numbers shown in picker labels.
QUuid idWithPrefix(const char *prefix)
{
    return QUuid::fromString(QLatin1StringView(prefix) + u"-0000-4000-8000-000000000000"_s);
}

// Takes any range whose elements have a label, so it serves owner and pet choices alike.
QStringList labelsOf(const auto &choices)
{
    QStringList labels;
    for (const auto &choice : choices)
        labels.append(choice.label);
    return labels;
}

class Queries : public ReadsFixture
{
};

TEST_F(Queries, ClientDetailListsVisiblePetsInPetOrder)
{
    QUuid clientID;
    write([&](StoreContext &context) {
        ClientMO *client = addClient(context, u"Anna"_s);
        clientID = *client->id();
        // Added first but expected last: a pet without a name follows the named ones.
        addPet(client, std::nullopt);
        PetMO *late = addPet(client, u"bello"_s);
        // Bello and bello tie when case is ignored. The later creation time then puts this one
        // second, although it was added before the other.
        late->setCreatedAt(testInstant(10));
        addVisit(late);
        addVisit(late);
        addPet(client, u"Bello"_s);
        addPet(client, u"Alma"_s);
    });

    const auto detail = repository().clientDetail(clientID);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->client.displayName, u"Anna"_s);
    QStringList names;
    for (const PetRecord &pet : detail->pets)
        names.append(pet.name.value_or(u"<none>"_s));
    EXPECT_EQ(names, (QStringList{u"Alma"_s, u"Bello"_s, u"bello"_s, u"<none>"_s}));
    // Index 2 is the lower-case bello, the only pet here that was given visits.
    EXPECT_EQ(detail->pets.at(2).visitCount, 2);
    EXPECT_EQ(repository().clientDetail(QUuid::createUuid()), std::nullopt);
}

TEST_F(Queries, PetRecordOrderEndsWithTheId)
{
    PetRecord a;
    a.name = u"Bello"_s;
    a.id = idWithPrefix("aaaaaaaa");
    // A copy, so the two records differ in nothing but the id and only the last tie-break can
    // decide.
    PetRecord b = a;
    b.id = idWithPrefix("bbbbbbbb");
    EXPECT_TRUE(CRMRepository::petRecordOrder(a, b));
    EXPECT_FALSE(CRMRepository::petRecordOrder(b, a));
    // A record must not sort before itself; sorting algorithms rely on that.
    EXPECT_FALSE(CRMRepository::petRecordOrder(a, a));
}

TEST_F(Queries, PetDetailListsDatedVisitsNewestFirstThenUndated)
{
    QUuid petID;
    QList<QUuid> expected;
    write([&](StoreContext &context) {
        PetMO *pet = addPet(addClient(context, u"Anna"_s), u"Bello"_s);
        petID = *pet->id();
        VisitMO *older = addVisit(pet);
        older->setVisitDate(u"2025-12-24"_s);
        VisitMO *undatedOld = addVisit(pet);
        undatedOld->setVisitDate(std::nullopt);
        VisitMO *undatedNew = addVisit(pet);
        undatedNew->setVisitDate(std::nullopt);
        // Without a date the creation time decides, newest first, so this visit comes ahead of
        // undatedOld although it was added after it.
        undatedNew->setCreatedAt(testInstant(30));
        VisitMO *newest = addVisit(pet);
        // newest keeps the date addVisit gave it, which has to be later than 2025-12-24 for this
        // order to hold.
        expected = {*newest->id(), *older->id(), *undatedNew->id(), *undatedOld->id()};
    });

    const auto detail = repository().petDetail(petID);
    ASSERT_TRUE(detail);
    QList<QUuid> order;
    for (const VisitRecord &visit : detail->visits)
        order.append(visit.id);
    EXPECT_EQ(order, expected);
    EXPECT_EQ(detail->pet.visitCount, 4);
    EXPECT_EQ(repository().petDetail(QUuid::createUuid()), std::nullopt);
}

TEST_F(Queries, VisitRecordOfAMissingVisitIsAbsent)
{
    QUuid visitID;
    write([&](StoreContext &context) {
        // Only the id leaves the block; the visit is then read back through the repository.
        visitID = *addVisit(addPet(addClient(context, u"Anna"_s), u"Bello"_s))->id();
    });
    EXPECT_EQ(repository().visitRecord(visitID)->id, visitID);
    EXPECT_EQ(repository().visitRecord(QUuid::createUuid()), std::nullopt);
}

TEST_F(Queries, WhatTheTrashHidesIsAbsentFromCardsListsAndPickers)
{
    QUuid trashedClient, keptClient, trashedPet, trashedVisit;
    write([&](StoreContext &context) {
        ClientMO *anna = addClient(context, u"Anna"_s);
        trashedClient = *anna->id();
        addPet(anna, u"Bello"_s);
        ClientMO *bert = addClient(context, u"Bert"_s);
        keptClient = *bert->id();
        PetMO *minka = addPet(bert, u"Minka"_s);
        trashedPet = *minka->id();
        trashedVisit = *addVisit(minka)->id();
        addVisit(addPet(bert, u"Rex"_s));
    });
    // Taken before anything is put in the trash, to be compared with the counts afterwards.
    const StoreSummary before = repository().storeSummary();
    write([&](StoreContext &context) {
        // Only Anna and Minka get an entry. Bello and Minka's visit have none of their own and
        // must disappear with the record they belong to.
        addTrashEntry(context, TrashRootType::Client, trashedClient);
        addTrashEntry(context, TrashRootType::Pet, trashedPet);
    });

    EXPECT_EQ(repository().clientDetail(trashedClient), std::nullopt);
    EXPECT_EQ(repository().petDetail(trashedPet), std::nullopt);
    EXPECT_EQ(repository().visitRecord(trashedVisit), std::nullopt);
    const auto bert = repository().clientDetail(keptClient);
    ASSERT_TRUE(bert);
    ASSERT_EQ(bert->pets.size(), 1);
    EXPECT_EQ(bert->pets.first().name, u"Rex"_s);

    const QList<ClientListItem> clients = repository().clientList(QString());
    ASSERT_EQ(clients.size(), 1);
    EXPECT_EQ(clients.first().petNames, QStringList{u"Rex"_s});
    // Bert is still listed, but a pet in the trash no longer helps to find its owner.
    EXPECT_TRUE(repository().clientList(u"minka"_s).isEmpty());
    EXPECT_EQ(labelsOf(repository().ownerChoices()), QStringList{u"Bert"_s});
    // Rex alone is left: Minka is hidden by her own entry and Bello by that of his owner. Bert has
    // no city, so the label ends with his name.
    EXPECT_EQ(labelsOf(repository().petChoices()), QStringList{u"Rex (Hund) · Bert"_s});

    // Bookkeeping counts every row.
    const StoreSummary after = repository().storeSummary();
    EXPECT_EQ(after.clients, before.clients);
    EXPECT_EQ(after.pets, before.pets);
    EXPECT_EQ(after.visits, before.visits);
}

// Clients are the expected display names in list order; an empty list means that the query finds
// nobody.
struct SearchCase
{
    // Holds UTF-8 and is converted with fromUtf8, so umlauts reach the search intact.
    const char *query;
    QStringList clients;
};

// ReadsFixture already is a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in testing::Test a second time.
class ClientSearch : public ReadsFixture, public testing::WithParamInterface<SearchCase>
{
protected:
    void SetUp() override
    {
        write([&](StoreContext &context) {
            ClientMO *mueller = addClient(context, u"Jürgen Müller"_s);
            mueller->setCity(u"Köln"_s);
            // The query 17123456 finds this number because spaces are dropped and any part may
            // match: 0171 234 56 is searched as 017123456. The label is searched too, hence the
            // row for handy.
            addContact(mueller, u"0171 234 56"_s)->setLabel(u"Handy"_s);
            addPet(mueller, u"Bello"_s);
            // The two spaces are deliberate: the query with a single space still matches, since
            // its words are looked up one by one, and the name is returned as stored.
            ClientMO *meier = addClient(context, u"Anna  Meier"_s);
            meier->setCity(u"Düsseldorf"_s);
            addContact(meier, u"anna@example.de"_s);
            addPet(meier, u"Minka"_s);
            addClient(context, u"Straßer"_s);
        });
    }
};

// Words may match in different fields, but they must all belong to one client. "müller köln" finds
// name and city, while "bello düsseldorf" finds nobody, because Bello is Müller's pet and
// Düsseldorf is Meier's city.
TEST_P(ClientSearch, FindsEveryWordInSomeField)
{
    QStringList names;
    for (const ClientListItem &item : repository().clientList(QString::fromUtf8(GetParam().query)))
        names.append(item.displayName);
    EXPECT_EQ(names, GetParam().clients);
}

// Test names may contain only letters, digits and underscores, so the rows are named by index and
// not by their query.
INSTANTIATE_TEST_SUITE_P(
    Queries, ClientSearch,
    testing::Values(
        SearchCase{"", {u"Anna  Meier"_s, u"Jürgen Müller"_s, u"Straßer"_s}},
        SearchCase{"   ", {u"Anna  Meier"_s, u"Jürgen Müller"_s, u"Straßer"_s}},
        SearchCase{"MÜLLER", {u"Jürgen Müller"_s}},
        SearchCase{"müller köln", {u"Jürgen Müller"_s}},
        // Diacritics are letters of their own: "u" does not find "ü", "ss" does not find "ß".
        SearchCase{"muller", {}},
        SearchCase{"strasser", {}},
        SearchCase{"straß", {u"Straßer"_s}},
        SearchCase{"anna meier", {u"Anna  Meier"_s}},
        SearchCase{"minka", {u"Anna  Meier"_s}},
        SearchCase{"handy", {u"Jürgen Müller"_s}},
        SearchCase{"17123456", {u"Jürgen Müller"_s}},
        SearchCase{"example.de düsseldorf", {u"Anna  Meier"_s}},
        SearchCase{"bello düsseldorf", {}}),
    [](const testing::TestParamInfo<SearchCase> &row) { return std::to_string(row.index); });

TEST_F(Queries, ClientListSortsByNameThenCreationThenId)
{
    QList<QUuid> expected;
    write([&](StoreContext &context) {
        ClientMO *late = addClient(context, u"anna"_s);
        // Three names are equal apart from case. This one has a later creation time and goes last;
        // the other two are then ordered by id, aaaaaaaa before bbbbbbbb.
        late->setCreatedAt(testInstant(5));
        ClientMO *first = addClient(context, u"Anna"_s);
        first->setId(idWithPrefix("bbbbbbbb"));
        ClientMO *second = addClient(context, u"ANNA"_s);
        second->setId(idWithPrefix("aaaaaaaa"));
        ClientMO *unnamed = addClient(context, u"x"_s);
        // With its name cleared the client moves to the front. In the pet list it is the other way
        // round: pets without a name come last.
        unnamed->setValue(ClientMO::DisplayName, {});
        // Ä sorts along with A, so Äffchen stands before Anna and not behind the last plain
        // letter.
        ClientMO *umlaut = addClient(context, u"Äffchen"_s);
        expected = {*unnamed->id(), *umlaut->id(), *second->id(), *first->id(), *late->id()};
    });
    QList<QUuid> order;
    for (const ClientListItem &item : repository().clientList(QString()))
        order.append(item.id);
    EXPECT_EQ(order, expected);
}

TEST_F(Queries, PetListSearchesOwnerDataAndSortsNamedPetsFirst)
{
    write([&](StoreContext &context) {
        ClientMO *anna = addClient(context, u"Anna"_s);
        anna->setCity(u"Köln"_s);
        addContact(anna, u"0221 55"_s);
        addPet(anna, std::nullopt);
        addPet(anna, u"Minka"_s)->setBreed(u"Perser"_s);
        addPet(addClient(context, u"Bert"_s), u"bello"_s);
        addPet(addClient(context, u"Carl"_s), u"Bello"_s);
    });
    // Joins pet and owner as name/owner, so that bello and Bello can be told apart by whom they
    // belong to.
    const auto names = [&](const QString &query) {
        QStringList result;
        for (const PetListItem &item : repository().petList(query))
            result.append(item.name.value_or(u"<none>"_s) + u'/' + item.ownerDisplayName);
        return result;
    };
    // Case does not decide: a plain comparison of characters would put the capital B of Carl's pet
    // first.
    EXPECT_EQ(names(QString()),
              (QStringList{u"bello/Bert"_s, u"Bello/Carl"_s, u"Minka/Anna"_s, u"<none>/Anna"_s}));
    EXPECT_EQ(names(u"perser"_s), QStringList{u"Minka/Anna"_s});
    // Both words match the owner only, the city and the phone number without its space. So both of
    // Anna's pets are found, even the one without a name.
    EXPECT_EQ(names(u"köln 022155"_s), (QStringList{u"Minka/Anna"_s, u"<none>/Anna"_s}));
}

TEST_F(Queries, OwnerChoicesNumberNamesakes)
{
    write([&](StoreContext &context) {
        // The number in a label is made of the first four digits of the id in capitals, here A1B2.
        addClient(context, u"Anna Meier"_s)->setId(idWithPrefix("a1b2c3d4"));
        // Counts as a namesake of Anna Meier, since case and extra spaces are ignored in the
        // comparison, yet the label shows the name as typed.
        ClientMO *namesake = addClient(context, u" anna   MEIER"_s);
        namesake->setId(idWithPrefix("e5f60718"));
        namesake->setCity(u"Bonn"_s);
        addClient(context, u"Bert"_s);
        addClient(context, u"Carl"_s)->setCity(u"Köln"_s);
        addClient(context, u"  "_s)->setId(idWithPrefix("0000aaaa"));
        addClient(context, u""_s)->setId(idWithPrefix("1111bbbb"));
    });
    // Namesakes are numbered even when a city already sets them apart, as with Bonn here. Bert and
    // Carl are unique and get no number. The order follows the stored name and not the id, so the
    // leading space puts E5F6 ahead of A1B2.
    EXPECT_EQ(labelsOf(repository().ownerChoices()),
              (QStringList{u"Ohne Namen · Nr. 1111"_s, u"Ohne Namen · Nr. 0000"_s,
                           u" anna   MEIER · Bonn · Nr. E5F6"_s, u"Anna Meier · Nr. A1B2"_s,
                           u"Bert"_s, u"Carl · Köln"_s}));
}

TEST_F(Queries, PetChoicesNumberEqualLabels)
{
    write([&](StoreContext &context) {
        ClientMO *anna = addClient(context, u"Anna"_s);
        anna->setCity(u"Köln"_s);
        addPet(anna, u"Bello"_s)->setId(idWithPrefix("bbbb0000"));
        // Added second but listed first: pets with equal labels are ordered by id, AAAA before
        // BBBB.
        addPet(anna, u"Bello"_s)->setId(idWithPrefix("aaaa0000"));
        PetMO *cat = addPet(anna, u"bello"_s);
        // The species is part of the label, so this pet does not equal the two dogs and needs no
        // number.
        cat->setSpecies(u"cat"_s);
        cat->setId(idWithPrefix("cccc0000"));
        // A species text the application has no name for is shown with the raw value in brackets,
        // unlike the stored value unknown, which reads simply as Unbekannt.
        addPet(anna, u"Zora"_s)->setSpecies(u"ferret"_s);
        addPet(addClient(context, u" "_s), u"  "_s)->setSpecies(u"unknown"_s);
    });
    EXPECT_EQ(labelsOf(repository().petChoices()),
              (QStringList{u"Bello (Hund) · Anna · Köln · Nr. AAAA"_s,
                           u"Bello (Hund) · Anna · Köln · Nr. BBBB"_s,
                           u"bello (Katze) · Anna · Köln"_s,
                           u"Ohne Namen (Unbekannt) · Ohne Namen"_s,
                           u"Zora (Unbekannter Wert (ferret)) · Anna · Köln"_s}));
}

TEST_F(Queries, ListsAreReadOncePerRevision)
{
    write([&](StoreContext &context) { addPet(addClient(context, u"Anna"_s), u"Bello"_s); });
    repository().clientList(QString());
    repository().petList(QString());
    // Created after the two list reads, so it counts only what follows. Searching with a new text
    // and building both pickers must then work from the rows already read.
    const QueryCounter queries(context());
    EXPECT_EQ(repository().clientList(u"an"_s).size(), 1);
    EXPECT_EQ(repository().ownerChoices().size(), 1);
    EXPECT_EQ(repository().petChoices().size(), 1);
    EXPECT_EQ(queries.selects(), 0);

    // The new client has to show up at once: with Anna and Anton the search for "an" now finds
    // two.
    write([&](StoreContext &context) { addClient(context, u"Anton"_s); });
    EXPECT_EQ(repository().clientList(u"an"_s).size(), 2);
}

TEST_F(Queries, ClientListIsKeptUntilASaveChangesWhatItShows)
{
    QUuid clientID, petID;
    write([&](StoreContext &context) {
        ClientMO *anna = addClient(context, u"Anna"_s);
        clientID = *anna->id();
        PetMO *bello = addPet(anna, u"Bello"_s);
        petID = *bello->id();
        addVisit(bello);
    });
    ASSERT_EQ(repository().clientList(u"bello"_s).size(), 1);
    // Looks the pet up by id in the context of the write at hand, so no object is carried from one
    // write to the next.
    const auto pet = [&](StoreContext &context) {
        return context.fetchObject<PetMO>(PetMO::entityName, petID);
    };

    // The client list shows nothing about visits, so this save must not make it read again.
    write([&](StoreContext &context) { addVisit(pet(context)); });
    {
        // Its block ends before the next write, which keeps the count to this one search.
        const QueryCounter queries(context());
        EXPECT_EQ(repository().clientList(u"bello"_s).size(), 1);
        EXPECT_EQ(queries.selects(), 0);
    }

    // From here on each write changes one thing the list shows or searches: a pet's name, a
    // contact, the trash, the client's name. The search after each write fills the list again, so
    // the next write has to replace it anew.
    write([&](StoreContext &context) { pet(context)->setName(u"Luna"_s); });
    EXPECT_EQ(repository().clientList(u"luna"_s).size(), 1);
    write([&](StoreContext &context) {
        addContact(context.fetchObject<ClientMO>(ClientMO::entityName, clientID), u"0170 99"_s);
    });
    EXPECT_EQ(repository().clientList(u"017099"_s).size(), 1);
    write([&](StoreContext &context) { addTrashEntry(context, TrashRootType::Pet, petID); });
    EXPECT_TRUE(repository().clientList(u"luna"_s).isEmpty());
    write([&](StoreContext &context) {
        context.fetchObject<ClientMO>(ClientMO::entityName, clientID)->setDisplayName(u"Anton"_s);
    });
    EXPECT_EQ(repository().clientList(u"anton"_s).size(), 1);
}

TEST_F(Queries, PendingMutationsListEveryStateInSequenceOrder)
{
    write([&](StoreContext &context) {
        // The rows go in out of order, so the expected sequence cannot come from the order of
        // insertion.
        addOutboxRow(context, 2, MutationState::Acknowledged);
        addOutboxRow(context, 3, MutationState::Pending);
        addOutboxRow(context, 1, MutationState::Failed);
        addOutboxRow(context, 4, MutationState::Pending);
    });
    EXPECT_EQ(sequences(repository().pendingMutations(std::nullopt, false)),
              (QList<qint64>{1, 2, 3, 4}));
    EXPECT_EQ(sequences(repository().pendingMutations(2, true)), (QList<qint64>{4, 3}));
    // A limit of 0 means no limit, just like nullopt, and does not give an empty list.
    EXPECT_EQ(sequences(repository().pendingMutations(0, true)), (QList<qint64>{4, 3, 2, 1}));
    // Only rows 3 and 4 are Pending. The count leaves out the failed and the acknowledged row,
    // which the list does return.
    EXPECT_EQ(repository().pendingMutationCount(), 2);
}

TEST_F(Queries, StoreSummaryCountsEveryRow)
{
    write([&](StoreContext &context) {
        ClientMO *anna = addClient(context, u"Anna"_s);
        addContact(anna, u"0171"_s);
        addContact(anna, u"0172"_s);
        addVisit(addPet(anna, u"Bello"_s));
        addOutboxRow(context, 1, MutationState::Pending);
        // This row is there to be left out: of the two outbox rows only the Pending one adds to
        // the 1 expected for them.
        addOutboxRow(context, 2, MutationState::Sending);
        StoreMetadataAccess::fetch(context)->setNextMutationSequence(3);
    });
    const StoreSummary summary = repository().storeSummary();
    // The 2 stands for the contacts, and the 3 is the next mutation sequence set above.
    const StoreSummary expected{StoreEnvironment::Development, 1, 2, 1, 1, 0, 1, 3, false};
    EXPECT_EQ(summary, expected);
}

TEST_F(Queries, StoreSummaryNeedsTheMetadataRow)
{
    // Without this row the summary must throw and not fall back on defaults, even though the
    // record counts could still be read.
    context().deleteObject(StoreMetadataAccess::fetch(context()));
    context().save();
    const auto error = thrownBy<CRMError>([&] { repository().storeSummary(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, CRMError::storeMetadataMissing());
}

} // namespace
