#pragma once

#include "base/error/DecodingError.h"
#include "base/json/JsonObjectReader.h"
#include "base/json/JsonReader.h"
#include "base/json/JsonWriter.h"

#include "SamplePayloads.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

// Helpers shared by the payload tests: exact bytes out, strict reading in.

template <typename Payload>
QByteArray encoded(const Payload &payload)
{
    return payload.toJson().toJson();
}

template <typename Payload>
Payload decoded(const QByteArray &json)
{
    return Payload::fromJson(JsonObjectReader::parse(json));
}

/** Read and written again: the bytes a payload sends back for what it received. */
template <typename Payload>
QByteArray rewritten(const QByteArray &json)
{
    return encoded(decoded<Payload>(json));
}

inline QDateTime utc(int year, int month, int day, int hour, int minute, int second = 0, int msec = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec), QTimeZone::utc());
}

/** The document with one top-level member removed (replacement null pointer) or replaced by JSON text. */
inline QByteArray withMember(const QByteArray &json, const char *key, const char *replacement)
{
    const std::optional<JSONValue> value =
        replacement ? std::optional<JSONValue>(JsonReader::parse(replacement)) : std::nullopt;
    return JsonWriter::encode(sample::withMember(JsonReader::parse(json), QString::fromUtf8(key), value));
}

/** One broken input: a member removed or replaced, and the kind of failure it must give. */
struct BrokenMember
{
    const char *key;
    const char *replacement; // null pointer: the key is left out
    DecodingError::Kind kind;
};

inline void PrintTo(const BrokenMember &row, std::ostream *out)
{
    *out << row.key << " = " << (row.replacement ? row.replacement : "(missing)");
}

/** Every row must fail reading the whole payload with its kind of failure. */
template <typename Payload>
void expectEachRefused(const QByteArray &valid, std::initializer_list<BrokenMember> rows)
{
    ASSERT_NO_THROW(decoded<Payload>(valid));
    for (const BrokenMember &row : rows) {
        SCOPED_TRACE(testing::PrintToString(row));
        const QByteArray broken = withMember(valid, row.key, row.replacement);
        EXPECT_EQ(sample::decodingFailureOf([&] { decoded<Payload>(broken); }), row.kind);
    }
}

/** Every row (a member left out or set to null) must read as the given payload. */
template <typename Payload>
void expectEachReadsAs(const QByteArray &valid, std::initializer_list<const char *> optionalKeys,
                       const Payload &expected)
{
    for (const char *key : optionalKeys) {
        SCOPED_TRACE(key);
        EXPECT_EQ(decoded<Payload>(withMember(valid, key, nullptr)), expected);
        EXPECT_EQ(decoded<Payload>(withMember(valid, key, "null")), expected);
    }
}
