/*
 * Builds, serialises and reads one operation for the server. setEnvelope() fills the payload and
 * its hash, and encoded() then yields the JSON bytes. After keepEncoded(), encoded() returns the
 * kept bytes, so later field changes show only once keepEncoded() runs again.
 */
#include "sync/protocol/PushOperation.h"

#include "base/hash/Sha256.h"
#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"
#include "base/json/JsonWriter.h"
#include "base/text/UuidText.h"

void PushOperation::setEnvelope(const QByteArray &envelopeBytes)
{
    // Base64 turns each 3 bytes into 4 ASCII characters, so reading it as Latin-1 loses nothing.
    payload = QString::fromLatin1(envelopeBytes.toBase64());
    // The hash covers the raw envelope bytes, not the Base64 text, so it has to be compared after
    // decoding.
    payloadSHA256 = Sha256::hexDigest(envelopeBytes);
}

JsonObjectWriter PushOperation::toJson() const
{
    JsonObjectWriter object;
    // These calls do not follow the key order of the output, so encoded() cannot copy their
    // sequence. A new field belongs in both methods.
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

QByteArray PushOperation::encoded() const
{
    if (!keptEncoded.isEmpty())
        return keptEncoded;
    // Keys in JsonKeyOrder, as toJson() has them.
    QByteArray out;
    // The payload makes up the variable bulk; the extra room is for the other members. It is a
    // size hint, not a limit.
    out.reserve(payload.size() + 400);
    // An empty buffer marks the first key, which opens the object; later keys get a comma. Nothing
    // may be appended before the first call.
    const auto key = [&](const char *name) {
        out += out.isEmpty() ? "{\"" : ",\"";
        out += name;
        out += "\":";
    };
    key("entityID");
    JsonWriter::appendString(out, uuidUpperText(entityID));
    key("entityLocalVersion");
    out += QByteArray::number(entityLocalVersion);
    key("entityType");
    JsonWriter::appendString(out, enumRawValue(entityType));
    key("expectedRevision");
    // A missing revision is written as null; the key stays.
    out += expectedRevision ? QByteArray::number(*expectedRevision) : QByteArray("null");
    key("localSequence");
    out += QByteArray::number(localSequence);
    key("operation");
    JsonWriter::appendString(out, enumRawValue(operation));
    key("operationID");
    JsonWriter::appendString(out, uuidUpperText(operationID));
    key("payload");
    JsonWriter::appendString(out, payload);
    key("payloadSchemaVersion");
    out += QByteArray::number(payloadSchemaVersion);
    // This follows payloadSchemaVersion because the order ignores case here: c comes before h,
    // whereas plain byte order would put the capital H first.
    key("payloadSHA256");
    JsonWriter::appendString(out, payloadSHA256);
    out += '}';
    return out;
}

void PushOperation::keepEncoded()
{
    // Without clearing first, encoded() would hand back the old bytes and the fields would not be
    // read.
    keptEncoded.clear();
    keptEncoded = encoded();
}

PushOperation PushOperation::fromJson(const JsonObjectReader &object)
{
    // Kind and operation become enumerations here, while ChangeEvent keeps them as texts. No bytes
    // are kept, so encoded() builds from the fields.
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
        .keptEncoded = {},
    };
}
