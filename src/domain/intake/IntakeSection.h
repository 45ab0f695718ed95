#pragma once

#include "base/text/EnumText.h"

#include <QtCore/QHashFunctions>

#include <array>

/**
 * A bucket of the intake list. A booking can be in several at once; the set is computed from
 * the record (BookingIntakeRecord::sections), never stored.
 */
enum class IntakeSection {
    ToComplete,
    ToAssign,
    Changes,
    Done,
};

/** In the order of the list's section picker. */
inline constexpr std::array<IntakeSection, 4> allIntakeSections = {
    IntakeSection::ToComplete, IntakeSection::ToAssign, IntakeSection::Changes, IntakeSection::Done};

template <>
struct EnumTexts<IntakeSection>
{
    static constexpr std::pair<IntakeSection, const char *> table[] = {
        {IntakeSection::ToComplete, "toComplete"},
        {IntakeSection::ToAssign, "toAssign"},
        {IntakeSection::Changes, "changes"},
        {IntakeSection::Done, "done"},
    };
};

inline size_t qHash(IntakeSection section, size_t seed = 0) noexcept
{
    return qHash(static_cast<int>(section), seed);
}
