/*
 * Formats instants for display; both public functions differ only in their pattern and share one
 * helper that converts to the salon's zone.
 */
#include "domain/calendar/TimestampFormatting.h"

#include "domain/calendar/SalonTime.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>

using namespace Qt::StringLiterals;

namespace {

QString timestampInSalonTime(const QDateTime &instant, const QString &pattern)
{
    if (!instant.isValid())
        return {};
    // A locale per call: nothing is shared between threads.
    const QLocale german(QLocale::German, QLocale::Germany);
    // The conversion comes before formatting, since toString prints the clock time of the zone the
    // value carries: 13:07 UTC in winter shows as 14:07.
    return german.toString(instant.toTimeZone(SalonTime::timeZone()), pattern);
}

} // namespace

QString TimestampFormatting::display(const QDateTime &instant)
{
    return timestampInSalonTime(instant, u"dd.MM.yyyy, HH:mm"_s);
}

QString TimestampFormatting::precise(const QDateTime &instant)
{
    return timestampInSalonTime(instant, u"dd.MM.yyyy, HH:mm:ss"_s);
}
