#pragma once

#include <QtCore/QString>

#include <optional>

/** A stock count typed by the user: nothing, unreadable, or 0 to 100000 pieces. */
class ShopCountInput
{
public:
    enum class Kind { Empty, Invalid, Value };

    /** Only ASCII digits after trimming: signs, commas, grouping dots and other scripts are invalid. */
    explicit ShopCountInput(const QString &text);

    static ShopCountInput empty() { return ShopCountInput(Kind::Empty, 0); }
    static ShopCountInput invalid() { return ShopCountInput(Kind::Invalid, 0); }
    static ShopCountInput value(qint64 count) { return ShopCountInput(Kind::Value, count); }

    Kind kind() const { return m_kind; }
    /** The count of a Value, absent otherwise. */
    std::optional<qint64> count() const;

    friend bool operator==(const ShopCountInput &, const ShopCountInput &) = default;

private:
    ShopCountInput(Kind kind, qint64 count) : m_kind(kind), m_count(count) {}

    Kind m_kind = Kind::Empty;
    qint64 m_count = 0;
};
