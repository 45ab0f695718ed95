#pragma once

#include <QtCore/QHashFunctions>

class QColor;
class QPalette;

/** How a status reads: sound, needs attention, a problem, or mere information. */
enum class StatusTone { Ok, Attention, Problem, Neutral };

/** Green, orange, red, or the palette's dimmed text colour for Neutral. */
QColor statusToneColor(StatusTone tone, const QPalette &palette);

inline size_t qHash(StatusTone tone, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(tone), seed);
}
