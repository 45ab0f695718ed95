#pragma once

#include "base/json/JSONValue.h"

#include <QtCore/QByteArray>

/**
 * The one strict JSON reader: UTF-8 text (a leading byte-order mark is skipped) to a JSONValue.
 * Integer literals that fit in 64 bits read as int, exactly, every other number as double. Refuses
 * invalid UTF-8, lone surrogate escapes, duplicate keys, trailing text and nesting deeper than
 * maxDepth. The caller caps the size before reading.
 */
class JsonReader
{
public:
    static constexpr int maxDepth = 512;

    /** Throws DecodingError (data corrupted, naming the character offset). */
    static JSONValue parse(const QByteArray &utf8);
};
