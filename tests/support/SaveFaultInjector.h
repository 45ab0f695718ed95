#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

class StoreContext;

/**
 * Makes saves fail on purpose, for tests of the failure paths. Writes to a chosen entity can
 * be made to fail (a temporary trigger that raises, living only on this connection), or the
 * next COMMIT can be turned into a rollback after every write went through. Everything is
 * undone when the injector goes.
 */
class SaveFaultInjector
{
public:
    explicit SaveFaultInjector(StoreContext &context);
    ~SaveFaultInjector();
    SaveFaultInjector(const SaveFaultInjector &) = delete;
    SaveFaultInjector &operator=(const SaveFaultInjector &) = delete;

    /** Every insert, update and delete of the entity's rows fails. */
    void failWritesTo(const QString &entity);
    /** The next COMMIT fails; SQLite rolls the transaction back. */
    void failNextCommit();

    /** The message the raising trigger fails with. */
    static QString failureMessage();

private:
    static int commitHook(void *self);

    StoreContext &m_context;
    QStringList m_triggers;
    bool m_failNextCommit = false;
};
