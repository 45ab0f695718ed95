#pragma once

#include "domain/JsonObjectReader.h"
#include "domain/JsonObjectWriter.h"

#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>

/**
 * Shared pieces of the stored JSON forms of the import values: an absent optional member is
 * left out (never written as null), and maps of texts are plain objects of strings.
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

    static JsonObjectWriter stringMap(const QMap<QString, QString> &map);
    /** Throws DecodingError (WrongType) when a member is no string. */
    static QMap<QString, QString> stringMap(const JsonObjectReader &object);
};
