#pragma once

#include "repositories/RepositoryStore.h"
#include "engine/ledger/SyncLedger.h"
#include "sync/protocol/ChangeEvent.h"

#include <gtest/gtest.h>

/** An inbox row as the tests compare it. */
struct ParkedRow
{
    qint64 cursor = 0;
    QString entityType;
    QString entityID;
    QString reason;

    friend bool operator==(const ParkedRow &, const ParkedRow &) = default;
};
void PrintTo(const ParkedRow &row, std::ostream *out);

/** An event of another device; `entity` is JSON text. */
ChangeEvent ledgerEvent(qint64 cursor, const QString &type, const QString &id,
                        const QString &operation = QStringLiteral("update"),
                        const char *entity = "{}");

/** A prepared sync-test store bound to the device "device-1", and its ledger. */
class LedgerPullFixture : public testing::Test
{
protected:
    LedgerPullFixture();

    StoreContext &context() { return store.context(); }
    /**
     * One page after the stored cursor; the next cursor is the last event's. With `features`,
     * pulled in a session of those capabilities, else of every one this build declares.
     */
    PullPageSummary pull(const QList<ChangeEvent> &events,
                         const std::optional<QSet<QString>> &features = std::nullopt);
    /** The inbox in cursor order. */
    QList<ParkedRow> parked();
    /** A saved inbox row holding the event. */
    void addParked(const ChangeEvent &event, const QString &reason);

    RepositoryStore store{StoreEnvironment::SyncTest};
    SyncLedger ledger{store.repository};
    QUuid storeID;
    qint64 cursor = 0;
};
