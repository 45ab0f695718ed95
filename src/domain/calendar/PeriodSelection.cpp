/*
 * Turns a picked period into concrete days, a German caption and an earlier span to compare with,
 * all relative to the day passed in. The caption and the comparison of a custom period go through
 * range, so all three agree on its days. The other comparisons stop at today, whereas range covers
 * the full week, month or year. Date steps that can fail give an empty optional, and compared
 * turns one missing day into no comparison at all. The JSON functions store the selection itself,
 * not the resolved days.
 */
#include "domain/calendar/PeriodSelection.h"

#include "base/json/JsonObjectReader.h"
#include "base/json/JsonObjectWriter.h"

using namespace Qt::StringLiterals;

namespace {

// Empty when the moved day cannot be represented; compared then drops the whole comparison.
std::optional<CalendarDate> shifted(CalendarDate date, qint64 days)
{
    return CalendarDate::fromDayNumber(date.dayNumber() + days);
}

// Day 0, 1 January 1970, is a Thursday: Mondays are the days where (d + 3) mod 7 is 0.
qint64 mondayDayNumber(CalendarDate today)
{
    const qint64 d = today.dayNumber();
    // The remainder of a negative number is negative in C++, so 7 is added before the second
    // modulo. Sunday 28 December 1969 is d = -4: (-1 % 7 + 7) % 7 = 6, which leads back to Monday,
    // d = -10.
    const qint64 sinceMonday = ((d + 3) % 7 + 7) % 7;
    return d - sinceMonday;
}

CalendarDate monday(CalendarDate today)
{
    return CalendarDate::fromDayNumber(mondayDayNumber(today)).value_or(today);
}

CalendarDate firstOfMonth(CalendarDate date)
{
    // Dereferenced without a check because every month has a first day.
    return *CalendarDate::fromYearMonthDay(date.year(), date.month(), 1);
}

std::optional<PeriodComparison> compared(std::optional<CalendarDate> currentStart, std::optional<CalendarDate> currentEnd,
                                         std::optional<CalendarDate> previousStart,
                                         std::optional<CalendarDate> previousEnd, QString label)
{
    // Callers pass unchecked optionals, so this is the one place that keeps the dereferences below
    // valid.
    if (!currentStart || !currentEnd || !previousStart || !previousEnd)
        return std::nullopt;
    return PeriodComparison{DayRange(*currentStart, *currentEnd), DayRange(*previousStart, *previousEnd),
                            std::move(label)};
}

std::optional<CalendarDate> optionalBound(const JsonObjectReader &object, QStringView key)
{
    const JSONValue *value = object.find(key);
    // An absent key and an explicit null both mean no bound; other values must decode as a day.
    if (!value || value->isNull())
        return std::nullopt;
    return CalendarDate::fromJson(*value);
}

} // namespace

std::optional<DayRange> PeriodSelection::range(CalendarDate today) const
{
    switch (preset) {
    case PeriodPreset::All:
        return std::nullopt;
    case PeriodPreset::Today:
        return DayRange(today, today);
    case PeriodPreset::Week: {
        const qint64 start = mondayDayNumber(today);
        // Each end falls back to today on its own, so a week reaching past the representable days
        // is cut short rather than lost.
        return DayRange(CalendarDate::fromDayNumber(start).value_or(today),
                        CalendarDate::fromDayNumber(start + 6).value_or(today));
    }
    case PeriodPreset::Month:
        return DayRange(firstOfMonth(today), today.lastOfMonth());
    case PeriodPreset::Year:
        return DayRange(*CalendarDate::fromYearMonthDay(today.year(), 1, 1),
                        *CalendarDate::fromYearMonthDay(today.year(), 12, 31));
    case PeriodPreset::Custom:
        if (from && to)
            return DayRange(*from, *to);
        // A single bound, whichever it is, stands for a range of just that day.
        if (const auto only = from ? from : to)
            return DayRange(*only, *only);
        return std::nullopt;
    }
    return std::nullopt;
}

