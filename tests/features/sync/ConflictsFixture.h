#pragma once

#include "engine/EngineHarness.h"

#include "domain/sync/SyncEntityType.h"

#include <QtCore/QDateTime>
#include <QtCore/QUuid>

#include <gtest/gtest.h>

/** A configured engine over a sync-test store, and open conflicts written into that store. */
class ConflictsFixture : public testing::Test
{
protected:
    ConflictsFixture();
    ~ConflictsFixture() override;

    /** A client in the store with an open conflict whose server version has `serverName`. */
    QUuid addClientConflict(const QString &localName, const QString &serverName);
    /** An open conflict on an import batch, a kind the server takes no updates of. */
    QUuid addImportBatchConflict();
    /**
     * A client renamed from `name` to `newName` whose change the server refused with `code`;
     * with `serverKnowsIt` the failed change is an update of the server's revision 3, else the
     * client's create. The failed operation's id.
     */
    QUuid addFailedClientChange(const QString &name, const QString &newName, const QString &code,
                                bool serverKnowsIt = true);
    /** Waits until the pass the conflicts started has ended. */
    void awaitPass();

    EngineHarness harness;
    SyncEngine &engine;
};
