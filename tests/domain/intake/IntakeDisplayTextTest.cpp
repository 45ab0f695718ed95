/*
 * Runs raw booking texts through IntakeDisplayText and checks the two display forms it returns:
 * line turns breaks into spaces, block keeps them as single \n characters. Both leave markup as
 * literal text, replace control characters, drop direction overrides and shorten to a limit
 * counted in grapheme clusters. A table covers these rules with explicit limits, then a second
 * test puts very large input against the default limits.
 */
#include "base/text/UnicodeText.h"
#include "domain/intake/IntakeDisplayText.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(IntakeDisplayText, TamesBookingTextsForLabels)
{
    const struct
    {
        const char *name;
        QString text;
        qsizetype limit;
        QString line;
        QString block;
    } rows[] = {
        {"plain", u"Bello"_s, 10, u"Bello"_s, u"Bello"_s},
        {"markup stays literal", u"<b>Bello</b> &amp;"_s, 50, u"<b>Bello</b> &amp;"_s, u"<b>Bello</b> &amp;"_s},
        {"line breaks", u"Bitte\r\nvorsichtig\rsein\u2028!"_s, 50, u"Bitte vorsichtig sein !"_s,
         u"Bitte\nvorsichtig\nsein\n!"_s},
        {"control characters", u"Bel\u0000lo\u001B[31m\tx\u0085"_s, 50, u"Bel lo [31m x "_s, u"Bel lo [31m x\n"_s},
        {"direction overrides dropped", u"Anna \u202Egnalb\u202C\u2067x\u2069"_s, 50, u"Anna gnalbx"_s,
         u"Anna gnalbx"_s},
        {"exactly at the limit", u"abcde"_s, 5, u"abcde"_s, u"abcde"_s},
        {"one over the limit", u"abcdef"_s, 5, u"abcd…"_s, u"abcd…"_s},
        {"no space before the ellipsis", u"abc def"_s, 5, u"abc…"_s, u"abc…"_s},
        {"emoji kept whole", u"ab👩‍👩‍👧🐕x"_s, 4, u"ab👩‍👩‍👧…"_s, u"ab👩‍👩‍👧…"_s},
        {"combining marks kept whole", u"Mu\u0308ller"_s, 3, u"Mu\u0308…"_s, u"Mu\u0308…"_s},
        {"empty", QString(), 5, QString(), QString()},
    };
    for (const auto &row : rows) {
        // The ellipsis counts towards the limit. The emoji row holds five clusters, so limit 4
        // keeps a, b and the whole family and spends the fourth place on the ellipsis.
        EXPECT_EQ(IntakeDisplayText::line(row.text, row.limit), row.line) << row.name;
        EXPECT_EQ(IntakeDisplayText::block(row.text, row.limit), row.block) << row.name;
    }
}

TEST(IntakeDisplayText, ShortensHugeValuesCheaply)
{
    const QString huge = QString(8 << 20, u'x');
    const QString line = IntakeDisplayText::line(huge);
    EXPECT_EQ(UnicodeText::graphemeCount(line), IntakeDisplayText::lineLimit);
    EXPECT_TRUE(line.endsWith(u"x…"));

    // A single cluster larger than the window is never cut in two.
    const QString zalgo = u"a"_s + QString(20000, QChar(0x0301)) + u"b"_s;
    // Just two clusters stand here, fewer than the limit of 10, but the first is too large for the
    // window, so the ellipsis is what remains.
    EXPECT_EQ(IntakeDisplayText::line(zalgo, 10), u"…"_s);

    QString manyLines;
    for (int i = 0; i < 100; ++i)
        manyLines += u"Zeile\n"_s;
    const QString block = IntakeDisplayText::block(manyLines);
    // Kept lines are joined by one break fewer than their number, and the ellipsis follows the
    // last of them directly.
    EXPECT_EQ(block.count(u'\n'), IntakeDisplayText::blockLineLimit - 1);
    EXPECT_TRUE(block.endsWith(u"Zeile…"));
}
