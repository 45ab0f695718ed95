#pragma once

#include "base/json/JSONValue.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <optional>

/**
 * Builds one JSON object member by member. The optional overloads write JSON null for an
 * absent value (payloads write every key); to leave a key out, do not set it. Setting a key
 * twice keeps the last value. Key order on output is always JsonKeyOrder.
 *
 *   JsonObjectWriter pet;
 *   pet.setUuid(u"id", id).setString(u"name", name).setInt(u"localVersion", version);
 *   const QByteArray json = pet.toJson();
 */
class JsonObjectWriter
{
public:
    JsonObjectWriter &setString(QStringView key, const QString &value);
    JsonObjectWriter &setString(QStringView key, const std::optional<QString> &value);
    JsonObjectWriter &setInt(QStringView key, qint64 value);
    JsonObjectWriter &setInt(QStringView key, const std::optional<qint64> &value);
    JsonObjectWriter &setBool(QStringView key, bool value);
    JsonObjectWriter &setBool(QStringView key, const std::optional<bool> &value);
    JsonObjectWriter &setDouble(QStringView key, double value);
    JsonObjectWriter &setDouble(QStringView key, const std::optional<double> &value);
    /** Upper-case hyphenated text. */
    JsonObjectWriter &setUuid(QStringView key, const QUuid &value);
    JsonObjectWriter &setUuid(QStringView key, const std::optional<QUuid> &value);
    /** Whole seconds in UTC with "Z"; throws EncodingError for a date IsoInstant cannot write. */
    JsonObjectWriter &setDate(QStringView key, const QDateTime &value);
    JsonObjectWriter &setDate(QStringView key, const std::optional<QDateTime> &value);
    JsonObjectWriter &setStringArray(QStringView key, const QStringList &values);
    JsonObjectWriter &setStringArray(QStringView key, const std::optional<QStringList> &values);
    JsonObjectWriter &setIntArray(QStringView key, const QList<qint64> &values);
    /** Upper-case hyphenated texts, in list order. */
    JsonObjectWriter &setUuidArray(QStringView key, const QList<QUuid> &values);
    JsonObjectWriter &setObjectArray(QStringView key, const QList<JsonObjectWriter> &objects);
    /** Takes the objects' members over rather than copying them. */
    JsonObjectWriter &setObjectArray(QStringView key, QList<JsonObjectWriter> &&objects);
    JsonObjectWriter &setObject(QStringView key, const JsonObjectWriter &object);
    /** Takes the members over rather than copying them. */
    JsonObjectWriter &setObject(QStringView key, JsonObjectWriter &&object);
    JsonObjectWriter &setNull(QStringView key);
    JsonObjectWriter &setValue(QStringView key, JSONValue value);

    bool isEmpty() const { return m_members.empty(); }

    JSONValue toValue() const &;
    JSONValue toValue() &&;
    /** The compact sorted-keys text; throws EncodingError for a non-finite double. */
    QByteArray toJson() const;

private:
    JSONValue::Object m_members;
};
