/*
 * Answers push and changes requests from records and a change log held in memory. A push passes
 * each operation to answer(), which checks it against the stored record; apply() then raises the
 * revision and append() writes the log entry. write() and purge() put changes into the same log
 * without a request, and changes() pages through it. Cursors count log positions from 1, so
 * entries must never be removed or reordered. sentTo() trims what leaves the dataset, not what it
 * stores.
 */
#include "support/sync/TestSalonDataset.h"

#include "base/error/DecodingError.h"
#include "base/hash/Sha256.h"
#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"
#include "domain/sync/SyncCapabilities.h"
#include "support/sync/TestSyncRequest.h"
#include "support/sync/TestSyncResponse.h"
#include "sync/protocol/PushOperation.h"

#include <QtCore/QDateTime>
#include <QtCore/QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// Bookkeeping members change with every write; they never make two edits collide.
const QSet<QString> salonDatasetBookkeeping{u"updatedAt"_s, u"localVersion"_s};
// Log times are made from this and the cursor, not from the clock, so the same writes give the
// same times: cursor 3 is recorded at 09:30:03Z.
const QDateTime salonDatasetEpoch = QDateTime::fromString(u"2026-03-01T09:30:00Z"_s, Qt::ISODate);

QString salonDatasetKey(const QString &entityType, const QString &entityID)
{
    return entityType + u'/' + entityID.toUpper();
}

QString salonDatasetUuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

TestSyncResponse salonDatasetError(int status, const QString &code)
{
    return TestSyncResponse::json(
        status, JsonObjectWriter().setObject(u"error", JsonObjectWriter().setString(u"code", code)).toJson());
}

JSONValue::Object salonDatasetMembers(const JSONValue &value)
{
    const JSONValue::Object *members = value.asObject();
    return members ? *members : JSONValue::Object();
}

QStringList salonDatasetFieldNames(const JSONValue &entity)
{
    QStringList names;
    for (const auto &member : salonDatasetMembers(entity))
        names.append(member.first);
    return names;
}

JsonObjectWriter salonDatasetEventJson(const ChangeEvent &event)
{
    JsonObjectWriter json;
    json.setInt(u"cursor", event.cursor)
        .setString(u"entityType", event.entityType)
        .setString(u"entityID", event.entityID)
        .setInt(u"revision", event.revision)
        .setString(u"operation", event.operation)
        .setString(u"operationID", event.operationID)
        .setString(u"originDeviceID", event.originDeviceID)
        .setStringArray(u"changedFields", event.changedFields)
        .setInt(u"payloadSchemaVersion", event.payloadSchemaVersion)
        .setString(u"recordedAt", event.recordedAt)
        .setValue(u"entity", event.entity);
    if (event.backfillScope)
        json.setString(u"backfillScope", *event.backfillScope);
    if (event.backfillFields)
        json.setStringArray(u"backfillFields", *event.backfillFields);
    return json;
}

JsonObjectWriter salonDatasetResult(const QUuid &operationID, const QString &status)
{
    return JsonObjectWriter().setUuid(u"operationID", operationID).setString(u"status", status);
}

// The event as a backfill of `names` sends it, or none when those capabilities carry none of it.
std::optional<ChangeEvent> salonDatasetBackfilled(const ChangeEvent &event, const QSet<QString> &names)
{
    const std::optional<SyncEntityType> type = enumFromRawValue<SyncEntityType>(event.entityType);
    if (!type || event.operation == u"purge")
        return std::nullopt;
    QStringList fields;
    for (const QList<SyncCapability> *table : {&SyncCapabilities::legacy(), &SyncCapabilities::modern()}) {
        for (const SyncCapability &capability : *table) {
            if (!names.contains(capability.name))
                continue;
            // A capability that carries the whole type settles it: the event goes out as logged,
            // without the backfill members, even if fields were already gathered from another
            // capability.
            if (capability.types.contains(*type))
                return event;
            for (const QString &field : capability.fields.value(*type))
                fields.append(field);
        }
    }
    if (fields.isEmpty())
        return std::nullopt;
    fields.sort();
    ChangeEvent backfill = event;
    backfill.backfillScope = u"fields"_s;
    backfill.backfillFields = fields;
    return backfill;
}

} // namespace

void TestSalonDataset::addDevice(const QString &token, const QString &deviceID, const QString &label)
{
    m_devices.insert(token, {deviceID, label});
}

