/*
 * Turns entity descriptions into SQL strings and leaves running them to the caller. createTable()
 * and addColumn() share the same column builders, so a column has one definition whether its table
 * is new or upgraded. Statements that make or drop an index take its name from indexName(), which
 * SchemaMigrator also uses to look for it in the file.
 */
#include "persistence/store/SchemaSql.h"

#include "persistence/store/StoreError.h"

using namespace Qt::StringLiterals;

namespace SchemaSql {

namespace {

// Several attribute types share a storage type, so the table alone does not tell a Bool or an
// Instant from an Int64; readers need the description.
QLatin1StringView columnType(AttributeType type)
{
    switch (type) {
    case AttributeType::Text:
        return "TEXT"_L1;
    case AttributeType::Int64:
    case AttributeType::Bool:
    case AttributeType::Instant:
        return "INTEGER"_L1;
    case AttributeType::Double:
        return "REAL"_L1;
    case AttributeType::Uuid:
    case AttributeType::Blob:
        return "BLOB"_L1;
    }
    return "BLOB"_L1;
}

// Defaults go into the table too, so that a column added by an upgrade fills existing rows.
QString defaultClause(const AttributeDescription &attribute)
{
    // A default that is no integer, flag or real gives no clause, and SQLite then fills the column
    // with NULL.
    const StoreValue &value = attribute.defaultValue;
    if (const auto number = value.toInt64())
        return u" DEFAULT "_s + QString::number(*number);
    if (const auto flag = value.toBool())
        return *flag ? u" DEFAULT 1"_s : u" DEFAULT 0"_s;
    // 17 significant digits bring back the same double: 0.1 is written as 0.10000000000000001.
    if (const auto real = value.toDouble())
        return u" DEFAULT "_s + QString::number(*real, 'g', 17);
    return {};
}

QString attributeColumn(const AttributeDescription &attribute)
{
    return quoted(attribute.name) + u' ' + columnType(attribute.type) + defaultClause(attribute);
}

// Deferred, so that rows of one save may be written in any order; a link left dangling at
// COMMIT fails the save instead of corrupting the store.
QString relationshipColumn(const RelationshipDescription &relationship,
                           const QList<EntityDescription> &all)
{
    // targetIndex counts in `all`, so callers pass the schema's full entity list in its own order.
    // Without a DEFAULT, existing rows get NULL, which SQLite demands when a REFERENCES column is
    // added with foreign keys on.
    return quoted(relationship.name) + u" INTEGER REFERENCES "_s
        + quoted(all[relationship.targetIndex].name()) + u'(' + quoted(rowIdColumn)
        + u") DEFERRABLE INITIALLY DEFERRED"_s;
}

} // namespace

QString quoted(const QString &name)
{
    // A quote within the name is not doubled, so names must hold none.
    return u'"' + name + u'"';
}

QString quoted(QLatin1StringView name)
{
    return u'"' + name + u'"';
}

QString createTable(const EntityDescription &entity, const QList<EntityDescription> &all)
{
    // With exactly this type the column is SQLite's own rowid under another name, not a separate
    // index.
    QStringList columns{quoted(rowIdColumn) + u" INTEGER PRIMARY KEY"_s};
    for (const AttributeDescription &attribute : entity.attributes())
        columns.append(attributeColumn(attribute));
    for (const RelationshipDescription &relationship : entity.relationships())
        columns.append(relationshipColumn(relationship, all));
    return u"CREATE TABLE "_s + quoted(entity.name()) + u" ("_s + columns.join(u", "_s) + u')';
}

QString addColumn(const EntityDescription &entity, const QString &column,
                  const QList<EntityDescription> &all)
{
    QString definition;
    // The name is looked up among the attributes first, then the relationships; a name found in
    // neither throws before any SQL is made.
    if (const int attribute = entity.attributeIndex(column); attribute >= 0)
        definition = attributeColumn(entity.attributes()[attribute]);
    else if (const int relationship = entity.relationshipIndex(column); relationship >= 0)
        definition = relationshipColumn(entity.relationships()[relationship], all);
    else
        throw StoreError(StoreError::Kind::InvalidRequest,
                         entity.name() + u": no column "_s + column);
    return u"ALTER TABLE "_s + quoted(entity.name()) + u" ADD COLUMN "_s + definition;
}

QString createIndex(const EntityDescription &entity, const IndexDescription &index)
{
    // Column order is kept, as it decides which queries the index can serve.
    QStringList columns;
    for (const QString &column : index.columns)
        columns.append(quoted(column));
    return (index.unique ? u"CREATE UNIQUE INDEX IF NOT EXISTS "_s : u"CREATE INDEX IF NOT EXISTS "_s)
        + quoted(indexName(entity, index.columns)) + u" ON "_s + quoted(entity.name()) + u'('
        + columns.join(u", "_s) + u')';
}

QString dropIndex(const EntityDescription &entity, const QStringList &columns)
{
    return u"DROP INDEX IF EXISTS "_s + quoted(indexName(entity, columns));
}

QString indexName(const EntityDescription &entity, const QStringList &columns)
{
    // Entity "Item" with columns "folder" and "day" gives "idx_Item_folder_day". Existing files
    // hold these names: with another pattern their indexes would count as missing and be built a
    // second time.
    return u"idx_"_s + entity.name() + u'_' + columns.join(u'_');
}

QString selectColumns(const EntityDescription &entity)
{
    // Positions follow from this order: row id at 0, attributes from 1, relationships after them.
    // With three attributes, the second relationship is at 5.
    QStringList columns{quoted(rowIdColumn)};
    for (const AttributeDescription &attribute : entity.attributes())
        columns.append(quoted(attribute.name));
    for (const RelationshipDescription &relationship : entity.relationships())
        columns.append(quoted(relationship.name));
    return columns.join(u", "_s);
}

} // namespace SchemaSql
