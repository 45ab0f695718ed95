/*
 * Lists the possible outcomes for a legacy record and gives each its raw text.
 */
#pragma once

#include "base/text/EnumText.h"

/** What became of one legacy record. */
enum class SourceResolution { Imported, Deferred, EmptyPage };

template <>
struct EnumTexts<SourceResolution>
{
    /* A new enumerator needs its own row here. */
    static constexpr std::pair<SourceResolution, const char *> table[] = {
        {SourceResolution::Imported, "imported"},
        {SourceResolution::Deferred, "deferred"},
        {SourceResolution::EmptyPage, "emptyPage"},
    };
};
