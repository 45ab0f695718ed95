#pragma once

#include <QtGui/QFont>

/**
 * The text styles of the screens as sizes relative to the body font, so they follow the font
 * the platform gives the application.
 */
class TextStyle
{
public:
    TextStyle() = delete;

    enum Style { Title2, Body, Callout, Caption, Caption2 };

    static qreal scale(Style style);
    /** body at the style's size and the given weight. */
    static QFont font(const QFont &body, Style style, QFont::Weight weight = QFont::Normal);
};
