/*
 * Turns members of a parsed JSON object into typed values, or throws an error that names where in
 * the document the value sits. A require call fetches its member through required, an optional
 * call through present, and both hand it to the same private conversion, so the two forms differ
 * only in how they treat a missing key or null. Nested objects become readers of their own that
 * carry their full path, which is how errors deep in a document can be located.
 */
#include "base/json/JsonObjectReader.h"

#include "base/json/JsonReader.h"
#include "base/text/UuidText.h"
#include "base/time/IsoInstant.h"

#include <limits>

using namespace Qt::StringLiterals;

JsonObjectReader::JsonObjectReader(JSONValue value, QString path)
    : m_value(std::move(value)), m_path(std::move(path))
{
    // Checks the member, since the parameter has been moved from. Passing this test is what lets
    // members() dereference asObject() without a check of its own.
    if (!m_value.asObject())
        throw DecodingError::typeMismatch(m_path);
}

JsonObjectReader JsonObjectReader::parse(const QByteArray &utf8)
{
    return JsonObjectReader(JsonReader::parse(utf8));
}

QString JsonObjectReader::memberPath(QStringView key) const
{
    // The top object has an empty path, so its members are named by key alone: "visit" at the top,
    // then "visit.careProducts" one level down.
    return m_path.isEmpty() ? key.toString() : m_path + u'.' + key;
}

void JsonObjectReader::fail(DecodingError::Kind kind, QStringView key) const
{
    const QString path = memberPath(key);
    switch (kind) {
    case DecodingError::Kind::TypeMismatch: throw DecodingError::typeMismatch(path);
    case DecodingError::Kind::ValueNotFound: throw DecodingError::valueNotFound(path);
    case DecodingError::Kind::KeyNotFound: throw DecodingError::keyNotFound(path);
    // Leaves the switch for the throw below it, so that no kind returns to the caller. The
    // conversions depend on that, having no return statement after their call to fail.
    case DecodingError::Kind::DataCorrupted: break;
    }
    throw DecodingError::dataCorrupted(u"Invalid value for key \""_s + path + u'"');
}

const JSONValue *JsonObjectReader::find(QStringView key) const
{
    // The pointer handed out refers into this reader's own value, so it must not be used after the
    // reader is gone.
    const auto it = members().find(key);
    return it == members().end() ? nullptr : &it->second;
}

bool JsonObjectReader::contains(QStringView key) const
{
    return find(key) != nullptr;
}

const JSONValue &JsonObjectReader::required(QStringView key) const
{
    const JSONValue *member = find(key);
    // The missing key has to be ruled out first, because the null test dereferences the pointer.
    if (!member)
        fail(DecodingError::Kind::KeyNotFound, key);
    if (member->isNull())
        fail(DecodingError::Kind::ValueNotFound, key);
    return *member;
}

const JSONValue *JsonObjectReader::present(QStringView key) const
{
    const JSONValue *member = find(key);
    return member && !member->isNull() ? member : nullptr;
}

QString JsonObjectReader::stringOf(const JSONValue &value, QStringView key) const
{
    if (const QString *text = value.asString())
        return *text;
    fail(DecodingError::Kind::TypeMismatch, key);
}

qint64 JsonObjectReader::int64Of(const JSONValue &value, QStringView key) const
{
    if (const std::optional<qint64> integer = value.exactInteger())
        return *integer;
    // A number with a fraction or outside 64 bits, at either end alike.
    fail(value.asDouble() ? DecodingError::Kind::DataCorrupted : DecodingError::Kind::TypeMismatch, key);
}

int JsonObjectReader::intOf(const JSONValue &value, QStringView key) const
{
    const qint64 wide = int64Of(value, key);
    // The range is tested on the wide value, before narrowing could change it: 2147483648 passes
    // int64Of but is refused here.
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
        fail(DecodingError::Kind::DataCorrupted, key);
    return int(wide);
}

bool JsonObjectReader::boolOf(const JSONValue &value, QStringView key) const
{
    if (const std::optional<bool> flag = value.asBool())
        return *flag;
    fail(DecodingError::Kind::TypeMismatch, key);
}

