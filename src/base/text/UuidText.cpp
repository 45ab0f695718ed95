/*
 * Converts UUIDs to and from hyphenated hexadecimal text and sorts sets of them by that text.
 * Parsing accepts both letter cases while writing yields capitals, so a lower-case text does not
 * come back unchanged. Reading and writing both put the most significant digit first, which lets
 * uuidTextLess order ids without building strings.
 */
#include "base/text/UuidText.h"

#include <algorithm>

namespace {

int uuidTextNibble(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

std::optional<QUuid> parseUuidText(QStringView text)
{
    if (text.size() != 36)
        return std::nullopt;
    // The 16 bytes in text order, read as they are checked: every sync event names its
    // record and operation this way.
    uchar bytes[16] = {};
    int nibbles = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return std::nullopt;
            continue;
        }
        const int nibble = uuidTextNibble(c);
        if (nibble < 0)
            return std::nullopt;
        // Two digits share a byte, the first moving up as the second arrives: "3F" gives 3, then 3
        // << 4 | 15 = 63. Four of the 36 places are hyphens, so 32 digits fill exactly 16 bytes.
        bytes[nibbles / 2] = uchar(bytes[nibbles / 2] << 4 | nibble);
        ++nibbles;
    }
    return QUuid(uint(bytes[0]) << 24 | uint(bytes[1]) << 16 | uint(bytes[2]) << 8 | bytes[3],
                 ushort(bytes[4] << 8 | bytes[5]), ushort(bytes[6] << 8 | bytes[7]), bytes[8],
                 bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
}

QString uuidUpperText(const QUuid &id)
{
    QString text;
    appendUuidUpperText(text, id);
    return text;
}

void appendUuidUpperText(QString &text, const QUuid &id)
{
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    const qsizetype start = text.size();
    text.resize(start + 36);
    // Taken after the resize, which may move the buffer.
    QChar *out = text.data() + start;
    const auto put = [&out](quint64 value, int count) {
        for (int shift = 4 * (count - 1); shift >= 0; shift -= 4)
            *out++ = QChar(digits[(value >> shift) & 0xF]);
    };
    put(id.data1, 8);
    *out++ = u'-';
    put(id.data2, 4);
    *out++ = u'-';
    put(id.data3, 4);
    *out++ = u'-';
    put(quint64(id.data4[0]) << 8 | id.data4[1], 4);
    *out++ = u'-';
    for (int i = 2; i < 8; ++i)
        put(id.data4[i], 2);
}

QList<QUuid> uuidsInTextOrder(const QSet<QUuid> &ids)
{
    QList<QUuid> sorted(ids.cbegin(), ids.cend());
    std::sort(sorted.begin(), sorted.end(), uuidTextLess);
    return sorted;
}
