#pragma once

#include "domain/sync/StoreEnvironment.h"

#include <QtCore/QtGlobal>

/** What the diagnostics page reports of the open store. Row counts include what the trash hides. */
struct StoreSummary
{
    StoreEnvironment environment = StoreEnvironment::Development;
    qint64 clients = 0;
    qint64 contacts = 0;
    qint64 pets = 0;
    qint64 visits = 0;
    qint64 customSections = 0;
    /** Outbox rows in state "pending" only. */
    qint64 pendingMutations = 0;
    qint64 nextMutationSequence = 0;
    bool hasDemoData = false;

    friend bool operator==(const StoreSummary &, const StoreSummary &) = default;
};
