#include "persistence/model/SchemaUpgrade.h"
#include "persistence/store/StoreContext.h"
#include "persistence/store/StoreError.h"

#include "persistence/store/TestSchema.h"

#include "support/TestSupport.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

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
    const auto step = [log, failAt](int from, auto body) {
        return SchemaUpgradeStep{from, [=](SchemaUpgrade &upgrade) {
                                     log->append(QString::number(from));
                                     body(upgrade);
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
        StoreContext context(schemaV1(), path());
        context.insert(u"Owner")->setValue(u"name", u"Anna"_s);
        context.save();
    }

    QString path() const { return dir.filePath(u"Store/Test.sqlite"_s); }
    int storedVersion() const
    {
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
    EXPECT_EQ(owner->value(u"city"), StoreValue());

    StoredObject *pet = context.insert(u"Pet");
    pet->setRelated(u"owner", owner);
    EXPECT_TRUE(context.save());
}

TEST_F(SchemaMigration, FailingStepLeavesTheStoreAtItsVersion)
{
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
    const auto tooOld = thrownBy<StoreError>([&] { StoreContext context(v4, oldStore); });
    ASSERT_TRUE(tooOld);
    EXPECT_EQ(tooOld->kind(), StoreError::Kind::UnsupportedSchemaVersion);
}

TEST(SchemaTable, DescribesAttributesForRuntimeUse)
{
    QStringList log;
    const auto schema = schemaV3(&log);
    const EntityDescription *owner = schema->entity(u"Owner");
    ASSERT_NE(owner, nullptr);
    QStringList described;
    for (const AttributeDescription &attribute : owner->attributes())
        described.append(attribute.name + u':' + attributeTypeName(attribute.type)
                         + (attribute.optional ? u"?"_s : QString()));
    EXPECT_EQ(described, (QStringList{u"name:text"_s, u"level:int64"_s, u"city:text?"_s}));
    EXPECT_EQ(owner->inverseRelationships().first().name, u"pets"_s);
}

TEST(SchemaTable, RefusesNamesThatAreNotPlainIdentifiers)
{
    const auto make = [](const QString &entity, const QString &attribute) {
        return StoreSchema(1, {EntityDescription(entity).optional(attribute, AttributeType::Text)});
    };
    EXPECT_THROW(make(u"Owner\"; DROP"_s, u"name"_s), StoreError);
    EXPECT_THROW(make(u"Owner"_s, u"_pk"_s), StoreError);
    EXPECT_THROW(make(u"Owner"_s, u"na me"_s), StoreError);
    EXPECT_NO_THROW(make(u"Owner"_s, u"name"_s));
}

} // namespace
