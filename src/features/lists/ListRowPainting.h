#pragma once

#include "domain/tags/AppliedTag.h"
#include "domain/tags/TagColor.h"

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>

#include <initializer_list>
#include <optional>

class QAbstractItemView;
class QEvent;
class QHelpEvent;
class QPainter;
class QStyleOptionViewItem;

/** The drawing the list rows share: runs of text, the row's ground, and the chip line. */
class ListRowPainting
{
public:
    /** One run of a line of text. */
    struct Run
    {
        const QString &text;
        const QFont &font;
        const QFontMetrics &metrics;
        QColor color;
    };

    /** Draws the runs from x on the baseline, cutting the run that reaches past `right`. */
    static void drawRuns(QPainter *painter, std::initializer_list<Run> runs, int x, int baseline, int right);

    /** The text colours of a row: plain, or on the selection. */
    static QColor primary(const QStyleOptionViewItem &option);
    static QColor secondary(const QStyleOptionViewItem &option);

    /** The selection or hover ground over `marking`, and the colour marker as a bar inside it. */
    static void paintGround(QPainter *painter, const QStyleOptionViewItem &option, const QRect &marking,
                            const std::optional<TagColor> &color);

    /** Where the chips of a row go: the visible ones, then the "+N" button when some do not show. */
    struct Chips
    {
        QList<QRect> chips;
        QRect overflow;
    };
    static Chips layoutChips(const QList<AppliedTag> &chips, int limit, QPoint topLeft, const QFont &body);
    static int chipHeight(const QFont &body);
    /** Chips past `end` are left out rather than squeezed. */
    static void paintChips(QPainter *painter, const QStyleOptionViewItem &option, const QList<AppliedTag> &chips,
                           const Chips &layout, int end);
    /** The help of the chip or overflow at the point; empty elsewhere. */
    static QString chipHelp(const QList<AppliedTag> &chips, const Chips &layout, QPoint point);
    /** The point of a left-button release; none for other events. */
    static std::optional<QPoint> leftRelease(const QEvent *event);
    /** A click on the overflow shows every chip; true when it was one. */
    static bool clickOverflow(const QList<AppliedTag> &chips, const Chips &layout, QPoint point,
                              QAbstractItemView *view);
    /** Shows the help as a plain-text tooltip, or hides it and lets the event go when empty. */
    static bool showHelp(QHelpEvent *event, QAbstractItemView *view, const QString &help);
};
