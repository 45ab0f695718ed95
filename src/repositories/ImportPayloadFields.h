#pragma once

#include <QtCore/QStringList>

class ImportSourceRecordMO;

/** The changed fields that the outbox entries of an import list. */
class ImportPayloadFields
{
public:
    ImportPayloadFields() = delete;

    /** Those of a new import batch. */
    static const QStringList &batch();
    /** Those of a new source record. */
    static const QStringList &sourceRecord();
    /**
     * The payload names of the row's attributes changed in this commit, sorted; bookkeeping
     * and the pending change's hash, which travels inside the pending change, are left out.
     */
    static QStringList changedSourceRecordFields(const ImportSourceRecordMO &row);
};
