/*
 * Opens store files with schemas of other versions and checks what becomes of their tables, rows
 * and indexes. Small schemas built by hand play the successive versions; creating a StoreContext
 * runs the upgrade steps that lead from the stored version to the schema's. The steps write to a
 * log, which shows what ran and in which order. The last tests need no file: they check what a
 * schema describes and which names and retired indexes it refuses when built.
 */
#include "persistence/model/SchemaUpgrade.h"
#include "persistence/store/SchemaMigrator.h"
#include "persistence/store/SqliteDatabase.h"
#include "persistence/store/SqliteStatement.h"
#include "persistence/store/StoreContext.h"
#include "persistence/store/StoreError.h"

#include "persistence/store/TestSchema.h"

#include "support/TestSupport.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Shared by both schemas: version 3 copies this description and extends it, so the two cannot
// drift apart in the name column.
EntityDescription ownerV1()
{
    return EntityDescription(u"Owner"_s).required(u"name"_s, AttributeType::Text);
}

std::shared_ptr<const StoreSchema> schemaV1()
{
    return std::make_shared<const StoreSchema>(1, QList<EntityDescription>{ownerV1()});
}

// Version 2 adds the owner's city, version 3 the pets; `failAt` makes that step throw.
std::shared_ptr<const StoreSchema> schemaV3(QStringList *log, int failAt = 0)
{
    // A step is known by the version it starts from: step 1 leads from version 1 to 2. It keeps
    // the bare log pointer, so the list must live as long as the steps can run.
    const auto step = [log, failAt](int from, auto body) {
        return SchemaUpgradeStep{from, [=](SchemaUpgrade &upgrade) {
                                     log->append(QString::number(from));
                                     body(upgrade);
                                     // Thrown after the body, so the failing step has already
                                     // changed the database and there is something to undo. The
                                     // default 0 matches no step, as they start at 1.
                                     if (from == failAt)
                                         throw StoreError(StoreError::Kind::InvalidRequest, u"step"_s);
                                 }};
    };
    return std::make_shared<const StoreSchema>(
        3,
        QList<EntityDescription>{
            EntityDescription(ownerV1())
                .required(u"level"_s, AttributeType::Int64, StoreValue(5))
                .optional(u"city"_s, AttributeType::Text),
            EntityDescription(u"Pet"_s)
                .optional(u"name"_s, AttributeType::Text)
                .toOne(u"owner"_s, u"Owner"_s, u"pets"_s, DeleteRule::Cascade)},
        QList<SchemaUpgradeStep>{
            step(1, [](SchemaUpgrade &upgrade) {
                // The level is required, so rows that are already there need a value; they get the
                // 5 given in its declaration.
                upgrade.addColumn(u"Owner"_s, u"level"_s);
                upgrade.addColumn(u"Owner"_s, u"city"_s);
            }),
            step(2, [](SchemaUpgrade &upgrade) { upgrade.createTable(u"Pet"_s); })});
}

class SchemaMigration : public testing::Test
{
protected:
    SchemaMigration()
    {
        // A local context, closed when the constructor ends, so that the tests can open the same
        // file for writing.
        StoreContext context(schemaV1(), path());
        context.insert(u"Owner")->setValue(u"name", u"Anna"_s);
        context.save();
    }

    QString path() const { return dir.filePath(u"Store/Test.sqlite"_s); }
    int storedVersion() const
    {
        // The version 1 schema carries no upgrade steps and the mode is read only, so asking for
        // the version cannot move it.
        return StoreContext(schemaV1(), path(), SqliteDatabase::Mode::ReadOnly).storedSchemaVersion();
    }

    QTemporaryDir dir;
    QStringList log;
};

