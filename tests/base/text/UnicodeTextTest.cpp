/*
 * Checks text functions that look beyond single UTF-16 units: German sorting, counting of visible
 * characters, and comparison of texts that differ only in how accents are composed.
 */
#include "base/text/UnicodeText.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(UnicodeText, GermanOrderIgnoresCaseAndSortsUmlautsWithTheirVowel)
{
    EXPECT_EQ(UnicodeText::germanCompare(u"bello", u"Bello"), 0);
    EXPECT_LT(UnicodeText::germanCompare(u"Öl", u"Zebra"), 0);
    // The umlaut only decides between otherwise equal words: Äpfel follows Apfel but still
    // precedes Birne.
    EXPECT_LT(UnicodeText::germanCompare(u"Apfel", u"Äpfel"), 0);
    EXPECT_LT(UnicodeText::germanCompare(u"Äpfel", u"Birne"), 0);
    // Without the numeric variant digits compare one by one, so "2" sorts after the "1" of "10".
    EXPECT_GT(UnicodeText::germanCompare(u"Datei 2", u"Datei 10"), 0);
    EXPECT_LT(UnicodeText::germanNumericCompare(u"Datei 2", u"Datei 10"), 0);
    EXPECT_EQ(UnicodeText::germanNumericCompare(u"datei 2", u"Datei 2"), 0);
}

TEST(UnicodeText, CountsUserPerceivedCharacters)
{
    const struct
    {
        QString text;
        qsizetype count;
    } rows[] = {
        {u""_s, 0},
        {u"Hund"_s, 4},
        {u"a\u0308b"_s, 2},    // decomposed ä
        {u"🐕"_s, 1},          // one surrogate pair
        {u"👍🏽"_s, 1},         // with skin-tone modifier
        {u"🇩🇪"_s, 1},         // flag: two regional indicators
        {u"\r\n"_s, 1},
    };
    for (const auto &row : rows)
        EXPECT_EQ(UnicodeText::graphemeCount(row.text), row.count) << row.text.toStdString();
}

// Canonical order follows code points, so "Z" precedes "a", unlike in the German order. In UTF-16
// the dog begins with 0xD83D, which is below 0xFF21; comparing units would reverse the last pair.
TEST(UnicodeText, CanonicalEqualityAndOrder)
{
    EXPECT_TRUE(UnicodeText::canonicallyEqual(u"Gr\u00fc\u00dfe"_s, u"Gru\u0308\u00dfe"_s));
    EXPECT_FALSE(UnicodeText::canonicallyEqual(u"Grüße"_s, u"grüße"_s));
    EXPECT_EQ(UnicodeText::canonicalCompare(u"\u00e4"_s, u"a\u0308"_s), 0);
    EXPECT_LT(UnicodeText::canonicalCompare(u" a"_s, u"1"_s), 0);
    EXPECT_LT(UnicodeText::canonicalCompare(u"Z"_s, u"a"_s), 0);
    EXPECT_LT(UnicodeText::canonicalCompare(u"a"_s, u"ab"_s), 0);
    // Scalar order, not UTF-16 order: U+FF21 comes before U+1F415.
    EXPECT_LT(UnicodeText::canonicalCompare(u"\uff21"_s, u"🐕"_s), 0);
}
