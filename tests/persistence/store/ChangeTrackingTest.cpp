/*
 * Checks what a store context counts as a change, what a save writes and what a rollback brings
 * back. Most tests start from one saved owner in an in-memory store, alter objects and compare
 * hasChanges, savedValue and the result of save, which is false when there was nothing to write.
 * Reads in between matter too, since queries must see changes that are not saved yet. The tests
 * built on TempStore open the same store twice, so that the second context has to rely on what was
 * stored.
 */
#include "persistence/store/TestSchema.h"

#include "persistence/store/StoreError.h"

#include "support/TestSupport.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

class ChangeTracking : public testing::Test
{
protected:
    // Saves Anna in Köln before each test, so that there is a saved value to compare with and
    // hasChanges starts out false.
    ChangeTracking() : context(testSchema(), SqliteDatabase::inMemoryPath)
    {
        owner = insertOwner(context, u"Anna"_s);
        owner->setValue(u"city", u"Köln"_s);
        context.save();
    }

    StoreContext context;
    StoredObject *owner = nullptr;
};

TEST_F(ChangeTracking, WritingTheSavedValueIsNoChange)
{
    // A write counts as a change only if the value differs from the saved one, not because
    // setValue was called.
    owner->setValue(u"name", u"Anna"_s);
    owner->setValue(u"city", u"Köln"_s);
    EXPECT_FALSE(owner->hasChanges());
    EXPECT_FALSE(context.hasChanges());
    EXPECT_FALSE(context.save());
}

TEST_F(ChangeTracking, ChangingBackToTheSavedValueIsNoChange)
{
    owner->setValue(u"city", u"Bonn"_s);
    EXPECT_TRUE(context.hasChanges());
    // The query finds Bonn before any save. After the value is changed back, a second query must
    // find Köln again, although the context by then reports no changes.
    EXPECT_EQ(context.count(u"Owner"_s, Condition::equals(u"city"_s, u"Bonn"_s)), 1);

    owner->setValue(u"city", u"Köln"_s);
    EXPECT_FALSE(context.hasChanges());
    EXPECT_TRUE(owner->changedPropertyNames().isEmpty());
    EXPECT_FALSE(context.save());
    EXPECT_EQ(context.count(u"Owner"_s, Condition::equals(u"city"_s, u"Köln"_s)), 1);
}

TEST_F(ChangeTracking, ChangedPropertiesKeepTheirSavedValuesUntilSaved)
{
    StoredObject *other = insertOwner(context, u"Ben"_s);
    StoredObject *memo = context.insert(u"Memo");
    memo->setRelated(u"owner", owner);
    context.save();

    // An empty StoreValue makes the attribute absent, which is a change like any other.
    owner->setValue(u"city", StoreValue());
    memo->setRelated(u"owner", other);
    EXPECT_EQ(owner->changedPropertyNames(), QStringList{u"city"_s});
    EXPECT_EQ(owner->savedValue(u"city"), StoreValue(u"Köln"_s));
    EXPECT_EQ(memo->changedPropertyNames(), QStringList{u"owner"_s});
    // The saved value of a relation is the row id of the related object, here still that of the
    // first owner.
    EXPECT_EQ(memo->savedValue(u"owner"), StoreValue(owner->rowId()));

    EXPECT_TRUE(context.save());
    EXPECT_FALSE(owner->hasChanges());
    // The save moves the base of comparison: savedValue now gives what was just written.
    EXPECT_EQ(owner->savedValue(u"city"), StoreValue());
    EXPECT_EQ(memo->savedValue(u"owner"), StoreValue(other->rowId()));
}

TEST_F(ChangeTracking, InsertingAndDeletingInOneCommitSavesNothing)
{
    StoredObject *temporary = insertOwner(context, u"Temp"_s);
    EXPECT_TRUE(context.hasChanges());
    // The insert was never saved, so the deletion cancels it and leaves nothing to write. The
    // object can still be asked for its state and reports itself as detached.
    context.deleteObject(temporary);
    EXPECT_FALSE(context.hasChanges());
    EXPECT_FALSE(context.save());
    EXPECT_TRUE(temporary->isDetached());
    EXPECT_EQ(context.count(u"Owner"_s), 1);
}

TEST(StoreRows, InsertingAfterDeletingTheNewestRowKeepsBothObjects)
{
    // The inner block ends the first context before the store is opened again.
    TempStore store;
    {
        const auto context = store.open();
        insertOwner(*context, u"Anna"_s);
        context->save();
    }
    // A freshly opened context learns the next row id from the store.
    const auto context = store.open();
    StoredObject *anna = context->fetchFirst({u"Owner"_s});
    // Deleting an owner looks for its pets and memos, which writes the deletion at once.
    context->deleteObject(anna);
    // With Anna's row gone the table is empty, so a row id counted from the remaining rows would
    // be hers again. Her object is still held until the save, and two objects would then claim one
    // row.
    StoredObject *carla = insertOwner(*context, u"Carla"_s);
    EXPECT_NE(carla->rowId(), anna->rowId());
    EXPECT_TRUE(anna->isDeleted());
    ASSERT_TRUE(context->save());
    // Until the save the object is deleted but still attached, because a rollback could bring it
    // back.
    EXPECT_TRUE(anna->isDetached());
    EXPECT_EQ(texts(context->fetch({u"Owner"_s}), u"name"_s), QStringList{u"Carla"_s});
}