double JsonObjectReader::doubleOf(const JSONValue &value, QStringView key) const
{
    if (const std::optional<double> number = value.asDouble())
        return *number;
    // Integers beyond 2^53 may lose their last digits here: 9007199254740993 becomes
    // 9007199254740992. Use an integer accessor where every digit counts.
    if (const std::optional<qint64> integer = value.asInt())
        return double(*integer);
    fail(DecodingError::Kind::TypeMismatch, key);
}

QUuid JsonObjectReader::uuidOf(const JSONValue &value, QStringView key) const
{
    // stringOf throws first for a value that is no text, so the failure below is reached only by a
    // text that is not a UUID.
    if (const std::optional<QUuid> uuid = parseUuidText(stringOf(value, key)))
        return *uuid;
    fail(DecodingError::Kind::DataCorrupted, key);
}

QDateTime JsonObjectReader::dateOf(const JSONValue &value, QStringView key) const
{
    if (const std::optional<QDateTime> date = IsoInstant::parse(stringOf(value, key)))
        return *date;
    fail(DecodingError::Kind::DataCorrupted, key);
}

JsonObjectReader JsonObjectReader::objectOf(const JSONValue &value, QStringView key) const
{
    // The constructor does the type check, and because it is given the member's path, a mismatch
    // is reported there and not at the parent.
    return JsonObjectReader(value, memberPath(key));
}

const JSONValue::Array &JsonObjectReader::arrayOf(const JSONValue &value, QStringView key) const
{
    // Returns a reference into the given value, so that value has to outlive its use. The array
    // conversions below meet this by finishing with it before they return.
    const JSONValue::Array *elements = value.asArray();
    if (!elements)
        fail(DecodingError::Kind::TypeMismatch, key);
    return *elements;
}

QString JsonObjectReader::elementPath(QStringView key, qsizetype index) const
{
    // Indexes count from zero, so the third element of "suggestions" is "suggestions[2]".
    return memberPath(key) + u'[' + QString::number(index) + u']';
}

QStringList JsonObjectReader::stringArrayOf(const JSONValue &value, QStringView key) const
{
    const JSONValue::Array &elements = arrayOf(value, key);
    QStringList texts;
    texts.reserve(elements.size());
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const QString *text = elements.at(i).asString();
        // Thrown directly because fail knows only the key and would name the whole array instead
        // of the element.
        if (!text)
            throw DecodingError::typeMismatch(elementPath(key, i));
        texts.append(*text);
    }
    return texts;
}

QList<qint64> JsonObjectReader::int64ArrayOf(const JSONValue &value, QStringView key) const
{
    const JSONValue::Array &elements = arrayOf(value, key);
    QList<qint64> numbers;
    numbers.reserve(elements.size());
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const JSONValue &element = elements.at(i);
        // Elements follow the same split as int64Of, but with the index in the path: in [1, 2.5]
        // the second is data corrupted, in [1, "2"] it is a type mismatch, both at index 1.
        if (const std::optional<qint64> integer = element.exactInteger()) {
            numbers.append(*integer);
            continue;
        }
        const QString path = elementPath(key, i);
        if (!element.asDouble())
            throw DecodingError::typeMismatch(path);
        throw DecodingError::dataCorrupted(u"Invalid value at \""_s + path + u'"');
    }
    return numbers;
}

QList<QUuid> JsonObjectReader::uuidArrayOf(const JSONValue &value, QStringView key) const
{
    // All elements are checked to be texts before the first is parsed, so a wrong type anywhere is
    // reported ahead of a bad UUID: ["x", 5] fails with a type mismatch at index 1. The texts keep
    // the array's order and count, so an index below is also the index in the document.
    const QStringList texts = stringArrayOf(value, key);
    QList<QUuid> ids;
    ids.reserve(texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const std::optional<QUuid> id = parseUuidText(texts.at(i));
        if (!id)
            throw DecodingError::dataCorrupted(u"Invalid UUID at \""_s + elementPath(key, i) + u'"');
        ids.append(*id);
    }
    return ids;
}

