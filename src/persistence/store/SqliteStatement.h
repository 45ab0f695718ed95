#pragma once

#include "persistence/store/StoreValue.h"

#include <QtCore/QByteArrayView>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;

/**
 * A prepared statement in use. Statements from the connection's cache are reset and unbound
 * when the handle goes; uncached ones are finalised. Parameter indexes count from 1, column
 * indexes from 0, as in SQLite.
 */
class SqliteStatement
{
public:
    SqliteStatement(sqlite3 *db, sqlite3_stmt *statement, bool *busyFlag);
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;
    SqliteStatement &operator=(SqliteStatement &&) = delete;
    ~SqliteStatement();

    void bind(int index, const StoreValue &value);
    /** True while there is a row; throws StoreError on failure. */
    bool step();
    /** Runs to completion, ignoring rows. */
    void run();
    /** Back to the start with the same bindings. */
    void reset();

    /** The column read as the given type; null for NULL and for a stored value of another kind. */
    StoreValue column(int index, AttributeType type) const;
    qint64 columnInt64(int index) const;
    bool columnIsNull(int index) const;
    QString columnText(int index) const;
    // Each gives none for NULL and for a stored value of another kind, as column() does.
    /** A TEXT column's UTF-8 bytes, valid until the next step. */
    std::optional<QByteArrayView> columnUtf8(int index) const;
    /** An INTEGER column. */
    std::optional<qint64> columnInteger(int index) const;
    /** A BLOB column of 16 bytes, read as a UUID. */
    std::optional<QUuid> columnUuid(int index) const;

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_statement;
    bool *m_busyFlag; // null when this handle owns the statement
};
