#pragma once

#include <QtCore/QString>

#include <optional>

/** A typed amount of the shop's forms: nothing, unreadable, or cents. */
struct ShopAmountInput
{
    enum class Kind { Empty, Invalid, Value };

    Kind kind = Kind::Empty;
    qint64 cents = 0;

    /** Money::parseCents without its throw. */
    static ShopAmountInput read(const QString &text);
};
