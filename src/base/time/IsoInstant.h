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
 * ISO reader is not used: it also takes texts without seconds or zone.
 */
class IsoInstant
{
public:
    IsoInstant() = delete;

    /** UTC, whole seconds (a fraction of a second is dropped), "Z". Empty for an invalid instant. */
    static QString format(const QDateTime &instant);
    /** The internet date-time form without fractional seconds; the result is in UTC. */
    static std::optional<QDateTime> parse(QStringView text);
    /** Like parse, but a fraction of a second after the seconds is also read (09:30:00.123Z). */
    static std::optional<QDateTime> parseAllowingFraction(QStringView text);

    /** The instant as a JSON string in the written form. */
    static JSONValue toJson(const QDateTime &instant);
    /** Throws DecodingError unless the value is a string that parse() reads. */
    static QDateTime fromJson(const JSONValue &value);
};
