/*
 * Holds two strict Base64 decoders, the standard one with padding and the URL one without, against
 * tables of accepted and refused texts and against Qt's own encoder. Refused input gives nullopt.
 */
#include "base/text/StrictBase64.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Row
{
    const char16_t *text;
    std::optional<QByteArray> bytes;
};

void expectRows(std::optional<QByteArray> (*decode)(QStringView), std::initializer_list<Row> rows)
{
    for (const Row &row : rows)
        EXPECT_EQ(decode(row.text), row.bytes) << QString::fromUtf16(row.text).toStdString();
}

} // namespace

TEST(StrictBase64, StandardNeedsExactPadding)
{
    // "Zg" carries 12 bits, of which "f" uses 8. "h" sets the last of the 4 spare bits, so
    // accepting Zh== would give the same byte a second spelling.
    expectRows(&StrictBase64::decode, {
        {u"", QByteArray()},
        {u"Zg==", QByteArray("f")},
        {u"Zm8=", QByteArray("fo")},
        {u"Zm9v", QByteArray("foo")},
        {u"+/+/", QByteArray("\xfb\xff\xbf")},
        {u"Zg", std::nullopt},        // padding missing
        {u"Zg=", std::nullopt},
        {u"Zg===", std::nullopt},
        {u"Z===", std::nullopt},
        {u"====", std::nullopt},
        {u"Zg==Zg==", std::nullopt},  // padding inside
        {u"Zm9v\n", std::nullopt},
        {u" Zm9v", std::nullopt},
        {u"Zh==", std::nullopt},      // unused bits not zero
        {u"-_-_", std::nullopt},      // URL alphabet
    });
}

TEST(StrictBase64, UrlHasNoPadding)
{
    // Empty text is refused here, though the standard decoder reads it as empty bytes.
    expectRows(&StrictBase64::decodeUrl, {
        {u"Zg", QByteArray("f")},
        {u"Zm8", QByteArray("fo")},
        {u"Zm9v", QByteArray("foo")},
        {u"-_-_", QByteArray("\xfb\xff\xbf")},
        {u"", std::nullopt},
        {u"Zg==", std::nullopt},
        {u"Z", std::nullopt},         // one character over
        {u"Zm9vY", std::nullopt},
        {u"+/+/", std::nullopt},      // standard alphabet
        {u"Zm 9v", std::nullopt},
        {u"Zh", std::nullopt},
    });
}

TEST(StrictBase64, RoundTripsWhatQtEncodes)
{
    QByteArray bytes;
    // Lengths 0 to 69 cover all three remainders modulo 3, and so each amount of padding.
    for (int length = 0; length < 70; ++length) {
        EXPECT_EQ(StrictBase64::decode(QString::fromLatin1(bytes.toBase64())), bytes);
        // The URL decoder refuses empty text, so length 0 is left out.
        if (!bytes.isEmpty()) {
            const QByteArray url =
                bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
            EXPECT_EQ(StrictBase64::decodeUrl(QString::fromLatin1(url)), bytes);
        }
        bytes.append(char(length * 37 + 11));
    }
}
