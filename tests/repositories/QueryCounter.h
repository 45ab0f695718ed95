/*
 * Hooks SQLite's statement trace on the store's connection and tallies matching SQL text as each
 * statement starts. The constructor hands SQLite this object as callback context and the
 * destructor clears the hook, so the tally covers just the object's scope.
 */
#pragma once

#include "persistence/store/SqliteDatabase.h"
#include "persistence/store/StoreContext.h"

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

#include <sqlite3.h>

#include <cstring>

/**
 * Counts the SELECT statements the store's connection runs while it lives; with a table name,
 * only those that name that table.
 */
class QueryCounter
{
public:
    explicit QueryCounter(StoreContext &context, const char *table = nullptr)
        : m_handle(context.database().handle())
        , m_quotedTable(table ? QByteArray("\"") + table + '"' : QByteArray())
    {
        /* A connection holds one trace callback, so a second live counter on the same store would
           replace this one. */
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &QueryCounter::traced, this);
    }
    ~QueryCounter() { sqlite3_trace_v2(m_handle, 0, nullptr, nullptr); }
    /* SQLite keeps the object's address; a destroyed copy would also remove the original's hook. */
    QueryCounter(const QueryCounter &) = delete;
    QueryCounter &operator=(const QueryCounter &) = delete;

    qint64 selects() const { return m_selects; }

private:
    static int traced(unsigned, void *self, void *, void *sql)
    {
        auto *counter = static_cast<QueryCounter *>(self);
        const char *text = static_cast<const char *>(sql);
        /* The closing quote in the pattern keeps "ShopSale" from matching "ShopSaleLine". */
        if (std::strncmp(text, "SELECT", 6) == 0
            && (counter->m_quotedTable.isEmpty()
                || std::strstr(text, counter->m_quotedTable.constData())))
            ++counter->m_selects;
        return 0;
    }

    sqlite3 *m_handle;
    QByteArray m_quotedTable;
    qint64 m_selects = 0;
};
