/*
 * Splits a German date into day, month name and year and looks the month up in a table. A text
 * that does not fall into exactly three pieces gives no date.
 */
#include "import/legacy/LegacyDate.h"

#include "import/legacy/LegacyText.h"

#include <QtCore/QHash>

using namespace Qt::StringLiterals;

namespace {

const QHash<QString, int> &months()
{
    static const QHash<QString, int> table{
        {u"januar"_s, 1}, {u"februar"_s, 2},   {u"m\u00e4rz"_s, 3},   {u"maerz"_s, 3},
        {u"april"_s, 4},  {u"mai"_s, 5},       {u"juni"_s, 6},        {u"juli"_s, 7},
        {u"august"_s, 8}, {u"september"_s, 9}, {u"oktober"_s, 10},   {u"november"_s, 11},
        {u"dezember"_s, 12}};
    return table;
}

} // namespace

std::optional<CalendarDate> LegacyDate::parseGerman(const QString &text)
{
    QString cleaned = text.trimmed();
    cleaned.remove(u'@');
    static const QRegularExpression separators(u"[ .]"_s);
    // Blanks and dots both separate and empty pieces are skipped, so "12. März 2023" and "12.März
    // 2023" split alike.
    const QStringList pieces = cleaned.split(separators, Qt::SkipEmptyParts);
    if (pieces.size() != 3)
        return std::nullopt;
    const auto day = LegacyText::integer(pieces[0]);
    // The table keys are lower case with a composed "ä", so the typed month is brought to that
    // form before the lookup.
    const auto month = months().constFind(pieces[1].toLower().normalized(QString::NormalizationForm_C));
    // A short year such as "22" would become the year 22; no century is guessed for it.
    if (LegacyText::digits(pieces[2]).size() < 4)
        return std::nullopt;
    const auto year = LegacyText::integer(pieces[2]);
    if (!day || month == months().cend() || !year)
        return std::nullopt;
    return CalendarDate::fromYearMonthDay(*year, *month, *day);
}
