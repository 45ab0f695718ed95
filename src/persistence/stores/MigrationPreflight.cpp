#include "persistence/stores/MigrationPreflight.h"

#include "persistence/errors/PersistenceError.h"
#include "persistence/model/StoreMetadataMO.h"
#include "persistence/store/SchemaMigrator.h"
#include "persistence/store/SchemaSql.h"
#include "persistence/store/SqliteDatabase.h"
#include "persistence/store/StoreError.h"
#include "persistence/store/StoreSchema.h"

#include <QtCore/QFileInfo>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace MigrationPreflight {

namespace {

const QString keyAttribute = u"key"_s;
const QString environmentAttribute = u"environment"_s;

struct StoredShape
{
    int version = 0;
    bool hasTables = false;
};

} // namespace

std::optional<QString> readEnvironment(SqliteDatabase &database, const StoreSchema &schema)
{
    const EntityDescription *entity = schema.entity(StoreMetadataMO::entityName);
    if (!entity || entity->attributeIndex(keyAttribute) < 0
        || entity->attributeIndex(environmentAttribute) < 0)
        return std::nullopt;
    auto statement = database.prepare(u"SELECT "_s + SchemaSql::quoted(environmentAttribute)
                                      + u" FROM "_s + SchemaSql::quoted(entity->name())
                                      + u" WHERE "_s + SchemaSql::quoted(keyAttribute)
                                      + u" = ?1 LIMIT 1"_s);
    statement.bind(1, StoreMetadataMO::mainKey);
    if (!statement.step() || statement.columnIsNull(0))
        return std::nullopt;
    return statement.columnText(0);
}

void check(const QString &path, const StoreSchema &current, StoreEnvironment expected)
{
    const QFileInfo file(path);
    if (!file.exists())
        return;
    // SQLite would take an empty file for an empty database and build a new store in it,
    // hiding that the store that was there is gone.
    if (file.size() == 0)
        throw StoreError::sqlite(SQLITE_NOTADB, u"the store file is empty"_s);

    std::unique_ptr<SqliteDatabase> database;
    StoredShape shape;
    try {
        database = std::make_unique<SqliteDatabase>(path, SqliteDatabase::Mode::ReadOnly);
        shape.version = database->userVersion();
        shape.hasTables = SchemaMigrator::hasTables(*database);
    } catch (const StoreError &) {
        return;
    }

    if (shape.version == current.version()) {
        // Our version number alone does not make the file ours, and the open would set our
        // journal mode on it before finding our tables missing.
        SchemaMigrator::verify(*database, current);
        // A store of another environment is refused before the open sets our journal mode on
        // it; one without its row yet gets the row when it is opened.
        const std::optional<QString> found = readEnvironment(*database, current);
        if (found && *found != enumRawValue(expected))
            throw PersistenceError::environmentMismatch(expected, *found);
        return;
    }
    if (shape.version == 0) {
        // Never ours: opening it would set our journal mode on someone else's database.
        if (shape.hasTables)
            throw StoreError(StoreError::Kind::UnsupportedSchemaVersion,
                             u"a database of another application"_s);
        return;
    }
    if (shape.version > current.version() || shape.version < current.oldestUpgradableVersion())
        throw PersistenceError::unsupportedStoreVersion();

    const std::optional<QString> found = readEnvironment(*database, current);
    if (found.value_or(QString()) != enumRawValue(expected))
        throw PersistenceError::environmentMismatch(expected, found.value_or(QString()));
}

} // namespace MigrationPreflight
