/*
 * Tests deleting a trashed client's records for good. The fixture puts Anna in the trash, collects
 * the records below her and writes photo files for her pets; purge then deletes a member list
 * inside a commit. One test follows the deletion through rows, tombstones, kept reads and files,
 * the other lets the commit fail and expects rows and photos to remain.
 */
#include "TrashFixture.h"

#include "persistence/errors/CRMError.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/sync/TombstoneMO.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "persistence/model/trash/TrashStore.h"
#include "persistence/stores/PetPhotoCacheFiles.h"
#include "support/SaveFaultInjector.h"
#include "support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

/** Anna in the trash with her subtree, and cached photos of her two pets. */
class TrashPurge : public TrashFixture
{
public:
    TrashPurge()
    {
        addSection(context())->setPet(bello);
        addTagAssignment(addTagDefinition(context(), u"flag"_s), SectionOwner::client(id(anna)));
        addPetObservation(context(), id(luna));
        EXPECT_TRUE(context().save());
        trash(TrashRootType::Client, id(anna));
        // Collected once after the move, while the rows still exist, because a purge needs the
        // full list of types and IDs.
        subtree = TrashStore::subtree(TrashRootType::Client, id(anna), context());
        for (const PetMO *pet : {bello, luna}) {
            for (const QString &suffix : {u".jpg"_s, u".etag"_s}) {
                QFile file(photoFile(pet, suffix));
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            }
        }
    }

    // The upper-case ID without braces has to match the names PetPhotoCacheFiles looks for, or the
    // purge would leave these files alone.
    QString photoFile(const PetMO *pet, const QString &suffix) const
    {
        return QDir(cache.path()).filePath(id(pet).toString(QUuid::WithoutBraces).toUpper() + suffix);
    }
    bool photosExist() const
    {
        // Looks at one file of each pet, one of each suffix, as a sample.
        return QFile::exists(photoFile(bello, u".jpg"_s)) && QFile::exists(photoFile(luna, u".etag"_s));
    }
    void purge(const QList<TrashMember> &members)
    {
        repository.performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
            TrashStore::deleteRecords(members, photos, commit);
            // Files go only once the purge is saved.
            EXPECT_TRUE(photosExist());
        });
    }

    QTemporaryDir cache;
    PetPhotoCacheFiles photos{cache.path()};
    QList<TrashMember> subtree;
};

TEST_F(TrashPurge, RemovesTheSubtreeForGoodWithOneTombstoneEach)
{
    const QUuid goneVisit = QUuid::createUuid();
    // Luna's visit already has a tombstone. The purge must not add a second one for the same key.
    auto *earlier = context().insert<TombstoneMO>(TombstoneMO::entityName);
    earlier->setRecord(SyncEntityType::Visit, id(lunaVisit));
    earlier->setRecordedAt(testInstant());
    ASSERT_TRUE(context().save());
    // Moving Anna to the trash has queued a mutation, so the purge is measured against this count
    // and not against zero.
    const qint64 outbox = store.savedCount(PendingMutationMO::entityName);
    // Kept reads made before must take the deleted rows in.
    EXPECT_EQ(repository.dataset().clients().size(), 1);
    EXPECT_EQ(repository.clientList({}).size(), 1);

    QSet<QString> keys;
    for (const TrashMember &member : subtree)
        keys.insert(TombstoneMO::keyFor(member.type, member.id));
    keys.insert(TombstoneMO::keyFor(SyncEntityType::Visit, goneVisit));
    QList<TrashMember> members = subtree;
    // Beyond the subtree come a duplicate and a visit without a row, which must yield one
    // tombstone each, and a sale and a null ID, which must yield none.
    members += {subtree.first(), {SyncEntityType::Visit, goneVisit},
                {SyncEntityType::ShopSale, QUuid::createUuid()}, {SyncEntityType::Pet, QUuid()}};
    purge(members);

    EXPECT_EQ(TrashStore::tombstoneKeys(context()), keys);
    // The set above would hide duplicate keys; comparing the number of rows with it does not.
    EXPECT_EQ(store.savedCount(TombstoneMO::entityName), keys.size());
    for (const QString &entity : {ClientMO::entityName, PetMO::entityName, VisitMO::entityName})
        EXPECT_EQ(store.savedCount(entity), 1) << qPrintable(entity); // Bert's
    for (const QString &entity : {ContactMO::entityName, CustomSectionMO::entityName,
                                  TagAssignmentMO::entityName, PetObservationMO::entityName})
        EXPECT_EQ(store.savedCount(entity), 0) << qPrintable(entity);
    // The entry's row outlives the purge, although trashCount below no longer counts it.
    EXPECT_EQ(store.savedCount(TrashEntryMO::entityName), 1);
    // Purged rows are recorded by tombstones alone; no delete mutations go to the queue.
    EXPECT_EQ(store.savedCount(PendingMutationMO::entityName), outbox);
    EXPECT_FALSE(QFile::exists(photoFile(bello, u".jpg"_s)));
    EXPECT_FALSE(QFile::exists(photoFile(bello, u".etag"_s)));
    EXPECT_FALSE(QFile::exists(photoFile(luna, u".jpg"_s)));
    EXPECT_EQ(repository.dataset().clients().size(), 1);
    EXPECT_EQ(repository.clientList({}).size(), 1);
    EXPECT_EQ(repository.trashCount(), 0);
}

TEST_F(TrashPurge, ARolledBackPurgeKeepsRowsAndPhotos)
{
    SaveFaultInjector faults(context());
    // Armed only now, since the fixture's own saves must succeed.
    faults.failNextCommit();
    EXPECT_THROW(purge(subtree), CRMError);

    // Anna's Bello and Luna and Bert's Max are all back after the rollback.
    EXPECT_EQ(store.savedCount(PetMO::entityName), 3);
    EXPECT_EQ(store.savedCount(TombstoneMO::entityName), 0);
    EXPECT_TRUE(photosExist());
    EXPECT_EQ(repository.trashCount(), 1);
}

} // namespace
