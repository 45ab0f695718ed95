/*
 * Carries out the table and column changes of an upgrade step: the entity's name is looked up in
 * the schema, SchemaSql builds the statement from its description and the database executes it.
 */
#include "persistence/model/SchemaUpgrade.h"

#include "persistence/store/SchemaSql.h"
#include "persistence/store/SqliteDatabase.h"
#include "persistence/store/StoreError.h"
#include "persistence/store/StoreSchema.h"

using namespace Qt::StringLiterals;

namespace {

// An unknown name throws before any SQL is built, so callers always get a valid description, owned
// by the schema.
const EntityDescription &requireEntity(const StoreSchema &schema, const QString &name)
{
    const EntityDescription *entity = schema.entity(name);
    if (!entity)
        throw StoreError(StoreError::Kind::InvalidRequest, u"unknown entity "_s + name);
    return *entity;
}

} // namespace

SchemaUpgrade::SchemaUpgrade(SqliteDatabase &database, const StoreSchema &schema)
    : m_database(database), m_schema(schema)
{
}

void SchemaUpgrade::createTable(const QString &entity)
{
    m_database.execute(SchemaSql::createTable(requireEntity(m_schema, entity), m_schema.entities()));
}

void SchemaUpgrade::addColumn(const QString &entity, const QString &column)
{
    m_database.execute(
        SchemaSql::addColumn(requireEntity(m_schema, entity), column, m_schema.entities()));
}