QString PeriodSelection::germanLabel(CalendarDate today) const
{
    switch (preset) {
    case PeriodPreset::All:
        return u"Gesamter Zeitraum"_s;
    case PeriodPreset::Today:
        return u"Heute"_s;
    case PeriodPreset::Week:
        return u"Diese Woche"_s;
    case PeriodPreset::Month:
        // Months count from 1 and the name array from 0.
        return CalendarDate::germanMonthNames[today.month() - 1] + u' ' + QString::number(today.year());
    case PeriodPreset::Year:
        return u"Jahr "_s + QString::number(today.year());
    case PeriodPreset::Custom: {
        // Going through range shows swapped bounds in order and a lone bound as one day.
        const auto days = range(today);
        if (!days)
            return u"Von – Bis"_s;
        if (days->start() == days->end())
            return days->start().germanDisplay();
        return days->start().germanDisplay() + u" – "_s + days->end().germanDisplay();
    }
    }
    return {};
}

std::optional<PeriodComparison> PeriodSelection::comparison(CalendarDate today) const
{
    switch (preset) {
    case PeriodPreset::All:
        return std::nullopt;
    case PeriodPreset::Today: {
        const auto yesterday = shifted(today, -1);
        return compared(today, today, yesterday, yesterday, u"Vergleich mit gestern"_s);
    }
    case PeriodPreset::Week: {
        const CalendarDate start = monday(today);
        // Both spans have the same weekdays: on Wednesday 11 March 2026, 9 to 11 March is compared
        // with 2 to 4 March.
        return compared(start, today, shifted(start, -7), shifted(today, -7),
                        u"Bis heute, verglichen mit denselben Tagen der Vorwoche"_s);
    }
    case PeriodPreset::Month: {
        // January has its previous month in the year before: January 2026 is compared with
        // December 2025.
        const bool january = today.month() == 1;
        const qint64 previousYear = january ? today.year() - 1 : today.year();
        const qint64 previousMonth = january ? 12 : today.month() - 1;
        // The previous month may be shorter, so the day is clamped: 31 March 2026 is compared with
        // 1 to 28 February.
        const auto previousEnd = CalendarDate::clamped(previousYear, previousMonth, today.day());
        // Checked here already, because the caption below reads previousEnd before compared could
        // test it.
        if (!previousEnd)
            return std::nullopt;
        return compared(firstOfMonth(today), today, CalendarDate::fromYearMonthDay(previousYear, previousMonth, 1),
                        previousEnd,
                        u"1.–"_s + QString::number(today.day()) + u". des Monats, verglichen mit 1.–"_s
                            + QString::number(previousEnd->day()) + u". des Vormonats"_s);
    }
    // Clamping matters on 29 February, which has no counterpart in the year before.
    case PeriodPreset::Year:
        return compared(CalendarDate::fromYearMonthDay(today.year(), 1, 1), today,
                        CalendarDate::fromYearMonthDay(today.year() - 1, 1, 1),
                        CalendarDate::clamped(today.year() - 1, today.month(), today.day()),
                        u"Bis "_s + today.germanDisplay() + u", verglichen mit demselben Zeitraum des Vorjahres"_s);
    case PeriodPreset::Custom: {
        const auto days = range(today);
        if (!days)
            return std::nullopt;
        const qint64 length = days->dayCount();
        // The earlier span has the same length and ends the day before the start: 10 to 12 March
        // is 3 days, so it runs from 7 to 9 March.
        return compared(days->start(), days->end(), shifted(days->start(), -length), shifted(days->start(), -1),
                        u"Verglichen mit den "_s + QString::number(length) + u" Tagen davor"_s);
    }
    }
    return std::nullopt;
}

JSONValue PeriodSelection::toJson() const
{
    JsonObjectWriter object;
    object.setString(u"preset", enumRawValue(preset));
    if (from)
        object.setValue(u"from", from->toJson());
    if (to)
        object.setValue(u"to", to->toJson());
    return object.toValue();
}

PeriodSelection PeriodSelection::fromJson(const JSONValue &value)
{
    const JsonObjectReader object(value);
    // Bounds are decoded for every preset, so an invalid one fails even where the preset ignores
    // it.
    return {object.requireEnum<PeriodPreset>(u"preset"), optionalBound(object, u"from"),
            optionalBound(object, u"to")};
}
