#pragma once

#include "domain/sync/StoreEnvironment.h"
#include "persistence/stores/StoreLocation.h"

#include <QtCore/QString>

/** What the screens of an open store know about it: its environment and where it lives. */
struct StoreDisplayInfo
{
    StoreEnvironment environment;
    QString locationDescription;

    /** The file's plain path, or a note for a store in memory. */
    static QString describe(const StoreLocation &location);

    friend bool operator==(const StoreDisplayInfo &, const StoreDisplayInfo &) = default;
};
