/*
 * Checks that symbol names lead to the right SVG resource and to an icon that really paints
 * something. Two parameterized suites put the same questions to known names and to names that must
 * end at the fallback, and a last test looks at the tint. They all render the icon through
 * firstOpaquePixel, since an icon that is not null may still draw nothing.
 */
#include "features/shared/brand/SymbolIcon.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QPixmap>

using namespace Qt::StringLiterals;

namespace {

// The colour of the first fully covered pixel, or nothing when the icon draws nothing.
std::optional<QColor> firstOpaquePixel(const QIcon &icon)
{
    const QImage image = icon.pixmap(32, 32).toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Partly covered edge pixels have an alpha below 255 and may carry rounded colour
            // values, so full alpha is needed for the exact comparison in the tint test.
            if (pixel.alpha() == 255)
                return pixel;
        }
    }
    return std::nullopt;
}

class KnownSymbol : public testing::TestWithParam<QString>
{
};

TEST_P(KnownSymbol, DrawsItsOwnBundledIcon)
{
    EXPECT_TRUE(SymbolIcon::isKnown(GetParam()));
    EXPECT_EQ(SymbolIcon::resourcePath(GetParam()), u":/symbols/"_s + GetParam() + u".svg"_s);
    const QIcon icon = SymbolIcon::icon(GetParam());
    EXPECT_FALSE(icon.isNull());
    EXPECT_TRUE(firstOpaquePixel(icon).has_value());
}

INSTANTIATE_TEST_SUITE_P(Symbols, KnownSymbol,
                         testing::Values(u"square.grid.2x2"_s, u"person.2"_s, u"pawprint"_s,
                                         u"tray.and.arrow.down"_s, u"chart.bar.xaxis"_s,
                                         u"gearshape"_s, u"trash"_s, u"folder.fill"_s,
                                         u"exclamationmark.triangle"_s));

class UnknownSymbol : public testing::TestWithParam<QString>
{
};

TEST_P(UnknownSymbol, DrawsTheFallback)
{
    EXPECT_FALSE(SymbolIcon::isKnown(GetParam()));
    EXPECT_EQ(SymbolIcon::resourcePath(GetParam()), SymbolIcon::fallbackResourcePath());
    const QIcon icon = SymbolIcon::icon(GetParam());
    EXPECT_FALSE(icon.isNull());
    EXPECT_TRUE(firstOpaquePixel(icon).has_value());
}

// These are near misses: a null string, person.2 with a capital letter, and a path that would lead
// back to the bundled trash icon if it were simply pasted behind ":/symbols/".
INSTANTIATE_TEST_SUITE_P(Symbols, UnknownSymbol,
                         testing::Values(u"no.such.symbol"_s, QString(), u"Person.2"_s,
                                         u"_fallback"_s, u"../symbols/trash"_s));

TEST(SymbolIconTint, DrawsInTheGivenColour)
{
    const QColor petrol = QColor::fromRgbF(0.055f, 0.227f, 0.333f);
    const std::optional<QColor> pixel = firstOpaquePixel(SymbolIcon::icon(u"calendar", petrol));
    ASSERT_TRUE(pixel.has_value());
    // rgb() reduces both sides to eight bits per channel, so the red part of 0.055 is compared as
    // 14 of 255.
    EXPECT_EQ(pixel->rgb(), petrol.rgb());
}

} // namespace
