/*
 * Builds the ids and German titles that label the sections of grouped visits, without keeping any
 * state. Client and pet titles both take the owner from DisplayText::clientName, so an owner reads
 * the same in either.
 */
#include "domain/lists/VisitGroupTitles.h"

#include "base/text/UuidText.h"
#include "domain/values/DisplayText.h"

using namespace Qt::StringLiterals;

QString VisitGroupTitles::allID()
{
    return u"all"_s;
}

QString VisitGroupTitles::allVisits()
{
    return u"Alle Besuche"_s;
}

QString VisitGroupTitles::undatedID()
{
    return u"undated"_s;
}

QString VisitGroupTitles::undated()
{
    return u"Ohne Datum"_s;
}

QString VisitGroupTitles::monthID(qint64 year, qint64 month)
{
    // Zero padding turns 2025 and 3 into 2025-03, so ids of four-digit years sort as text in
    // calendar order.
    return u"%1-%2"_s.arg(year, 4, 10, QChar(u'0')).arg(month, 2, 10, QChar(u'0'));
}

QString VisitGroupTitles::monthTitle(qint64 year, qint64 month)
{
    // month must be 1 to 12, as the array starts at 0: March, 3, reads index 2.
    return CalendarDate::germanMonthNames[std::size_t(month - 1)].toString() + u' '
        + QString::number(year);
}

QString VisitGroupTitles::clientTitle(const VisitRowModel &row)
{
    return DisplayText::clientName(row.ownerName);
}

QString VisitGroupTitles::petTitle(const VisitRowModel &row)
{
    return petTitle(row.petName, row.petBreed, row.species, row.ownerName);
}

QString VisitGroupTitles::petTitle(const QString &petName, const std::optional<QString> &breed,
                                   const PetSpecies &species, const QString &ownerName)
{
    return DisplayText::petIdentity(petName, breed, species) + DisplayText::separator
        + DisplayText::clientName(ownerName);
}

QString VisitGroupTitles::withReference(const QString &title, const QUuid &id)
{
    // VisitListIndex::group adds this only to pet titles that look alike.
    return title + DisplayText::separator + DisplayText::idReference(id);
}
