#pragma once

class SqliteDatabase;

/**
 * A write transaction for the scope: begins on construction and rolls back on destruction
 * unless commit() succeeded. For work outside the store context (schema upgrades).
 */
class TransactionGuard
{
public:
    /** Throws StoreError when the transaction cannot begin (or one is already open). */
    explicit TransactionGuard(SqliteDatabase &database);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    void commit();

private:
    SqliteDatabase &m_database;
    bool m_open = false;
};
