#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringBuilder>
#include <QtCore/QUuid>

#include <concepts>
#include <optional>
#include <variant>

/** The type of a stored attribute; decides the column type and how values are bound and read. */
enum class AttributeType { Text, Int64, Double, Bool, Instant, Uuid, Blob };

QLatin1StringView attributeTypeName(AttributeType type);

/**
 * One attribute value as the store keeps it: absent (null) or a value of one AttributeType.
 * Instants are kept in UTC with millisecond precision, which is what the store writes.
 */
class StoreValue
{
public:
    StoreValue() = default;
    StoreValue(std::nullopt_t) {}
    StoreValue(const QString &text) : m_data(text) {}
    StoreValue(QLatin1StringView text) : m_data(QString(text)) {}
    template <typename A, typename B>
    StoreValue(const QStringBuilder<A, B> &text) : m_data(QString(text))
    {
    }
    template <std::integral I>
        requires(!std::same_as<I, bool>)
    StoreValue(I number) : m_data(qint64(number))
    {
    }
    StoreValue(double number) : m_data(number) {}
    StoreValue(bool flag) : m_data(flag) {}
    /** An invalid date-time is null. */
    StoreValue(const QDateTime &instant);
    /** The instant as the store keeps it: in UTC. */
    static QDateTime utcInstant(qint64 msecsSinceEpoch);
    StoreValue(const QUuid &uuid) : m_data(uuid) {}
    StoreValue(const QByteArray &bytes) : m_data(bytes) {}
    // A C string would silently become a blob.
    StoreValue(const char *) = delete;

    /** Null for an absent optional. */
    template <typename T>
    static StoreValue fromOptional(const std::optional<T> &value)
    {
        return value ? StoreValue(*value) : StoreValue();
    }

    bool isNull() const { return std::holds_alternative<std::monostate>(m_data); }
    /** No type for null. */
    std::optional<AttributeType> type() const;

    // Each gives no value for null and for a value of another type.
    std::optional<QString> toText() const;
    std::optional<qint64> toInt64() const;
    std::optional<double> toDouble() const;
    std::optional<bool> toBool() const;
    std::optional<QDateTime> toInstant() const;
    std::optional<QUuid> toUuid() const;
    std::optional<QByteArray> toBlob() const;

    /** For test output and diagnostics; never log it, it may hold personal data. */
    QString debugText() const;

    friend bool operator==(const StoreValue &a, const StoreValue &b);

private:
    template <typename T>
    std::optional<T> get() const
    {
        if (const T *value = std::get_if<T>(&m_data))
            return *value;
        return std::nullopt;
    }

    std::variant<std::monostate, QString, qint64, double, bool, QDateTime, QUuid, QByteArray> m_data;
};
