/*
 * Turns an optional tag colour into a drawable one for light or dark appearance, falling back to
 * system gray.
 */
#include "features/organisation/tags/TagDisplayColor.h"

#include "features/shared/brand/SystemColor.h"
#include "features/shared/cards/ColorMarking.h"

QColor TagDisplayColor::of(const std::optional<TagColor> &color, bool dark)
{
    if (!color)
        return SystemColor::color(SystemColor::Gray, dark);
    return ColorMarking::drawnColor(*color, dark);
}

QColor TagDisplayColor::of(const std::optional<TagColor> &color, const QPalette &palette)
{
    return of(color, SystemColor::isDark(palette));
}

// Works on its own copy, so the caller's colour keeps its alpha.
QColor TagDisplayColor::faded(QColor color, qreal opacity)
{
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}
