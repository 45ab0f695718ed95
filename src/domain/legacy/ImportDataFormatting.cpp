/*
 * Builds the German display texts of a stored record: a headline, the names of the columns a
 * pending change touches, and the age with its day. Each function reads only the snapshot it is
 * given and keeps no state. The headline and the age share one day formatter, which yields nothing
 * for a missing or unreadable day, so each caller chooses its own fallback.
 */
#include "domain/legacy/ImportDataFormatting.h"

#include "base/text/DigitText.h"
#include "base/time/CalendarDate.h"
#include "domain/values/DisplayText.h"
#include "domain/values/TextInput.h"

using namespace Qt::StringLiterals;

namespace {

// The year as plain digits, unlike CalendarDate::germanDisplay's four.
std::optional<QString> importDayText(const std::optional<QString> &isoDay)
{
    const std::optional<CalendarDate> date = isoDay ? CalendarDate::fromIsoString(*isoDay)
                                                    : std::nullopt;
    if (!date)
        return std::nullopt;
    // Day and month are padded and the year is not: 5 March 2024 becomes "05.03.2024".
    return DigitText::twoDigits(date->day()) + u'.' + DigitText::twoDigits(date->month()) + u'.'
           + QString::number(date->year());
}

} // namespace

QString ImportDataFormatting::headline(const ImportSourceRecordSnapshot &record)
{
    const LegacyValues &page = record.originals.html;
    const QString owner = TextInput::optional(page.value(LegacyField::Owner).value_or(QString()))
                              .value_or(u"(kein Besitzer)"_s);
    const QString name = TextInput::optional(page.value(LegacyField::Name).value_or(QString()))
                             .value_or(DisplayText::unnamed());
    // The page's own date steps in only when the planner read no day at all. A planner day that is
    // present but no valid date is not replaced by it; the headline then says "ohne Datum".
    std::optional<QString> day = record.interpretedVisitDate();
    if (!day)
        day = record.originals.dateISO;
    const QString dayText = importDayText(day).value_or(u"ohne Datum"_s);
    return QStringList{owner, name, dayText}.join(DisplayText::separator);
}

QStringList ImportDataFormatting::changedFields(const ImportSourceRecordSnapshot &record)
{
    if (!record.pendingChange)
        return {};
    // Columns present on either side are compared, so a column that the newer export dropped is
    // named too if its old text was not empty.
    const QList<LegacyField> differing =
        record.pendingChange->originals.html.differingFields(record.originals.html);
    if (differing.isEmpty())
        return {u"Seiteninhalt"_s};
    QStringList names;
    for (const LegacyField field : differing)
        names.append(LegacyFields::name(field));
    return names;
}

std::optional<QString> ImportDataFormatting::ageObservation(const ImportSourceRecordSnapshot &record)
{
    if (!record.interpretation || !record.interpretation->ageText)
        return std::nullopt;
    const QString &age = *record.interpretation->ageText;
    // Only the day the planner read dates the age; the page's own date does not.
    if (const std::optional<QString> day = importDayText(record.interpretation->visitDate))
        return age + u" ("_s + *day + u')';
    return age;
}
