#pragma once

#include <QtCore/QString>

class SqliteDatabase;
class StoreSchema;

/**
 * What an upgrade step may do, inside the one transaction of the whole upgrade. Tables and
 * columns are made as the current schema describes them; indexes are brought up to date after
 * the last step.
 */
class SchemaUpgrade
{
public:
    SchemaUpgrade(SqliteDatabase &database, const StoreSchema &schema);

    /** A table for an entity that older versions did not have. */
    void createTable(const QString &entity);
    /** A column for an attribute or relationship that older versions did not have. */
    void addColumn(const QString &entity, const QString &column);
    /** For data changes; statements must take their names from schema(). */
    SqliteDatabase &database() { return m_database; }
    const StoreSchema &schema() const { return m_schema; }

private:
    SqliteDatabase &m_database;
    const StoreSchema &m_schema;
};
