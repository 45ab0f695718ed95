#pragma once

#include <QtCore/QUuid>

/** The counts of one applied import plan, as the import page shows them. */
struct ImportApplyResult
{
    QUuid batchID;
    int clientsCreated = 0;
    int contactsCreated = 0;
    int petsCreated = 0;
    int visitsCreated = 0;
    int speciesUpdated = 0;
    int sectionsCreated = 0;
    int sourceRecordsWritten = 0;
    int operationsQueued = 0;

    friend bool operator==(const ImportApplyResult &, const ImportApplyResult &) = default;
};
