/*
 * Ties SQLite's BEGIN IMMEDIATE, COMMIT and ROLLBACK to a scope: m_open is set only after BEGIN
 * returns and cleared only after COMMIT returns, so a failed commit still reaches the rollback.
 */
#include "persistence/store/TransactionGuard.h"

#include "base/app/Logging.h"
#include "persistence/store/SqliteDatabase.h"
#include "persistence/store/StoreError.h"

using namespace Qt::StringLiterals;

TransactionGuard::TransactionGuard(SqliteDatabase &database) : m_database(database)
{
    m_database.execute(u"BEGIN IMMEDIATE"_s);
    m_open = true;
}

TransactionGuard::~TransactionGuard()
{
    // SQLite ends a transaction by itself after some errors, such as a full disk; a ROLLBACK would
    // then fail for want of one.
    if (!m_open || !m_database.inTransaction())
        return;
    try {
        m_database.execute(u"ROLLBACK"_s);
    } catch (const StoreError &error) {
        qCWarning(lcPersistence, "Rollback failed: %s", error.what());
    }
}

void TransactionGuard::commit()
{
    m_database.execute(u"COMMIT"_s);
    m_open = false;
}
