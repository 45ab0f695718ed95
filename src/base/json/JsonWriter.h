#pragma once

#include "base/json/JSONValue.h"

#include <QtCore/QByteArray>

/**
 * The one JSON writer of the system (outbox envelopes, payloads, import texts, protocol bodies):
 * compact UTF-8 without spaces, object keys in JsonKeyOrder, "/" escaped as "\/", non-ASCII
 * written as is. Doubles are written so that they read back as doubles: 7.0 gives "7.0".
 */
class JsonWriter
{
public:
    /** Throws EncodingError for a NaN or infinite double anywhere in the tree. */
    static QByteArray encode(const JSONValue &value);
    /** The same of an object's members, without making a value of them first. */
    static QByteArray encode(const JSONValue::Object &object);

    /** Appends `text` as a JSON string, quotes included, escaped as encode() escapes it. */
    static void appendString(QByteArray &out, const QString &text);

    /** Shortest text that reads back as the same double, with ".0" on whole numbers ("1e+20" stays). */
    static QByteArray formatDouble(double value);
};
