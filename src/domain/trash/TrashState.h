#pragma once

#include "base/text/EnumText.h"

#include <QtCore/QHashFunctions>

/** The life of a trash entry. Closed: other texts give no state. */
enum class TrashState { Trashed, Restored, Purged };

template <>
struct EnumTexts<TrashState>
{
    static constexpr std::pair<TrashState, const char *> table[] = {
        {TrashState::Trashed, "trashed"},
        {TrashState::Restored, "restored"},
        {TrashState::Purged, "purged"},
    };
};

inline size_t qHash(TrashState state, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(state), seed);
}
