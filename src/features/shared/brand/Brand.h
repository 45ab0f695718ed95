#pragma once

#include <QtGui/QColor>
#include <QtGui/QPalette>

/**
 * The brand palette: six colours, each defined for light, dark and the two high-contrast
 * appearances. Qt cannot tell high contrast, so drawing uses the light or dark value of the
 * application palette in force; read the colour when painting, not once.
 */
class Brand
{
public:
    Brand() = delete;

    enum class Color { Petrol, Cream, Mint, Gold, Accent, ProminentFill };
    enum class Appearance { Light, Dark, LightHighContrast, DarkHighContrast };

    static QColor petrol() { return color(Color::Petrol); }
    static QColor cream() { return color(Color::Cream); }
    static QColor mint() { return color(Color::Mint); }
    static QColor gold() { return color(Color::Gold); }
    /** The tint of the main and card windows: the same colour as petrol. */
    static QColor accent() { return color(Color::Accent); }
    /** Prominent filled buttons: petrol when light, a darker teal when dark. */
    static QColor prominentFill() { return color(Color::ProminentFill); }

    static QColor color(Color color);
    static QColor color(Color color, Appearance appearance);

    /** Dark when the palette's window is darker than its text. */
    static Appearance appearanceOf(const QPalette &palette);
};
