/*
 * Reads rows by column through scans, compares them with fetched objects, and follows the stamps
 * and row lists that tell what saves changed. Two helpers print the owners as text lines, one from
 * a scan and one from objects, so whole results can be compared, order included. Later tests limit
 * scans to given row ids or spans. The last one checks when a caller can rely on a list of changed
 * rows and when it has to read everything again.
 */
#include "persistence/store/TestSchema.h"

#include "persistence/store/StoreError.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The enumerators are positions in ownerColumns, so both must keep the same order: the scan is
// asked by number, the objects by name. Version, for example, is 4 and stands fifth in the list.
enum OwnerColumn { Id, Name, City, CreatedAt, Version };
const QStringList ownerColumns{u"id"_s, u"name"_s, u"city"_s, u"createdAt"_s, u"version"_s};

/** What a scan gives of every owner row, written the way the objects print. */
QStringList scannedOwners(StoreContext &context)
{
    QStringList rows;
    RowScan scan = context.scan(u"Owner", ownerColumns);
    while (scan.next()) {
        // Wrapping the typed results in StoreValue sends missing and present values through the
        // same debugText() that the objects' values use.
        rows.append(QString::number(scan.rowId()) + u'|'
                    + StoreValue::fromOptional(scan.uuid(Id)).debugText() + u'|'
                    + StoreValue::fromOptional(scan.text(Name)).debugText() + u'|'
                    + StoreValue::fromOptional(scan.text(City)).debugText() + u'|'
                    + StoreValue::fromOptional(scan.instant(CreatedAt)).debugText() + u'|'
                    + StoreValue::fromOptional(scan.int64(Version)).debugText());
    }
    return rows;
}

/** The same of the objects a fetch gives. */
QStringList fetchedOwners(StoreContext &context)
{
    QStringList rows;
    // Neither this fetch nor the scan asks for a sort order, yet the lists are compared as they
    // come, so both must give the rows in the same order.
    for (const StoredObject *owner : context.fetch({u"Owner"_s})) {
        QStringList values{QString::number(owner->rowId())};
        for (const QString &column : ownerColumns)
            values.append(owner->value(column).debugText());
        rows.append(values.join(u'|'));
    }
    return rows;
}

} // namespace

TEST(RowScan, ReadsWhatTheObjectsReadIncludingTheOpenCommit)
{
    TempStore store;
    {
        // The block closes this context before the store is opened again below; a second writer on
        // an open folder would be refused.
        const auto context = store.open();
        StoredObject *anna = insertOwner(*context, u"Anna"_s);
        anna->setValue(u"id", QUuid::createUuid());
        anna->setValue(u"city", u"Köln"_s);
        anna->setValue(u"createdAt", QDateTime::fromMSecsSinceEpoch(1'700'000'000'123));
        insertOwner(*context, u""_s)->setValue(u"version", 7);
        insertOwner(*context, u"Cleo"_s);
        context->save();
        // Values of another type than declared, as an older or foreign writer may leave them.
        context->database().execute(
            u"UPDATE \"Owner\" SET \"city\" = x'41', \"createdAt\" = 'gestern', \"id\" = x'0102' "
            u"WHERE \"name\" = 'Cleo'"_s);
    }
    const auto context = store.open();
    const QStringList saved = scannedOwners(*context);
    // Without the count, two empty lists would compare equal and prove nothing.
    EXPECT_EQ(saved.size(), 3);
    EXPECT_EQ(saved, fetchedOwners(*context));

    // Unsaved changes of the open commit count, objects in memory or not.
    context->reset();
    StoredObject *anna = context->fetchFirst({u"Owner"_s, Condition::equals(u"name"_s, u"Anna"_s)});
    anna->setValue(u"city", StoreValue());
    context->deleteObject(context->fetchFirst({u"Owner"_s, Condition::equals(u"name"_s, u"Cleo"_s)}));
    insertOwner(*context, u"Dora"_s);
    const QStringList open = scannedOwners(*context);
    // Three saved owners less Cleo plus Dora make three again, so the count alone could not show
    // the changes; the comparison below does.
    EXPECT_EQ(open.size(), 3);
    EXPECT_EQ(open, fetchedOwners(*context));
    context->rollback();
    EXPECT_EQ(scannedOwners(*context), saved);
}

