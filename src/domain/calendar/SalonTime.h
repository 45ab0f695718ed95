#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QTimeZone>

/** The salon's time zone, Europe/Berlin, whatever zone the machine is set to. */
class SalonTime
{
public:
    SalonTime() = delete;

    /** Made once on first use and kept for the life of the process. */
    static const QTimeZone &timeZone();

    /**
     * The zone with the given identifier; when the system does not know it, a fixed offset of
     * one hour east of UTC, and failing that the machine's zone. Each fallback is logged.
     */
    static QTimeZone resolve(const QByteArray &identifier);
};
