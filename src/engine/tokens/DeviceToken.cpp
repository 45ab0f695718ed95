/*
 * Checks a token's form without decoding it: the length is compared after trimming, then each
 * character, so white space inside the text is refused too.
 */
#include "engine/tokens/DeviceToken.h"

namespace DeviceToken {

std::optional<QString> normalized(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.size() != length)
        return std::nullopt;
    for (const QChar c : trimmed) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')
            || (u >= u'0' && u <= u'9') || u == u'-' || u == u'_';
        if (!allowed)
            return std::nullopt;
    }
    return trimmed.toString();
}

} // namespace DeviceToken