std::optional<TestSalonDataset::Device> TestSalonDataset::deviceOf(const TestSyncRequest &request) const
{
    // "Bearer " is 7 characters long, so mid(7) leaves the bare token; a missing header reads as
    // empty and gives no device.
    const QString authorization = request.headers.value(u"authorization"_s);
    if (!authorization.startsWith(u"Bearer "))
        return std::nullopt;
    const auto device = m_devices.constFind(authorization.mid(7));
    return device == m_devices.cend() ? std::nullopt : std::optional<Device>(*device);
}

TestSyncResponse TestSalonDataset::push(const TestSyncRequest &request)
{
    const std::optional<Device> device = deviceOf(request);
    if (!device)
        return salonDatasetError(401, u"device_unknown"_s);
    QList<JsonObjectReader> operations;
    try {
        operations = JsonObjectReader::parse(request.body).requireObjectArray(u"operations");
    } catch (const DecodingError &) {
        return salonDatasetError(400, u"bad_request"_s);
    }
    QList<JsonObjectWriter> results;
    try {
        for (const JsonObjectReader &operation : operations) {
            // With a limit of 2 and five operations, the first two go through answer(), whatever
            // their result, and the other three are decoded for their ID alone. Those are neither
            // applied nor remembered, so they can be sent again later.
            if (m_takesPerPush && results.size() >= *m_takesPerPush)
                results.append(salonDatasetResult(PushOperation::fromJson(operation).operationID,
                                                  u"not_processed"_s));
            else
                results.append(answer(operation, device->deviceID, request));
        }
    } catch (const DecodingError &) {
        // Operations answered before the bad one stay applied, as on the real server.
        return salonDatasetError(400, u"bad_request"_s);
    }
    return TestSyncResponse::json(200, JsonObjectWriter().setObjectArray(u"results", std::move(results)).toJson());
}

JSONValue TestSalonDataset::sentTo(const TestSyncRequest &request, const QString &entityType,
                                   const JSONValue &entity) const
{
    const std::optional<SyncEntityType> type = enumFromRawValue<SyncEntityType>(entityType);
    const JSONValue::Object *members = entity.asObject();
    if (!m_sessionFieldsOnly || !type || !members)
        return entity;
    const QStringList names = request.headers.value(u"x-crm-capabilities"_s).split(u',', Qt::SkipEmptyParts);
    JSONValue::Object sent = *members;
    // Fields of the modern capabilities are the ones filtered; a request without the header names
    // none and loses them all. A field listed by two capabilities goes if either is missing.
    for (const SyncCapability &capability : SyncCapabilities::modern()) {
        if (names.contains(capability.name))
            continue;
        for (const QString &field : capability.fields.value(*type))
            sent.erase(field);
    }
    return JSONValue::fromObject(std::move(sent));
}

