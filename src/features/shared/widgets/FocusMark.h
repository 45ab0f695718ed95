#pragma once

class QPainter;
class QPalette;
class QRect;

/**
 * The mark of what has the keyboard focus: a ring in the accent colour, inside a selected
 * ground in its text colour, seen in light and dark and whether the focus came by key or by code.
 */
class FocusMark
{
public:
    FocusMark() = delete;

    static void paint(QPainter &painter, const QRect &rect, const QPalette &palette, bool selected = false);
};
