/*
 * Collects the members of a JSON object and hands them on as a value or as text. Each setter turns
 * its argument into a JSONValue and ends in setValue, the one place that changes the members under
 * a key, and returns the writer so that calls can be chained. Nested objects and arrays are
 * converted when they are set, and text is produced only by toJson.
 */
#include "base/json/JsonObjectWriter.h"

#include "base/error/EncodingError.h"
#include "base/json/JsonWriter.h"
#include "base/text/UuidText.h"
#include "base/time/IsoInstant.h"

using namespace Qt::StringLiterals;

namespace {

template <typename T, typename Setter>
JsonObjectWriter &setOptional(JsonObjectWriter &writer, QStringView key, const std::optional<T> &value,
                              Setter set)
{
    // Both branches store the key, so an absent value also replaces an earlier one with null. The
    // setter is called through a member pointer, which lets one helper serve all the types.
    return value ? (writer.*set)(key, *value) : writer.setNull(key);
}

} // namespace

JsonObjectWriter &JsonObjectWriter::setValue(QStringView key, JSONValue value)
{
    // insert_or_assign is what makes the last value win, where a plain insert would keep the
    // first. The key is copied, so the caller's view need not outlive the call.
    m_members.insert_or_assign(key.toString(), std::move(value));
    return *this;
}

JsonObjectWriter &JsonObjectWriter::setNull(QStringView key)
{
    return setValue(key, JSONValue());
}

JsonObjectWriter &JsonObjectWriter::setString(QStringView key, const QString &value)
{
    return setValue(key, JSONValue::fromString(value));
}

JsonObjectWriter &JsonObjectWriter::setString(QStringView key, const std::optional<QString> &value)
{
    // setString is overloaded, so its bare name does not say which pointer is meant; qOverload
    // picks the plain version, which takes the value once it is known to be there.
    return setOptional<QString>(*this, key, value,
                                qOverload<QStringView, const QString &>(&JsonObjectWriter::setString));
}

JsonObjectWriter &JsonObjectWriter::setInt(QStringView key, qint64 value)
{
    return setValue(key, JSONValue::fromInt(value));
}

JsonObjectWriter &JsonObjectWriter::setInt(QStringView key, const std::optional<qint64> &value)
{
    return setOptional<qint64>(*this, key, value, qOverload<QStringView, qint64>(&JsonObjectWriter::setInt));
}

JsonObjectWriter &JsonObjectWriter::setBool(QStringView key, bool value)
{
    return setValue(key, JSONValue::fromBool(value));
}

JsonObjectWriter &JsonObjectWriter::setBool(QStringView key, const std::optional<bool> &value)
{
    return setOptional<bool>(*this, key, value, qOverload<QStringView, bool>(&JsonObjectWriter::setBool));
}

JsonObjectWriter &JsonObjectWriter::setDouble(QStringView key, double value)
{
    // A NaN or infinity is not refused at this point; the error comes later, from toJson.
    return setValue(key, JSONValue::fromDouble(value));
}

JsonObjectWriter &JsonObjectWriter::setDouble(QStringView key, const std::optional<double> &value)
{
    return setOptional<double>(*this, key, value,
                               qOverload<QStringView, double>(&JsonObjectWriter::setDouble));
}

JsonObjectWriter &JsonObjectWriter::setUuid(QStringView key, const QUuid &value)
{
    return setValue(key, JSONValue::fromString(uuidUpperText(value)));
}

JsonObjectWriter &JsonObjectWriter::setUuid(QStringView key, const std::optional<QUuid> &value)
{
    return setOptional<QUuid>(*this, key, value,
                              qOverload<QStringView, const QUuid &>(&JsonObjectWriter::setUuid));
}

