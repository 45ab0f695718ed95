#include "persistence/store/SchemaMigrator.h"

#include "base/app/Logging.h"
#include "persistence/model/SchemaUpgrade.h"
#include "persistence/store/SchemaSql.h"
#include "persistence/store/SqliteDatabase.h"
#include "persistence/store/StoreError.h"
#include "persistence/store/StoreSchema.h"
#include "persistence/store/TransactionGuard.h"

#include <QtCore/QSet>

using namespace Qt::StringLiterals;

namespace SchemaMigrator {

namespace {

void createIndexes(SqliteDatabase &database, const StoreSchema &schema)
{
    for (const EntityDescription &entity : schema.entities()) {
        for (const QString &statement : SchemaSql::createIndexes(entity))
            database.execute(statement);
    }
}

[[noreturn]] void unsupported(int stored, const StoreSchema &schema)
{
    throw StoreError(StoreError::Kind::UnsupportedSchemaVersion,
                     u"store version "_s + QString::number(stored) + u", schema version "_s
                         + QString::number(schema.version()));
}

} // namespace

void prepare(SqliteDatabase &database, const StoreSchema &schema)
{
    const int stored = database.userVersion();
    if (stored == schema.version()) {
        verify(database, schema);
        return;
    }
    if (stored > schema.version())
        unsupported(stored, schema);

    TransactionGuard transaction(database);
    if (stored == 0) {
        // A file with tables but without our version is not one of our stores.
        if (hasTables(database))
            unsupported(stored, schema);
        for (const EntityDescription &entity : schema.entities())
            database.execute(SchemaSql::createTable(entity, schema.entities()));
    } else {
        if (stored < schema.oldestUpgradableVersion())
            unsupported(stored, schema);
        SchemaUpgrade upgrade(database, schema);
        for (int version = stored; version < schema.version(); ++version)
            schema.upgradeFrom(version)->apply(upgrade);
    }
    createIndexes(database, schema);
    verify(database, schema);
    database.setUserVersion(schema.version());
    transaction.commit();
    if (stored != 0)
        qCInfo(lcPersistence, "Store upgraded from schema version %d to %d", stored,
               schema.version());
}

bool hasTables(SqliteDatabase &database)
{
    auto statement = database.prepare(
        u"SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"_s);
    statement.step();
    return statement.columnInt64(0) > 0;
}

void verify(SqliteDatabase &database, const StoreSchema &schema)
{
    auto statement = database.prepare(u"SELECT name FROM pragma_table_info(?)"_s);
    for (const EntityDescription &entity : schema.entities()) {
        statement.reset();
        statement.bind(1, entity.name());
        QSet<QString> columns;
        while (statement.step())
            columns.insert(statement.columnText(0));
        QStringList expected{QString(SchemaSql::rowIdColumn)};
        for (const AttributeDescription &attribute : entity.attributes())
            expected.append(attribute.name);
        for (const RelationshipDescription &relationship : entity.relationships())
            expected.append(relationship.name);
        for (const QString &column : std::as_const(expected)) {
            if (!columns.contains(column))
                throw StoreError(StoreError::Kind::SchemaMismatch,
                                 entity.name() + u" lacks "_s + column);
        }
    }
}

} // namespace SchemaMigrator
