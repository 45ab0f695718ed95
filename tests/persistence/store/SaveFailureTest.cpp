/*
 * Makes saves fail in several ways and checks that the store keeps its earlier content while the
 * context holds on to its changes. The causes are object checks, a missing required value, a
 * raising trigger, a refused commit and a full disk. Most tests start from one saved owner and
 * pet, add changes with startCommit(), catch the error, and look at the store apart from the open
 * context. They then roll back or save the same changes again.
 */
#include "persistence/store/TestSchema.h"

#include "base/app/AppIdentity.h"
#include "persistence/store/DeferredDurability.h"
#include "persistence/store/IntegrityError.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"
#include "persistence/store/StoreError.h"
#include "support/FaultyDisk.h"
#include "support/SaveFaultInjector.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// One saved owner with one pet; each test starts a commit that touches several rows and
// makes its save fail in another way.
class SaveFailure : public testing::Test
{
protected:
    SaveFailure()
    {
        context = store.open();
        owner = insertOwner(*context, u"Anna"_s);
        pet = insertPet(*context, owner, u"Bello"_s);
        context->save();
    }

    // One update and two inserts over two entities. A commit written only in part would show in
    // the store as a second owner or a visit.
    void startCommit()
    {
        owner->setValue(u"city", u"Bonn"_s);
        insertOwner(*context, u"Ben"_s);
        StoredObject *visit = context->insert(u"Visit");
        visit->setRelated(u"pet", pet);
    }

    // The store holds what the first save wrote, whatever the open context holds.
    void expectStoreAsBefore()
    {
        EXPECT_EQ(savedCount(store, u"Owner"_s), 1);
        EXPECT_EQ(savedCount(store, u"Visit"_s), 0);
    }

    void expectRollbackRestores()
    {
        context->rollback();
        EXPECT_FALSE(context->hasChanges());
        // The saved owner had no city, so the rollback must bring back the null value in place of
        // Bonn.
        EXPECT_EQ(owner->value(u"city"), StoreValue());
        EXPECT_EQ(context->count(u"Owner"_s), 1);
        EXPECT_EQ(context->count(u"Visit"_s), 0);
    }

    // Declared before the context and therefore destroyed after it, as members go in reverse
    // order; the context works on files of this store.
    TempStore store;
    std::unique_ptr<StoreContext> context;
    StoredObject *owner = nullptr;
    StoredObject *pet = nullptr;
};

