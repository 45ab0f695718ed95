#pragma once

#include "base/text/EnumText.h"

/** What a local change did to its record. Removal travels as a trash entry, so there is no delete. */
enum class MutationOperation { Create, Update };

template <>
struct EnumTexts<MutationOperation>
{
    static constexpr std::pair<MutationOperation, const char *> table[] = {
        {MutationOperation::Create, "create"},
        {MutationOperation::Update, "update"},
    };
};
