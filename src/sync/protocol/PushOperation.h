#pragma once

#include "domain/sync/MutationOperation.h"
#include "domain/sync/SyncEntityType.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

class JsonObjectReader;
class JsonObjectWriter;

/** One pending mutation as pushed to the server: the stored envelope bytes, never re-encoded. */
struct PushOperation
{
    QUuid operationID;
    SyncEntityType entityType = SyncEntityType::Client;
    QUuid entityID;
    MutationOperation operation = MutationOperation::Create;
    qint64 payloadSchemaVersion = 0;
    /** The envelope bytes in standard Base64 with padding, on one line. */
    QString payload;
    /** SHA-256 of the envelope bytes (not of the Base64 text), 64 lower-case hex digits. */
    QString payloadSHA256;
    qint64 localSequence = 0;
    qint64 entityLocalVersion = 0;
    /** Written as null when absent. */
    std::optional<qint64> expectedRevision;

    /** Sets `payload` and `payloadSHA256` from the stored envelope bytes. */
    void setEnvelope(const QByteArray &envelopeBytes);

    JsonObjectWriter toJson() const;
    /** The bytes of toJson(), written straight: the request hash and the push body take them. */
    QByteArray encoded() const;
    /** Throws DecodingError; `expectedRevision` may be missing or null, every other key is required. */
    static PushOperation fromJson(const JsonObjectReader &object);

    friend bool operator==(const PushOperation &, const PushOperation &) = default;
};
