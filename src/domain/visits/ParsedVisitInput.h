#pragma once

#include <QtCore/QtGlobal>

#include <optional>

/**
 * The values the visit validation parsed. Absent means empty, invalid, or not parsed because
 * the text equals the baseline's.
 */
struct ParsedVisitInput
{
    std::optional<qint64> amountCents;
    std::optional<qint64> tipCents;
    std::optional<qint64> durationMinutes;

    friend bool operator==(const ParsedVisitInput &, const ParsedVisitInput &) = default;
};
