#pragma once

#include "domain/legacy/ImportSourceRecordSnapshot.h"

#include <QtCore/QList>

/** Source records as the cards of one client with one pet and two visits get them. */
class ImportDataFixtures
{
public:
    ImportDataFixtures() = delete;

    /** A record whose page holds these cells, interpreted with the owner's name and visit day. */
    static ImportSourceRecordSnapshot record(const QMap<QString, QString> &page,
                                             const std::optional<QString> &ownerName,
                                             const std::optional<QString> &visitDay);
    /** Two visits of Bello with CSV values, a body, notes and a later change on the second. */
    static QList<ImportSourceRecordSnapshot> belloVisits();
};
