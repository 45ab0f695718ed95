/*
 * Holds one JSON value in a variant whose active alternative gives its type. The factories fill it
 * through one shared helper, and the accessors answer with nothing or a null pointer when asked
 * for another case. Checks, display and comparison branch on the type first, which is why they
 * dereference accessor results without testing them, and they descend into arrays and objects by
 * recursion.
 */
#include "base/json/JSONValue.h"

#include "base/error/EncodingError.h"
#include "base/json/JsonWriter.h"
#include "base/text/UnicodeText.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

template <typename T>
JSONValue JSONValue::holding(T payload)
{
    JSONValue result;
    // Chosen by type, not by index, so every alternative needs a type of its own; this is also why
    // a double travels inside Number.
    result.m_data.emplace<T>(std::move(payload));
    return result;
}

JSONValue JSONValue::fromBool(bool value)
{
    return holding(value);
}

JSONValue JSONValue::fromInt(qint64 value)
{
    return holding(value);
}

JSONValue JSONValue::fromDouble(double value)
{
    // 2^63 is exact as a double; every whole double below it in magnitude converts exactly.
    constexpr double limit = 9223372036854775808.0;
    // The upper bound is exclusive because 2^63 itself does not fit into a qint64, while -2^63
    // does. NaN fails every comparison and infinity the range, so neither reaches the cast.
    const bool whole = std::trunc(value) == value && value >= -limit && value < limit;
    // 2.0 is stored with the integer 2, 2.5 with none.
    return fromDoubleLiteral(value, whole ? std::optional<qint64>(qint64(value)) : std::nullopt);
}

JSONValue JSONValue::fromDoubleLiteral(double value, std::optional<qint64> literalInteger)
{
    return holding(Number{value, literalInteger});
}

JSONValue JSONValue::fromString(QString value)
{
    return holding(std::move(value));
}

JSONValue JSONValue::fromArray(Array value)
{
    return holding(std::make_shared<const Array>(std::move(value)));
}

JSONValue JSONValue::fromObject(Object value)
{
    return holding(std::make_shared<const Object>(std::move(value)));
}

std::optional<bool> JSONValue::asBool() const
{
    if (const auto *value = std::get_if<bool>(&m_data))
        return *value;
    return std::nullopt;
}

std::optional<qint64> JSONValue::asInt() const
{
    if (const auto *value = std::get_if<qint64>(&m_data))
        return *value;
    return std::nullopt;
}

std::optional<double> JSONValue::asDouble() const
{
    if (const auto *number = std::get_if<Number>(&m_data))
        return number->value;
    return std::nullopt;
}

std::optional<qint64> JSONValue::exactInteger() const
{
    if (const auto *number = std::get_if<Number>(&m_data))
        return number->exactInteger;
    // Only an int gives a value here; a string such as "2" gives none.
    return asInt();
}

bool JSONValue::readsBackUnchanged() const
{
    switch (type()) {
    case Type::Double:
        return false;
    case Type::String:
        return asString()->isValidUtf16();
    case Type::Array:
        // An empty array passes; a single double at any depth makes the whole tree fail.
        return std::all_of(asArray()->cbegin(), asArray()->cend(),
                           [](const JSONValue &element) { return element.readsBackUnchanged(); });
    case Type::Object:
        return std::all_of(asObject()->cbegin(), asObject()->cend(), [](const auto &member) {
            // Keys are written as text too, so a lone surrogate in one counts as much as in a
            // value.
            return member.first.isValidUtf16() && member.second.readsBackUnchanged();
        });
    default:
        return true;
    }
}

const QString *JSONValue::asString() const
{
    return std::get_if<QString>(&m_data);
}

const JSONValue::Array *JSONValue::asArray() const
{
    const auto *shared = std::get_if<std::shared_ptr<const Array>>(&m_data);
    // The pointer is borrowed: it stays valid only while this value or a copy sharing the array
    // still holds it.
    return shared ? shared->get() : nullptr;
}

const JSONValue::Object *JSONValue::asObject() const
{
    const auto *shared = std::get_if<std::shared_ptr<const Object>>(&m_data);
    return shared ? shared->get() : nullptr;
}

QByteArray JSONValue::encoded() const
{
    return JsonWriter::encode(*this);
}

QString JSONValue::displayText() const
{
    switch (type()) {
    case Type::Bool:
        return *asBool() ? u"ja"_s : u"nein"_s;
    case Type::Int:
        return QString::number(*asInt());
    case Type::Double:
        return QString::fromLatin1(JsonWriter::formatDouble(*asDouble()));
    case Type::String:
        return asString()->isEmpty() ? u"(leer)"_s : *asString();
    case Type::Null:
        return u"\u2013"_s;
    case Type::Array:
    case Type::Object:
        break;
    }
    try {
        return QString::fromUtf8(encoded());
    } catch (const EncodingError &) {
        // One non-finite double anywhere inside makes the encoding throw, and the whole container
        // is then shown as an ellipsis.
        return u"\u2026"_s;
    }
}

bool operator==(const JSONValue &a, const JSONValue &b)
{
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case JSONValue::Type::Bool:
        return *a.asBool() == *b.asBool();
    case JSONValue::Type::Int:
        return *a.asInt() == *b.asInt();
    case JSONValue::Type::Double:
        // The stored exact integer is left out: a double read from 2.0000000000000001 equals 2.0,
        // though only the latter has one.
        return *a.asDouble() == *b.asDouble();
    case JSONValue::Type::String:
        return UnicodeText::canonicallyEqual(*a.asString(), *b.asString());
    case JSONValue::Type::Array:
        return *a.asArray() == *b.asArray();
    case JSONValue::Type::Object: {
        const JSONValue::Object &left = *a.asObject();
        const JSONValue::Object &right = *b.asObject();
        // Keys are unique and kept in one order, so equal key sets line up member by member.
        return left.size() == right.size()
               && std::equal(left.begin(), left.end(), right.begin(), [](const auto &x, const auto &y) {
                      // Keys must match code unit for code unit; canonical equivalence applies to
                      // string values only.
                      return x.first == y.first && x.second == y.second;
                  });
    }
    case JSONValue::Type::Null:
        return true;
    }
    return false;
}
