#pragma once

class SqliteDatabase;
class StoreSchema;

/**
 * Brings a store to the schema's version: creates a new store, or runs the upgrade steps from
 * the stored version one by one, all in one transaction that is rolled back if any step
 * fails. The version lives in SQLite's user_version. A store of the schema's version gets the
 * schema's indexes, and loses the ones it retired, when it opens.
 */
namespace SchemaMigrator {

/** Throws StoreError: UnsupportedSchemaVersion for a newer, foreign or too old store. */
void prepare(SqliteDatabase &database, const StoreSchema &schema);

/** Throws StoreError(SchemaMismatch) when a table or column of the schema is missing. */
void verify(SqliteDatabase &database, const StoreSchema &schema);

/** Whether the database holds any table of its own. */
bool hasTables(SqliteDatabase &database);

} // namespace SchemaMigrator
