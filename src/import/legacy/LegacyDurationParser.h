#pragma once

#include <QtCore/QString>

#include <optional>

/** Reads durations such as "1h 30min", "45 min." or "1,5h" into minutes (1 to 1440). */
class LegacyDurationParser
{
public:
    LegacyDurationParser() = delete;

    static std::optional<int> minutes(const QString &text);
};
