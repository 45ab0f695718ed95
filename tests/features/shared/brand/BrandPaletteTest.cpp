/*
 * Checks how an appearance mode leads to a palette and how the brand colours follow from it. The
 * parameterised test picks a palette from mode and system palette and reads the appearance back
 * from the result. The other tests switch the application palette or ask for a colour by
 * appearance, and compare with fixed values.
 */
#include "features/shared/brand/AppPalette.h"
#include "features/shared/brand/Brand.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtGui/QGuiApplication>

namespace {

// QColor compares its stored components exactly, with no tolerance, so expected values have to go
// through the same float conversion.
QColor rgb(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

// Runs each test under a palette of its choice and gives the old one back afterwards.
class BrandPaletteTest : public testing::Test
{
protected:
    void TearDown() override { QGuiApplication::setPalette(saved); }

    // Read while the fixture is constructed, which is before the test body can set another
    // palette.
    const QPalette saved = QGuiApplication::palette();
};

struct ModeRow
{
    AppearanceMode mode;
    bool systemIsDark;
    Brand::Appearance expected;
};

class PaletteSelection : public testing::TestWithParam<ModeRow>
{
};

TEST_P(PaletteSelection, FollowsTheModeAndForSystemTheSystemsPalette)
{
    // The system palette is made here as well, so the result does not depend on the desktop the
    // test runs on.
    const QPalette system = GetParam().systemIsDark ? AppPalette::dark() : AppPalette::light();
    const QPalette chosen = AppPalette::forMode(GetParam().mode, system);
    EXPECT_EQ(Brand::appearanceOf(chosen), GetParam().expected);
    EXPECT_EQ(chosen.color(QPalette::Highlight),
              Brand::color(Brand::Color::Accent, GetParam().expected));
}

// Light and Dark are paired with both system palettes to show that the system is ignored; Light on
// a dark system stays Light. With System the result flips along with the palette.
INSTANTIATE_TEST_SUITE_P(
    Modes, PaletteSelection,
    testing::Values(ModeRow{AppearanceMode::Light, true, Brand::Appearance::Light},
                    ModeRow{AppearanceMode::Light, false, Brand::Appearance::Light},
                    ModeRow{AppearanceMode::Dark, false, Brand::Appearance::Dark},
                    ModeRow{AppearanceMode::Dark, true, Brand::Appearance::Dark},
                    ModeRow{AppearanceMode::System, true, Brand::Appearance::Dark},
                    ModeRow{AppearanceMode::System, false, Brand::Appearance::Light}));

// In light the prominent fill is petrol itself. In dark petrol becomes a light tone, and the fill
// is a separate, darker colour.
TEST_F(BrandPaletteTest, BrandColoursFollowTheApplicationPalette)
{
    QGuiApplication::setPalette(AppPalette::light());
    EXPECT_EQ(Brand::petrol(), rgb(0.055, 0.227, 0.333));
    EXPECT_EQ(Brand::prominentFill(), Brand::petrol());

    QGuiApplication::setPalette(AppPalette::dark());
    EXPECT_EQ(Brand::petrol(), rgb(0.478, 0.784, 0.722));
    EXPECT_EQ(Brand::prominentFill(), rgb(0.09, 0.38, 0.36));
}

TEST(Brand, AccentIsPetrolInEveryAppearance)
{
    for (const Brand::Appearance appearance :
         {Brand::Appearance::Light, Brand::Appearance::Dark, Brand::Appearance::LightHighContrast,
          Brand::Appearance::DarkHighContrast}) {
        EXPECT_EQ(Brand::color(Brand::Color::Accent, appearance),
                  Brand::color(Brand::Color::Petrol, appearance));
    }
    // The equality above would also hold if both colours were wrong together, so the high-contrast
    // values are pinned here.
    EXPECT_EQ(Brand::color(Brand::Color::Petrol, Brand::Appearance::LightHighContrast),
              rgb(0.02, 0.15, 0.24));
    EXPECT_EQ(Brand::color(Brand::Color::Petrol, Brand::Appearance::DarkHighContrast),
              rgb(0.62, 0.9, 0.84));
}

} // namespace
