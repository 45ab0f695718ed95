/*
 * Compares the direct read of one card's visits with the groups of the full dataset snapshot,
 * which serves as the reference. The fixture writes two clients with their pets and visits, then
 * the tests move records to the trash step by step and expect both ways to agree. Further tests
 * limit the number of queries and check that a damaged visit raises the same error on both paths.
 */
#include "QueryCounter.h"
#include "ReadsFixture.h"

#include "domain/dataset/CRMDataset.h"
#include "domain/trash/TrashGate.h"
#include "persistence/errors/CRMError.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// List equality depends on order, so both sides are sorted by id before they are compared. The
// list is taken by value, which leaves the caller's copy as it was.
QList<DatasetVisit> cardVisitsByID(QList<DatasetVisit> visits)
{
    std::sort(visits.begin(), visits.end(),
              [](const DatasetVisit &a, const DatasetVisit &b) { return a.id < b.id; });
    return visits;
}

/** Anna with Bello (two visits) and Minka (one); Carl's Rex has a visit of his own. */
class CardVisits : public ReadsFixture
{
protected:
    CardVisits()
    {
        write([&](StoreContext &context) {
            ClientMO *anna = addClient(context, u"Anna"_s);
            PetMO *bello = addPet(anna, u"Bello"_s);
            PetMO *minka = addPet(anna, u"Minka"_s);
            VisitMO *first = addVisit(bello);
            // Only this visit has amounts, a payment method, a duration and a service text; the
            // second is cancelled and has no date. The comparison thus covers filled and empty
            // fields alike.
            first->setAmountCents(4500);
            first->setTipCents(500);
            first->setPaymentMethod(u"card"_s);
            first->setDurationMinutes(60);
            first->setServiceText(u"Waschen"_s);
            VisitMO *second = addVisit(bello);
            second->setVisitDate(std::nullopt);
            second->setStatus(u"cancelled"_s);
            VisitMO *third = addVisit(minka);
            // Carl's visit should never turn up on Anna's cards; a read that ignored the owner
            // would return four visits instead of three.
            PetMO *rex = addPet(addClient(context, u"Carl"_s), u"Rex"_s);
            addVisit(rex);
            // The ids are kept for the tests, which address records by id through the repository.
            client = *anna->id();
            belloID = *bello->id();
            minkaID = *minka->id();
            minkaVisit = *third->id();
        });
    }

    QList<DatasetVisit> fromDataset(const SectionOwner &owner)
    {
        const CRMDataset dataset = repository().dataset();
        // Every owner that is not a client is looked up among the pets, so this helper must not be
        // used for a visit card.
        const auto &groups = owner.kind() == SectionOwner::Kind::Client ? dataset.visitsByClient()
                                                                         : dataset.visitsByPet();
        return cardVisitsByID(groups.value(owner.id()).toList());
    }

    void trash(TrashRootType root, const QUuid &id) { repository().moveToTrash(root, id, TrashGate{}); }

    QUuid client;
    QUuid belloID;
    QUuid minkaID;
    QUuid minkaVisit;
};

TEST_F(CardVisits, AgreeWithTheSnapshotsGroupsAsTheTrashChanges)
{
    const QList<SectionOwner> cards{SectionOwner::client(client), SectionOwner::pet(belloID),
                                    SectionOwner::pet(minkaID)};
    const auto expectAgreement = [&](const char *step, const QList<qsizetype> &sizes) {
        for (qsizetype card = 0; card < cards.size(); ++card) {
            const QList<DatasetVisit> visits = cardVisitsByID(repository().cardVisits(cards[card]));
            EXPECT_EQ(visits, fromDataset(cards[card])) << step << " card " << card;
            // The size is checked as well, because two empty lists would also agree with each
            // other.
            EXPECT_EQ(visits.size(), sizes[card]) << step << " card " << card;
        }
    };
    expectAgreement("all shown", {3, 2, 1});

    trash(TrashRootType::Visit, minkaVisit);
    expectAgreement("a visit in the trash", {2, 2, 0});

    // The steps add up. Bello's two visits disappear with him although they were not trashed
    // themselves, and Minka's went in the step before, so the client's card drops to 0.
    trash(TrashRootType::Pet, belloID);
    expectAgreement("a pet in the trash", {0, 0, 0});

    trash(TrashRootType::Client, client);
    EXPECT_TRUE(repository().cardVisits(SectionOwner::client(client)).isEmpty());
    // Unknown ids give an empty list, just like a trashed client, and do not throw.
    EXPECT_TRUE(repository().cardVisits(SectionOwner::client(QUuid::createUuid())).isEmpty());
    EXPECT_TRUE(repository().cardVisits(SectionOwner::pet(QUuid::createUuid())).isEmpty());
}

TEST_F(CardVisits, AVisitCardHasItsOwnVisit)
{
    const QList<DatasetVisit> visits = repository().cardVisits(SectionOwner::visit(minkaVisit));
    ASSERT_EQ(visits.size(), 1);
    EXPECT_EQ(visits[0].petID, minkaID);
    EXPECT_EQ(visits[0].clientID, client);
    trash(TrashRootType::Visit, minkaVisit);
    EXPECT_TRUE(repository().cardVisits(SectionOwner::visit(minkaVisit)).isEmpty());
}

TEST_F(CardVisits, ReadOnlyTheCardsVisitsWithOneFetch)
{
    // Called before counting starts, so that any queries it needs are not charged to the card's
    // read.
    repository().deletionIndex();
    {
        const QueryCounter visitReads(context(), "Visit");
        repository().cardVisits(SectionOwner::client(client));
        EXPECT_EQ(visitReads.selects(), 1);
    }
    // Besides, the client row and its pets; the whole store's snapshot is not made.
    const QueryCounter allReads(context());
    repository().cardVisits(SectionOwner::client(client));
    EXPECT_LE(allReads.selects(), 3);
}

TEST_F(CardVisits, ADamagedVisitFailsTheReadLikeTheSnapshot)
{
    write([&](StoreContext &context) {
        // 30 February fits the text field but is no calendar day, so the damage shows only when
        // the visit is read.
        context.fetchObject<VisitMO>(VisitMO::entityName, minkaVisit)->setVisitDate(u"2026-02-30"_s);
    });
    const CRMError damaged = CRMError::corruptRecord(SyncEntityType::Visit);
    // One damaged visit fails the whole card; it is not quietly left out of the list.
    EXPECT_EQ(thrownBy<CRMError>([&] { repository().cardVisits(SectionOwner::client(client)); }),
              damaged);
    EXPECT_EQ(thrownBy<CRMError>([&] { repository().dataset(); }), damaged);
}

} // namespace
