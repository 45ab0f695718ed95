/*
 * Plays the server's side of a pull for ledger tests: it builds change events, applies them to a
 * ledger as pages and reads back the rows that were parked. The constructor binds the ledger to a
 * session first, and the fixture then carries store ID and cursor from one pull to the next.
 */
#include "LedgerPull.h"

#include "base/json/JsonObjectWriter.h"
#include "base/json/JsonReader.h"
#include "persistence/model/sync/SyncInboxEventMO.h"
#include "persistence/store/FetchRequest.h"
#include "sync/protocol/ChangesResponse.h"
#include "sync/protocol/SessionResponse.h"

#include "support/ModelStore.h"

#include <QtCore/QUuid>

using namespace Qt::StringLiterals;

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParkedRow. Failed comparisons then print readable rows.
void PrintTo(const ParkedRow &row, std::ostream *out)
{
    *out << row.cursor << ' ' << row.entityType.toStdString() << '/' << row.entityID.toStdString()
         << ' ' << row.reason.toStdString();
}

// The revision equals the cursor, so later events for the same record also have higher revisions.
// The origin is device-2 while the fixture is bound as device-1, so events do not look like the
// device's own.
ChangeEvent ledgerEvent(qint64 cursor, const QString &type, const QString &id,
                        const QString &operation, const char *entity)
{
    return {
        .cursor = cursor,
        .entityType = type,
        .entityID = id,
        .revision = cursor,
        .operation = operation,
        .operationID = QUuid::createUuid().toString(QUuid::WithoutBraces),
        .originDeviceID = u"device-2"_s,
        .changedFields = {},
        .payloadSchemaVersion = 2,
        .recordedAt = u"2026-03-01T09:30:00Z"_s,
        .entity = JsonReader::parse(entity),
        .backfillScope = std::nullopt,
        .backfillFields = std::nullopt,
    };
}

LedgerPullFixture::LedgerPullFixture()
{
    // prepare has to come first, as it supplies the store ID that bind and each later pull pass
    // on.
    storeID = ledger.prepare().localStoreID;
    SessionResponse session;
    session.environment = u"test"_s;
    session.instanceID = u"instance-1"_s;
    session.datasetID = u"dataset-1"_s;
    session.deviceID = u"device-1"_s;
    session.deviceLabel = u"Empfang"_s;
    ledger.bind(session, u"https://sync.salon.example"_s, storeID);
}

PullPageSummary LedgerPullFixture::pull(const QList<ChangeEvent> &events,
                                        const std::optional<QSet<QString>> &features)
{
    ChangesResponse page;
    // The last event sets the next cursor, so events must be given in rising order; an empty page
    // leaves the cursor where it was.
    page.nextCursor = events.isEmpty() ? cursor : events.constLast().cursor;
    // Stays ahead of the page: with a last cursor of 7 the watermark is 107.
    page.highWatermark = page.nextCursor + 100;
    page.events = events;
    const PullPageSummary summary =
        features ? SyncLedger(store.repository, *features).applyChanges(page, cursor, storeID)
                 : ledger.applyChanges(page, cursor, storeID);
    // Moves on only after the page was applied; if applyChanges throws, the next pull starts from
    // the old cursor.
    cursor = page.nextCursor;
    return summary;
}

QList<ParkedRow> LedgerPullFixture::parked()
{
    // Sorted by cursor, so tests can compare the whole list. Missing texts become empty strings.
    QList<ParkedRow> rows;
    for (const SyncInboxEventMO *row : context().fetch<SyncInboxEventMO>(FetchRequest(
             SyncInboxEventMO::entityName, {}, {SortKey{u"cursor"_s, true}}))) {
        rows.append({row->cursor(), row->entityType().value_or(QString()),
                     row->entityID().value_or(QString()), row->reason().value_or(QString())});
    }
    return rows;
}

// Puts a parked row straight into the store, without a pull, so a test can start from one.
void LedgerPullFixture::addParked(const ChangeEvent &event, const QString &reason)
{
    auto *row = context().insert<SyncInboxEventMO>(SyncInboxEventMO::entityName);
    row->setCursor(event.cursor);
    row->setEntityType(event.entityType);
    // The column gets the ID in upper case, while the stored event keeps it as given.
    row->setEntityID(event.entityID.toUpper());
    row->setEvent(event.toJson().toJson());
    row->setReason(reason);
    row->setReceivedAt(testInstant());
    EXPECT_TRUE(context().save());
}
