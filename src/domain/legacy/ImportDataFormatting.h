#pragma once

#include "domain/legacy/ImportSourceRecordSnapshot.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

/** Texts about a stored legacy record, shared by the import review and the cards. */
class ImportDataFormatting
{
public:
    ImportDataFormatting() = delete;

    /** Owner · name · day of the record, each with its stand-in when missing. */
    static QString headline(const ImportSourceRecordSnapshot &record);
    /**
     * The column names a later export changed, in column order; "Seiteninhalt" when only the
     * page outside the columns changed; none without a pending change.
     */
    static QStringList changedFields(const ImportSourceRecordSnapshot &record);
    /** The legacy age text, with the visit day the planner read when it is a real day. */
    static std::optional<QString> ageObservation(const ImportSourceRecordSnapshot &record);
};
