/*
 * Reads a typed stock count, narrowing the text step by step until it is a number within the
 * limit.
 */
#include "domain/shop/ShopCountInput.h"

#include "base/text/DigitText.h"
#include "domain/shop/ShopLimits.h"

ShopCountInput::ShopCountInput(const QString &text)
{
    const QStringView digits = QStringView(text).trimmed();
    if (digits.isEmpty())
        return;
    // Set before the checks, so that each early return below leaves the input invalid.
    m_kind = Kind::Invalid;
    if (!DigitText::isAsciiDigits(digits))
        return;
    // Leading zeros do not count towards the length: "0000250" has three significant digits and
    // gives 250.
    const QStringView significant = DigitText::withoutLeadingZeros(digits);
    // Six significant digits at most: anything longer is above the limit and may not fit.
    if (significant.size() > 6)
        return;
    // Zeros alone, such as "000", count as 0.
    const qint64 count = significant.isEmpty() ? 0 : significant.toLongLong();
    if (count > ShopLimits::maximumCount)
        return;
    m_kind = Kind::Value;
    m_count = count;
}

std::optional<qint64> ShopCountInput::count() const
{
    if (m_kind != Kind::Value)
        return std::nullopt;
    return m_count;
}
