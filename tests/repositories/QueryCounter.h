#pragma once

#include "persistence/store/SqliteDatabase.h"
#include "persistence/store/StoreContext.h"

#include <QtCore/QtGlobal>

#include <sqlite3.h>

#include <cstring>

/** Counts the SELECT statements the store's connection runs while it lives. */
class QueryCounter
{
public:
    explicit QueryCounter(StoreContext &context) : m_handle(context.database().handle())
    {
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &QueryCounter::traced, this);
    }
    ~QueryCounter() { sqlite3_trace_v2(m_handle, 0, nullptr, nullptr); }
    QueryCounter(const QueryCounter &) = delete;
    QueryCounter &operator=(const QueryCounter &) = delete;

    qint64 selects() const { return m_selects; }

private:
    static int traced(unsigned, void *self, void *, void *sql)
    {
        if (std::strncmp(static_cast<const char *>(sql), "SELECT", 6) == 0)
            ++static_cast<QueryCounter *>(self)->m_selects;
        return 0;
    }

    sqlite3 *m_handle;
    qint64 m_selects = 0;
};
