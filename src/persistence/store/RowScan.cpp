#include "persistence/store/RowScan.h"

#include "base/thread/OffThread.h"
#include "persistence/store/StoreError.h"

using namespace Qt::StringLiterals;

int RowScan::attribute(int column, AttributeType type) const
{
    const Column &described = m_columns[size_t(column)];
    if (described.isRelationship || described.type != type)
        throw StoreError(StoreError::Kind::InvalidRequest,
                         u"row scan: column "_s + QString::number(column) + u" is no "_s
                             + attributeTypeName(type) + u" attribute"_s);
    return column + 1; // after the row id
}

std::optional<QString> RowScan::text(int column) const
{
    if (const auto bytes = utf8(column))
        return QString::fromUtf8(*bytes);
    return std::nullopt;
}

std::optional<QByteArrayView> RowScan::utf8(int column) const
{
    return m_statement.columnUtf8(attribute(column, AttributeType::Text));
}

std::optional<qint64> RowScan::int64(int column) const
{
    return m_statement.columnInteger(attribute(column, AttributeType::Int64));
}

std::optional<QDateTime> RowScan::instant(int column) const
{
    // A plain UTC instant is a number in the value itself, while one with a zone allocates and
    // asks the zone for its offset: a scan of 100,000 rows would pay that for every row. Both
    // compare and hash by their instant, so they stand for each other.
    if (const auto msecs = m_statement.columnInteger(attribute(column, AttributeType::Instant)))
        return QDateTime::fromMSecsSinceEpoch(*msecs, Qt::UTC);
    return std::nullopt;
}

std::optional<QUuid> RowScan::uuid(int column) const
{
    return m_statement.columnUuid(attribute(column, AttributeType::Uuid));
}

std::optional<bool> RowScan::flag(int column) const
{
    return m_statement.column(attribute(column, AttributeType::Bool), AttributeType::Bool).toBool();
}

std::optional<QByteArray> RowScan::blob(int column) const
{
    return m_statement.column(attribute(column, AttributeType::Blob), AttributeType::Blob).toBlob();
}

qint64 RowScan::link(int column) const
{
    if (!m_columns[size_t(column)].isRelationship)
        throw StoreError(StoreError::Kind::InvalidRequest,
                         u"row scan: column "_s + QString::number(column) + u" is no relationship"_s);
    return m_statement.columnIsNull(column + 1) ? 0 : m_statement.columnInt64(column + 1);
}

StoreValue RowScan::value(int column) const
{
    const Column &described = m_columns[size_t(column)];
    if (described.isRelationship)
        return link(column) == 0 ? StoreValue() : StoreValue(link(column));
    return m_statement.column(column + 1, described.type);
}

void RowScan::endsWithTheProgram()
{
    OffThread::throwIfStopped();
}