QList<JsonObjectReader> JsonObjectReader::objectArrayOf(const JSONValue &value, QStringView key) const
{
    const JSONValue::Array &elements = arrayOf(value, key);
    QList<JsonObjectReader> objects;
    objects.reserve(elements.size());
    for (qsizetype i = 0; i < elements.size(); ++i)
        objects.append(JsonObjectReader(elements.at(i), elementPath(key, i)));
    return objects;
}

QString JsonObjectReader::requireString(QStringView key) const
{
    return stringOf(required(key), key);
}

std::optional<QString> JsonObjectReader::optionalString(QStringView key) const
{
    // Passes the conversion that requireString uses, so a member that is present is judged by the
    // same rules in both forms. The other optional accessors work the same way.
    return optionalOf(key, &JsonObjectReader::stringOf);
}

qint64 JsonObjectReader::requireInt64(QStringView key) const
{
    return int64Of(required(key), key);
}

std::optional<qint64> JsonObjectReader::optionalInt64(QStringView key) const
{
    return optionalOf(key, &JsonObjectReader::int64Of);
}

int JsonObjectReader::requireInt(QStringView key) const
{
    return intOf(required(key), key);
}

std::optional<int> JsonObjectReader::optionalInt(QStringView key) const
{
    return optionalOf(key, &JsonObjectReader::intOf);
}

bool JsonObjectReader::requireBool(QStringView key) const
{
    return boolOf(required(key), key);
}

std::optional<bool> JsonObjectReader::optionalBool(QStringView key) const
{
    return optionalOf(key, &JsonObjectReader::boolOf);
}

double JsonObjectReader::requireDouble(QStringView key) const
{
    return doubleOf(required(key), key);
}

std::optional<double> JsonObjectReader::optionalDouble(QStringView key) const
{
    return optionalOf(key, &JsonObjectReader::doubleOf);
}

QUuid JsonObjectReader::requireUuid(QStringView key) const
{
    return uuidOf(required(key), key);
}

std::optional<QUuid> JsonObjectReader::optionalUuid(QStringView key) const
{
    return optionalOf(key, &JsonObjectReader::uuidOf);
}

QDateTime JsonObjectReader::requireDate(QStringView key) const
{
    return dateOf(required(key), key);
}

std::optional<QDateTime> JsonObjectReader::optionalDate(QStringView key) const
{
    return optionalOf(key, &JsonObjectReader::dateOf);
}

JsonObjectReader JsonObjectReader::requireObject(QStringView key) const
{
    return objectOf(required(key), key);
}

std::optional<JsonObjectReader> JsonObjectReader::optionalObject(QStringView key) const
{
    return optionalOf(key, &JsonObjectReader::objectOf);
}

QStringList JsonObjectReader::requireStringArray(QStringView key) const
{
    return stringArrayOf(required(key), key);
}

std::optional<QStringList> JsonObjectReader::optionalStringArray(QStringView key) const
{
    return optionalOf(key, &JsonObjectReader::stringArrayOf);
}

QList<qint64> JsonObjectReader::requireInt64Array(QStringView key) const
{
    return int64ArrayOf(required(key), key);
}

QList<QUuid> JsonObjectReader::requireUuidArray(QStringView key) const
{
    return uuidArrayOf(required(key), key);
}

std::optional<QList<QUuid>> JsonObjectReader::optionalUuidArray(QStringView key) const
{
    // An empty array gives an empty list, while a missing key or null gives no value; callers can
    // tell the two apart.
    return optionalOf(key, &JsonObjectReader::uuidArrayOf);
}

QList<JsonObjectReader> JsonObjectReader::requireObjectArray(QStringView key) const
{
    return objectArrayOf(required(key), key);
}

std::optional<QList<JsonObjectReader>> JsonObjectReader::optionalObjectArray(QStringView key) const
{
    return optionalOf(key, &JsonObjectReader::objectArrayOf);
}

JSONValue JsonObjectReader::requireValue(QStringView key) const
{
    // Uses find and not required, which would refuse the null that this accessor has to let
    // through.
    const JSONValue *member = find(key);
    if (!member)
        fail(DecodingError::Kind::KeyNotFound, key);
    return *member;
}
