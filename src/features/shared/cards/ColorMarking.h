#pragma once

#include "domain/tags/TagColor.h"

#include <QtCore/QMarginsF>
#include <QtCore/QRectF>
#include <QtGui/QColor>

#include <optional>

class QPainter;
class QPalette;

/**
 * How a record's colour marker is painted behind a list row, a table cell or a card header:
 * a light tint, a bar of the full colour at the leading edge, or both.
 */
class ColorMarking
{
public:
    /** Where the content is shown. */
    struct Appearance
    {
        bool dark = false;
        bool increasedContrast = false;
        /** The content sits on an emphasised background, such as a selected row. */
        bool increasedProminence = false;

        static Appearance from(const QPalette &palette);
    };

    /** What is drawn, bottom to top; all in the layer's rectangle. */
    struct Layer
    {
        QRectF rect;
        /** The opaque base under the tint. */
        std::optional<QColor> base;
        std::optional<QColor> tint;
        /** The 4-point bar at the leading edge, at full strength. */
        std::optional<QColor> bar;
    };

    std::optional<TagColor> color;
    bool bar = false;
    qreal cornerRadius = 0;
    /** Padding of the marking layer; negative values reach beyond the content. */
    QMarginsF inset;
    bool isSelected = false;
    bool opaque = false;

    // The placements the screens use.
    static ColorMarking listRow(const std::optional<TagColor> &color, bool isSelected);
    static ColorMarking cardHeader(const std::optional<TagColor> &color);
    static ColorMarking visitDateCell(const std::optional<TagColor> &color, bool isSelected);
    static ColorMarking visitCell(const std::optional<TagColor> &color, bool isSelected);

    /** A colour the application does not know is drawn gray. */
    static QColor drawnColor(const TagColor &color, bool dark);
    static qreal tintOpacity(const Appearance &appearance);
    static constexpr qreal barWidth = 4;
    static constexpr qreal barCornerRadius = 2;

    /** "Farbe Rot"; none without a colour. */
    std::optional<QString> accessibilityValue() const;
    /** None without a colour: the content is left exactly as it is. */
    std::optional<Layer> layer(const QRectF &content, const Appearance &appearance,
                               const QColor &contentBackground) const;
    void paint(QPainter *painter, const QRectF &content, const Appearance &appearance,
               const QColor &contentBackground, Qt::LayoutDirection direction = Qt::LeftToRight) const;
};
