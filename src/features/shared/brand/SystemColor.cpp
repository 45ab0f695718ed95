/*
 * Supplies colours for light and dark appearances, from a fixed table or from the roles of a
 * palette passed in. isDark() judges a palette by its window colour, and warningText() relies on
 * it to pick its shade.
 */
#include "features/shared/brand/SystemColor.h"

#include <QtGui/QPalette>

QColor SystemColor::color(Name name, bool dark)
{
    // The standard system colours, each with its light and dark appearance.
    struct Pair
    {
        QRgb light;
        QRgb dark;
    };
    static constexpr Pair colors[] = {
        {qRgb(255, 59, 48), qRgb(255, 69, 58)},   {qRgb(255, 149, 0), qRgb(255, 159, 10)},
        {qRgb(255, 204, 0), qRgb(255, 214, 10)},  {qRgb(40, 205, 65), qRgb(50, 215, 75)},
        {qRgb(89, 173, 196), qRgb(106, 196, 220)}, {qRgb(0, 122, 255), qRgb(10, 132, 255)},
        {qRgb(175, 82, 222), qRgb(191, 90, 242)}, {qRgb(142, 142, 147), qRgb(152, 152, 157)},
    };
    // The enum value is the index, so the table must keep the order of Name: Orange is 1 and picks
    // the second pair.
    const Pair &pair = colors[name];
    return QColor::fromRgb(dark ? pair.dark : pair.light);
}

QColor SystemColor::secondary(const QPalette &palette)
{
    return palette.color(QPalette::PlaceholderText);
}

QColor SystemColor::warningText(const QPalette &palette)
{
    return isDark(palette) ? color(Orange, true) : QColor(0x8f, 0x4f, 0x00);
}

bool SystemColor::isDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}
