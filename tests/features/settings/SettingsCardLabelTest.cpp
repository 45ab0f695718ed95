/*
 * Drives a real SettingsCard through its label. A summary set on the label is cut for display,
 * while the card's accessible description keeps the whole text; a summary with a symbol and tone
 * gets a status line, and a plain one takes that line away again. The card is also pressed by key,
 * since it has to work as a button without a mouse.
 */
#include "features/settings/SettingsCard.h"
#include "features/settings/SettingsCardLabel.h"

#include "features/shared/widgets/StatusLine.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(SettingsCardLabel, CutsALongSummaryAfterTheSecondLine)
{
    SettingsCard card(u"Daten & Import"_s, u"externaldrive"_s);
    // The phrase has 47 characters, so eight of them make 376, far more than two lines hold at a
    // width of 320.
    const QString longText = QString(u"Alte Tierdaten, Importdaten und noch viel mehr "_s).repeated(8);
    card.label().setSummary(longText);
    card.resize(320, card.heightForWidth(320));
    card.show();
    // The layout has to settle at the new width before the cut text is read.
    QApplication::processEvents();
    const QStringList lines = card.label().shownSummaryText().split(u'\n');
    EXPECT_EQ(lines.size(), SettingsCardLabel::summaryLines);
    EXPECT_TRUE(lines.last().endsWith(u'…')) << lines.last().toStdString();
    // Read out in full, as title and description; the tile is no child to read.
    EXPECT_EQ(card.accessibleName(), u"Daten & Import"_s);
    EXPECT_EQ(card.accessibleDescription(), longText);
    EXPECT_EQ(card.label().findChildren<QLabel *>().size(), 2);
}

TEST(SettingsCardLabel, ShowsAStatusLineOrTextAndTheCardOpensByKey)
{
    SettingsCard card(u"Daten & Import"_s, u"externaldrive"_s);
    card.label().setSummary(u"Alte Tierdaten: 2 warten auf Entscheidung"_s, u"hand.raised.fill"_s,
                            StatusTone::Attention);
    // Asserted, not expected, because the next line dereferences the pointer.
    ASSERT_NE(card.label().statusLine(), nullptr);
    EXPECT_EQ(card.label().statusLine()->tone(), StatusTone::Attention);
    EXPECT_EQ(card.accessibleDescription(), u"Alte Tierdaten: 2 warten auf Entscheidung"_s);
    card.label().setSummary(u"Alte Tierdaten: alles erledigt"_s);
    EXPECT_EQ(card.label().statusLine(), nullptr);
    EXPECT_EQ(card.label().summaryText(), u"Alte Tierdaten: alles erledigt"_s);

    QSignalSpy clicked(&card, &QPushButton::clicked);
    // A QPushButton outside a dialog takes Space by default but not Return or Enter, so the card
    // has to add these itself. Three keys must give exactly three clicks.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
        QTest::keyClick(&card, key);
    EXPECT_EQ(clicked.count(), 3);
    EXPECT_EQ(card.focusPolicy(), Qt::StrongFocus);
}
