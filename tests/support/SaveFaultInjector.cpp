/*
 * Makes writes or commits fail inside SQLite itself, so the store's own error handling runs as it
 * would for a real failure. Temporary triggers reject writes to an entity, and a commit hook
 * rejects one COMMIT; the destructor removes both from the context's connection.
 */
#include "support/SaveFaultInjector.h"

#include "persistence/store/SchemaSql.h"
#include "persistence/store/StoreContext.h"
#include "persistence/store/StoreError.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

SaveFaultInjector::SaveFaultInjector(StoreContext &context) : m_context(context) {}

SaveFaultInjector::~SaveFaultInjector()
{
    // A closed context has no connection left to clean up.
    if (m_context.isClosed())
        return;
    sqlite3_commit_hook(m_context.database().handle(), nullptr, nullptr);
    for (const QString &trigger : std::as_const(m_triggers)) {
        try {
            m_context.database().execute(u"DROP TRIGGER IF EXISTS temp."_s + SchemaSql::quoted(trigger));
        } catch (const StoreError &) {
            // The connection is going away with its temporary triggers anyway.
        }
    }
}

void SaveFaultInjector::failWritesTo(const QString &entity)
{
    const EntityDescription *description = m_context.schema().entity(entity);
    if (!description)
        throw StoreError(StoreError::Kind::InvalidRequest, u"unknown entity "_s + entity);
    // Row triggers fire per affected row, so an update or delete that matches nothing still
    // succeeds. For Client the first is named _fail_Client_INSERT.
    for (const auto operation : {"INSERT"_L1, "UPDATE"_L1, "DELETE"_L1}) {
        const QString trigger = u"_fail_"_s + description->name() + u'_' + operation;
        m_context.database().execute(u"CREATE TEMP TRIGGER "_s + SchemaSql::quoted(trigger)
                                     + u" BEFORE "_s + operation + u" ON main."_s
                                     + SchemaSql::quoted(description->name())
                                     + u" BEGIN SELECT RAISE(ABORT, '"_s + failureMessage()
                                     + u"'); END"_s);
        m_triggers.append(trigger);
    }
}

void SaveFaultInjector::failNextCommit()
{
    m_failNextCommit = true;
    sqlite3_commit_hook(m_context.database().handle(), &SaveFaultInjector::commitHook, this);
}

QString SaveFaultInjector::failureMessage()
{
    return u"injected failure"_s;
}

// A non-zero result makes SQLite roll back. The flag is cleared first, so a retried COMMIT passes.
int SaveFaultInjector::commitHook(void *self)
{
    auto *injector = static_cast<SaveFaultInjector *>(self);
    const bool fail = injector->m_failNextCommit;
    injector->m_failNextCommit = false;
    return fail ? 1 : 0;
}
