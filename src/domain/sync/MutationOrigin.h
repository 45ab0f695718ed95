#pragma once

#include "base/text/EnumText.h"

/** What kind of write produced a change; stored on every outbox row. */
enum class MutationOrigin { User, Demo, Importer };

template <>
struct EnumTexts<MutationOrigin>
{
    // The importer is stored as "import", not as its case name.
    static constexpr std::pair<MutationOrigin, const char *> table[] = {
        {MutationOrigin::User, "user"},
        {MutationOrigin::Demo, "demo"},
        {MutationOrigin::Importer, "import"},
    };
};
