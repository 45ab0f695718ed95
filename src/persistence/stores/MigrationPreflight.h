#pragma once

#include "domain/sync/StoreEnvironment.h"

#include <QtCore/QString>

#include <optional>

class SqliteDatabase;
class StoreSchema;

/**
 * Decides, without writing, whether a store file may be opened and upgraded: it must carry the
 * current schema version and its tables, or an older version the schema upgrades from, and
 * then its metadata row must name the expected environment. A current store's environment is
 * checked after the open.
 */
namespace MigrationPreflight {

/**
 * Throws PersistenceError for a store of an unknown version or of another environment, and
 * StoreError for a file that is plainly not a store of ours (empty, a foreign database, or one
 * that carries the current version without the schema's tables and columns) or whose older
 * metadata row cannot be read. A missing or unreadable file passes: the open that follows
 * reports what is wrong.
 */
void check(const QString &path, const StoreSchema &current, StoreEnvironment expected);

/** The metadata row's environment text; none when the row or its value is missing. */
std::optional<QString> readEnvironment(SqliteDatabase &database, const StoreSchema &schema);

} // namespace MigrationPreflight
