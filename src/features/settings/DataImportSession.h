#pragma once

#include "persistence/stores/AppFlavor.h"
#include "persistence/stores/StoreBackup.h"
#include "persistence/stores/StoreSelection.h"

#include <functional>
#include <optional>

/**
 * What the "Daten & Import" page asks of the session that owns the open store: the switch to
 * another store and the import-review backups. The calls that close the store throw its
 * refusals with nothing changed.
 */
class DataImportSession
{
public:
    virtual ~DataImportSession() = default;

    virtual StoreSelection selection() const = 0;
    virtual AppFlavor flavor() const = 0;
    virtual void switchStore(StoreSelection target) = 0;
    /** The import-review backups folder; throws when it cannot be had. */
    virtual QString backupRoot() const = 0;
    /**
     * Puts the backup in place of the store and reopens it, on a pool thread: returns at once
     * unless it throws, with nothing touched. `progress` hears of the copy on this thread, and
     * `finished` runs here once the store is reopened.
     */
    virtual void restore(const StoreBackup::Backup &backup, const StoreBackup::Progress &progress,
                         std::function<void()> finished) = 0;
    /** A message left for the window built after the last reopening; gone once taken. */
    virtual std::optional<QString> takeNotice() = 0;
    /** The backup the last restore put in place; gone once taken. */
    virtual std::optional<StoreBackup::Backup> takeRestoredBackup() = 0;
};
