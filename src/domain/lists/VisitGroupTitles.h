#pragma once

#include "domain/lists/VisitRowModel.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

/** The ids and German titles of the visit table's sections (ListQuery::group). */
class VisitGroupTitles
{
public:
    VisitGroupTitles() = delete;

    /** "all" */
    static QString allID();
    /** "Alle Besuche" */
    static QString allVisits();
    /** "undated" */
    static QString undatedID();
    /** "Ohne Datum" */
    static QString undated();
    /** "2025-03": the year with four digits, the month with two. */
    static QString monthID(qint64 year, qint64 month);
    /** "März 2025" */
    static QString monthTitle(qint64 year, qint64 month);
    /** The owner's name, "Ohne Namen" when blank. */
    static QString clientTitle(const VisitRowModel &row);
    /** Name · breed (or species) · owner, as DisplayText::petIdentity and clientTitle. */
    static QString petTitle(const VisitRowModel &row);
    static QString petTitle(const QString &petName, const std::optional<QString> &breed,
                            const PetSpecies &species, const QString &ownerName);
    /** The title, " · Nr. " and the first four characters of the id's upper-case text. */
    static QString withReference(const QString &title, const QUuid &id);
};
