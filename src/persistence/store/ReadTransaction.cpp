#include "persistence/store/ReadTransaction.h"

#include "persistence/store/SqliteDatabase.h"
#include "persistence/store/StoreContext.h"

using namespace Qt::StringLiterals;

ReadTransaction::ReadTransaction(StoreContext &context) : m_context(context)
{
    m_context.database().execute(u"BEGIN"_s);
}

ReadTransaction::~ReadTransaction()
{
    try {
        m_context.database().execute(u"ROLLBACK"_s);
    } catch (...) {
        // Closing the connection ends the read all the same.
    }
}
