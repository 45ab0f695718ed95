#include "sync/protocol/PushRequest.h"

#include "base/json/JsonObjectWriter.h"

JsonObjectWriter PushRequest::toJson() const
{
    QList<JsonObjectWriter> elements;
    elements.reserve(operations.size());
    for (const PushOperation &operation : operations)
        elements.append(operation.toJson());
    JsonObjectWriter object;
    object.setObjectArray(u"operations", elements);
    return object;
}

QByteArray PushRequest::encoded() const
{
    return toJson().toJson();
}
