#include "domain/calendar/TimestampFormatting.h"

#include "domain/calendar/SalonTime.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>

using namespace Qt::StringLiterals;

QString TimestampFormatting::display(const QDateTime &instant)
{
    if (!instant.isValid())
        return {};
    // A locale per call: nothing is shared between threads.
    const QLocale german(QLocale::German, QLocale::Germany);
    return german.toString(instant.toTimeZone(SalonTime::timeZone()), u"dd.MM.yyyy, HH:mm"_s);
}
