/*
 * Checks how a StatusTone turns into colours in the status line, the badge and the empty-state
 * row, and how the latter two present their text and size. toneRows() gives the expected colours,
 * and a single loop holds all three widgets against them. The remaining tests compare size hints
 * with each other instead of with fixed pixels, so they do not depend on the font.
 */
#include "features/shared/brand/SystemColor.h"
#include "features/shared/cards/EmptyStateRow.h"
#include "features/shared/widgets/StatusBadge.h"
#include "features/shared/widgets/StatusLine.h"

#include "support/TestSupport.h"

#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct ToneRow
{
    StatusTone tone;
    QColor color;
    double fillOpacity;
};

// A function and not a constant, because the palette is read from the running application and
// decides between light and dark colours.
QList<ToneRow> toneRows()
{
    const QPalette palette = QApplication::palette();
    return {
        {StatusTone::Ok, SystemColor::color(SystemColor::Green, SystemColor::isDark(palette)), 0.12},
        {StatusTone::Attention, SystemColor::color(SystemColor::Orange, SystemColor::isDark(palette)), 0.12},
        {StatusTone::Problem, SystemColor::color(SystemColor::Red, SystemColor::isDark(palette)), 0.12},
        {StatusTone::Neutral, SystemColor::secondary(palette), 0.10},
    };
}

TEST(StatusViews, ToneDecidesTheColours)
{
    const QColor primary = QApplication::palette().color(QPalette::WindowText);
    for (const ToneRow &row : toneRows()) {
        const StatusLine line(u"Verbunden"_s, u"checkmark.circle"_s, row.tone);
        EXPECT_EQ(line.text(), u"Verbunden"_s);
        EXPECT_EQ(line.symbolColor(), row.color);
        // Only a problem colours the text itself.
        EXPECT_EQ(line.textColor(), row.tone == StatusTone::Problem ? row.color : primary);

        const StatusBadge badge(u"Offen"_s, u"clock"_s, row.tone);
        // rgb() leaves out the alpha value, so this compares the hue alone; the opacity is checked
        // separately through fillOpacity().
        EXPECT_EQ(badge.fillColor().rgb(), row.color.rgb());
        EXPECT_EQ(badge.outlineColor().rgb(), row.color.rgb());
        EXPECT_DOUBLE_EQ(StatusBadge::fillOpacity(row.tone), row.fillOpacity);

        const EmptyStateRow empty(u"Alles erledigt"_s, u"checkmark.seal"_s, {}, row.tone);
        EXPECT_EQ(empty.symbolColor(), row.color);
    }
}

TEST(StatusViews, BadgeReadsAsItsTextAndKeepsItsNaturalSize)
{
    const StatusBadge withSymbol(u"Storniert"_s, u"xmark.circle"_s, StatusTone::Problem);
    const StatusBadge plain(u"Storniert"_s, {}, StatusTone::Problem);
    EXPECT_EQ(withSymbol.accessibleName(), u"Storniert"_s);
    EXPECT_TRUE(plain.symbolName().isEmpty());
    // The same text without a symbol must be narrower, so no room is kept for a missing symbol.
    EXPECT_LT(plain.sizeHint().width(), withSymbol.sizeHint().width());
    // A minimum equal to the hint, together with the fixed policy, keeps a layout from squeezing
    // or stretching the badge sideways.
    EXPECT_EQ(plain.minimumSizeHint(), plain.sizeHint());
    EXPECT_EQ(plain.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);

    const StatusBadge longer(u"Storniert am Vormittag durch die Kasse"_s, {}, StatusTone::Problem);
    EXPECT_GT(longer.sizeHint().width(), plain.sizeHint().width());
    // More text makes the badge wider but not higher, so it does not wrap.
    EXPECT_EQ(longer.sizeHint().height(), plain.sizeHint().height());
}

TEST(StatusViews, EmptyStateRowShowsDetailOnlyWhenGiven)
{
    // An empty detail counts as not given, and the title alone serves as the accessible name.
    const EmptyStateRow titleOnly(u"Keine Besuche"_s, u"calendar"_s, {}, StatusTone::Neutral);
    EXPECT_FALSE(titleOnly.showsDetail());
    EXPECT_EQ(titleOnly.accessibleName(), u"Keine Besuche"_s);

    const EmptyStateRow explained(u"Keine Besuche"_s, u"calendar"_s,
                                  u"Im gewählten Zeitraum gab es keine Termine."_s, StatusTone::Neutral);
    EXPECT_TRUE(explained.showsDetail());
    EXPECT_EQ(explained.detail(), u"Im gewählten Zeitraum gab es keine Termine."_s);
    EXPECT_EQ(explained.title(), u"Keine Besuche"_s);
}

} // namespace
