#pragma once

#include "base/text/EnumText.h"

enum class PetFactStatusValue { Active, Proposed, Rejected, Withdrawn };

template <>
struct EnumTexts<PetFactStatusValue>
{
    static constexpr std::pair<PetFactStatusValue, const char *> table[] = {
        {PetFactStatusValue::Active, "active"},
        {PetFactStatusValue::Proposed, "proposed"},
        {PetFactStatusValue::Rejected, "rejected"},
        {PetFactStatusValue::Withdrawn, "withdrawn"},
    };
};

/** Whether a fact holds; proposed facts come from bookings and wait for acceptance. */
class PetFactStatus : public OpenEnum<PetFactStatus, PetFactStatusValue>
{
public:
    using OpenEnum::OpenEnum;
};
