#pragma once

#include "base/error/DecodingError.h"
#include "base/json/JSONValue.h"
#include "base/text/EnumText.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <optional>

/**
 * Typed access to the members of one JSON object, for payload and message readers.
 * `require…` throws DecodingError when the key is missing (key not found), holds null (value
 * not found), another type (type mismatch) or an unusable value such as a bad UUID, date, enum
 * text or an integer out of range (data corrupted); `optional…` gives no value for a missing key
 * and for null alike and throws only for a wrong type or value. Keys not asked for are ignored.
 * Use `contains` where a missing key and null mean different things. Error descriptions name the
 * member's path from the document root, e.g. "visit.careProducts" or "suggestions[2].id".
 *
 * Numbers follow the platform decoder the other devices use: an integer accessor also takes a
 * literal with a fraction or an exponent whose value is whole and in range (2.0, 1e3), judged
 * on its digits, so 2.0000000000000001 or -9223372036854775809 is data corrupted however a
 * double rounds it; a double accessor also takes an integer.
 */
class JsonObjectReader
{
public:
    /** Throws DecodingError (type mismatch) when the value is not an object. */
    explicit JsonObjectReader(JSONValue value, QString path = {});
    /** Reads the text (JsonReader) and requires an object at the top. */
    static JsonObjectReader parse(const QByteArray &utf8);

    const JSONValue::Object &members() const { return *m_value.asObject(); }
    const JSONValue &value() const { return m_value; }
    const QString &path() const { return m_path; }

    bool contains(QStringView key) const;
    /** The member, or null pointer when the key is missing. */
    const JSONValue *find(QStringView key) const;

    QString requireString(QStringView key) const;
    std::optional<QString> optionalString(QStringView key) const;
    qint64 requireInt64(QStringView key) const;
    std::optional<qint64> optionalInt64(QStringView key) const;
    /** As requireInt64, refusing values outside the range of int. */
    int requireInt(QStringView key) const;
    std::optional<int> optionalInt(QStringView key) const;
    bool requireBool(QStringView key) const;
    std::optional<bool> optionalBool(QStringView key) const;
    double requireDouble(QStringView key) const;
    std::optional<double> optionalDouble(QStringView key) const;
    /** UUID text of 36 characters, either case (parseUuidText). */
    QUuid requireUuid(QStringView key) const;
    std::optional<QUuid> optionalUuid(QStringView key) const;
    /** ISO 8601 instant with whole seconds (IsoInstant::parse). */
    QDateTime requireDate(QStringView key) const;
    std::optional<QDateTime> optionalDate(QStringView key) const;
    JsonObjectReader requireObject(QStringView key) const;
    std::optional<JsonObjectReader> optionalObject(QStringView key) const;
    QStringList requireStringArray(QStringView key) const;
    std::optional<QStringList> optionalStringArray(QStringView key) const;
    /** Every element is read as requireInt64 reads a member. */
    QList<qint64> requireInt64Array(QStringView key) const;
    /** Every element must be UUID text; a bad element is data corrupted at its index. */
    QList<QUuid> requireUuidArray(QStringView key) const;
    std::optional<QList<QUuid>> optionalUuidArray(QStringView key) const;
    QList<JsonObjectReader> requireObjectArray(QStringView key) const;
    std::optional<QList<JsonObjectReader>> optionalObjectArray(QStringView key) const;
    /** Any JSON value, null included; only a missing key fails. */
    JSONValue requireValue(QStringView key) const;

    /** A closed enumeration stored as text; a text outside its table is data corrupted. */
    template <typename E>
    E requireEnum(QStringView key) const
    {
        return enumOrThrow<E>(requireString(key), key);
    }
    template <typename E>
    std::optional<E> optionalEnum(QStringView key) const
    {
        const std::optional<QString> text = optionalString(key);
        return text ? std::optional<E>(enumOrThrow<E>(*text, key)) : std::nullopt;
    }

    /** The path of a member of this object, for errors raised by callers. */
    QString memberPath(QStringView key) const;
    /** Throws the error of the given kind for a member of this object. */
    [[noreturn]] void fail(DecodingError::Kind kind, QStringView key) const;

private:
    // The member when present and not null; throws MissingKey / WrongType otherwise.
    const JSONValue &required(QStringView key) const;
    // The member when present and not null; null pointer otherwise.
    const JSONValue *present(QStringView key) const;

    QString stringOf(const JSONValue &value, QStringView key) const;
    qint64 int64Of(const JSONValue &value, QStringView key) const;
    int intOf(const JSONValue &value, QStringView key) const;
    bool boolOf(const JSONValue &value, QStringView key) const;
    double doubleOf(const JSONValue &value, QStringView key) const;
    QUuid uuidOf(const JSONValue &value, QStringView key) const;
    QDateTime dateOf(const JSONValue &value, QStringView key) const;
    JsonObjectReader objectOf(const JSONValue &value, QStringView key) const;
    QStringList stringArrayOf(const JSONValue &value, QStringView key) const;
    QList<qint64> int64ArrayOf(const JSONValue &value, QStringView key) const;
    QList<QUuid> uuidArrayOf(const JSONValue &value, QStringView key) const;
    QList<JsonObjectReader> objectArrayOf(const JSONValue &value, QStringView key) const;
    // The elements of an array member; throws type mismatch for anything else.
    const JSONValue::Array &arrayOf(const JSONValue &value, QStringView key) const;
    QString elementPath(QStringView key, qsizetype index) const;

    template <typename T>
    using Conversion = T (JsonObjectReader::*)(const JSONValue &, QStringView) const;
    template <typename T>
    std::optional<T> optionalOf(QStringView key, Conversion<T> convert) const
    {
        const JSONValue *member = present(key);
        return member ? std::optional<T>((this->*convert)(*member, key)) : std::nullopt;
    }

    template <typename E>
    E enumOrThrow(const QString &text, QStringView key) const
    {
        if (const std::optional<E> known = enumFromRawValue<E>(text))
            return *known;
        fail(DecodingError::Kind::DataCorrupted, key);
    }

    JSONValue m_value;
    QString m_path;
};
