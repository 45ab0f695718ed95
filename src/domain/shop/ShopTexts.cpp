/*
 * Measures free texts against the shop's length limit and supplies the German messages for it.
 */
#include "domain/shop/ShopTexts.h"

#include "base/text/UnicodeText.h"
#include "domain/shop/ShopLimits.h"

using namespace Qt::StringLiterals;

bool ShopTexts::isTooLong(const QString &text)
{
    // A text has no more graphemes than UTF-16 units, so a small size settles the answer cheaply.
    const QString trimmed = text.trimmed();
    // Counting graphemes is needed only near the limit.
    return trimmed.size() > ShopLimits::maximumTextLength
        && UnicodeText::graphemeCount(trimmed) > ShopLimits::maximumTextLength;
}

QString ShopTexts::brandTooLong()
{
    return u"Die Marke ist zu lang (höchstens 2000 Zeichen)."_s;
}

QString ShopTexts::noteTooLong()
{
    return u"Die Notiz ist zu lang (höchstens 2000 Zeichen)."_s;
}
