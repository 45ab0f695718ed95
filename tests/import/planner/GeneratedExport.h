#pragma once

#include "domain/importplan/ImportBaseline.h"
#include "import/source/ParsedExport.h"

#include <QtCore/QString>

/**
 * Seeded exports of the former record table with the faults real exports carry: swapped owner
 * and phone cells, missing names or numbers, unreadable amounts and tips, blank dates,
 * cancellations, international numbers, cat breeds in a dog table and very long notes.
 * The same options always give the same export.
 */
class GeneratedExport
{
public:
    struct Options
    {
        int records = 5'000;
        int owners = 1'500;
        quint64 seed = 1;
        /** Owners that share one phone number, counted from the first owner. */
        int ownersOnOneNumber = 0;
        QString title = QStringLiteral("Hunde");
        bool faults = true;
    };

    static ParsedExport make(const Options &options);

    /**
     * A store whose first `knownOwners` clients are the export's first owners (same name and
     * number), with further clients, pets spread over all clients and source records of an
     * earlier import of other pages.
     */
    static ImportBaseline knownStore(int clients, int knownOwners, int pets, int earlierRecords);

    static QString ownerName(int owner);
    static QString ownerPhone(int owner);
};
