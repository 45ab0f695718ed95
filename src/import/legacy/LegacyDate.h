#pragma once

#include "base/time/CalendarDate.h"

#include <QtCore/QString>

#include <optional>

/** Reads German dates with a month name and a four-digit year, such as "@12. März 2023". */
class LegacyDate
{
public:
    LegacyDate() = delete;

    static std::optional<CalendarDate> parseGerman(const QString &text);
};