TEST(RowScan, ReadsLinksAsRowIdsAndRefusesWhatTheEntityLacks)
{
    StoreContext context(testSchema(), SqliteDatabase::inMemoryPath);
    StoredObject *owner = insertOwner(context, u"Anna"_s);
    StoredObject *bello = insertPet(context, owner, u"Bello"_s);
    StoredObject *memo = context.insert(u"Memo");
    context.save();

    RowScan pets = context.scan(u"Pet", {u"owner"_s, u"name"_s});
    ASSERT_TRUE(pets.next());
    EXPECT_EQ(pets.rowId(), bello->rowId());
    EXPECT_EQ(pets.link(0), owner->rowId());
    // Columns are numbered as listed in the call: 0 is the link, 1 the text. An accessor of
    // another kind throws and leaves the scan usable, since next() still answers afterwards.
    EXPECT_THROW(pets.link(1), StoreError);
    EXPECT_THROW(pets.int64(1), StoreError);
    EXPECT_THROW(pets.text(0), StoreError);
    EXPECT_FALSE(pets.next());

    RowScan memos = context.scan(u"Memo", {u"owner"_s});
    ASSERT_TRUE(memos.next());
    EXPECT_EQ(memos.rowId(), memo->rowId());
    // This memo was saved without an owner, and such a link reads as 0.
    EXPECT_EQ(memos.link(0), 0);

    // Unknown columns and entities are refused when the scan is made, before a row is read.
    EXPECT_THROW(context.scan(u"Pet", {u"missing"_s}), StoreError);
    EXPECT_THROW(context.scan(u"Nothing", {}), StoreError);
}

TEST(ChangeStamp, GrowsOnlyWithSavesThatChangedTheEntity)
{
    StoreContext context(testSchema(), SqliteDatabase::inMemoryPath);
    StoredObject *owner = insertOwner(context, u"Anna"_s);
    context.save();
    // Stamps are kept per entity, so a caller watching owners is not disturbed by saves of items.
    const qint64 owners = context.changeStamp(u"Owner");
    const qint64 items = context.changeStamp(u"Item");
    EXPECT_GT(owners, 0);

    context.insert(u"Item")->setValue(u"n", 1);
    context.save();
    EXPECT_EQ(context.changeStamp(u"Owner"), owners);
    EXPECT_GT(context.changeStamp(u"Item"), items);

    // Changes that were undone or rolled back saved nothing.
    owner->setValue(u"name", u"Anne"_s);
    owner->setValue(u"name", u"Anna"_s);
    // Setting the name back to its saved value leaves nothing to write, which save() reports with
    // false.
    EXPECT_FALSE(context.save());
    owner->setValue(u"name", u"Anne"_s);
    context.rollback();
    EXPECT_EQ(context.changeStamp(u"Owner"), owners);

    context.deleteObject(owner);
    context.save();
    // A deletion raises the stamp as well, though no row is left to carry it.
    EXPECT_GT(context.changeStamp(u"Owner"), owners);
    // An unknown entity has the stamp 0 here, whereas scan() throws for one.
    EXPECT_EQ(context.changeStamp(u"Nothing"), 0);
}

TEST(RowScan, ReadsOnlyTheRowsAskedFor)
{
    StoreContext context(testSchema(), SqliteDatabase::inMemoryPath);
    QList<qint64> rows;
    // The row ids are collected before the save, so an object must have its final id from
    // insertion on.
    for (const QString &name : {u"Anna"_s, u"Bert"_s, u"Cleo"_s})
        rows.append(insertOwner(context, name)->rowId());
    context.save();
    const auto names = [&](const QList<qint64> &rowIds) {
        QStringList found;
        RowScan scan = context.scan(u"Owner", {u"name"_s}, rowIds);
        while (scan.next())
            found.append(*scan.text(0));
        return found;
    };
    // The ids are given as Cleo, unknown, Anna, but the rows come as Anna, Cleo: the order of the
    // list does not count, and 999, which has no row, is passed over.
    EXPECT_EQ(names({rows[2], 999, rows[0]}), (QStringList{u"Anna"_s, u"Cleo"_s}));
    // An empty list of ids means no rows; it must not be taken for a scan without a limit.
    EXPECT_EQ(names({}), QStringList());
}

