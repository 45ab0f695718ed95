#include "features/shared/forms/GermanDateText.h"

#include <QtCore/QStringList>

using namespace Qt::StringLiterals;

namespace {

constexpr int germanDateYearDigits = 4;
constexpr int germanDateShortYearDigits = 2;
/** A two-digit year lies at most this many years after today's. */
constexpr int germanDateYearsAhead = 10;

GermanDateText::Reading germanDateImpossible(const QString &problem)
{
    return {GermanDateText::State::Impossible, {}, problem};
}

GermanDateText::Reading germanDateIncomplete()
{
    return {GermanDateText::State::Incomplete, {}, GermanDateText::example()};
}

bool germanDateDigits(const QString &part)
{
    for (const QChar character : part) {
        if (character < u'0' || character > u'9')
            return false;
    }
    return true;
}

/**
 * Day, month and year as typed, each part already known to be digits. `today` is invalid where
 * two year digits are only the start of four.
 */
GermanDateText::Reading germanDateOf(const QString &day, const QString &month, const QString &year,
                                     const QDate &today)
{
    if (day.size() > 2 || month.size() > 2)
        return germanDateImpossible(GermanDateText::example());
    if (year.size() > germanDateYearDigits || (year.size() == germanDateYearDigits && year.toInt() == 0))
        return germanDateImpossible(GermanDateText::yearProblem());
    const bool shortYear = year.size() == germanDateShortYearDigits && today.isValid();
    if (day.isEmpty() || month.isEmpty() || (year.size() < germanDateYearDigits && !shortYear))
        return germanDateIncomplete();
    const int fullYear = shortYear ? GermanDateText::twoDigitYear(year.toInt(), today.year()) : year.toInt();
    if (fullYear < 1 || fullYear > 9999)
        return germanDateImpossible(GermanDateText::yearProblem());
    const QDate date(fullYear, month.toInt(), day.toInt());
    if (!date.isValid()) {
        return germanDateImpossible(GermanDateText::missingDayProblem(
            day.rightJustified(2, u'0') + u'.' + month.rightJustified(2, u'0') + u'.'
            + QString::number(fullYear).rightJustified(germanDateYearDigits, u'0')));
    }
    return {GermanDateText::State::Complete, date, {}};
}

} // namespace

GermanDateText::Reading GermanDateText::read(const QString &typed, const QDate &today)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    const QStringList parts = text.split(u'.');
    for (const QString &part : parts) {
        if (!germanDateDigits(part))
            return germanDateImpossible(GermanDateText::example());
    }
    if (parts.size() > 3)
        return germanDateImpossible(GermanDateText::example());
    if (parts.size() == 3)
        return germanDateOf(parts[0], parts[1], parts[2], today);
    if (parts.size() == 2)
        return parts[0].size() > 2 || parts[1].size() > 2 ? germanDateImpossible(GermanDateText::example())
                                                          : germanDateIncomplete();
    // Without dots: day and month of two digits each ("01032024") or of one ("132024").
    switch (text.size()) {
    case 6: {
        // "050620" is no day yet, but may become "05062024".
        const Reading reading = germanDateOf(text.first(1), text.sliced(1, 1), text.sliced(2), {});
        return reading.state == State::Impossible ? germanDateIncomplete() : reading;
    }
    case 8:
        return germanDateOf(text.first(2), text.sliced(2, 2), text.sliced(4), {});
    case 7:
        // "1122024" is the 1st of December or the 11th of February: only dots tell.
        return {State::Incomplete, {}, GermanDateText::dotsProblem()};
    default:
        return text.size() > 8 ? germanDateImpossible(GermanDateText::example()) : germanDateIncomplete();
    }
}

int GermanDateText::twoDigitYear(int digits, int thisYear)
{
    const int latest = thisYear + germanDateYearsAhead;
    // The remainder of a negative difference is negative in C++; a century on makes it whole.
    return latest - ((latest - digits) % 100 + 100) % 100;
}

QString GermanDateText::missingDayProblem(const QString &day)
{
    return u"Den "_s + day + u" gibt es nicht."_s;
}

QString GermanDateText::yearProblem()
{
    return u"Das Jahr muss zwischen 0001 und 9999 liegen."_s;
}

QString GermanDateText::dotsProblem()
{
    return u"Bitte Tag und Monat mit Punkten trennen, z. B. 1.12.2024."_s;
}

QString GermanDateText::example()
{
    return u"Bitte ein Datum wie 15.03.2024 eingeben."_s;
}

QString GermanDateText::format(const QDate &date)
{
    return date.toString(u"dd.MM.yyyy"_s);
}
