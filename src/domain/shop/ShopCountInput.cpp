#include "domain/shop/ShopCountInput.h"

#include "domain/shop/ShopLimits.h"

ShopCountInput::ShopCountInput(const QString &text)
{
    const QStringView trimmed = QStringView(text).trimmed();
    if (trimmed.isEmpty())
        return;
    m_kind = Kind::Invalid;
    qint64 value = 0;
    for (const QChar c : trimmed) {
        if (c < u'0' || c > u'9')
            return;
        value = value * 10 + (c.unicode() - u'0');
        // Stops long digit runs before they could overflow.
        if (value > ShopLimits::maximumCount)
            return;
    }
    m_kind = Kind::Value;
    m_count = value;
}

std::optional<qint64> ShopCountInput::count() const
{
    return m_kind == Kind::Value ? std::optional(m_count) : std::nullopt;
}