TEST(RowScan, ReadsATableInSpansOfRowIds)
{
    StoreContext context(testSchema(), SqliteDatabase::inMemoryPath);
    // An empty table has no lowest or highest id, so there are no bounds to give.
    EXPECT_EQ(context.rowIdBounds(u"Owner"), std::nullopt);
    QList<qint64> rows;
    for (const QString &name : {u"Anna"_s, u"Bert"_s, u"Cleo"_s, u"Dora"_s})
        rows.append(insertOwner(context, name)->rowId());
    context.save();
    EXPECT_EQ(context.rowIdBounds(u"Owner"), std::pair(rows.first(), rows.last()));
    // The span leaves out `after` and includes `upTo`. That lets the end of one span serve as the
    // start of the next: Bert's id, rows[1], brings him in the first half and leaves him out of
    // the second.
    const auto names = [&](qint64 after, qint64 upTo) {
        QStringList found;
        RowScan scan = context.scan(u"Owner", {u"name"_s}, after, upTo);
        while (scan.next())
            found.append(*scan.text(0));
        return found;
    };
    // Two halves that meet leave no row out and take none twice.
    EXPECT_EQ(names(std::numeric_limits<qint64>::min(), rows[1]), (QStringList{u"Anna"_s, u"Bert"_s}));
    EXPECT_EQ(names(rows[1], std::numeric_limits<qint64>::max()), (QStringList{u"Cleo"_s, u"Dora"_s}));
    // Starting after the highest id gives an empty scan and no error.
    EXPECT_EQ(names(rows[3], std::numeric_limits<qint64>::max()), QStringList());
}

TEST(ChangedRows, ListsTheRowsSavesChangedWhileThatIsKnown)
{
    StoreContext context(testSchema(), SqliteDatabase::inMemoryPath);
    const auto item = [&](int n) {
        StoredObject *row = context.insert(u"Item");
        row->setValue(u"n", n);
        return row;
    };
    StoredObject *untouched = item(1);
    StoredObject *changed = item(2);
    StoredObject *deleted = item(3);
    context.save();
    const qint64 stamp = context.changeStamp(u"Item");
    // An empty list says that nothing changed since the stamp. It differs from std::nullopt, which
    // says that the changes are no longer known.
    EXPECT_EQ(context.changedRowsSince(u"Item", stamp), QList<qint64>());

    changed->setValue(u"n", 20);
    // The id of the deleted row belongs in the list too, and is noted while the object is still
    // there.
    QList<qint64> expected{changed->rowId(), deleted->rowId()};
    context.deleteObject(deleted);
    expected.append(item(4)->rowId());
    context.save();
    // This change is rolled back, so the row must not turn up in the list.
    untouched->setValue(u"n", 10);
    context.rollback();
    // The row changes in a second save, but is expected in the list just once.
    changed->setValue(u"n", 21);
    context.save();
    // The changed rows come in ascending order of row id, whatever the order of the changes.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(context.changedRowsSince(u"Item", stamp), expected);
    EXPECT_EQ(context.changedRowsSince(u"Owner", context.changeStamp(u"Owner")), QList<qint64>());
    EXPECT_EQ(context.changedRowsSince(u"Nothing", 0), QList<qint64>());

    // Beyond what is kept the caller must read everything.
    for (qsizetype i = 0; i < StoreContext::changedRowsKept; ++i)
        item(100 + int(i));
    // With the rows changed earlier, these inserts exceed changedRowsKept, so the old stamp can no
    // longer be answered with a list.
    context.save();
    EXPECT_EQ(context.changedRowsSince(u"Item", stamp), std::nullopt);
    // One save wrote all these items, yet going back one stamp finds a single row: the stamp moves
    // on with each changed row and not once per save.
    EXPECT_EQ(context.changedRowsSince(u"Item", context.changeStamp(u"Item") - 1)->size(), 1);
}
