#pragma once

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>

/**
 * Shared pieces of JSON forms. The stored import values leave an absent optional member out
 * (setIfPresent); payloads write it as null (objectOrNull). Maps of texts are plain objects of
 * strings.
 */
class JsonFormHelpers
{
public:
    JsonFormHelpers() = delete;

    static void setIfPresent(JsonObjectWriter &object, QStringView key,
                             const std::optional<QString> &value);
    static void setIfPresent(JsonObjectWriter &object, QStringView key,
                             const std::optional<qint64> &value);
    static void setIfPresent(JsonObjectWriter &object, QStringView key,
                             const std::optional<int> &value);
    template <typename T>
    static void setIfPresent(JsonObjectWriter &object, QStringView key, const std::optional<T> &value)
    {
        if (value)
            object.setObject(key, value->toJson());
    }

    /** The value's object, or null when absent. */
    template <typename T>
    static JSONValue objectOrNull(const std::optional<T> &value)
    {
        return value ? value->toJson().toValue() : JSONValue();
    }
    /** T::fromJson of the member; no value for a missing key or null alike. */
    template <typename T>
    static std::optional<T> optionalValue(const JsonObjectReader &object, QStringView key)
    {
        const std::optional<JsonObjectReader> member = object.optionalObject(key);
        return member ? std::optional<T>(T::fromJson(*member)) : std::nullopt;
    }

    /** T::fromJson of every element of a required array of objects, in order. */
    template <typename T>
    static QList<T> requiredValues(const JsonObjectReader &object, QStringView key)
    {
        const QList<JsonObjectReader> elements = object.requireObjectArray(key);
        QList<T> values;
        values.reserve(elements.size());
        for (const JsonObjectReader &element : elements)
            values.append(T::fromJson(element));
        return values;
    }

    static JsonObjectWriter stringMap(const QMap<QString, QString> &map);
    /** Throws DecodingError (WrongType) when a member is no string. */
    static QMap<QString, QString> stringMap(const JsonObjectReader &object);
};
