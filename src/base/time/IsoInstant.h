#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

class JSONValue;

/**
 * The one text form of instants in stored and sent JSON: ISO 8601 internet date-time.
 * Written in UTC with whole seconds and "Z" (2026-03-01T09:30:00Z). Read strictly: a full date,
 * "T", hours:minutes:seconds and a zone designator ("Z" or an offset such as +01:00). Qt's own
 * ISO reader is not used: it also takes texts without seconds or zone. Both sides keep to the
 * years 0001 to 9999 in UTC, so every text written reads back and every instant read can be
 * written again.
 */
class IsoInstant
{
public:
    IsoInstant() = delete;

    /**
     * UTC, whole seconds (a fraction of a second is dropped), "Z". Empty for an invalid instant
     * and for one outside the years 0001 to 9999 in UTC.
     */
    static QString format(const QDateTime &instant);
    /** The internet date-time form without fractional seconds; the result is in UTC, years 1 to 9999. */
    static std::optional<QDateTime> parse(QStringView text);
    /** Like parse, but a fraction of a second after the seconds is also read (09:30:00.123Z). */
    static std::optional<QDateTime> parseAllowingFraction(QStringView text);

    /** The instant as a JSON string in the written form; throws EncodingError where format gives none. */
    static JSONValue toJson(const QDateTime &instant);
    /** Throws DecodingError unless the value is a string that parse() reads. */
    static QDateTime fromJson(const JSONValue &value);
};
