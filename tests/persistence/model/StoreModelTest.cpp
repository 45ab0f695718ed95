/*
 * Guards the store's schema and its upgrades: the list of entities, the current version, and what
 * happens to data written under earlier versions. Most tests follow one path: write a store at an
 * old schema version, close it, let ModelStore open the same path again, which upgrades it, and
 * then read the rows back. The final test asks SQLite for its query plans, to make sure that link
 * columns have an index in new and in upgraded stores alike.
 */
#include "support/ModelStore.h"

#include "persistence/model/StoreModel.h"
#include "persistence/store/SqliteDatabase.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The lists are compared in order, so a moved name fails as well as a missing one. A new schema
// version has to change the name, the number and the first unknown version, 13, together.
TEST(StoreModel, HasTheTwentySixEntities)
{
    EXPECT_EQ(StoreModel::entityNames(),
              (QStringList{u"Client"_s, u"Contact"_s, u"Pet"_s, u"Visit"_s, u"CustomSection"_s,
                           u"PendingMutation"_s, u"StoreMetadata"_s, u"TagDefinition"_s,
                           u"TagAssignment"_s, u"TrashEntry"_s, u"Tombstone"_s,
                           u"ImportSourceRecord"_s, u"ImportBatch"_s, u"ImportDecision"_s,
                           u"BookingIntake"_s, u"PetObservation"_s, u"ShopProduct"_s,
                           u"ShopSale"_s, u"ShopSaleLine"_s, u"ShopStockMovement"_s,
                           u"SyncState"_s, u"SyncDelivery"_s, u"SyncConflict"_s, u"SyncShadow"_s,
                           u"SyncInboxEvent"_s, u"SyncServerCopy"_s}));
    EXPECT_EQ(StoreModel::currentVersionName(), u"v12"_s);
    EXPECT_EQ(StoreModel::schema()->version(), 12);
    EXPECT_EQ(StoreModel::schemaAtVersion(13), nullptr);
}

// A count has to reach the table of each entity, so a name in the model without a usable table
// fails here, with the entity named in the message.
TEST(StoreModel, EveryRowOfANewStoreCanBeCounted)
{
    ModelStore store;
    auto context = store.open();
    for (const QString &entity : StoreModel::entityNames())
        EXPECT_EQ(context->count(entity), 0) << entity.toStdString();
}

// A store written by any earlier version opens with the current model and keeps its rows.
class EarlierStore : public testing::TestWithParam<int>
{
};

// After the upgrade the test also writes, because reading old rows doesn't prove that later
// columns and tables exist: it fills visit fields, links a section to the visit and inserts a
// SyncState row, all in one save.
TEST_P(EarlierStore, IsUpgradedStepByStep)
{
    const int version = GetParam();
    ModelStore store;
    writeOlderStore(store.path(), version);

    auto context = store.open();
    EXPECT_EQ(context->storedSchemaVersion(), StoreModel::currentVersion);
    const QList<ClientMO *> clients = context->fetch<ClientMO>({ClientMO::entityName});
    ASSERT_EQ(clients.size(), 1);
    EXPECT_EQ(clients[0]->displayName(), u"Anna"_s);
    PetMO *pet = clients[0]->petObjects().value(0);
    // value(0) gives null when the client has lost its pet, so the test must stop here before
    // addVisit uses the pointer.
    ASSERT_TRUE(pet);
    VisitMO *visit = addVisit(pet);
    visit->setCareProducts(u"Shampoo"_s);
    visit->setClipperBlades(u"10"_s);
    addSection(*context)->setVisit(visit);
    context->insert(u"SyncState")->setValue(u"key", u"main"_s);
    EXPECT_TRUE(context->save());
    EXPECT_EQ(store.savedCount(VisitMO::entityName, Condition::equals(u"clipperBlades"_s, u"10"_s)), 1);
}

// Range leaves out its end: the current version needs no upgrade and isn't run. Raising
// currentVersion adds the version before it to the rows without an edit here.
INSTANTIATE_TEST_SUITE_P(Versions, EarlierStore, testing::Range(1, StoreModel::currentVersion));

