/*
 * Changes relationships between stored objects and reads them back from the other side, in memory
 * and through saves and rollbacks. The fixture saves an owner with a pet, a visit linked to that
 * pet and a memo linked to the owner. The tests then move links or delete an owner, and compare
 * object navigation with fetches on the same context.
 */
#include "persistence/store/TestSchema.h"

#include "persistence/store/IntegrityError.h"
#include "persistence/store/StoreError.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class Relationships : public testing::Test
{
protected:
    Relationships() : context(testSchema(), SqliteDatabase::inMemoryPath)
    {
        anna = insertOwner(context, u"Anna"_s);
        ben = insertOwner(context, u"Ben"_s);
        bello = insertPet(context, anna, u"Bello"_s);
        StoredObject *visit = context.insert(u"Visit");
        visit->setRelated(u"pet", bello);
        memo = context.insert(u"Memo");
        memo->setRelated(u"owner", anna);
        context.save();
    }

    // Declared before the pointers below, which come from it and are not freed here.
    StoreContext context;
    StoredObject *anna = nullptr;
    StoredObject *ben = nullptr;
    StoredObject *bello = nullptr;
    StoredObject *memo = nullptr;
};

TEST_F(Relationships, BothSidesStayInStepBeforeTheSave)
{
    StoredObject *rex = insertPet(context, ben, u"Rex"_s);
    EXPECT_EQ(ben->relatedObjects(u"pets"), QList<StoredObject *>{rex});
    EXPECT_EQ(rex->related(u"owner"), ben);

    memo->setRelated(u"owner", ben);
    EXPECT_EQ(ben->relatedCount(u"memos"), 1);
    EXPECT_EQ(anna->relatedCount(u"memos"), 0);

    memo->setRelated(u"owner", nullptr);
    EXPECT_TRUE(ben->relatedObjects(u"memos").isEmpty());
    // A condition on a null target finds memos without an owner, here by a link cleared in memory
    // and not yet saved.
    EXPECT_EQ(context.count(u"Memo"_s, Condition::relatedTo(u"owner"_s, nullptr)), 1);
    EXPECT_EQ(texts(context.fetch({u"Pet"_s, Condition::relatedTo(u"owner"_s, anna)}), u"name"_s),
              QStringList{u"Bello"_s});
}

TEST_F(Relationships, DeletingCascadesAndNullifiesAsDeclared)
{
    context.deleteObject(anna);
    EXPECT_TRUE(bello->isDeleted());
    EXPECT_EQ(memo->related(u"owner"), nullptr);
    // Clearing the link counts as a change of the memo itself, so the next save has to write it.
    EXPECT_EQ(memo->changedPropertyNames(), QStringList{u"owner"_s});

    EXPECT_TRUE(context.save());
    EXPECT_EQ(context.count(u"Pet"_s), 0);
    // The visit is reached in two steps, from owner to pet and from pet to visit.
    EXPECT_EQ(context.count(u"Visit"_s), 0);
    EXPECT_EQ(context.count(u"Memo"_s, Condition::isNull(u"owner"_s)), 1);
    EXPECT_TRUE(bello->isDetached());
}

TEST_F(Relationships, RollbackBringsCascadedObjectsBack)
{
    context.deleteObject(anna);
    context.rollback();
    EXPECT_FALSE(bello->isDeleted());
    EXPECT_EQ(anna->relatedObjects(u"pets"), QList<StoredObject *>{bello});
    // The visit hangs on the pet and not on the deleted owner, so the rollback must undo the
    // second level too.
    EXPECT_EQ(bello->relatedCount(u"visits"), 1);
    EXPECT_EQ(memo->related(u"owner"), anna);
}

TEST_F(Relationships, UnlinkedDependantFailsItsOwnCheck)
{
    // The pet's rule is cascade, so only a pet moved away from its owner by hand meets its check.
    bello->setRelated(u"owner", nullptr);
    EXPECT_THROW(context.save(), IntegrityError);
    context.rollback();
    EXPECT_EQ(bello->related(u"owner"), anna);
}

TEST_F(Relationships, RefusesTargetsOfAnotherEntityOrDeletedOnes)
{
    // A memo is no valid target for the owner link; the call throws at once, without waiting for a
    // save.
    EXPECT_THROW(bello->setRelated(u"owner", memo), StoreError);
    StoredObject *rex = insertPet(context, ben, u"Rex"_s);
    context.deleteObject(ben);
    EXPECT_TRUE(rex->isDeleted());
    EXPECT_THROW(bello->setRelated(u"owner", ben), StoreError);
}

} // namespace
