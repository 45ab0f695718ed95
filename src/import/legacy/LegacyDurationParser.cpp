/*
 * Converts a duration cell to whole minutes by trying hours with optional minutes, then bare
 * minutes, then decimal hours. The first form that matches the whole cell decides, even when its
 * numbers are then refused.
 */
#include "import/legacy/LegacyDurationParser.h"

#include "import/legacy/LegacyText.h"

using namespace Qt::StringLiterals;

namespace {

// Matched against lower-cased text, so case matters in the patterns themselves.
const QRegularExpression &hoursMinutes()
{
    static const QRegularExpression pattern =
        LegacyText::pattern(uR"((\d{1,2})\s*h(?:\s*(\d{1,2})\s*(?:min|m)\.?)?)"_s, false, true);
    return pattern;
}

const QRegularExpression &minutesOnly()
{
    static const QRegularExpression pattern =
        LegacyText::pattern(uR"((\d{1,3})\s*(?:min|m)\.?)"_s, false, true);
    return pattern;
}

const QRegularExpression &decimalHours()
{
    static const QRegularExpression pattern =
        LegacyText::pattern(uR"((\d{1,2}),(\d{1,2})\s*h)"_s, false, true);
    return pattern;
}

std::optional<qint64> computed(const QString &text)
{
    if (const auto match = hoursMinutes().match(text); match.hasMatch()) {
        const auto hours = LegacyText::integer(match.captured(1));
        // Missing minutes count as 0, so "2h" gives 120, while "1h 75min" is refused below.
        const auto minutes =
            match.hasCaptured(2) ? LegacyText::integer(match.captured(2)) : std::optional<qint64>(0);
        if (!hours || !minutes || *minutes > 59)
            return std::nullopt;
        return *hours * 60 + *minutes;
    }
    if (const auto match = minutesOnly().match(text); match.hasMatch())
        return LegacyText::integer(match.captured(1));
    if (const auto match = decimalHours().match(text); match.hasMatch()) {
        const auto hours = LegacyText::integer(match.captured(1));
        const auto fraction = LegacyText::integer(match.captured(2));
        // The number of decimals sets the divisor: "1,5h" gives 60 + 5 * 60 / 10 = 90. A fraction
        // that is no whole minute is refused, such as "1,33h", where 1980 does not divide by 100.
        const qint64 divisor = match.capturedLength(2) == 1 ? 10 : 100;
        if (!hours || !fraction || (*fraction * 60) % divisor != 0)
            return std::nullopt;
        return *hours * 60 + *fraction * 60 / divisor;
    }
    return std::nullopt;
}

} // namespace

std::optional<int> LegacyDurationParser::minutes(const QString &text)
{
    const QString cleaned = text.trimmed().toLower();
    if (cleaned.isEmpty())
        return std::nullopt;
    const auto result = computed(cleaned);
    // The limits are inclusive: "24h" gives 1440 and passes, "0 min" does not.
    if (!result || *result < 1 || *result > 1440)
        return std::nullopt;
    return int(*result);
}