TEST_F(SaveFailure, IntegrityCheckOfANewObjectFailsTheWholeSave)
{
    startCommit();
    context->insert(u"Pet"); // no owner
    const auto error = thrownBy<IntegrityError>([&] { context->save(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), AppIdentity::errorDomain(".TestIntegrity"_L1));
    EXPECT_EQ(error->code(), PetObject::NoOwner);
    EXPECT_TRUE(context->hasChanges());
    expectStoreAsBefore();
    expectRollbackRestores();
}

TEST_F(SaveFailure, UpdateCheckSeesChangedPropertiesAndSavedValues)
{
    // Saved on its own first, so that the commit refused below changes nothing but the pet's
    // owner.
    StoredObject *other = insertOwner(*context, u"Ben"_s);
    context->save();

    // A new name passes, so the update check has to tell which property changed and cannot refuse
    // changed pets in general.
    pet->setValue(u"name", u"Rex"_s);
    EXPECT_TRUE(context->save());

    pet->setRelated(u"owner", other);
    const auto error = thrownBy<IntegrityError>([&] { context->save(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), PetObject::OwnerChanged);
    context->rollback();
    EXPECT_EQ(pet->related(u"owner"), owner);
}

TEST_F(SaveFailure, MissingRequiredValueFailsTheSave)
{
    startCommit();
    context->insert(u"Owner"); // no name
    const auto error = thrownBy<StoreError>([&] { context->save(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), StoreError::Kind::MandatoryValueMissing);
    // The detail names the entity and the property, joined by a dot.
    EXPECT_EQ(error->detail(), u"Owner.name"_s);
    expectStoreAsBefore();
    expectRollbackRestores();
}

TEST_F(SaveFailure, RaisingTriggerLeavesTheStoreAsBefore)
{
    {
        // The injector lives in this block alone. The save after it writes a visit again and would
        // fail once more if the trigger outlasted the injector.
        SaveFaultInjector injector(*context);
        injector.failWritesTo(u"Visit"_s);
        startCommit();
        const auto error = thrownBy<StoreError>([&] { context->save(); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), u"SQLite"_s);
        EXPECT_EQ(error->code(), SQLITE_CONSTRAINT_TRIGGER);
        EXPECT_TRUE(error->detail().contains(SaveFaultInjector::failureMessage()));
        expectStoreAsBefore();
        expectRollbackRestores();
    }
    // The rollback discarded the first attempt, so the same commit is built anew.
    startCommit();
    EXPECT_TRUE(context->save());
    EXPECT_EQ(savedCount(store, u"Visit"_s), 1);
}

TEST_F(SaveFailure, FailedCommitKeepsTheChangesForAnotherTry)
{
    SaveFaultInjector injector(*context);
    // The failure comes when the transaction commits, after the rows were written, as the commit
    // hook code below shows. Writes that went through must be undone as well.
    injector.failNextCommit();
    startCommit();
    // The new visit hangs on this pet, so the deletion takes an object out of the same commit that
    // inserted it.
    context->deleteObject(pet);
    const auto error = thrownBy<StoreError>([&] { context->save(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), SQLITE_CONSTRAINT_COMMITHOOK);
    expectStoreAsBefore();
    EXPECT_EQ(savedCount(store, u"Pet"_s), 1);
    EXPECT_TRUE(context->hasChanges());

    // SQLite dropped the transaction; the context writes the same changes again.
    EXPECT_EQ(context->count(u"Owner"_s), 2);
    // The injector is still alive here, but it was told to fail one commit and lets this one pass.
    EXPECT_TRUE(context->save());
    EXPECT_EQ(savedCount(store, u"Owner"_s), 2);
    EXPECT_EQ(savedCount(store, u"Visit"_s), 0); // went with the pet
    EXPECT_EQ(savedCount(store, u"Pet"_s), 0);
}

// The disk fills at once, and in the middle of a commit with its syncs deferred whose log
// frames are written in several pieces: either way the save fails whole and can be redone.
TEST(SaveFailureOnDisk, AFullDiskSaysSoAndKeepsTheChangesForAnotherTry)
{
    struct Run
    {
        bool deferred;
        qint64 bytesLeft;
        int owners;
    };
    // With 0 bytes left, the disk is full at once. In the second run 60 names of more than 3000
    // characters need at least 180,000 bytes, so the 100,000 left run out while the commit is
    // being written.
    for (const Run &run : {Run{false, 0, 1}, Run{true, 100'000, 60}}) {
        SCOPED_TRACE(run.deferred ? "deferred" : "synced");
        TempStore store;
        FaultyDisk disk;
        auto context = store.open();
        // Empty in the synced run. When filled, it lasts to the end of this pass, so the failed
        // save and the second try run under the same durability; declared after the context, it is
        // destroyed before it.
        std::optional<DeferredDurability> deferred;
        if (run.deferred)
            deferred.emplace(*context);
        insertOwner(*context, u"Anna"_s);
        context->save();

        disk.fillAfter(run.bytesLeft);
        for (int owner = 0; owner < run.owners; ++owner)
            insertOwner(*context, u"Ben "_s + QString(3000, u'x') + QString::number(owner));
        const auto error = thrownBy<StoreError>([&] { context->save(); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), SQLITE_FULL);
        EXPECT_EQ(UserFacingMessage::text(CRMError::wrap(std::make_exception_ptr(*error))),
                  u"Speichern fehlgeschlagen: Auf dem Datenträger des Datenbankordners ist nicht genug "
                  u"Speicherplatz frei. Es wurde nichts gespeichert. (Fehlercode: SQLite 13)"_s);
        EXPECT_TRUE(context->hasChanges());
        EXPECT_EQ(savedCount(store, u"Owner"_s), 1);

        // Takes the limit away, so the second try has room.
        disk.fillAfter(std::nullopt);
        EXPECT_TRUE(context->save());
        // Anna and each new owner once: the second save neither loses nor doubles what the first
        // try had begun to write.
        EXPECT_EQ(savedCount(store, u"Owner"_s), 1 + run.owners);
    }
}

} // namespace
