/*
 * Converts between the variant inside a StoreValue and the types the store knows, and defines when
 * two values are equal. The variant's active position decides the type, and the typed getters, the
 * diagnostic text and the comparison all follow from it. Nothing is converted from one type to
 * another on the way.
 */
#include "persistence/store/StoreValue.h"

#include <QtCore/QTimeZone>

#include <cmath>

using namespace Qt::StringLiterals;

QLatin1StringView attributeTypeName(AttributeType type)
{
    switch (type) {
    case AttributeType::Text:
        return "text"_L1;
    case AttributeType::Int64:
        return "int64"_L1;
    case AttributeType::Double:
        return "double"_L1;
    case AttributeType::Bool:
        return "bool"_L1;
    case AttributeType::Instant:
        return "instant"_L1;
    case AttributeType::Uuid:
        return "uuid"_L1;
    case AttributeType::Blob:
        return "blob"_L1;
    }
    // Reached only by a number that is no enumerator.
    return {};
}

StoreValue::StoreValue(const QDateTime &instant)
{
    // An invalid date-time leaves the variant at its first alternative, which is null.
    if (instant.isValid())
        m_data = utcInstant(instant.toMSecsSinceEpoch());
}

QDateTime StoreValue::utcInstant(qint64 msecsSinceEpoch)
{
    // One zone shared by every instant: QTimeZone::utc() builds a new zone with its names on
    // every call, which reading many rows would pay once per row.
    static const QTimeZone utc = QTimeZone::utc();
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, utc);
}

std::optional<AttributeType> StoreValue::type() const
{
    // The cases are positions in the variant of m_data, with 0 for null. Adding or moving an
    // alternative there means changing them here.
    switch (m_data.index()) {
    case 1:
        return AttributeType::Text;
    case 2:
        return AttributeType::Int64;
    case 3:
        return AttributeType::Double;
    case 4:
        return AttributeType::Bool;
    case 5:
        return AttributeType::Instant;
    case 6:
        return AttributeType::Uuid;
    case 7:
        return AttributeType::Blob;
    default:
        return std::nullopt;
    }
}

std::optional<QString> StoreValue::toText() const { return get<QString>(); }
std::optional<qint64> StoreValue::toInt64() const { return get<qint64>(); }
std::optional<double> StoreValue::toDouble() const { return get<double>(); }
std::optional<bool> StoreValue::toBool() const { return get<bool>(); }
std::optional<QDateTime> StoreValue::toInstant() const { return get<QDateTime>(); }
std::optional<QUuid> StoreValue::toUuid() const { return get<QUuid>(); }
std::optional<QByteArray> StoreValue::toBlob() const { return get<QByteArray>(); }

QString StoreValue::debugText() const
{
    // Must come first: null has no type, and the switch dereferences type().
    if (isNull())
        return u"null"_s;
    QString text;
    switch (*type()) {
    case AttributeType::Text:
        text = u'"' + *toText() + u'"';
        break;
    case AttributeType::Int64:
        text = QString::number(*toInt64());
        break;
    case AttributeType::Double:
        // 17 significant digits tell any two different doubles apart; 0.1 is shown as
        // 0.10000000000000001.
        text = QString::number(*toDouble(), 'g', 17);
        break;
    case AttributeType::Bool:
        text = *toBool() ? u"true"_s : u"false"_s;
        break;
    case AttributeType::Instant:
        text = toInstant()->toString(Qt::ISODateWithMs);
        break;
    case AttributeType::Uuid:
        text = toUuid()->toString(QUuid::WithoutBraces);
        break;
    case AttributeType::Blob:
        text = u"0x"_s + QString::fromLatin1(toBlob()->toHex());
        break;
    }
    return text;
}

bool operator==(const StoreValue &a, const StoreValue &b)
{
    if (a.m_data.index() != b.m_data.index())
        return false;
    // The positions are equal by now, so `b` holds the same type and its getter can be
    // dereferenced. Values of different types are never equal, not even the integer 1 and the
    // double 1.0.
    if (const auto x = a.toDouble()) {
        // NaN must equal itself, or a stored NaN would count as changed forever.
        const double y = *b.toDouble();
        return *x == y || (std::isnan(*x) && std::isnan(y));
    }
    // Only the point in time counts, to the millisecond.
    if (const auto x = a.toInstant())
        return x->toMSecsSinceEpoch() == b.toInstant()->toMSecsSinceEpoch();
    // Two nulls end up here and are equal.
    return a.m_data == b.m_data;
}
