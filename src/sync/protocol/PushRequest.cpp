#include "sync/protocol/PushRequest.h"

#include "base/json/JsonObjectWriter.h"

JsonObjectWriter PushRequest::toJson() const
{
    QList<JsonObjectWriter> elements;
    elements.reserve(operations.size());
    for (const PushOperation &operation : operations)
        elements.append(operation.toJson());
    JsonObjectWriter object;
    object.setObjectArray(u"operations", std::move(elements));
    return object;
}

QByteArray PushRequest::encoded() const
{
    // The bytes of toJson(), written operation by operation: the batch's values are not copied
    // into one tree first, and the body is allocated once.
    static constexpr QByteArrayView head = "{\"operations\":[";
    static constexpr QByteArrayView tail = "]}";
    QList<QByteArray> encodedOperations;
    encodedOperations.reserve(operations.size());
    qsizetype size = head.size() + operations.size() + tail.size();
    for (const PushOperation &operation : operations) {
        encodedOperations.append(operation.encoded());
        size += encodedOperations.constLast().size();
    }
    QByteArray body;
    body.reserve(size);
    body += head;
    for (qsizetype i = 0; i < encodedOperations.size(); ++i) {
        if (i > 0)
            body += ',';
        body += encodedOperations[i];
    }
    body += tail;
    return body;
}
