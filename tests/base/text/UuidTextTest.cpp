/*
 * Checks reading and writing of UUID text. The parser accepts upper, lower and mixed case but only
 * the plain hyphenated layout, and gives nullopt otherwise; the writer produces upper case. The
 * last test compares both with Qt's own text form.
 */
#include "base/text/UuidText.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(UuidText, ParsesOnlyTheHyphenatedFormOf36Characters)
{
    const QUuid expected = QUuid::fromString(u"{e621e1f8-c36c-495a-93fc-0c247a3e6e5f}");
    EXPECT_EQ(parseUuidText(u"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"), expected);
    EXPECT_EQ(parseUuidText(u"e621e1f8-c36c-495a-93fc-0c247a3e6e5f"), expected);
    EXPECT_EQ(parseUuidText(u"e621E1F8-c36c-495A-93fc-0C247a3e6e5f"), expected);
    // The all-zero text is a valid result, a null QUuid inside the optional, and differs from
    // nullopt, which means the text was refused.
    EXPECT_EQ(parseUuidText(u"00000000-0000-0000-0000-000000000000"), QUuid());

    // Some rows have the right length of 36 units and fail on content alone: a hyphen one place
    // early, an underscore, a "g" or a full-width digit.
    const char16_t *bad[] = {
        u"",
        u"{e621e1f8-c36c-495a-93fc-0c247a3e6e5f}",
        u" e621e1f8-c36c-495a-93fc-0c247a3e6e5f",
        u"e621e1f8-c36c-495a-93fc-0c247a3e6e5f ",
        u"e621e1f8c36c495a93fc0c247a3e6e5f",
        u"e621e1f8-c36c-495a-93fc-0c247a3e6e5",
        u"e621e1f8-c36c-495a-93fc-0c247a3e6e5fa",
        u"e621e1f8-c36c-495a-93fc-0c247a3e6e5g",
        u"e621e1f8-c36c-495a-93fc_0c247a3e6e5f",
        u"e621e1f-8c36c-495a-93fc-0c247a3e6e5f",
        u"e621e1f8-c36c-495a-93fc-0c247a3e6e５f", // full-width digit
    };
    for (const char16_t *text : bad)
        EXPECT_EQ(parseUuidText(text), std::nullopt) << QString::fromUtf16(text).toStdString();
}

TEST(UuidText, WritesUpperCase)
{
    EXPECT_EQ(uuidUpperText(QUuid::fromString(u"e621e1f8-c36c-495a-93fc-0c247a3e6e5f")),
              u"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"_s);
}

TEST(UuidText, AgreesWithQtTextForms)
{
    // The third id has groups with leading zeros, such as 0x00ef, which must be written as 00EF
    // and not shortened.
    const QUuid ids[] = {
        QUuid(),
        QUuid(0xffffffff, 0xffff, 0xffff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff),
        QUuid(0x0123abcd, 0x00ef, 0xa000, 0x09, 0x80, 0x01, 0x10, 0xfe, 0x0f, 0xf0, 0x7a),
        QUuid::createUuid(),
        QUuid::createUuid(),
    };
    for (const QUuid &id : ids) {
        const QByteArray lower = id.toByteArray(QUuid::WithoutBraces);
        const QString upper = QString::fromLatin1(lower.toUpper());
        EXPECT_EQ(uuidUpperText(id), upper);
        // Appending must keep what the string already holds, hence the prefix.
        QString key = u"client/"_s;
        appendUuidUpperText(key, id);
        EXPECT_EQ(key, u"client/"_s + upper);
        EXPECT_EQ(parseUuidText(upper), id);
        EXPECT_EQ(parseUuidText(QString::fromLatin1(lower)), id);
    }
}
