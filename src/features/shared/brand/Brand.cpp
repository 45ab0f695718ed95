/*
 * Looks up brand colours in constant tables with one row per appearance. A colour selects its
 * table and the appearance the row; without a given appearance, the application palette decides
 * between light and dark.
 */
#include "features/shared/brand/Brand.h"

#include <QtGui/QGuiApplication>

#include <array>

namespace {

// Channels run from 0 to 1, as QColor::fromRgbF expects.
struct Rgb
{
    double red, green, blue;
};

// light, dark, light high contrast, dark high contrast
using Definition = std::array<Rgb, 4>;

constexpr Definition petrol = {{{0.055, 0.227, 0.333},
                                {0.478, 0.784, 0.722},
                                {0.02, 0.15, 0.24},
                                {0.62, 0.9, 0.84}}};
constexpr Definition cream = {{{0.976, 0.957, 0.914},
                               {0.149, 0.165, 0.18},
                               {1.0, 0.988, 0.957},
                               {0.09, 0.1, 0.11}}};
constexpr Definition mint = {{{0.835, 0.937, 0.89},
                              {0.149, 0.282, 0.255},
                              {0.76, 0.9, 0.84},
                              {0.18, 0.36, 0.32}}};
constexpr Definition gold = {{{0.612, 0.459, 0.212},
                              {0.851, 0.71, 0.45},
                              {0.48, 0.34, 0.12},
                              {0.93, 0.8, 0.56}}};
// The two light rows are taken from petrol, so a change there carries over; only the dark rows are
// its own.
constexpr Definition prominentFill = {{petrol[0], {0.09, 0.38, 0.36}, petrol[2], {0.05, 0.3, 0.29}}};

const Definition &definitionOf(Brand::Color color)
{
    switch (color) {
    case Brand::Color::Cream:
        return cream;
    case Brand::Color::Mint:
        return mint;
    case Brand::Color::Gold:
        return gold;
    case Brand::Color::ProminentFill:
        return prominentFill;
    // Accent has no table and shares petrol's.
    case Brand::Color::Petrol:
    case Brand::Color::Accent:
        break;
    }
    return petrol;
}

} // namespace

QColor Brand::color(Color color)
{
    return Brand::color(color, appearanceOf(QGuiApplication::palette()));
}

QColor Brand::color(Color color, Appearance appearance)
{
    // The enumerator's value is the index, so Appearance must keep the order of the rows: Gold in
    // Dark is row 1, which is 0.851, 0.71, 0.45.
    const Rgb &rgb = definitionOf(color)[static_cast<size_t>(appearance)];
    return QColor::fromRgbF(float(rgb.red), float(rgb.green), float(rgb.blue));
}

Brand::Appearance Brand::appearanceOf(const QPalette &palette)
{
    // Equal lightness counts as light. A window of #2b2e31 has lightness 46 and text of #e8e8e8
    // has 232, which gives dark.
    const bool dark = palette.color(QPalette::Window).lightness()
        < palette.color(QPalette::WindowText).lightness();
    return dark ? Appearance::Dark : Appearance::Light;
}
