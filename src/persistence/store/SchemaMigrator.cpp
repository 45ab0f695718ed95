/*
 * Brings the tables, indexes and version number of an opened database in line with a StoreSchema.
 * Control enters at prepare(), which compares the stored version with the schema's: an equal
 * version leads to a column check and index changes, a higher one is refused, and a lower one
 * leads to table creation or upgrade steps. SchemaSql supplies the statement texts, while the
 * database says what is there already. In the creating and upgrading path the order is tables,
 * indexes, check, version, commit, so a failure before the commit leaves the old version in place.
 */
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

/**
 * What brings the store's indexes in line with the schema: the missing ones made, the retired
 * ones dropped. Indexes change without a new version, as a program of the same version checks
 * only tables and columns, and its queries take whichever indexes the file has.
 */
QStringList indexChanges(SqliteDatabase &database, const StoreSchema &schema)
{
    // Presence goes by name alone, and the name is made of the entity and its columns; whether an
    // index is unique plays no part.
    QSet<QString> present;
    {
        auto statement = database.prepare(u"SELECT name FROM sqlite_schema WHERE type = 'index'"_s);
        while (statement.step())
            present.insert(statement.columnText(0));
    }
    QStringList statements;
    for (const EntityDescription &entity : schema.entities()) {
        for (const QStringList &retired : entity.retiredIndexes()) {
            if (present.contains(SchemaSql::indexName(entity, retired)))
                statements.append(SchemaSql::dropIndex(entity, retired));
        }
        for (const IndexDescription &index : entity.indexes()) {
            if (!present.contains(SchemaSql::indexName(entity, index.columns)))
                statements.append(SchemaSql::createIndex(entity, index));
        }
    }
    return statements;
}

// Stops at the first statement that throws, so callers hold a transaction around it to undo the
// ones before.
void execute(SqliteDatabase &database, const QStringList &statements)
{
    for (const QString &statement : statements)
        database.execute(statement);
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
        // Checked first, so that a missing column is reported as a mismatch before an index is
        // built on it.
        verify(database, schema);
        const QStringList changes = indexChanges(database, schema);
        // With nothing to change, no transaction is opened.
        if (!changes.isEmpty()) {
            TransactionGuard transaction(database);
            execute(database, changes);
            transaction.commit();
        }
        return;
    }
    if (stored > schema.version())
        unsupported(stored, schema);

    TransactionGuard transaction(database);
    // SQLite gives a new file user_version 0, so 0 stands for a store yet to be made.
    if (stored == 0) {
        // A file with tables but without our version is not one of our stores.
        if (hasTables(database))
            unsupported(stored, schema);
        // The order of entities is free: SQLite accepts a reference to a table that is created
        // later.
        for (const EntityDescription &entity : schema.entities())
            database.execute(SchemaSql::createTable(entity, schema.entities()));
    } else {
        if (stored < schema.oldestUpgradableVersion())
            unsupported(stored, schema);
        SchemaUpgrade upgrade(database, schema);
        // Stored version 3 with schema version 5 runs upgradeFrom(3), then upgradeFrom(4).
        for (int version = stored; version < schema.version(); ++version)
            schema.upgradeFrom(version)->apply(upgrade);
    }
    // Asked only now, since indexes need their columns and the steps may have changed which ones
    // exist.
    execute(database, indexChanges(database, schema));
    verify(database, schema);
    // user_version lies in the database header and so commits or rolls back with the tables.
    database.setUserVersion(schema.version());
    transaction.commit();
    if (stored != 0)
        qCInfo(lcPersistence, "Store upgraded from schema version %d to %d", stored,
               schema.version());
}

bool hasTables(SqliteDatabase &database)
{
    // The escape makes the underscore literal; as a wildcard it would also hide a table named
    // "sqliteXdata".
    auto statement = database.prepare(
        u"SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"_s);
    statement.step();
    return statement.columnInt64(0) > 0;
}

void verify(SqliteDatabase &database, const StoreSchema &schema)
{
    auto statement = database.prepare(u"SELECT name FROM pragma_table_info(?)"_s);
    for (const EntityDescription &entity : schema.entities()) {
        // SQLite refuses to bind to a statement that has been stepped and not reset.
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
        // Extra columns pass and types are not compared. A missing table yields no rows, so it is
        // reported as lacking "_pk".
        for (const QString &column : std::as_const(expected)) {
            if (!columns.contains(column))
                throw StoreError(StoreError::Kind::SchemaMismatch,
                                 entity.name() + u" lacks "_s + column);
        }
    }
}

} // namespace SchemaMigrator
