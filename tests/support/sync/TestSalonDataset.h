#pragma once

#include "base/json/JSONValue.h"
#include "sync/protocol/ChangeEvent.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <optional>

class JsonObjectReader;
class JsonObjectWriter;
struct TestSyncRequest;
struct TestSyncResponse;

/**
 * The salon's data as its sync server keeps it: the devices by their token, every record with
 * its revision and JSON, and an append-only change log whose cursors are positions in it.
 * An update based on an older revision is a conflict, unless the dataset merges fields: then
 * it is applied when no field it changes moved since, and its answer and echo carry the merged
 * record. The answers are the bodies of the push and changes routes, so tests may call them
 * without a connection.
 */
class TestSalonDataset
{
public:
    struct Device
    {
        QString deviceID;
        QString label;
    };

    struct Record
    {
        QString entityType;
        /** Upper-case UUID text. */
        QString entityID;
        qint64 revision = 0;
        JSONValue entity;
        /** By field: the revision that last changed it. */
        QHash<QString, qint64> fieldRevisions;
        bool purged = false;
    };

    static constexpr QLatin1StringView serverOrigin{"server"};

    /** A device of this salon; its token is the bearer token of its requests. */
    void addDevice(const QString &token, const QString &deviceID, const QString &label);
    /** The device of the request's bearer token, or none. */
    std::optional<Device> deviceOf(const TestSyncRequest &request) const;

    /** Whether an update based on an older revision is merged field by field; off at first. */
    void setMergesFields(bool merges) { m_mergesFields = merges; }

    /**
     * As a real server does: a field whose capability the request's session lacks is left out of
     * every record sent back (events, conflicts, merged answers). Off at first: all is sent.
     */
    void setSendsSessionFieldsOnly(bool only) { m_sessionFieldsOnly = only; }
    /** The record's entity as it is sent in answer to `request`. */
    JSONValue sentTo(const TestSyncRequest &request, const QString &entityType, const JSONValue &entity) const;

    /** A busy server: each push takes only its first `count` operations, the rest not processed. */
    void setTakesPerPush(int count) { m_takesPerPush = count; }

    /** POST body with operations in, results out; 401 for an unknown device. */
    TestSyncResponse push(const TestSyncRequest &request);
    /** GET with after, limit, until and backfill; one page of the log. */
    TestSyncResponse changes(const TestSyncRequest &request) const;

    /**
     * A change another device made: creates the record or replaces its entity; the log entry
     * names every field that changed. The new revision.
     */
    qint64 write(const QString &entityType, const QUuid &id, JSONValue entity);
    /** The server's trash cleanup removes the record for good: a "purge" entry in the log. */
    void purge(const QString &entityType, const QUuid &id);

    /** The record, purged ones included, or none. */
    std::optional<Record> record(const QString &entityType, const QUuid &id) const;
    const QList<ChangeEvent> &log() const { return m_log; }
    qint64 head() const { return m_log.size(); }

private:
    struct Applied
    {
        qint64 revision = 0;
        qint64 cursor = 0;
    };

    JsonObjectWriter answer(const JsonObjectReader &operation, const QString &origin,
                            const TestSyncRequest &request);
    // Applies `entity`'s `fields` to the record and logs it; the revision and cursor.
    Applied apply(Record &record, const JSONValue &entity, const QStringList &fields,
                  const QString &operation, const QString &operationID, const QString &origin,
                  qint64 schema);
    qint64 append(const Record &record, const QString &operation, const QString &operationID,
                  const QString &origin, QStringList changedFields, qint64 schema);

    QHash<QString, Device> m_devices;
    /** By "entityType/UPPER-UUID". */
    QHash<QString, Record> m_records;
    QHash<QUuid, Applied> m_operations;
    QList<ChangeEvent> m_log;
    bool m_mergesFields = false;
    bool m_sessionFieldsOnly = false;
    std::optional<int> m_takesPerPush;
};
