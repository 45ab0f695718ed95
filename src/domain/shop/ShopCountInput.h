#pragma once

#include <QtCore/QString>

#include <optional>

/** A stock count as typed: nothing, unreadable, or a whole number from 0 to 100000. */
class ShopCountInput
{
public:
    static constexpr qint64 maximum = 100000;

    enum class Kind { Empty, Invalid, Value };

    /** Trims white space; only the ASCII digits 0-9 are read, no sign and no separators. */
    explicit ShopCountInput(QStringView text);

    Kind kind() const { return m_kind; }
    /** Present only for Kind::Value. */
    std::optional<qint64> value() const { return m_value; }

private:
    Kind m_kind = Kind::Empty;
    std::optional<qint64> m_value;
};
