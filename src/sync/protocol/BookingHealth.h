#pragma once

#include <QtCore/QString>

#include <optional>

class JsonObjectReader;

/** State of the server's automatic booking takeover, as the session answer reports it. */
struct BookingHealth
{
    /** "off", "preview", "capture", "live" or a text the screens show unchanged. */
    QString mode;
    /** "ok", "warning", "critical" or another text. */
    QString level;
    std::optional<QString> lastSuccessAt;
    std::optional<QString> lastAttemptAt;
    std::optional<QString> lastError;
    std::optional<qint64> consecutiveFailures;
    /** Hours left before the booking calendar deletes its seven-day history. */
    std::optional<qint64> reserveHoursBeforeCleanup;

    static BookingHealth fromJson(const JsonObjectReader &object);

    friend bool operator==(const BookingHealth &, const BookingHealth &) = default;
};
