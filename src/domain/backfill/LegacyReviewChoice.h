#pragma once

#include "base/text/EnumText.h"

/** The user's answer to a doubtful backfill weight, kept on this device only. */
enum class LegacyReviewChoice { Apply, Skip };

template <>
struct EnumTexts<LegacyReviewChoice>
{
    static constexpr std::pair<LegacyReviewChoice, const char *> table[] = {
        {LegacyReviewChoice::Apply, "apply"},
        {LegacyReviewChoice::Skip, "skip"},
    };
};
