#pragma once

#include <QtGui/QColor>

class QPalette;

/** The platform's named standard colours that status tones and colour markings draw in. */
class SystemColor
{
public:
    SystemColor() = delete;

    enum Name { Red, Orange, Yellow, Green, Teal, Blue, Purple, Gray };

    static QColor color(Name name, bool dark = false);
    /** The dimmed text colour of the palette. */
    static QColor secondary(const QPalette &palette);
    /** Orange for text: the system orange is too light to read on a light ground. */
    static QColor warningText(const QPalette &palette);
    /** Whether the palette is a dark appearance. */
    static bool isDark(const QPalette &palette);
};
