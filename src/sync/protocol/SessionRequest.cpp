/*
 * Writes the body that opens a session, first as a JSON object and then as bytes.
 */
#include "sync/protocol/SessionRequest.h"

#include "base/json/JsonObjectWriter.h"

JsonObjectWriter SessionRequest::toJson() const
{
    JsonObjectWriter object;
    object.setInt(u"protocolVersion", protocolVersion)
        .setUuid(u"localStoreID", localStoreID)
        .setIntArray(u"payloadSchemas", payloadSchemas);
    // A list that is present but empty still writes its key.
    if (capabilities)
        object.setStringArray(u"capabilities", *capabilities);
    if (client)
        object.setObject(u"client", client->toJson());
    return object;
}

QByteArray SessionRequest::encoded() const
{
    return toJson().toJson();
}
