/*
 * Checks that WrappingLabel answers heightForWidth like a newly built QLabel, when widths repeat
 * and after its text, font or margins have changed. One label lives through all the changes, so a
 * height remembered from before a change would show up as a mismatch.
 */
#include "features/shared/widgets/WrappingLabel.h"

#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** What a plain QLabel with the same text, font and margins answers. */
int wrappingLabelPlainHeight(const WrappingLabel &label, int width)
{
    // Built anew for each question, so no earlier height can slip into the expected value.
    QLabel plain(label.text());
    plain.setTextFormat(Qt::PlainText);
    plain.setWordWrap(true);
    plain.setFont(label.font());
    plain.setContentsMargins(label.contentsMargins());
    return plain.heightForWidth(width);
}

TEST(WrappingLabel, RemembersHeightsButNotPastAChangeOfWhatTheyDependOn)
{
    const QString longText = u"Ein Besuch zählt zu einer Gruppe, wenn der Besuch, sein Tier oder sein Kunde "
                             u"aktuell in der Gruppe ist."_s;
    WrappingLabel label(longText);
    const auto expectPlainHeights = [&label](const char *after) {
        SCOPED_TRACE(after);
        // 60 and 200 come back after other widths, and 60 once more after 61 to 64.
        for (const int width : {60, 200, 60, 900, 200, 61, 62, 63, 64, 60})
            EXPECT_EQ(label.heightForWidth(width), wrappingLabelPlainHeight(label, width)) << width;
    };
    expectPlainHeights("new");
    label.setText(longText + u" Noch ein Satz, der umbricht."_s);
    expectPlainHeights("text");
    QFont larger = label.font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    label.setFont(larger);
    expectPlainHeights("font");
    label.setContentsMargins(0, 20, 0, 20);
    expectPlainHeights("margins");
}

} // namespace
