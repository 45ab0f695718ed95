#pragma once

#include "domain/tags/AppliedTag.h"

#include <QtCore/QList>
#include <QtCore/QRect>

class QColor;
class QFont;
class QPainter;
class QPalette;
class QWidget;

/**
 * Tag chips that an item delegate draws itself instead of a TagChipRow: where they go, what
 * they draw, their help and the "+N" that opens all of them.
 */
class DrawnTagChips
{
public:
    DrawnTagChips() = delete;

    struct Layout
    {
        QList<QRect> chips;
        /** The "+N" of the chips left out; null when all show. */
        QRect overflow;
    };

    /**
     * Up to `limit` chips from the left of `area`, centred in its height, then the "+N" of the
     * rest. With `fit`, fewer chips so that they and their "+N" fit the width; a chip that is
     * left alone is cut rather than dropped.
     */
    static Layout layout(const QList<AppliedTag> &chips, int limit, const QRect &area, const QFont &body,
                         bool fit);
    /** Draws the chips and "+N" in `text`; chips reaching past `right` are left out, not squeezed. */
    static void paint(QPainter &painter, const Layout &layout, const QList<AppliedTag> &chips,
                      const QFont &body, const QPalette &palette, const QColor &text, int right);
    /** The help of the chip or "+N" at the point; empty elsewhere. */
    static QString helpAt(const Layout &layout, const QList<AppliedTag> &chips, const QPoint &point);
    /** On "+N", opens every chip in a popup of `viewport` and answers true. */
    static bool openAllAt(const Layout &layout, const QList<AppliedTag> &chips, const QPoint &point,
                          QWidget *viewport);
};