TEST_F(SchemaMigration, UpgradesStepByStepKeepingTheRows)
{
    StoreContext context(schemaV3(&log), path());
    EXPECT_EQ(log, (QStringList{u"1"_s, u"2"_s}));
    EXPECT_EQ(context.storedSchemaVersion(), 3);

    StoredObject *owner = context.fetchFirst({u"Owner"_s});
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->value(u"name"), StoreValue(u"Anna"_s));
    EXPECT_EQ(owner->value(u"level"), StoreValue(5));
    // The city is optional and declared without a default, so the old row has no value in it.
    EXPECT_EQ(owner->value(u"city"), StoreValue());

    // Uses the table made by step 2 together with an owner from before the upgrade, so the new
    // link must work on old rows too.
    StoredObject *pet = context.insert(u"Pet");
    pet->setRelated(u"owner", owner);
    EXPECT_TRUE(context.save());
}

TEST_F(SchemaMigration, FailingStepLeavesTheStoreAtItsVersion)
{
    // Step 1 completes and step 2 throws after creating its table. The version is still 1
    // afterwards, so the steps count as one unit and are undone together.
    EXPECT_THROW(StoreContext(schemaV3(&log, 2), path()), StoreError);
    EXPECT_EQ(log, (QStringList{u"1"_s, u"2"_s}));
    EXPECT_EQ(storedVersion(), 1);

    // Nothing of the first step stayed: the next try runs both again.
    log.clear();
    StoreContext context(schemaV3(&log), path());
    EXPECT_EQ(log, (QStringList{u"1"_s, u"2"_s}));
}

TEST_F(SchemaMigration, RefusesStoresItCannotUpgrade)
{
    { StoreContext upgraded(schemaV3(&log), path()); }
    // The file is now at version 3, and a program that knows version 1 must not open it for
    // writing.
    const auto newer = thrownBy<StoreError>([&] { StoreContext older(schemaV1(), path()); });
    ASSERT_TRUE(newer);
    EXPECT_EQ(newer->kind(), StoreError::Kind::UnsupportedSchemaVersion);

    // A version 4 schema that only knows how to come from 3.
    const auto v4 = std::make_shared<const StoreSchema>(
        4, QList<EntityDescription>{ownerV1()},
        QList<SchemaUpgradeStep>{{3, [](SchemaUpgrade &) {}}});
    QTemporaryDir other;
    const QString oldStore = other.filePath(u"Old.sqlite"_s);
    { StoreContext created(schemaV1(), oldStore); }
    // The store is at version 1, but the only step starts from 3. With no step from 1 the chain
    // cannot begin, and the store is refused.
    const auto tooOld = thrownBy<StoreError>([&] { StoreContext context(v4, oldStore); });
    ASSERT_TRUE(tooOld);
    EXPECT_EQ(tooOld->kind(), StoreError::Kind::UnsupportedSchemaVersion);
}

// A note's index over topic and state gives way to one over the topic alone; version 2 also
// adds a column, so that the change can come with an upgrade as well as without one.
std::shared_ptr<const StoreSchema> noteSchema(int version, bool topicAlone)
{
    // The calls below change this object itself, so their results need not be kept.
    EntityDescription note(u"Note"_s);
    note.optional(u"topic"_s, AttributeType::Text).optional(u"state"_s, AttributeType::Text);
    if (version > 1)
        note.optional(u"author"_s, AttributeType::Text);
    if (topicAlone)
        note.index({u"topic"_s}).retiredIndex({u"topic"_s, u"state"_s});
    else
        note.index({u"topic"_s, u"state"_s});
    // The one step adds the column and says nothing about indexes; these have to be adjusted apart
    // from the steps.
    QList<SchemaUpgradeStep> upgrades;
    if (version > 1)
        upgrades.append({1, [](SchemaUpgrade &upgrade) { upgrade.addColumn(u"Note"_s, u"author"_s); }});
    return std::make_shared<const StoreSchema>(version, QList<EntityDescription>{note}, upgrades);
}

QStringList indexNames(const QString &path)
{
    // Opens the database without a StoreContext, whose opening would itself adjust the indexes to
    // its schema.
    SqliteDatabase database(path, SqliteDatabase::Mode::ReadOnly);
    auto statement = database.prepare(u"SELECT name FROM sqlite_schema WHERE type = 'index' ORDER BY name"_s);
    QStringList names;
    while (statement.step())
        names.append(statement.columnText(0));
    return names;
}

