/*
 * Tests what the repository reads about the trash: the preview shown before a deletion, the list
 * of entries, the count, and the number of queries behind them. Cards are trashed through the
 * repository, while some rows are changed directly in the context, which leaves the revision
 * alone. That difference matters because kept results are renewed only when the revision moves.
 */
#include "QueryCounter.h"
#include "TrashFixture.h"

#include "domain/sync/MutationState.h"
#include "persistence/errors/CRMError.h"
#include "persistence/model/shop/ShopSaleMO.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "persistence/model/trash/TrashStore.h"
#include "support/TestSupport.h"

using namespace Qt::StringLiterals;

namespace {

// Seven days in seconds: 7 × 86400.
constexpr qint64 trashWeek = 604800;

class TrashReads : public TrashFixture
{
public:
    // A sale can hang on a client, on a visit or on neither. The row is only inserted; the caller
    // saves it.
    void addSale(const std::optional<QUuid> &clientID, const std::optional<QUuid> &visitID)
    {
        auto *sale = context().insert<ShopSaleMO>(ShopSaleMO::entityName);
        sale->setId(QUuid::createUuid());
        sale->setSaleDate(u"2026-03-01"_s);
        sale->setStatus(u"completed"_s);
        sale->setClientID(clientID);
        sale->setVisitID(visitID);
        sale->setTotalCents(1200);
        sale->setLineCount(1);
        sale->setIsDemoRecord(false);
        sale->stampNew(testInstant());
    }
    /** Another client with a pet and `visits` visits, its client and pet in the trash. */
    void addTrashedCard(int visits)
    {
        ClientMO *client = addClient(context(), u"Carla"_s);
        PetMO *pet = addPet(client, u"Kira"_s);
        for (int i = 0; i < visits; ++i)
            addVisit(pet);
        // The pet gets an entry of its own besides its client's, so that reads have to deal with
        // nested deletions. Saving is left to the caller.
        addTrashEntry(context(), TrashRootType::Client, id(client));
        addTrashEntry(context(), TrashRootType::Pet, id(pet));
    }
};

TEST_F(TrashReads, PreviewCountsWhatGoesAlongAndNamesWhatWentBefore)
{
    addSection(context())->setPet(luna);
    addSection(context())->setVisit(belloVisit); // hidden through Bello, the card above its visit
    addPetObservation(context(), id(bello));
    addPetObservation(context(), id(luna));
    addSale(id(anna), std::nullopt);
    addSale(std::nullopt, id(lunaVisit));
    addSale(std::nullopt, id(belloVisit)); // goes with Bello's own entry
    ASSERT_TRUE(context().save());
    trash(TrashRootType::Visit, id(belloVisit2), 4000);
    trash(TrashRootType::Pet, id(bello), 5000);

    // What goes along with Anna is her phone, Luna, Luna's visit, section and observation, and two
    // sales: Anna's own and that of Luna's visit. Everything below Bello is left out because he
    // went before her, as did his second visit; both are named in the list instead.
    DeletionPreview client{TrashRootType::Client, id(anna), u"Anna"_s, 1, 1, 1, 1, 1, 2,
                           {{TrashRootType::Visit, u"Besuch 01.03.2026 – Bello"_s},
                            {TrashRootType::Pet, u"Bello"_s}}};
    EXPECT_EQ(repository.deletionPreview(TrashRootType::Client, id(anna)), client);
    // Luna's section and observation belong to the pet, so deleting her visit takes only the
    // visit's sale along.
    DeletionPreview visit{TrashRootType::Visit, id(lunaVisit), u"Besuch 01.03.2026 – Luna"_s,
                          0, 0, 0, 0, 0, 1, {}};
    EXPECT_EQ(repository.deletionPreview(TrashRootType::Visit, id(lunaVisit)), visit);

    const std::optional<CRMError> missing = thrownBy<CRMError>(
        [&] { repository.deletionPreview(TrashRootType::Pet, QUuid::createUuid()); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(*missing, CRMError::notFound(SyncEntityType::Pet));
    // A preview only reads; it must not leave changes that a later save would write.
    EXPECT_FALSE(context().hasChanges());
}

TEST_F(TrashReads, ListShowsEachRestorableEntryNewestFirst)
{
    trash(TrashRootType::Visit, id(maxVisit), 4000);
    trash(TrashRootType::Pet, id(bello), 5000);
    trash(TrashRootType::Client, id(anna), 6000);
    // Anna's entry as another device deleted her: earlier than Bello.
    changeEntry(TrashRootType::Client, id(anna),
                [](TrashEntryMO &entry) { entry.setDeletedAt(testInstant(100)); });
    // Acknowledges the queued mutations of all entries but the one for Max's visit, so that only
    // this item is expected with its last flag set. The save inside the next changeEntry stores
    // the new states.
    for (PendingMutationMO *row : context().fetch<PendingMutationMO>(
             FetchRequest(PendingMutationMO::entityName,
                          Condition::notEquals(u"entityID"_s, entryOf(TrashRootType::Visit, id(maxVisit))))))
        row->setState(enumRawValue(MutationState::Acknowledged));
    // A damaged entry is not listed and hides nothing.
    changeEntry(TrashRootType::Client, id(bert), [](TrashEntryMO &entry) { entry.setRootType(u"shelf"_s); });

    const QList<TrashListItem> items = repository.trashItems();
    // Guards the loop below, which indexes the three expected items by the size of the list.
    ASSERT_EQ(items.size(), 3);
    const TrashEntryRecord annaEntry = entryRow(TrashRootType::Client, id(anna))->makeRecord();
    // Bello was deleted at second 5000 but expires with Anna at 100 plus a week, as her earlier
    // deadline takes him along. Her entry is also listed as what stands in the way of his restore.
    // Anna's own subtitle mentions just Luna and one visit, since Bello has his own entry.
    const TrashListItem expected[] = {
        {entryRow(TrashRootType::Pet, id(bello))->makeRecord(), u"Bello (Anna)"_s, u"mit 2 Besuchen"_s,
         {{annaEntry.id, TrashRootType::Client, u"Anna"_s}}, testInstant(100).addSecs(trashWeek), false},
        {entryRow(TrashRootType::Visit, id(maxVisit))->makeRecord(), u"Besuch 01.03.2026 – Max"_s,
         std::nullopt, {}, testInstant(4000).addSecs(trashWeek), true},
        {annaEntry, u"Anna"_s, u"mit Luna und 1 Besuch"_s, {}, testInstant(100).addSecs(trashWeek), false},
    };
    for (qsizetype i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i], expected[i]) << qPrintable(items[i].title);
    // Bert's entry has an unreadable root type, so he stays visible and is missing from the count
    // as well.
    EXPECT_TRUE(repository.clientDetail(id(bert)));
    EXPECT_EQ(repository.trashCount(), 3);
}

TEST_F(TrashReads, CountIsKeptUntilTheRevisionMoves)
{
    EXPECT_EQ(repository.trashCount(), 0);
    trash(TrashRootType::Pet, id(max));
    EXPECT_EQ(repository.trashCount(), 1);
    // Rows the sync engine saved without a commit are counted with the next revision.
    addTrashEntry(context(), TrashRootType::Pet, id(luna));
    ASSERT_TRUE(context().save());
    // Luna's entry is already saved, but the revision has not moved, so the kept 1 is returned.
    EXPECT_EQ(repository.trashCount(), 1);
    trash(TrashRootType::Pet, id(bello));
    // Max, Luna and Bello: the new commit makes the count read all the rows again.
    EXPECT_EQ(repository.trashCount(), 3);
}

TEST_F(TrashReads, ReadsDoNotGrowWithTheTrashOrTheCard)
{
    // Counts the selects of a single read; the counter lives only as long as the call.
    const auto selects = [&](const std::function<void()> &read) {
        const QueryCounter queries(context());
        read();
        return queries.selects();
    };
    const auto reads = [&] {
        return QList<qint64>{
            selects([&] { repository.trashItems(); }),
            selects([&] { TrashStore::listedRecords(context()); }),
            selects([&] { repository.deletionPreview(TrashRootType::Client, id(anna)); }),
        };
    };
    addTrashedCard(1);
    addSection(context())->setVisit(belloVisit);
    ASSERT_TRUE(context().save());
    trash(TrashRootType::Visit, id(maxVisit)); // a new revision: nothing kept from before
    const QList<qint64> few = reads();

    // Grows both dimensions, the number of trashed cards and the size of Anna's own card. A query
    // per entry, visit or section would now show up as a higher number.
    for (int i = 0; i < 20; ++i)
        addTrashedCard(3);
    for (int i = 0; i < 20; ++i)
        addSection(context())->setVisit(addVisit(bello));
    ASSERT_TRUE(context().save());
    // Moves the revision again, so that the second measurement also starts without kept results
    // and is comparable with the first.
    trash(TrashRootType::Visit, id(lunaVisit));
    EXPECT_EQ(reads(), few);
}

} // namespace