JsonObjectWriter &JsonObjectWriter::setDate(QStringView key, const QDateTime &value)
{
    QString text = IsoInstant::format(value);
    // An empty text is how format reports a date it cannot write. Throwing before setValue leaves
    // the members as they were, including an earlier value under this key.
    if (text.isEmpty())
        throw EncodingError(u"A date that cannot be written for key \""_s + key + u'"');
    return setValue(key, JSONValue::fromString(std::move(text)));
}

JsonObjectWriter &JsonObjectWriter::setDate(QStringView key, const std::optional<QDateTime> &value)
{
    return setOptional<QDateTime>(*this, key, value,
                                  qOverload<QStringView, const QDateTime &>(&JsonObjectWriter::setDate));
}

JsonObjectWriter &JsonObjectWriter::setStringArray(QStringView key, const QStringList &values)
{
    // An empty list is written as an empty array; null comes only from the optional overload
    // without a value.
    JSONValue::Array elements;
    elements.reserve(values.size());
    for (const QString &value : values)
        elements.append(JSONValue::fromString(value));
    return setValue(key, JSONValue::fromArray(std::move(elements)));
}

JsonObjectWriter &JsonObjectWriter::setStringArray(QStringView key, const std::optional<QStringList> &values)
{
    return setOptional<QStringList>(
        *this, key, values, qOverload<QStringView, const QStringList &>(&JsonObjectWriter::setStringArray));
}

JsonObjectWriter &JsonObjectWriter::setIntArray(QStringView key, const QList<qint64> &values)
{
    JSONValue::Array elements;
    elements.reserve(values.size());
    for (const qint64 value : values)
        elements.append(JSONValue::fromInt(value));
    return setValue(key, JSONValue::fromArray(std::move(elements)));
}

JsonObjectWriter &JsonObjectWriter::setUuidArray(QStringView key, const QList<QUuid> &values)
{
    JSONValue::Array elements;
    elements.reserve(values.size());
    // Uses the same text form as setUuid, so an id reads the same alone and in a list.
    for (const QUuid &value : values)
        elements.append(JSONValue::fromString(uuidUpperText(value)));
    return setValue(key, JSONValue::fromArray(std::move(elements)));
}

JsonObjectWriter &JsonObjectWriter::setObjectArray(QStringView key, const QList<JsonObjectWriter> &objects)
{
    JSONValue::Array elements;
    elements.reserve(objects.size());
    for (const JsonObjectWriter &object : objects)
        elements.append(object.toValue());
    return setValue(key, JSONValue::fromArray(std::move(elements)));
}

JsonObjectWriter &JsonObjectWriter::setObjectArray(QStringView key, QList<JsonObjectWriter> &&objects)
{
    JSONValue::Array elements;
    elements.reserve(objects.size());
    // The loop variable is a non-const reference so that the move selects the toValue that gives
    // up the members; with a const one each object would be copied.
    for (JsonObjectWriter &object : objects)
        elements.append(std::move(object).toValue());
    // The writers left in the list have given their members away, so they are dropped and the
    // caller's list ends up empty.
    objects.clear();
    return setValue(key, JSONValue::fromArray(std::move(elements)));
}

JsonObjectWriter &JsonObjectWriter::setObject(QStringView key, const JsonObjectWriter &object)
{
    return setValue(key, object.toValue());
}

JsonObjectWriter &JsonObjectWriter::setObject(QStringView key, JsonObjectWriter &&object)
{
    // A named rvalue reference counts as an lvalue, so without the move here the copying toValue
    // would be called.
    return setValue(key, std::move(object).toValue());
}

JSONValue JsonObjectWriter::toValue() const &
{
    return JSONValue::fromObject(m_members);
}

JSONValue JsonObjectWriter::toValue() &&
{
    // The members are moved out, so do not count on the writer's content after this call.
    return JSONValue::fromObject(std::move(m_members));
}

QByteArray JsonObjectWriter::toJson() const
{
    // Encodes the members in place, without building a JSONValue first. The writer is unchanged
    // and can take more members and be encoded again.
    return JsonWriter::encode(m_members);
}
