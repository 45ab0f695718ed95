#pragma once

#include "features/shared/widgets/StatusTone.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

struct BookingHealth;

/** German labels, tone and symbol of the server's booking takeover report. */
class BookingHealthStatus
{
public:
    BookingHealthStatus() = delete;

    /** A mode the program does not know is shown as the server sent it. */
    static QString modeLabel(const QString &mode);
    /** A level the program does not know is shown as the server sent it. */
    static QString levelLabel(const QString &level);
    static StatusTone tone(const BookingHealth &health);
    /** The symbol of the "Zustand" line for a tone. */
    static QString toneSymbol(StatusTone tone);
    /** The last successful takeover; none when absent or not an instant (fractions are read). */
    static std::optional<QDateTime> lastSuccess(const BookingHealth &health);
};