TEST_F(ChangeTracking, ReadsInsideACommitSeeItsOwnWrites)
{
    StoredObject *added = insertOwner(context, u"Carla"_s);
    owner->setValue(u"city", u"Bonn"_s);

    EXPECT_EQ(context.count(u"Owner"_s), 2);
    // The query returns the very object that was inserted, not a second one for the same row.
    EXPECT_EQ(context.fetchFirst({u"Owner"_s, Condition::equals(u"name"_s, u"Carla"_s)}), added);
    EXPECT_EQ(context.fetchFirst({u"Owner"_s, Condition::equals(u"city"_s, u"Bonn"_s)}), owner);
    // The old value must no longer match, so the pending change replaces the saved one in queries.
    EXPECT_EQ(context.count(u"Owner"_s, Condition::equals(u"city"_s, u"Köln"_s)), 0);

    context.deleteObject(owner);
    EXPECT_TRUE(owner->isDeleted());
    EXPECT_EQ(texts(context.fetch({u"Owner"_s}), u"name"_s), QStringList{u"Carla"_s});
}

TEST_F(ChangeTracking, RollbackRestoresEveryTouchedObject)
{
    // Ben is saved first, so that the rollback has one insert, one update and one deletion to
    // undo.
    StoredObject *second = insertOwner(context, u"Ben"_s);
    context.save();

    StoredObject *added = insertOwner(context, u"Carla"_s);
    owner->setValue(u"city", u"Bonn"_s);
    context.deleteObject(second);
    context.rollback();

    EXPECT_FALSE(context.hasChanges());
    EXPECT_EQ(owner->value(u"city"), StoreValue(u"Köln"_s));
    EXPECT_FALSE(second->isDeleted());
    // A rolled-back insert has no saved state to return to. The object becomes detached, and
    // writing to it throws.
    EXPECT_TRUE(added->isDetached());
    EXPECT_EQ(texts(context.fetch({u"Owner"_s}), u"name"_s), (QStringList{u"Anna"_s, u"Ben"_s}));
    EXPECT_THROW(added->setValue(u"name", u"X"_s), StoreError);

    // Row ids given to rolled-back inserts are handed out again without clashing.
    StoredObject *again = insertOwner(context, u"Dora"_s);
    EXPECT_TRUE(context.save());
    EXPECT_EQ(context.fetchFirst({u"Owner"_s, Condition::equals(u"name"_s, u"Dora"_s)}), again);
}

TEST_F(ChangeTracking, OneRowIsOneObject)
{
    EXPECT_EQ(context.fetch({u"Owner"_s}), QList<StoredObject *>{owner});
    // After the reset the test works with newly fetched objects and leaves the old owner pointer
    // alone. Fetching twice must again give the same pointers.
    context.reset();
    const auto reloaded = context.fetch({u"Owner"_s});
    ASSERT_EQ(reloaded.size(), 1);
    EXPECT_EQ(context.fetch({u"Owner"_s}), reloaded);
    EXPECT_EQ(reloaded.first()->value(u"city"), StoreValue(u"Köln"_s));
}

TEST_F(ChangeTracking, RefusesValuesOfAnotherType)
{
    // The attribute version holds an integer, so text is refused and not converted. A refused
    // write leaves no change behind.
    EXPECT_THROW(owner->setValue(u"version", u"7"_s), StoreError);
    EXPECT_THROW(owner->setValue(u"nickname", u"x"_s), StoreError);
    EXPECT_FALSE(context.hasChanges());
}

struct RoundTripCase
{
    const char *attribute;
    StoreValue value;
};

class ValueRoundTrip : public testing::TestWithParam<RoundTripCase>
{
};

// The first context is gone before the second reads, so the value must come from the store and not
// from an object in memory.
TEST_P(ValueRoundTrip, ComesBackFromTheStoreUnchanged)
{
    TempStore store;
    const QString attribute = QString::fromLatin1(GetParam().attribute);
    {
        auto context = store.open();
        StoredObject *owner = insertOwner(*context, u"Anna"_s);
        owner->setValue(attribute, GetParam().value);
        context->save();
    }
    auto context = store.open(SqliteDatabase::Mode::ReadOnly);
    const StoredObject *owner = context->fetchFirst({u"Owner"_s});
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->value(attribute), GetParam().value) << qPrintable(GetParam().value.debugText());
    // Reading the value back is not enough: a condition built from it must also find the row,
    // which includes the absent value.
    EXPECT_EQ(context->count(u"Owner"_s, Condition::equals(attribute, GetParam().value)), 1);
}

// The values sit at the edges of each type: a character outside the basic plane and quotes, the
// smallest 64-bit integer, a fraction that binary floating point holds exactly, a time with
// milliseconds and an offset of one hour. The bytes start with a zero, so their length is passed
// explicitly.
INSTANTIATE_TEST_SUITE_P(
    EveryType, ValueRoundTrip,
    testing::Values(
        RoundTripCase{"city", StoreValue(u"Grüße 🐕 \"x\""_s)},
        RoundTripCase{"city", StoreValue(QString())}, // empty, not absent
        RoundTripCase{"city", StoreValue()},
        RoundTripCase{"version", StoreValue(std::numeric_limits<qint64>::min())},
        RoundTripCase{"score", StoreValue(-0.125)},
        RoundTripCase{"active", StoreValue(true)},
        RoundTripCase{"createdAt",
                      StoreValue(QDateTime(QDate(2024, 3, 7), QTime(23, 59, 58, 999),
                                           QTimeZone(3600)))},
        RoundTripCase{"id", StoreValue(QUuid::fromString(u"6F9619FF-8B86-D011-B42D-00C04FC964FF"_s))},
        RoundTripCase{"photo", StoreValue(QByteArray("\0\1\2", 3))},
        RoundTripCase{"photo", StoreValue(QByteArray())}));

} // namespace
