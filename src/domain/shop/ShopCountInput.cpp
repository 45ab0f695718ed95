#include "domain/shop/ShopCountInput.h"

ShopCountInput::ShopCountInput(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    m_kind = Kind::Invalid;
    qint64 value = 0;
    for (const QChar c : trimmed) {
        if (c < u'0' || c > u'9')
            return;
        value = value * 10 + (c.unicode() - u'0');
        // Stops long digit runs before they could overflow.
        if (value > maximum)
            return;
    }
    m_kind = Kind::Value;
    m_value = value;
}
