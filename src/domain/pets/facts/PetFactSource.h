#pragma once

#include "base/text/EnumText.h"

enum class PetFactSourceValue { Booking, Manual, Import };

template <>
struct EnumTexts<PetFactSourceValue>
{
    static constexpr std::pair<PetFactSourceValue, const char *> table[] = {
        {PetFactSourceValue::Booking, "booking"},
        {PetFactSourceValue::Manual, "manual"},
        {PetFactSourceValue::Import, "import"},
    };
};

/** Where a fact came from. */
class PetFactSource : public OpenEnum<PetFactSource, PetFactSourceValue>
{
public:
    using OpenEnum::OpenEnum;

    /** Trust when facts compete: manual 3, booking 2, import 1, unrecognized 0. */
    int rank() const;
};
