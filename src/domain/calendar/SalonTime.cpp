/*
 * Supplies the one time zone that days and timestamps are worked out in, falling back step by step
 * when the system lacks it.
 */
#include "domain/calendar/SalonTime.h"

#include "base/app/Logging.h"

const QTimeZone &SalonTime::timeZone()
{
    // A function-local static is initialised once even with concurrent first callers, so the
    // lookup and its warnings do not repeat.
    static const QTimeZone zone = resolve(QByteArrayLiteral("Europe/Berlin"));
    return zone;
}

QTimeZone SalonTime::resolve(const QByteArray &identifier)
{
    const QTimeZone named(identifier);
    if (named.isValid())
        return named;
    // Right in winter only: during summer time the salon's clock is an hour further ahead.
    const QTimeZone fixed(3600);
    if (fixed.isValid()) {
        qCWarning(lcDomain) << "Time zone" << identifier
                            << "is unknown to the system; using a fixed UTC+01:00, which is one hour "
                               "behind during summer time";
        return fixed;
    }
    qCWarning(lcDomain) << "Time zone" << identifier
                        << "is unknown to the system and no fixed offset could be made; using the machine's zone";
    // Last resort: days and times then follow the machine's setting.
    return QTimeZone::systemTimeZone();
}
