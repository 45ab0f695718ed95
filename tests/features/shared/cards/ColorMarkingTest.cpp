/*
 * Pins down how a tag colour becomes a marking: which of base, tint and bar are drawn, how strong
 * the tint is, how far it reaches and what is announced. Factories such as listRow and cardHeader
 * build the marking, and layer() combines it with a content rectangle, an appearance and a base
 * colour. The last test hands a marking to a frame and reads back its description and margins.
 */
#include "features/shared/brand/SystemColor.h"
#include "features/shared/cards/ColorMarkedFrame.h"
#include "features/shared/cards/ColorMarking.h"

#include "support/TestSupport.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Appearance = ColorMarking::Appearance;

const QRectF content(10, 10, 100, 20);
const QColor base(Qt::white);

TEST(ColorMarking, NoColourLeavesTheContentAlone)
{
    const ColorMarking marking = ColorMarking::listRow(std::nullopt, false);
    EXPECT_FALSE(marking.layer(content, {}, base).has_value());
    EXPECT_FALSE(marking.accessibilityValue().has_value());
}

TEST(ColorMarking, TintOpacityPerAppearance)
{
    struct Row
    {
        Appearance appearance;
        double opacity;
    };
    // The first two flags act as independent factors: the first multiplies by 1.6 (0.15 to 0.24,
    // 0.10 to 0.16), the second by two thirds (0.15 to 0.10, 0.24 to 0.16).
    for (const Row &row : {Row{{false, false, false}, 0.15}, Row{{false, true, false}, 0.10},
                           Row{{true, false, false}, 0.24}, Row{{true, true, false}, 0.16}}) {
        EXPECT_DOUBLE_EQ(ColorMarking::tintOpacity(row.appearance), row.opacity);
    }
}

TEST(ColorMarking, SelectionAndProminenceDropTheTintAndItsBaseButKeepTheBar)
{
    const TagColor blue = TagColorValue::Blue;
    const QColor drawn = SystemColor::color(SystemColor::Blue);
    struct Row
    {
        ColorMarking marking;
        Appearance appearance;
        bool base;
        bool tint;
        bool bar;
    };
    // Passing true drops the tint, and the base where there was one, but leaves the bar. The
    // cardHeader row gets there through the third appearance flag instead. visitCell has no bar to
    // keep, and listRow has no base even when tinted.
    const QList<Row> rows{
        {ColorMarking::visitDateCell(blue, false), {}, true, true, true},
        {ColorMarking::visitDateCell(blue, true), {}, false, false, true},
        {ColorMarking::visitCell(blue, false), {}, true, true, false},
        {ColorMarking::listRow(blue, false), {}, false, true, true},
        {ColorMarking::listRow(blue, true), {}, false, false, true},
        {ColorMarking::cardHeader(blue), {false, false, true}, false, false, true},
    };
    for (const Row &row : rows) {
        const auto layer = row.marking.layer(content, row.appearance, base);
        ASSERT_TRUE(layer.has_value());
        EXPECT_EQ(layer->base.has_value(), row.base);
        EXPECT_EQ(layer->tint.has_value(), row.tint);
        EXPECT_EQ(layer->bar, row.bar ? std::optional(drawn) : std::nullopt);
        if (layer->tint) {
            // rgb() ignores alpha, so a translucent tint still has to match the drawn colour.
            EXPECT_EQ(layer->tint->rgb(), drawn.rgb());
        }
    }
}

TEST(ColorMarking, NegativeInsetsReachBeyondTheContent)
{
    const auto layer = ColorMarking::listRow(TagColor(TagColorValue::Red), false).layer(content, {}, base);
    ASSERT_TRUE(layer.has_value());
    // The layer is 8 wider on the left and right and 3 higher above and below: x is 10 - 8 = 2, y
    // is 10 - 3 = 7, the width 100 + 16 = 116 and the height 20 + 6 = 26.
    EXPECT_EQ(layer->rect, QRectF(2, 7, 116, 26));
}

TEST(ColorMarking, UnknownColoursDrawGrayAndNameThemselves)
{
    // The raw value survives in the tag colour, so the marking can draw gray and still name
    // "magenta".
    const TagColor unknown = TagColor::fromRawValue(u"magenta"_s);
    EXPECT_EQ(ColorMarking::drawnColor(unknown, false), SystemColor::color(SystemColor::Gray));
    EXPECT_EQ(ColorMarking::drawnColor(TagColorValue::Gray, true), SystemColor::color(SystemColor::Gray, true));
    EXPECT_EQ(ColorMarking::cardHeader(unknown).accessibilityValue(), u"Farbe Unbekannte Farbe (magenta)"_s);
    EXPECT_EQ(ColorMarking::cardHeader(TagColor(TagColorValue::Red)).accessibilityValue(), u"Farbe Rot"_s);
}

TEST(ColorMarkedFrame, AnnouncesTheColourAndMakesRoomForTheMarking)
{
    ColorMarkedFrame frame(new QLabel(u"Bello"_s));
    EXPECT_TRUE(frame.accessibleDescription().isEmpty());
    frame.setMarking(ColorMarking::cardHeader(TagColor(TagColorValue::Green)));
    EXPECT_EQ(frame.accessibleDescription(), u"Farbe Grün"_s);
    EXPECT_EQ(frame.layout()->contentsMargins(), QMargins(10, 6, 10, 6));
}

} // namespace
