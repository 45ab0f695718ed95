/*
 * Checks the snapshot that repository().dataset() builds from rows written directly through the
 * store context. The first tests compare field by field how contacts, pets and visits are carried
 * over, including missing or unknown values, then what the trash hides and how duplicate ids
 * resolve. Parameterized tests follow: one damages a single row and expects the whole read to
 * fail, the other runs a commit and counts queries to see whether the kept snapshot is used again.
 * The last test compares the number of SELECTs for few and for many rows.
 */
#include "QueryCounter.h"
#include "ReadsFixture.h"

#include "domain/dataset/CRMDataset.h"
#include "persistence/errors/CRMError.h"

#include <QtCore/QHash>

using namespace Qt::StringLiterals;

namespace {

class Dataset : public ReadsFixture
{
};

// An empty store is a valid result and not an error: the snapshot equals the shared empty value.
TEST_F(Dataset, EmptyStoreGivesEmptySnapshot)
{
    const CRMDataset dataset = repository().dataset();
    EXPECT_EQ(dataset, CRMDataset::empty());
    EXPECT_TRUE(dataset.clientsByID().isEmpty());
}

TEST_F(Dataset, ClientsCarryContactsInOrderAndVisiblePets)
{
    QUuid annaID;
    QUuid petID;
    write([&](StoreContext &context) {
        ClientMO *anna = addClient(context, u"Anna"_s);
        anna->setCity(u"Köln"_s);
        annaID = *anna->id();
        // The last argument is the contact's position. The rows are added as 2, 0, 1, 3, 4 so that
        // insertion order cannot pass for the right order.
        addContact(anna, u"0171 2"_s, 2)->setLabel(u"mobil"_s);
        ContactMO *mail = addContact(anna, u"anna@example.de"_s, 0);
        mail->setKind(u"email"_s);
        ContactMO *fax = addContact(anna, u"unused"_s, 1);
        // A contact without a value drops out of the values and the contact list but still gives
        // its label. "Fax" at position 1 therefore comes before "mobil" at position 2.
        fax->setValue(ContactMO::RawValue, {});
        fax->setLabel(u"Fax"_s);
        addContact(anna, u"pager 5"_s, 3)->setKind(u"pager"_s);
        // A missing kind must read as Other, while the unknown text "pager" above is kept as its
        // raw value.
        addContact(anna, u"ohne Art"_s, 4)->setValue(ContactMO::Kind, {});
        petID = *addPet(anna, u"Bello"_s)->id();
        addClient(context, u"Unbenannt"_s)->setValue(ClientMO::DisplayName, {});
    });

    const CRMDataset dataset = repository().dataset();
    ASSERT_EQ(dataset.clients().size(), 2);
    const DatasetClient anna = dataset.clientsByID().value(annaID);
    EXPECT_EQ(anna.displayName, u"Anna"_s);
    EXPECT_EQ(anna.city, u"Köln"_s);
    EXPECT_EQ(anna.createdAt, testInstant());
    EXPECT_EQ(anna.contactValues,
              (QStringList{u"anna@example.de"_s, u"0171 2"_s, u"pager 5"_s, u"ohne Art"_s}));
    EXPECT_EQ(anna.contactLabels, (QStringList{u"Fax"_s, u"mobil"_s}));
    const QList<DatasetContact> contacts{
        {ContactKindValue::Email, u"anna@example.de"_s},
        {ContactKindValue::Phone, u"0171 2"_s},
        {ContactKind::fromRawValue(u"pager"_s), u"pager 5"_s},
        {ContactKindValue::Other, u"ohne Art"_s}};
    EXPECT_EQ(anna.contacts, contacts);
    EXPECT_EQ(anna.petIDs, QList<QUuid>{petID});

    // The second client's id was not noted, so it is found as the one that is not Anna. The size
    // check above guarantees that there is one to find.
    const auto unnamed = std::find_if(dataset.clients().cbegin(), dataset.clients().cend(),
                                      [&](const DatasetClient &c) { return c.id != annaID; });
    // A client without a stored name stays in the snapshot with an empty name.
    EXPECT_EQ(unnamed->displayName, QString());
}

TEST_F(Dataset, PetsKeepStoredNamesAndReadMissingTextsAsUnknown)
{
    write([&](StoreContext &context) {
        ClientMO *owner = addClient(context, u"Anna"_s);
        addPet(owner, u"  Bello  "_s)->setBreed(u"Pudel"_s);
        PetMO *blank = addPet(owner, u" \n "_s);
        blank->setValue(PetMO::Species, {});
        blank->setValue(PetMO::Sex, {});
        addPet(owner, std::nullopt)->setSpecies(u"ferret"_s);
    });

    // Pets are looked up by their stored name, which shows that surrounding blanks are kept. A pet
    // without a name goes under a marker key that no other pet here uses.
    QHash<QString, DatasetPet> byName;
    const CRMDataset dataset = repository().dataset();
    for (const DatasetPet &pet : dataset.pets())
        byName.insert(pet.name.value_or(u"<none>"_s), pet);
    EXPECT_EQ(byName.value(u"  Bello  "_s).displayName(), u"  Bello  "_s);
    EXPECT_EQ(byName.value(u"  Bello  "_s).breed, u"Pudel"_s);
    // A name of nothing but whitespace is shown like a missing one, although the stored text
    // itself is left as it is.
    EXPECT_EQ(byName.value(u" \n "_s).displayName(), u"Ohne Namen"_s);
    EXPECT_EQ(byName.value(u" \n "_s).species, PetSpeciesValue::Unknown);
    EXPECT_EQ(byName.value(u" \n "_s).sex, PetSexValue::Unknown);
    EXPECT_EQ(byName.value(u"<none>"_s).displayName(), u"Ohne Namen"_s);
    // An unrecognized species keeps its raw text; only a missing one becomes Unknown.
    EXPECT_EQ(byName.value(u"<none>"_s).species, PetSpecies::fromRawValue(u"ferret"_s));
}

TEST_F(Dataset, VisitsAreGroupedByPetAndByTheirPetsOwner)
{
    QUuid annaID, bertID, belloID, minkaID;
    write([&](StoreContext &context) {
        ClientMO *anna = addClient(context, u"Anna"_s);
        ClientMO *bert = addClient(context, u"Bert"_s);
        annaID = *anna->id();
        bertID = *bert->id();
        PetMO *bello = addPet(anna, u"Bello"_s);
        PetMO *minka = addPet(bert, u"Minka"_s);
        belloID = *bello->id();
        minkaID = *minka->id();
        VisitMO *paid = addVisit(bello);
        paid->setAmountCents(4550);
        paid->setTipCents(500);
        paid->setPaymentMethod(u"cash"_s);
        paid->setDurationMinutes(90);
        paid->setServiceText(u"Baden"_s);
        VisitMO *bare = addVisit(bello);
        // Date and status are removed from this visit to show that both may be absent. It must
        // stay in the list, without a date and with the status NeedsReview.
        bare->setVisitDate(std::nullopt);
        bare->setValue(VisitMO::Status, {});
        addVisit(minka);
    });

    const CRMDataset dataset = repository().dataset();
    ASSERT_EQ(dataset.visitsByPet().value(belloID).size(), 2);
    const DatasetVisit paid = dataset.visitsByPet().value(belloID).at(0);
    // The visits were added to pets only, so the client id has to come from the pet's owner.
    EXPECT_EQ(paid.clientID, annaID);
    EXPECT_EQ(paid.date, CalendarDate::fromIsoString(u"2026-03-01"));
    EXPECT_EQ(paid.status, VisitStatusValue::Completed);
    EXPECT_EQ(paid.amountCents, 4550);
    EXPECT_EQ(paid.tipCents, 500);
    EXPECT_EQ(paid.paymentMethod, PaymentMethod(PaymentMethodValue::Cash));
    EXPECT_EQ(paid.durationMinutes, 90);
    EXPECT_EQ(paid.serviceText, u"Baden"_s);
    const DatasetVisit bare = dataset.visitsByPet().value(belloID).at(1);
    EXPECT_EQ(bare.date, std::nullopt);
    EXPECT_EQ(bare.status, VisitStatusValue::NeedsReview);
    EXPECT_EQ(bare.paymentMethod, std::nullopt);
    // Each client has a single pet here, so grouping by client must give the same list, in the
    // same order, as grouping by pet.
    EXPECT_EQ(dataset.visitsByClient().value(annaID), dataset.visitsByPet().value(belloID));
    EXPECT_EQ(dataset.visitsByClient().value(bertID), dataset.visitsByPet().value(minkaID));

    // A visit's client follows its pet to a new owner.
    write([&](StoreContext &context) {
        context.fetchObject<PetMO>(PetMO::entityName, belloID)
            ->setClient(context.fetchObject<ClientMO>(ClientMO::entityName, bertID));
    });
    const CRMDataset moved = repository().dataset();
    // Bello brings two visits to Minka's one, which makes three for Bert. Anna's key must be gone
    // altogether and not be left with an empty list.
    EXPECT_EQ(moved.visitsByClient().value(bertID).size(), 3);
    EXPECT_FALSE(moved.visitsByClient().contains(annaID));
}

// Hiding has to reach downwards: the trash entry names only the client or the pet, yet the pets
// and visits below must go as well. Of two clients, three pets and three visits, one of each
// remains.
TEST_F(Dataset, LeavesOutWhatTheTrashHides)
{
    QUuid keptClient, keptPet;
    write([&](StoreContext &context) {
        ClientMO *trashed = addClient(context, u"Anna"_s);
        addVisit(addPet(trashed, u"Bello"_s));
        ClientMO *kept = addClient(context, u"Bert"_s);
        keptClient = *kept->id();
        PetMO *trashedPet = addPet(kept, u"Minka"_s);
        addVisit(trashedPet);
        PetMO *pet = addPet(kept, u"Rex"_s);
        keptPet = *pet->id();
        addTrashEntry(context, TrashRootType::Client, *trashed->id());
        addTrashEntry(context, TrashRootType::Pet, *trashedPet->id());
        // A demo record is listed like any other.
        addVisit(pet)->setIsDemoRecord(true);
    });

    const CRMDataset dataset = repository().dataset();
    ASSERT_EQ(dataset.clients().size(), 1);
    EXPECT_EQ(dataset.clients().first().id, keptClient);
    // The kept client's own list of pets must leave out the trashed pet too, or it would point to
    // an id that the snapshot does not contain.
    EXPECT_EQ(dataset.clients().first().petIDs, QList<QUuid>{keptPet});
    ASSERT_EQ(dataset.pets().size(), 1);
    EXPECT_EQ(dataset.pets().first().id, keptPet);
    ASSERT_EQ(dataset.visits().size(), 1);
    EXPECT_EQ(dataset.visits().first().petID, keptPet);
    EXPECT_EQ(dataset.tags(), repository().tagIndex());
}

// Two rows sharing an id are both listed, but the lookup by id keeps the first. A plain insert
// into a hash would let the later one win.
TEST_F(Dataset, FirstOfTwoClientsWithOneIdIsLookedUp)
{
    const QUuid shared = QUuid::createUuid();
    write([&](StoreContext &context) {
        addClient(context, u"Erste"_s)->setId(shared);
        addClient(context, u"Zweite"_s)->setId(shared);
    });
    const CRMDataset dataset = repository().dataset();
    EXPECT_EQ(dataset.clients().size(), 2);
    EXPECT_EQ(dataset.clientsByID().value(shared).displayName, u"Erste"_s);
}

// The damage is a plain function pointer, so the lambdas in the table below must not capture
// anything. `kind` is the record type the error has to name.
struct DamagedRow
{
    const char *name;
    void (*damage)(ClientMO *client, PetMO *pet, VisitMO *visit);
    SyncEntityType kind;
};

// The fixture is a gtest class already, so only the parameter interface is added; TestWithParam
// would bring in testing::Test a second time.
class DamagedDataset : public ReadsFixture, public testing::WithParamInterface<DamagedRow>
{
};

// The damage is written along with otherwise sound rows. The read must not skip the bad row or
// return the rest, but fail as a whole with the kind of that row.
TEST_P(DamagedDataset, FailsWithTheDamagedRowsKind)
{
    write([&](StoreContext &context) {
        ClientMO *client = addClient(context, u"Anna"_s);
        PetMO *pet = addPet(client, u"Bello"_s);
        GetParam().damage(client, pet, addVisit(pet));
    });
    const auto error = thrownBy<CRMError>([&] { repository().dataset(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, CRMError::corruptRecord(GetParam().kind));
}

// A visit without a date is accepted elsewhere in these tests, but 2026-02-30 is well formed and
// names no real day, so it counts as damage.
INSTANTIATE_TEST_SUITE_P(
    Rows, DamagedDataset,
    testing::Values(
        DamagedRow{"ClientWithoutCreation",
                   [](ClientMO *c, PetMO *, VisitMO *) { c->setValue(ClientMO::CreatedAt, {}); },
                   SyncEntityType::Client},
        DamagedRow{"PetWithoutId",
                   [](ClientMO *, PetMO *p, VisitMO *) { p->setValue(PetMO::Id, {}); },
                   SyncEntityType::Pet},
        DamagedRow{"VisitWithoutCreation",
                   [](ClientMO *, PetMO *, VisitMO *v) { v->setValue(VisitMO::CreatedAt, {}); },
                   SyncEntityType::Visit},
        DamagedRow{"VisitOnNoRealDay",
                   [](ClientMO *, PetMO *, VisitMO *v) { v->setVisitDate(u"2026-02-30"_s); },
                   SyncEntityType::Visit}),
    [](const testing::TestParamInfo<DamagedRow> &row) { return row.param.name; });

// Reads between commits come from the snapshot of the current revision; only a saving
// commit makes the next read go to the store again.
struct CommitCase
{
    // With both flags false the commit's body does nothing. With `fails` set it makes its change
    // first and then throws, so there is something to roll back.
    const char *name;
    bool saves;
    bool fails;
};

class DatasetCache : public ReadsFixture, public testing::WithParamInterface<CommitCase>
{
protected:
    void SetUp() override
    {
        write([&](StoreContext &context) { clientID = *addClient(context, u"Anna"_s)->id(); });
    }

    // Reads through the repository's dataset, so inside a commit it tells what the snapshot shows
    // at that moment.
    QString storedName() { return repository().dataset().clientsByID().value(clientID).displayName; }

    QUuid clientID;
};

TEST_P(DatasetCache, IsReadAgainOnlyAfterASavingCommit)
{
    // This read also fills the cache; without it the later read would have to query the store in
    // all three cases.
    const CRMDataset before = repository().dataset();
    try {
        repository().performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
            if (GetParam().saves || GetParam().fails) {
                commit.context.fetchObject<ClientMO>(ClientMO::entityName, clientID)
                    ->setDisplayName(u"Berta"_s);
                // Inside the commit the snapshot shows the commit's own change.
                EXPECT_EQ(storedName(), u"Berta"_s);
            }
            // By now the snapshot has been read with "Berta" in it. After the rollback the next
            // read must show "Anna" again, and without a query, so the one read inside the commit
            // must not take the place of the kept one.
            if (GetParam().fails)
                throw CRMError::validation({ValidationIssue::ClientNameMissing});
        });
    } catch (const CRMError &) {
    }

    // The counter starts after the commit has ended, so the commit's own queries do not count.
    const QueryCounter queries(context());
    const CRMDataset after = repository().dataset();
    EXPECT_EQ(queries.selects() > 0, GetParam().saves);
    EXPECT_EQ(after.clientsByID().value(clientID).displayName,
              GetParam().saves ? u"Berta"_s : u"Anna"_s);
    if (!GetParam().saves) {
        EXPECT_EQ(after, before);
    }
}

INSTANTIATE_TEST_SUITE_P(Commits, DatasetCache,
                         testing::Values(CommitCase{"Saving", true, false},
                                         CommitCase{"WithoutChanges", false, false},
                                         CommitCase{"Failing", false, true}),
                         [](const testing::TestParamInfo<CommitCase> &row) {
                             return row.param.name;
                         });

// Compares counts with each other and not with a fixed number, so the test survives a change in
// how many queries a read takes, as long as that number does not grow with the rows.
TEST_F(Dataset, ReadsEachTableOnceHoweverManyRows)
{
    const auto addClients = [&](int clients) {
        write([&](StoreContext &context) {
            for (int i = 0; i < clients; ++i) {
                ClientMO *client = addClient(context, u"Kunde"_s);
                addContact(client, u"0171"_s);
                addVisit(addPet(client, u"Bello"_s));
            }
        });
    };
    // A new counter is made for each read, which leaves out the queries of the writes in between.
    // A temporary repository may be passed, as it lives until the call is over.
    const auto selects = [&](const CRMRepository &reader) {
        const QueryCounter queries(context());
        reader.dataset();
        return queries.selects();
    };
    // A first read scans every table; a later one reads the rows that saves changed since.
    repository().dataset();
    addClients(2);
    const qint64 fewChanged = selects(repository());
    // A new repository has kept nothing and reads all the rows, while the shared one takes in only
    // what changed.
    const qint64 fewInAll = selects(CRMRepository(store.persistence));
    addClients(40);
    // Now 40 clients have changed instead of 2, and the store holds 42. One query per client,
    // contact, pet or visit would raise these counts.
    EXPECT_EQ(selects(repository()), fewChanged);
    EXPECT_EQ(selects(CRMRepository(store.persistence)), fewInAll);
}

} // namespace