// The checks run in a fixed order: payload hash, replay, payload content, purged record, then
// create or update. An operation is remembered when it is applied, so one that was rejected or met
// a conflict is judged afresh when it is sent again.
JsonObjectWriter TestSalonDataset::answer(const JsonObjectReader &json, const QString &origin,
                                          const TestSyncRequest &request)
{
    const PushOperation operation = PushOperation::fromJson(json);
    const QString type = enumRawValue(operation.entityType);
    const auto rejected = [&](const QString &code) {
        return salonDatasetResult(operation.operationID, u"rejected"_s).setString(u"code", code);
    };
    // The hash covers the decoded bytes, not the Base64 text. Decoding must abort on errors, since
    // by default Qt skips invalid characters and would hash what is left.
    const QByteArray::FromBase64Result envelopeBytes =
        QByteArray::fromBase64Encoding(operation.payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!envelopeBytes || Sha256::hexDigest(*envelopeBytes) != operation.payloadSHA256)
        return rejected(u"payload_hash_mismatch"_s);
    // A repeated operation ID gets the revision and cursor of its first run, even if the record
    // has moved on since, and nothing is applied twice. This has to come before the record is
    // checked, where a repeated create would meet its own record as a conflict.
    if (const auto seen = m_operations.constFind(operation.operationID); seen != m_operations.cend())
        return salonDatasetResult(operation.operationID, u"replayed"_s)
            .setInt(u"revision", seen->revision)
            .setInt(u"cursor", seen->cursor);

    JSONValue entity;
    QStringList changedFields;
    try {
        const JsonObjectReader envelope = JsonObjectReader::parse(*envelopeBytes);
        // The entity sits under a member named after its type, so an operation on a pet needs
        // {"pet": {...}, "changedFields": [...]}.
        entity = envelope.requireObject(type).value();
        changedFields = envelope.requireStringArray(u"changedFields");
    } catch (const DecodingError &) {
        return rejected(u"payload_invalid"_s);
    }

    const QString key = salonDatasetKey(type, salonDatasetUuidText(operation.entityID));
    const auto conflict = [&](const Record &record, const QString &code) {
        return salonDatasetResult(operation.operationID, u"conflict"_s)
            .setString(u"code", code)
            .setInt(u"serverRevision", record.revision)
            .setValue(u"serverEntity", sentTo(request, type, record.entity));
    };
    const auto applied = [&](const Applied &done) {
        m_operations.insert(operation.operationID, done);
        return salonDatasetResult(operation.operationID, u"applied"_s)
            .setInt(u"revision", done.revision)
            .setInt(u"cursor", done.cursor);
    };
    const QString operationID = salonDatasetUuidText(operation.operationID);
    const qint64 schema = operation.payloadSchemaVersion;
    const auto existing = m_records.find(key);
    // Purged records stay in the map, so neither a create nor an update can bring their ID back
    // through a push.
    if (existing != m_records.end() && existing->purged)
        return rejected(u"entity_deleted"_s);

    if (operation.operation == MutationOperation::Create) {
        if (existing != m_records.end())
            return conflict(*existing, u"already_exists"_s);
        // Inserts the record at revision 0, which apply() raises to 1. The insertion may rehash
        // m_records and invalidate `existing`, so that iterator must not be used from here on.
        Record &record = m_records[key];
        record.entityType = type;
        record.entityID = salonDatasetUuidText(operation.entityID);
        return applied(apply(record, entity, salonDatasetFieldNames(entity), u"create"_s,
                             operationID, origin, schema));
    }

    if (existing == m_records.end())
        return salonDatasetResult(operation.operationID, u"dependency_missing"_s)
            .setString(u"code", u"not_found"_s);
    Record &record = *existing;
    // A missing expected revision counts as 0. Stored records are at 1 or above, so such an update
    // is always treated as based on an older one.
    const qint64 expected = operation.expectedRevision.value_or(0);
    if (expected >= record.revision)
        return applied(apply(record, entity, salonDatasetFieldNames(entity), u"update"_s,
                             operationID, origin, schema));
    if (!m_mergesFields)
        return conflict(record, u"revision_mismatch"_s);
    // Say the record is at revision 5 and the operation is based on 3. A field last changed at 2
    // passes, one last changed at 4 refuses the whole operation, and one never written counts as 0
    // and passes. Nothing may be applied before all fields are checked.
    for (const QString &field : changedFields)
        if (record.fieldRevisions.value(field) > expected)
            return conflict(record, u"revision_mismatch"_s);

    // Merged: only the operation's fields (and its bookkeeping) reach the stored record, and
    // the answer carries the record as it now is.
    QStringList fields = changedFields;
    for (const QString &member : salonDatasetBookkeeping)
        fields.append(member);
    const Applied done = apply(record, entity, fields, u"update"_s, operationID, origin, schema);
    return applied(done).setValue(u"serverEntity", sentTo(request, type, record.entity));
}

TestSyncResponse TestSalonDataset::changes(const TestSyncRequest &request) const
{
    if (!deviceOf(request))
        return salonDatasetError(401, u"device_unknown"_s);
    const QUrlQuery query(request.query);
    // A missing or unreadable number gives none: that is an error for after and limit, while until
    // falls back to the head of the log.
    const auto number = [&](const QString &name) -> std::optional<qint64> {
        bool ok = false;
        const qint64 value = query.queryItemValue(name).toLongLong(&ok);
        return ok ? std::optional<qint64>(value) : std::nullopt;
    };
    const std::optional<qint64> after = number(u"after"_s);
    const std::optional<qint64> limit = number(u"limit"_s);
    if (!after || !limit || *after < 0 || *limit < 1)
        return salonDatasetError(400, u"bad_request"_s);
    const qint64 until = std::min(number(u"until"_s).value_or(head()), head());
    // Presence of the parameter decides, so an empty list is a backfill without events.
    // FullyDecoded is needed to turn an encoded %2C into the comma that split() looks for.
    const bool isBackfill = query.hasQueryItem(u"backfill"_s);
    const QStringList names = query.queryItemValue(u"backfill"_s, QUrl::FullyDecoded).split(u',', Qt::SkipEmptyParts);
    const QSet<QString> backfill(names.cbegin(), names.cend());

    QList<JsonObjectWriter> events;
    // Never falls behind the client's own position: with after 10 and until 4 the loop does not
    // run and nextCursor is 10.
    qint64 next = std::max(*after, until);
    bool hasMore = false;
    for (qint64 cursor = *after + 1; cursor <= until; ++cursor) {
        const ChangeEvent &logged = m_log[cursor - 1];
        const std::optional<ChangeEvent> event =
            isBackfill ? salonDatasetBackfilled(logged, backfill) : std::optional<ChangeEvent>(logged);
        if (!event)
            continue;
        // The page ends when a further matching event turns up, not when it is full, so hasMore is
        // set only if one is left to send. With after 0, until 5, limit 2 and every entry
        // matching, cursor 3 sets next to 2, and the next page starts at 3.
        if (events.size() == *limit) {
            hasMore = true;
            next = cursor - 1;
            break;
        }
        ChangeEvent sent = *event;
        sent.entity = sentTo(request, sent.entityType, sent.entity);
        events.append(salonDatasetEventJson(sent));
    }
    return TestSyncResponse::json(200, JsonObjectWriter()
                                           .setInt(u"highWatermark", until)
                                           .setInt(u"nextCursor", next)
                                           .setBool(u"hasMore", hasMore)
                                           .setObjectArray(u"events", std::move(events))
                                           .toJson());
}

