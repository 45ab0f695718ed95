/*
 * Converts between JSON objects and optional values or maps of texts. An absent optional leaves
 * the writer untouched, so a member already set under that key stays.
 */
#include "base/json/JsonFormHelpers.h"

void JsonFormHelpers::setIfPresent(JsonObjectWriter &object, QStringView key,
                                   const std::optional<QString> &value)
{
    if (value)
        object.setString(key, *value);
}

void JsonFormHelpers::setIfPresent(JsonObjectWriter &object, QStringView key,
                                   const std::optional<qint64> &value)
{
    if (value)
        object.setInt(key, *value);
}

void JsonFormHelpers::setIfPresent(JsonObjectWriter &object, QStringView key,
                                   const std::optional<int> &value)
{
    if (value)
        object.setInt(key, qint64(*value));
}

JsonObjectWriter JsonFormHelpers::stringMap(const QMap<QString, QString> &map)
{
    JsonObjectWriter object;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.setString(it.key(), it.value());
    return object;
}

QMap<QString, QString> JsonFormHelpers::stringMap(const JsonObjectReader &object)
{
    QMap<QString, QString> map;
    // Going through requireString makes a null or non-string member throw with its path, so the
    // caller gets a complete map or none.
    for (const auto &member : object.members())
        map.insert(member.first, object.requireString(member.first));
    return map;
}
