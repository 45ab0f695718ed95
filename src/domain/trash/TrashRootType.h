#pragma once

#include "base/text/EnumText.h"

#include <QtCore/QHashFunctions>

#include <array>

/** The kind of card a trash entry was made for. Closed: other texts give no root type. */
enum class TrashRootType { Client, Pet, Visit };

template <>
struct EnumTexts<TrashRootType>
{
    static constexpr std::pair<TrashRootType, const char *> table[] = {
        {TrashRootType::Client, "client"},
        {TrashRootType::Pet, "pet"},
        {TrashRootType::Visit, "visit"},
    };
};

inline constexpr std::array<TrashRootType, 3> allTrashRootTypes = {
    TrashRootType::Client, TrashRootType::Pet, TrashRootType::Visit};

inline size_t qHash(TrashRootType type, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(type), seed);
}
