#include "features/shared/brand/TextStyle.h"

qreal TextStyle::scale(Style style)
{
    // The proportions of the 13-point system body text the screens were drawn for.
    switch (style) {
    case Title2:
        return 17.0 / 13.0;
    case Callout:
        return 12.0 / 13.0;
    case Caption:
        return 10.5 / 13.0;
    case Caption2:
        return 10.0 / 13.0;
    case Body:
        break;
    }
    return 1.0;
}

QFont TextStyle::font(const QFont &body, Style style, QFont::Weight weight)
{
    QFont sized = body;
    sized.setPointSizeF(body.pointSizeF() * scale(style));
    sized.setWeight(weight);
    return sized;
}
