#pragma once

#include <QtCore/QRect>

class QColor;
class QPainter;

/** The outlined capsule behind badges and chips. */
class Capsule
{
public:
    Capsule() = delete;

    static constexpr qreal outlineWidth = 0.75;

    /** Fills rect as a capsule with the outline drawn just inside it. */
    static void paint(QPainter &painter, const QRect &rect, const QColor &fill, const QColor &outline);
};
