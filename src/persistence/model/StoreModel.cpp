/*
 * Builds the store's schema for the current or an earlier version from one table of entities, and
 * the steps that bring an older store up to date. The table gives each entity the version it came
 * with, and entitiesAt filters it. Each step compares the next version's description with the
 * columns actually in the database and adds what is missing through SchemaUpgrade. The step from
 * 11 to 12 also corrects stored snapshots. The current schema is made once and shared; those of
 * earlier versions are made anew for each call.
 */
#include "persistence/model/StoreModel.h"

#include "persistence/model/BookingIntakeMO.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/ContactMO.h"
#include "persistence/model/CustomSectionMO.h"
#include "persistence/model/PetMO.h"
#include "persistence/model/PetObservationMO.h"
#include "persistence/model/SchemaUpgrade.h"
#include "persistence/model/StoreMetadataMO.h"
#include "persistence/model/TagAssignmentMO.h"
#include "persistence/model/TagDefinitionMO.h"
#include "persistence/model/VisitMO.h"
#include "persistence/model/import/ImportBatchMO.h"
#include "persistence/model/import/ImportDecisionMO.h"
#include "persistence/model/import/ImportSourceRecordMO.h"
#include "persistence/model/shop/ShopProductMO.h"
#include "persistence/model/shop/ShopSaleLineMO.h"
#include "persistence/model/shop/ShopSaleMO.h"
#include "persistence/model/shop/ShopStockMovementMO.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/sync/SyncConflictMO.h"
#include "persistence/model/sync/SyncDeliveryMO.h"
#include "persistence/model/sync/SyncInboxEventMO.h"
#include "persistence/model/sync/SyncServerCopyMO.h"
#include "persistence/model/sync/SyncShadowMO.h"
#include "persistence/model/sync/SyncStateMO.h"
#include "persistence/model/sync/TombstoneMO.h"
#include "persistence/model/trash/TrashEntryMO.h"
#include "persistence/store/SchemaSql.h"
#include "persistence/store/SqliteDatabase.h"

#include <QtCore/QSet>

using namespace Qt::StringLiterals;

