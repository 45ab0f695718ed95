/*
 * Decides whether update information is usable. updateChannelIsConfigured() pulls the feed and key
 * out as text, then checks each with its own predicate. A failed check gives plain false, without
 * telling which one it was.
 */
#include "platform/UpdateChannel.h"

#include "platform/UpdateFramework.h"

#include <QtCore/QUrl>

using namespace Qt::StringLiterals;

namespace {

std::optional<QString> textEntry(const QVariantMap &info, QLatin1StringView key)
{
    const QVariant value = info.value(key);
    // Checking the type first keeps toString() from turning a number or byte array into text.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// Padding required, no blanks or line breaks: the decoder ignores nothing.
bool isStrictBase64(QStringView text)
{
    // Text that passes has at least four characters, which keeps the index in the padding loop
    // within range.
    if (text.isEmpty() || text.size() % 4 != 0)
        return false;
    qsizetype padding = 0;
    // Stops after two, so a third "=" is left for the loop below, which rejects it as a non-digit.
    while (padding < 2 && text[text.size() - 1 - padding] == u'=')
        ++padding;
    for (qsizetype i = 0; i < text.size() - padding; ++i) {
        const char16_t c = text[i].unicode();
        const bool digit = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')
            || (c >= u'0' && c <= u'9') || c == u'+' || c == u'/';
        if (!digit)
            return false;
    }
    return true;
}

bool isUsableFeed(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    // QUrl lower-cases the scheme; the text must already have it so.
    if (!url.isValid() || url.scheme() != u"https" || !text.startsWith(u"https:"))
        return false;
    const QString host = url.host().toLower();
    return !host.isEmpty() && !host.endsWith(u".invalid") && !host.contains(u"korvanis");
}

bool isUsableKey(const QString &text)
{
    if (!isStrictBase64(text))
        return false;
    // Only ASCII gets this far, so toLatin1() loses nothing. A 32-byte key takes 44 characters: 43
    // digits and one "=".
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    return decoded.decodingStatus == QByteArray::Base64DecodingStatus::Ok
        && decoded.decoded.size() == 32;
}

} // namespace

bool updateChannelIsConfigured(const std::optional<QVariantMap> &info)
{
    if (!info || info->isEmpty())
        return false;
    const std::optional<QString> feed = textEntry(*info, UpdateFramework::feedAddressKey);
    const std::optional<QString> key = textEntry(*info, UpdateFramework::feedKeyKey);
    // The presence tests come first, so neither optional is dereferenced while empty.
    return feed && key && isUsableFeed(*feed) && isUsableKey(*key);
}
