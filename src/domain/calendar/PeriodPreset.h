#pragma once

#include "base/text/EnumText.h"

/** The period a list or statistic is limited to; the order is the order of pickers. */
enum class PeriodPreset {
    All,
    Today,
    Week,
    Month,
    Year,
    Custom,
};

template <>
struct EnumTexts<PeriodPreset>
{
    static constexpr std::pair<PeriodPreset, const char *> table[] = {
        {PeriodPreset::All, "all"},     {PeriodPreset::Today, "today"}, {PeriodPreset::Week, "week"},
        {PeriodPreset::Month, "month"}, {PeriodPreset::Year, "year"},   {PeriodPreset::Custom, "custom"},
    };
};
