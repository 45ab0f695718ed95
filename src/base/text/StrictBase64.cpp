/*
 * Decodes Base64 and gives no value for text that is not in its one exact form. Both entry points
 * settle length and padding first, then share decodeUnpadded, which differs between them only in
 * the alphabet.
 */
#include "base/text/StrictBase64.h"

namespace {

enum class Alphabet { Standard, Url };

int sextet(char16_t c, Alphabet alphabet)
{
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == (alphabet == Alphabet::Standard ? u'+' : u'-'))
        return 62;
    if (c == (alphabet == Alphabet::Standard ? u'/' : u'_'))
        return 63;
    return -1;
}

// Decodes unpadded text; a length that leaves one character over cannot be Base64.
std::optional<QByteArray> decodeUnpadded(QStringView text, Alphabet alphabet)
{
    // Two characters carry 12 bits and make one byte, three carry 18 and make two; a single one
    // has only 6.
    if (text.size() % 4 == 1)
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(text.size() * 3 / 4);
    quint32 buffer = 0;
    int bits = 0;
    for (const QChar c : text) {
        const int value = sextet(c.unicode(), alphabet);
        if (value < 0)
            return std::nullopt;
        // Older bits run off the top of the unsigned buffer; only the lowest `bits` are still
        // pending.
        buffer = (buffer << 6) | quint32(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.append(char((buffer >> bits) & 0xFF));
        }
    }
    // "QQ" gives the byte 0x41 and leaves four zero bits; "QR" leaves 0001 and is refused.
    if ((buffer & ((1u << bits) - 1)) != 0)
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<QByteArray> StrictBase64::decode(QStringView text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    qsizetype padding = 0;
    // Strips at most two; a third "=" stays in the text and is refused as a character outside the
    // alphabet.
    while (padding < 2 && text.size() > padding && text[text.size() - 1 - padding] == u'=')
        ++padding;
    return decodeUnpadded(text.chopped(padding), Alphabet::Standard);
}

std::optional<QByteArray> StrictBase64::decodeUrl(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    return decodeUnpadded(text, Alphabet::Url);
}