// The parameter is the schema version the store is reopened with: 1 changes just the index, 2 runs
// an upgrade as well.
class SchemaIndexes : public testing::TestWithParam<int>
{
};

TEST_P(SchemaIndexes, FollowTheSchemaWhenTheStoreOpens)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Test.sqlite"_s);
    { StoreContext created(noteSchema(1, false), path); }
    // Makes sure that the old index was there; otherwise its absence after reopening would show
    // nothing.
    ASSERT_EQ(indexNames(path), QStringList{u"idx_Note_topic_state"_s});

    { StoreContext reopened(noteSchema(GetParam(), true), path); }
    // The retired index must be gone and the new one built, also for parameter 1, where no upgrade
    // step runs.
    EXPECT_EQ(indexNames(path), QStringList{u"idx_Note_topic"_s});

    // An earlier program of the same version checks only the tables and columns on opening.
    if (GetParam() == 1) {
        SqliteDatabase database(path, SqliteDatabase::Mode::ReadOnly);
        EXPECT_NO_THROW(SchemaMigrator::verify(database, *noteSchema(1, false)));
    }
}

INSTANTIATE_TEST_SUITE_P(SameVersionAndUpgrade, SchemaIndexes, testing::Values(1, 2));

TEST(SchemaTable, DescribesAttributesForRuntimeUse)
{
    QStringList log;
    const auto schema = schemaV3(&log);
    const EntityDescription *owner = schema->entity(u"Owner");
    ASSERT_NE(owner, nullptr);
    QStringList described;
    // Writes each attribute as name, colon and type, with a question mark if it is optional, in
    // the order of declaration. The city thus becomes "city:text?".
    for (const AttributeDescription &attribute : owner->attributes())
        described.append(attribute.name + u':' + attributeTypeName(attribute.type)
                         + (attribute.optional ? u"?"_s : QString()));
    EXPECT_EQ(described, (QStringList{u"name:text"_s, u"level:int64"_s, u"city:text?"_s}));
    // This relationship is declared on the pet, with "pets" as its inverse name; building the
    // schema makes it known to the owner.
    EXPECT_EQ(owner->inverseRelationships().first().name, u"pets"_s);
}

TEST(SchemaTable, RefusesNamesThatAreNotPlainIdentifiers)
{
    // The names are checked while the schema is built, so constructing one is enough to meet the
    // error and no database is needed.
    const auto make = [](const QString &entity, const QString &attribute) {
        return StoreSchema(1, {EntityDescription(entity).optional(attribute, AttributeType::Text)});
    };
    EXPECT_THROW(make(u"Owner\"; DROP"_s, u"name"_s), StoreError);
    // Refused although it holds nothing but letters and an underscore, so the rule is stricter
    // than a plain check of characters.
    EXPECT_THROW(make(u"Owner"_s, u"_pk"_s), StoreError);
    EXPECT_THROW(make(u"Owner"_s, u"na me"_s), StoreError);
    EXPECT_NO_THROW(make(u"Owner"_s, u"name"_s));
}

TEST(SchemaTable, RetiresOnlyIndexesItNoLongerDeclares)
{
    const auto retiring = [](const QStringList &retired) {
        return StoreSchema(1, {EntityDescription(u"Note"_s)
                                   .optional(u"topic"_s, AttributeType::Text)
                                   .optional(u"state"_s, AttributeType::Text)
                                   .index({u"topic"_s})
                                   .retiredIndex(retired)});
    };
    // The three refusals differ: an index that is still declared, one over an attribute the entity
    // lacks, and one without columns.
    EXPECT_THROW(retiring({u"topic"_s}), StoreError);
    EXPECT_THROW(retiring({u"topic"_s, u"author"_s}), StoreError);
    EXPECT_THROW(retiring({}), StoreError);
    // Sharing a column with a declared index is no conflict; the full list of columns decides.
    EXPECT_NO_THROW(retiring({u"topic"_s, u"state"_s}));
}

} // namespace
