#pragma once

#include "persistence/stores/AppFlavor.h"
#include "persistence/stores/StoreBackup.h"
#include "persistence/stores/StoreSelection.h"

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
     * Puts the backup in place of the store and reopens it. Returns when done; this thread
     * runs its events meanwhile, and `progress` hears of the copy on it.
     */
    virtual void restore(const StoreBackup::Backup &backup, const StoreBackup::Progress &progress) = 0;
    /** A message left for the window built after the last reopening; gone once taken. */
    virtual std::optional<QString> takeNotice() = 0;
};
