#pragma once

#include "persistence/store/EntityDescription.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

/**
 * The SQL text made from the schema table: quoted names, table and index definitions, and the
 * column list of an entity. Every name comes from a checked EntityDescription.
 */
namespace SchemaSql {

/** The row id column every table has. */
inline constexpr QLatin1StringView rowIdColumn{"_pk"};

QString quoted(const QString &name);
QString quoted(QLatin1StringView name);
QString createTable(const EntityDescription &entity, const QList<EntityDescription> &all);
/** One column definition for ALTER TABLE ... ADD COLUMN. */
QString addColumn(const EntityDescription &entity, const QString &column,
                  const QList<EntityDescription> &all);
QString createIndex(const EntityDescription &entity, const IndexDescription &index);
QString dropIndex(const EntityDescription &entity, const QStringList &columns);
QString indexName(const EntityDescription &entity, const QStringList &columns);
/** "_pk", then the attributes, then the relationship columns, in schema order. */
QString selectColumns(const EntityDescription &entity);

} // namespace SchemaSql
