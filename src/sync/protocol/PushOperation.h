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
    /**
     * Writes encoded() once and keeps it, so that the request hash and the push body do not
     * write it again; the fields must not change afterwards.
     */
    void keepEncoded();
    /** Throws DecodingError; `expectedRevision` may be missing or null, every other key is required. */
    static PushOperation fromJson(const JsonObjectReader &object);

    /** Equal fields; what keepEncoded() kept does not count. */
    friend bool operator==(const PushOperation &a, const PushOperation &b)
    {
        return a.operationID == b.operationID && a.entityType == b.entityType
            && a.entityID == b.entityID && a.operation == b.operation
            && a.payloadSchemaVersion == b.payloadSchemaVersion && a.payload == b.payload
            && a.payloadSHA256 == b.payloadSHA256 && a.localSequence == b.localSequence
            && a.entityLocalVersion == b.entityLocalVersion
            && a.expectedRevision == b.expectedRevision;
    }

    /** What keepEncoded() wrote; empty until then. */
    QByteArray keptEncoded;
};