// Kept server states of version 11 stood for empty care products and blades they never knew of:
// after the upgrade such a value is unknown, a value the server sent stays.
TEST(StoreModel, UpgradeForgetsEmptyVisitFieldsOfKeptServerStates)
{
    ModelStore store;
    // One visit field with text and one that is null, to show both outcomes in a single snapshot.
    // The client snapshot has a null careProducts too, but must stay as it is, because the upgrade
    // may touch visits only.
    const QByteArray filled = R"({"careProducts":"Pflege S","clipperBlades":null,"id":"A"})";
    const QByteArray client = R"({"careProducts":null,"id":"B"})";
    {
        // The braces end this context's life before the upgrade opens the same path.
        StoreContext old(StoreModel::schemaAtVersion(11), store.path());
        for (const QString &entity : {u"SyncServerCopy"_s, u"SyncShadow"_s}) {
            for (const auto &[type, snapshot] : {std::pair(u"visit"_s, filled), std::pair(u"client"_s, client)}) {
                StoredObject *row = old.insert(entity);
                // Entity and type together keep the keys apart, for example "SyncShadowvisit" and
                // "SyncShadowclient".
                row->setValue(u"key", entity + type);
                row->setValue(u"entityType", type);
                row->setValue(u"snapshot", snapshot);
            }
        }
        ASSERT_TRUE(old.save());
    }

    auto context = store.open();
    for (const QString &entity : {u"SyncServerCopy"_s, u"SyncShadow"_s}) {
        // Indexed by entity type, because the fetch asks for no order.
        QHash<QString, QByteArray> kept;
        for (const StoredObject *row : context->fetch<StoredObject>({entity}))
            kept.insert(*row->value(u"entityType").toText(), *row->value(u"snapshot").toBlob());
        // The null clipperBlades is gone as a key, not kept as null, while "Pflege S" stays. The
        // comparison is on bytes, so the order of the remaining keys counts too.
        EXPECT_EQ(kept.value(u"visit"_s), R"({"careProducts":"Pflege S","id":"A"})") << entity.toStdString();
        EXPECT_EQ(kept.value(u"client"_s), client) << entity.toStdString();
    }
}

// Cards read their pets, visits, contacts, sections and tags through these columns; a scan of
// the whole table per card would grow with the store.
QString linkReadPlan(const QString &path, const QString &entity, const QString &column)
{
    SqliteDatabase database(path, SqliteDatabase::Mode::ReadOnly);
    // Names can't be bound as SQL parameters, so they are quoted into the text. The question mark
    // stays unbound: EXPLAIN QUERY PLAN describes the query without running it.
    auto statement = database.prepare(u"EXPLAIN QUERY PLAN SELECT * FROM \""_s + entity
                                      + u"\" WHERE \""_s + column + u"\" = ?"_s);
    QStringList details;
    // Column 3 of a plan row is its readable detail, such as "SEARCH Visit USING INDEX ...
    // (pet=?)"; a read of the whole table begins with "SCAN". A plan can have several rows, hence
    // the join.
    while (statement.step())
        details.append(statement.columnText(3));
    return details.join(u"; "_s);
}

TEST(StoreModel, LinkColumnsAreSearchedByIndexInNewAndUpgradedStores)
{
    const QList<std::pair<QString, QString>> links{
        {u"Visit"_s, u"pet"_s},          {u"Pet"_s, u"client"_s},
        {u"Contact"_s, u"client"_s},     {u"CustomSection"_s, u"client"_s},
        {u"CustomSection"_s, u"pet"_s},  {u"CustomSection"_s, u"visit"_s},
        {u"TagAssignment"_s, u"ownerID"_s}, {u"PetObservation"_s, u"petID"_s},
        {u"PetObservation"_s, u"visitID"_s}};
    ModelStore fresh;
    // Resetting the returned pointer closes the context at once; the store stays at its path for
    // the plan query.
    fresh.open().reset();
    ModelStore upgraded;
    // The temporary context ends with this statement, so the version 1 store is written and closed
    // before the next line upgrades it.
    StoreContext(StoreModel::schemaAtVersion(1), upgraded.path()).save();
    upgraded.open().reset();

    for (const ModelStore *store : {&fresh, &upgraded}) {
        for (const auto &[entity, column] : links) {
            const QString plan = linkReadPlan(store->path(), entity, column);
            // SQLite words the two forms differently, and "USING INDEX" is not contained in "USING
            // COVERING INDEX", so both have to be looked for.
            EXPECT_TRUE(plan.contains(u"USING INDEX"_s) || plan.contains(u"USING COVERING INDEX"_s))
                << QString(entity + u'.' + column + u": "_s + plan).toStdString();
        }
    }
}

} // namespace
