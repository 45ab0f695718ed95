// The first dataset of a large store on disk is read on the pool over a connection of its own and
// kept; what is saved meanwhile must come into it as into any kept read.

#include "ReadsFixture.h"

#include "domain/clients/ClientDraft.h"
#include "domain/pets/PetDraft.h"
#include "domain/visits/VisitDraft.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/VisitMO.h"
#include "support/ModelStore.h"
#include "support/OffThreadResults.h"

#include <QtTest/QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

class DatasetBeside : public ReadsFixture
{
protected:
    QUuid newClient(const QString &name)
    {
        ClientDraft draft;
        draft.displayName = name;
        return repository().createClient(draft);
    }
    QUuid newPet(const QUuid &owner)
    {
        PetDraft draft;
        draft.ownerID = owner;
        draft.name = u"Bello"_s;
        draft.species = PetSpeciesValue::Dog;
        return repository().createPet(draft);
    }
    QUuid newVisit(const QUuid &pet, const QString &service)
    {
        VisitDraft draft;
        draft.petID = pet;
        draft.visitDate = CalendarDate::fromIsoString(u"2026-03-02"_s);
        draft.serviceText = service;
        draft.amountText = u"45"_s;
        return repository().createVisit(draft);
    }
    void rename(const QUuid &client, const QString &name)
    {
        const ClientDraft baseline = ClientDraft::fromRecord(repository().clientDetail(client)->client);
        ClientDraft draft = baseline;
        draft.displayName = name;
        ASSERT_EQ(repository().updateClient(client, draft, baseline), SaveOutcome::Saved);
    }
    /** Visits enough for the first read to go to the pool, on one pet, in one commit. */
    void manyVisits(const QUuid &pet)
    {
        write([&](StoreContext &context) {
            PetMO *owner = context.fetchObject<PetMO>(PetMO::entityName, pet);
            for (qint64 visit = 0; visit < CRMRepository::datasetBesideVisits; ++visit)
                addVisit(owner);
        });
    }
    /** The dataset of a repository that reads this store afresh. */
    CRMDataset freshRead() { return CRMRepository(store.persistence).dataset(); }
};

TEST_F(DatasetBeside, IsReadOnThePoolOnceAndThenAtHand)
{
    const QUuid anna = newClient(u"Anna"_s);
    manyVisits(newPet(anna));
    // A repository that has read nothing yet, as after a start.
    CRMRepository started(store.persistence);
    const QSignalSpy loaded(&started, &CRMRepository::datasetLoaded);

    EXPECT_FALSE(started.datasetAtHand());
    EXPECT_FALSE(started.datasetAtHand()); // still the one read
    ASSERT_TRUE(applyOffThreadResults(30'000));
    EXPECT_EQ(loaded.count(), 1);
    const std::optional<CRMDataset> data = started.datasetAtHand();
    ASSERT_TRUE(data);
    EXPECT_EQ(*data, freshRead());
    EXPECT_EQ(data->visits().size(), CRMRepository::datasetBesideVisits);
}

TEST_F(DatasetBeside, TakesInWhatWasSavedWhileItRead)
{
    const QUuid anna = newClient(u"Anna"_s);
    const QUuid bello = newPet(anna);
    manyVisits(bello);
    // The saves go through the same repository whose read runs on the pool.
    CRMRepository &started = repository();
    ASSERT_FALSE(started.datasetAtHand());
    rename(anna, u"Anna Berg"_s);
    const QUuid bert = newClient(u"Bert"_s);
    newVisit(newPet(bert), u"Schneiden"_s);
    newVisit(bello, u"Krallen"_s);
    ASSERT_TRUE(applyOffThreadResults(30'000));

    const std::optional<CRMDataset> data = started.datasetAtHand();
    ASSERT_TRUE(data);
    EXPECT_EQ(*data, freshRead());
    EXPECT_EQ(data->visits().size(), CRMRepository::datasetBesideVisits + 2);
    EXPECT_EQ(data->clientsByID().value(anna).displayName, u"Anna Berg"_s);

    // And the saves after it are taken in as before.
    rename(bert, u"Bert Roth"_s);
    EXPECT_EQ(started.datasetAtHand(), freshRead());
}

TEST_F(DatasetBeside, AFailedReadShowsTheStoresError)
{
    const QUuid anna = newClient(u"Anna"_s);
    manyVisits(newPet(anna));
    write([&](StoreContext &context) {
        context.fetchObject<ClientMO>(ClientMO::entityName, anna)->setValue(ClientMO::CreatedAt, {});
    });
    CRMRepository started(store.persistence);
    const QSignalSpy loaded(&started, &CRMRepository::datasetLoaded);
    EXPECT_FALSE(started.datasetAtHand());
    ASSERT_TRUE(applyOffThreadResults(30'000));
    EXPECT_EQ(loaded.count(), 1);
    // Not an empty dataset: the error the store gives.
    EXPECT_THROW(started.datasetAtHand(), CRMError);
}

} // namespace
