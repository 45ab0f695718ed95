/*
 * Maps a status tone to a system colour, in the variant for a dark or a light palette.
 */
#include "features/shared/widgets/StatusTone.h"

#include "features/shared/brand/SystemColor.h"

#include <QtGui/QPalette>

QColor statusToneColor(StatusTone tone, const QPalette &palette)
{
    const bool dark = SystemColor::isDark(palette);
    // Without a default case, compilers can warn when a new tone is not handled here.
    switch (tone) {
    case StatusTone::Ok:
        return SystemColor::color(SystemColor::Green, dark);
    case StatusTone::Attention:
        return SystemColor::color(SystemColor::Orange, dark);
    case StatusTone::Problem:
        return SystemColor::color(SystemColor::Red, dark);
    case StatusTone::Neutral:
        break;
    }
    return SystemColor::secondary(palette);
}
