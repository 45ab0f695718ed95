/*
 * Turns a typed amount into one of three states, catching the parse error so that callers can test
 * the kind instead.
 */
#include "domain/shop/ShopAmountInput.h"

#include "domain/values/Money.h"

ShopAmountInput ShopAmountInput::read(const QString &text)
{
    try {
        const auto parsed = Money::parseCents(text);
        if (!parsed)
            return {};
        return {Kind::Value, *parsed};
    } catch (const Money::ParseError &) {
        return {Kind::Invalid, 0};
    }
}
