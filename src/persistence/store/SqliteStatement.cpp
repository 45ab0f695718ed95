/*
 * Moves values between StoreValue and one prepared SQLite statement: bind() writes parameters,
 * step() advances to a row, and the column readers take values out of that row. A handle can be
 * used again by calling reset() and then binding anew. The handle is also a lease on a cached
 * statement: it raises the cache entry's busy flag when made and lowers it when it goes. Failures
 * of binding and stepping leave as StoreError with SQLite's message and the statement's text.
 */
#include "persistence/store/SqliteStatement.h"

#include "persistence/store/StoreError.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// SQLite binds NULL for a null pointer; an empty text or blob must stay a value.
const char *nonNull(const QByteArray &bytes)
{
    return bytes.isNull() ? "" : bytes.constData();
}

// Must run before another SQLite call on this connection replaces its message. sqlite3_sql gives
// the text with its placeholders, so bound values do not reach the error.
[[noreturn]] void throwStepError(sqlite3 *db, sqlite3_stmt *statement)
{
    throw StoreError::lastOf(db, QString::fromUtf8(sqlite3_errmsg(db)) + u" in: "_s
                                     + QString::fromUtf8(sqlite3_sql(statement)));
}

} // namespace

SqliteStatement::SqliteStatement(sqlite3 *db, sqlite3_stmt *statement, bool *busyFlag)
    : m_db(db), m_statement(statement), m_busyFlag(busyFlag)
{
    if (m_busyFlag)
        *m_busyFlag = true;
}

SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : m_db(other.m_db), m_statement(other.m_statement), m_busyFlag(other.m_busyFlag)
{
    // With both pointers gone, the moved-from destructor returns early and the cached statement
    // stays busy for the new handle.
    other.m_statement = nullptr;
    other.m_busyFlag = nullptr;
}

SqliteStatement::~SqliteStatement()
{
    if (!m_statement)
        return;
    if (m_busyFlag) {
        // Ends a run that stopped before its last row, which would otherwise keep its read open.
        // The flag goes down after the clean-up, so the entry's next user finds it neither running
        // nor bound.
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
        *m_busyFlag = false;
    } else {
        sqlite3_finalize(m_statement);
    }
}

// The statement must not be in the middle of a run: SQLite refuses to bind after a step until
// reset() is called.
void SqliteStatement::bind(int index, const StoreValue &value)
{
    int rc = SQLITE_OK;
    const auto type = value.type();
    if (!type) {
        rc = sqlite3_bind_null(m_statement, index);
    } else {
        switch (*type) {
        case AttributeType::Text: {
            const QByteArray utf8 = value.toText()->toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is needed because `utf8`
            // is gone at the end of this case. The blobs below are bound the same way.
            rc = sqlite3_bind_text64(m_statement, index, nonNull(utf8), sqlite3_uint64(utf8.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        case AttributeType::Int64:
            rc = sqlite3_bind_int64(m_statement, index, *value.toInt64());
            break;
        case AttributeType::Double:
            rc = sqlite3_bind_double(m_statement, index, *value.toDouble());
            break;
        case AttributeType::Bool:
            rc = sqlite3_bind_int(m_statement, index, *value.toBool() ? 1 : 0);
            break;
        case AttributeType::Instant:
            // Stored as whole milliseconds since 1970 UTC: one and a half seconds after the epoch
            // becomes 1500.
            rc = sqlite3_bind_int64(m_statement, index, value.toInstant()->toMSecsSinceEpoch());
            break;
        case AttributeType::Uuid: {
            const QByteArray bytes = value.toUuid()->toRfc4122();
            rc = sqlite3_bind_blob64(m_statement, index, nonNull(bytes),
                                     sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case AttributeType::Blob: {
            const QByteArray bytes = *value.toBlob();
            rc = sqlite3_bind_blob64(m_statement, index, nonNull(bytes),
                                     sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        throwStepError(m_db, m_statement);
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throwStepError(m_db, m_statement);
}

void SqliteStatement::run()
{
    while (step()) {
    }
}

void SqliteStatement::reset()
{
    // The return value repeats the error of the last step, which step() has already thrown, so it
    // is not checked.
    sqlite3_reset(m_statement);
}

// The stored kind is checked before the value is read, because SQLite would otherwise convert: the
// text "abc" read as an integer gives 0, not null.
StoreValue SqliteStatement::column(int index, AttributeType type) const
{
    switch (type) {
    case AttributeType::Text:
        if (const auto utf8 = columnUtf8(index))
            return QString::fromUtf8(*utf8);
        return {};
    case AttributeType::Int64:
        return StoreValue::fromOptional(columnInteger(index));
    case AttributeType::Double: {
        const int stored = sqlite3_column_type(m_statement, index);
        // A whole number may be stored as an INTEGER, so both kinds count: a stored 3 reads as
        // 3.0.
        if (stored != SQLITE_FLOAT && stored != SQLITE_INTEGER)
            return {};
        return sqlite3_column_double(m_statement, index);
    }
    case AttributeType::Bool:
        if (const auto number = columnInteger(index))
            return *number != 0;
        return {};
    case AttributeType::Instant:
        if (const auto number = columnInteger(index))
            return StoreValue::utcInstant(*number);
        return {};
    case AttributeType::Uuid:
        return StoreValue::fromOptional(columnUuid(index));
    case AttributeType::Blob: {
        if (sqlite3_column_type(m_statement, index) != SQLITE_BLOB)
            return {};
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, index));
        return QByteArray(data, sqlite3_column_bytes(m_statement, index));
    }
    }
    return {};
}

std::optional<qint64> SqliteStatement::columnInteger(int index) const
{
    if (sqlite3_column_type(m_statement, index) != SQLITE_INTEGER)
        return std::nullopt;
    return sqlite3_column_int64(m_statement, index);
}

std::optional<QUuid> SqliteStatement::columnUuid(int index) const
{
    if (sqlite3_column_type(m_statement, index) != SQLITE_BLOB
        || sqlite3_column_bytes(m_statement, index) != 16)
        return std::nullopt;
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, index));
    return QUuid::fromRfc4122(QByteArrayView(data, 16));
}

// Unlike columnInteger(), this does not check the stored kind, and NULL reads as 0. Where the two
// differ, ask columnIsNull() first.
qint64 SqliteStatement::columnInt64(int index) const
{
    return sqlite3_column_int64(m_statement, index);
}

bool SqliteStatement::columnIsNull(int index) const
{
    return sqlite3_column_type(m_statement, index) == SQLITE_NULL;
}

QString SqliteStatement::columnText(int index) const
{
    // The text is fetched before its length, since this call may convert the value to UTF-8 and so
    // change the byte count.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, index));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_statement, index));
}

std::optional<QByteArrayView> SqliteStatement::columnUtf8(int index) const
{
    if (sqlite3_column_type(m_statement, index) != SQLITE_TEXT)
        return std::nullopt;
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, index));
    return QByteArrayView(text, sqlite3_column_bytes(m_statement, index));
}
