#pragma once

#include <QtCore/QtGlobal>

#include <limits>
#include <optional>

/**
 * A sum of signed 64-bit values that only the total may overflow, whatever the order: the high
 * and the low 32 bits are added apart, which cannot overflow for fewer than 2^31 values.
 */
class ExactSum
{
public:
    void add(qint64 value) { addParts(value >> 32, value & 0xFFFFFFFF); }
    /** Sums of high and low parts made elsewhere (in SQL, say). */
    void addParts(qint64 high, qint64 low)
    {
        m_high += high;
        m_low += low;
    }
    /** Absent when the total leaves the signed 64-bit range. */
    std::optional<qint64> value() const
    {
        // With the low part's carry moved up, the total fits exactly when the high part does.
        const qint64 high = m_high + (m_low >> 32);
        if (high < std::numeric_limits<qint32>::min() || high > std::numeric_limits<qint32>::max())
            return std::nullopt;
        return qint64(quint64(high) << 32 | quint64(m_low & 0xFFFFFFFF));
    }

private:
    qint64 m_high = 0;
    qint64 m_low = 0;
};
