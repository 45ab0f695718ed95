#pragma once

#include <QtCore/QHashFunctions>

/** How a status reads: sound, needs attention, a problem, or mere information. */
enum class StatusTone { Ok, Attention, Problem, Neutral };

inline size_t qHash(StatusTone tone, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(tone), seed);
}