namespace {

// The first version that has the entity, paired with its description; entitiesAt drops it for
// anything earlier.
struct ModelEntity
{
    int since;
    EntityDescription description;
};

template <typename T>
EntityDescription ofClass(EntityDescription description, bool withClasses)
{
    if (withClasses)
        description.objectClass<T>();
    return description;
}

// Every entity with the version it came with; the core ones with their classes when current.
QList<ModelEntity> modelEntities(int version, bool withClasses)
{
    return {
        {1, ofClass<ClientMO>(ClientMO::describe(), withClasses)},
        {1, ofClass<ContactMO>(ContactMO::describe(), withClasses)},
        {1, ofClass<PetMO>(PetMO::describe(), withClasses)},
        {1, ofClass<VisitMO>(VisitMO::describe(version), withClasses)},
        {2, ofClass<CustomSectionMO>(CustomSectionMO::describe(), withClasses)},
        {1, ofClass<PendingMutationMO>(PendingMutationMO::describe(), withClasses)},
        {1, ofClass<StoreMetadataMO>(StoreMetadataMO::describe(), withClasses)},
        {4, ofClass<TagDefinitionMO>(TagDefinitionMO::describe(), withClasses)},
        {4, ofClass<TagAssignmentMO>(TagAssignmentMO::describe(), withClasses)},
        {7, ofClass<TrashEntryMO>(TrashEntryMO::describe(), withClasses)},
        {7, ofClass<TombstoneMO>(TombstoneMO::describe(), withClasses)},
        {3, ofClass<ImportSourceRecordMO>(ImportSourceRecordMO::describe(), withClasses)},
        {3, ofClass<ImportBatchMO>(ImportBatchMO::describe(), withClasses)},
        {3, ofClass<ImportDecisionMO>(ImportDecisionMO::describe(), withClasses)},
        {5, ofClass<BookingIntakeMO>(BookingIntakeMO::describe(), withClasses)},
        {5, ofClass<PetObservationMO>(PetObservationMO::describe(), withClasses)},
        {6, ofClass<ShopProductMO>(ShopProductMO::describe(), withClasses)},
        {6, ofClass<ShopSaleMO>(ShopSaleMO::describe(), withClasses)},
        {6, ofClass<ShopSaleLineMO>(ShopSaleLineMO::describe(), withClasses)},
        {6, ofClass<ShopStockMovementMO>(ShopStockMovementMO::describe(), withClasses)},
        {10, ofClass<SyncStateMO>(SyncStateMO::describe(), withClasses)},
        {10, ofClass<SyncDeliveryMO>(SyncDeliveryMO::describe(), withClasses)},
        {10, ofClass<SyncConflictMO>(SyncConflictMO::describe(), withClasses)},
        {10, ofClass<SyncShadowMO>(SyncShadowMO::describe(), withClasses)},
        {10, ofClass<SyncInboxEventMO>(SyncInboxEventMO::describe(), withClasses)},
        {11, ofClass<SyncServerCopyMO>(SyncServerCopyMO::describe(), withClasses)},
    };
}

QList<EntityDescription> entitiesAt(int version, bool withClasses)
{
    QList<EntityDescription> entities;
    for (ModelEntity &entity : modelEntities(version, withClasses)) {
        // Version 3, for example, keeps the six entities of version 1, the custom sections of 2
        // and the three import entities of 3, ten in all.
        if (entity.since <= version)
            entities.append(std::move(entity.description));
    }
    return entities;
}

QSet<QString> storedColumns(SqliteDatabase &database, const QString &table)
{
    QSet<QString> columns;
    auto statement = database.prepare(u"SELECT name FROM pragma_table_info(?1)"_s);
    statement.bind(1, table);
    while (statement.step())
        columns.insert(statement.columnText(0));
    return columns;
}

// One step: the tables and columns that the next version has and the store lacks. A table is
// made as the current model describes it, so later steps find its columns present already.
void upgradeToNext(SchemaUpgrade &upgrade, int fromVersion)
{
    // Compares against the next version, not the current one, so a store at 9 gets the five sync
    // entities in this step and SyncServerCopyMO's in the one after. Columns the description does
    // not name are left alone.
    for (const EntityDescription &entity : entitiesAt(fromVersion + 1, false)) {
        const QSet<QString> columns = storedColumns(upgrade.database(), entity.name());
        if (columns.isEmpty()) {
            upgrade.createTable(entity.name());
            continue;
        }
        // Attributes and relationships are both stored as columns under their own names, so both
        // are checked against the same set.
        for (const AttributeDescription &attribute : entity.attributes()) {
            if (!columns.contains(attribute.name))
                upgrade.addColumn(entity.name(), attribute.name);
        }
        for (const RelationshipDescription &relationship : entity.relationships()) {
            if (!columns.contains(relationship.name))
                upgrade.addColumn(entity.name(), relationship.name);
        }
    }
}

// Version 12: the server states the ledger keeps used to be completed by their schema version, so
// a visit's care products or blades a session never sent could stand there as empty. Such a
// value is taken as unknown again: the stored one stays until the server sends its own.
void forgetCompletedVisitFields(SchemaUpgrade &upgrade)
{
    using SchemaSql::quoted;
    for (const QString &entity : {SyncServerCopyMO::entityName, SyncShadowMO::entityName}) {
        // The snapshot is a blob, so it is cast to text for the JSON functions and the result is
        // cast back to a blob.
        const QString text = u"CAST("_s + quoted(u"snapshot"_s) + u" AS TEXT)"_s;
        // Matches only a key that is present with a JSON null: {"careProducts":null,"a":1} becomes
        // {"a":1}. For an absent key json_type gives SQL NULL and the row stays as it is, as do
        // rows whose snapshot is missing. Table and column names cannot be bound as parameters, so
        // they are quoted into the text.
        auto statement = upgrade.database().prepare(
            u"UPDATE "_s + quoted(entity) + u" SET "_s + quoted(u"snapshot"_s) + u" = CAST(json_remove("_s
            + text + u", ?1) AS BLOB) WHERE "_s + quoted(u"entityType"_s) + u" = ?2 AND json_valid("_s
            + text + u") AND json_type("_s + text + u", ?1) = 'null'"_s);
        // One key per run, so a snapshot with both as null loses them one after the other.
        for (const QString &path : {u"$.careProducts"_s, u"$.clipperBlades"_s}) {
            statement.bind(1, path);
            statement.bind(2, u"visit"_s);
            // An UPDATE returns no rows; stepping to the end is what executes it, and reset() then
            // readies the statement for the next path.
            while (statement.step()) {
            }
            statement.reset();
        }
    }
}

} // namespace

QString StoreModel::versionName(int version)
{
    return u'v' + QString::number(version);
}

std::shared_ptr<const StoreSchema> StoreModel::schema()
{
    // A function-local static is initialised once, even when several threads call at the same
    // time.
    static const std::shared_ptr<const StoreSchema> current = [] {
        QList<SchemaUpgradeStep> upgrades;
        for (int version = oldestVersion; version < currentVersion; ++version)
            upgrades.append({version, [version](SchemaUpgrade &upgrade) {
                // The step runs long after the loop has ended, so the version is captured by
                // value. The tables and columns come first, because the correction for version 12
                // updates tables that a store older than 11 may only get during this same upgrade.
                upgradeToNext(upgrade, version);
                if (version == 11)
                    forgetCompletedVisitFields(upgrade);
            }});
        return std::make_shared<const StoreSchema>(currentVersion, entitiesAt(currentVersion, true),
                                                   upgrades);
    }();
    return current;
}

std::shared_ptr<const StoreSchema> StoreModel::schemaAtVersion(int version)
{
    // Versions 0 and 13 give null, for example; 1 to 12 are accepted.
    if (version < oldestVersion || version > currentVersion)
        return nullptr;
    return std::make_shared<const StoreSchema>(version, entitiesAt(version, false));
}

QStringList StoreModel::entityNames()
{
    QStringList names;
    // The temporary pointer from schema() may go away during the loop, but the static one keeps
    // the entities alive.
    for (const EntityDescription &entity : schema()->entities())
        names.append(entity.name());
    return names;
}
