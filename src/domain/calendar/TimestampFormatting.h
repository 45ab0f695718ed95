#pragma once

#include <QtCore/QString>

class QDateTime;

/** German display of instants (change times, sync times) in the salon's time zone. */
class TimestampFormatting
{
public:
    TimestampFormatting() = delete;

    /** "05.03.2026, 14:07": 24-hour clock, no seconds. Empty for an invalid instant. */
    static QString display(const QDateTime &instant);
    /** "05.03.2026, 14:07:09", for details. Empty for an invalid instant. */
    static QString precise(const QDateTime &instant);
};