qint64 TestSalonDataset::write(const QString &entityType, const QUuid &id, JSONValue entity)
{
    const QString entityID = salonDatasetUuidText(id);
    Record &record = m_records[salonDatasetKey(entityType, entityID)];
    const bool isNew = record.revision == 0;
    record.entityType = entityType;
    record.entityID = entityID;
    return apply(record, entity, salonDatasetFieldNames(entity), isNew ? u"create"_s : u"update"_s,
                 salonDatasetUuidText(QUuid::createUuid()), QString(serverOrigin), 5)
        .revision;
}

// An unknown record is created as purged, at revision 1. The entry is logged directly through
// append(), since apply() can add or change members but not remove them.
void TestSalonDataset::purge(const QString &entityType, const QUuid &id)
{
    const QString entityID = salonDatasetUuidText(id);
    Record &record = m_records[salonDatasetKey(entityType, entityID)];
    record.entityType = entityType;
    record.entityID = entityID;
    record.purged = true;
    record.revision += 1;
    record.entity = JSONValue::fromObject({});
    append(record, u"purge"_s, salonDatasetUuidText(QUuid::createUuid()), QString(serverOrigin), {}, 5);
}

std::optional<TestSalonDataset::Record> TestSalonDataset::record(const QString &entityType,
                                                                 const QUuid &id) const
{
    const auto found = m_records.constFind(salonDatasetKey(entityType, salonDatasetUuidText(id)));
    return found == m_records.cend() ? std::nullopt : std::optional<Record>(*found);
}

// Members that `entity` lacks keep their stored value. From {name: Bello} at revision 3, an entity
// with the same name and a new note gives revision 4, changed fields [note] and a field revision
// of 4 for note alone. The revision rises and an entry is logged even if nothing differed.
TestSalonDataset::Applied TestSalonDataset::apply(Record &record, const JSONValue &entity,
                                                  const QStringList &fields, const QString &operation,
                                                  const QString &operationID, const QString &origin,
                                                  qint64 schema)
{
    const JSONValue::Object incoming = salonDatasetMembers(entity);
    JSONValue::Object members = salonDatasetMembers(record.entity);
    const qint64 revision = record.revision + 1;
    QStringList changed;
    for (const QString &field : fields) {
        const auto value = incoming.find(field);
        if (value == incoming.end())
            continue;
        const auto stored = members.find(field);
        if (stored != members.end() && stored->second == value->second)
            continue;
        members[field] = value->second;
        record.fieldRevisions.insert(field, revision);
        changed.append(field);
    }
    changed.sort();
    // Entity and revision must be in place before append(), which copies both from the record into
    // the log entry.
    record.entity = JSONValue::fromObject(std::move(members));
    record.revision = revision;
    return {revision, append(record, operation, operationID, origin, changed, schema)};
}

qint64 TestSalonDataset::append(const Record &record, const QString &operation,
                                const QString &operationID, const QString &origin,
                                QStringList changedFields, qint64 schema)
{
    // The first entry gets cursor 1, so after=0 asks for the whole log.
    const qint64 cursor = head() + 1;
    // The entry keeps the entity as it was at this revision, because later changes replace
    // record.entity instead of editing it.
    m_log.append({
        .cursor = cursor,
        .entityType = record.entityType,
        .entityID = record.entityID,
        .revision = record.revision,
        .operation = operation,
        .operationID = operationID,
        .originDeviceID = origin,
        .changedFields = std::move(changedFields),
        .payloadSchemaVersion = schema,
        .recordedAt = salonDatasetEpoch.addSecs(cursor).toString(Qt::ISODate),
        .entity = record.entity,
        .backfillScope = std::nullopt,
        .backfillFields = std::nullopt,
    });
    return cursor;
}
