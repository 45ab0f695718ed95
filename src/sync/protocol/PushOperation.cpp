#include "sync/protocol/PushOperation.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

#include <QtCore/QCryptographicHash>

void PushOperation::setEnvelope(const QByteArray &envelopeBytes)
{
    payload = QString::fromLatin1(envelopeBytes.toBase64());
    payloadSHA256 = QString::fromLatin1(
        QCryptographicHash::hash(envelopeBytes, QCryptographicHash::Sha256).toHex());
}

JsonObjectWriter PushOperation::toJson() const
{
    JsonObjectWriter object;
    object.setUuid(u"operationID", operationID)
        .setString(u"entityType", enumRawValue(entityType))
        .setUuid(u"entityID", entityID)
        .setString(u"operation", enumRawValue(operation))
        .setInt(u"payloadSchemaVersion", payloadSchemaVersion)
        .setString(u"payload", payload)
        .setString(u"payloadSHA256", payloadSHA256)
        .setInt(u"localSequence", localSequence)
        .setInt(u"entityLocalVersion", entityLocalVersion)
        .setInt(u"expectedRevision", expectedRevision);
    return object;
}

PushOperation PushOperation::fromJson(const JsonObjectReader &object)
{
    return {
        .operationID = object.requireUuid(u"operationID"),
        .entityType = object.requireEnum<SyncEntityType>(u"entityType"),
        .entityID = object.requireUuid(u"entityID"),
        .operation = object.requireEnum<MutationOperation>(u"operation"),
        .payloadSchemaVersion = object.requireInt64(u"payloadSchemaVersion"),
        .payload = object.requireString(u"payload"),
        .payloadSHA256 = object.requireString(u"payloadSHA256"),
        .localSequence = object.requireInt64(u"localSequence"),
        .entityLocalVersion = object.requireInt64(u"entityLocalVersion"),
        .expectedRevision = object.optionalInt64(u"expectedRevision"),
    };
}
