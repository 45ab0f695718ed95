#pragma once

#include "sync/engine/EngineHarness.h"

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
    /** Waits until the pass the conflicts started has ended. */
    void awaitPass();

    EngineHarness harness;
    SyncEngine &engine;
};
