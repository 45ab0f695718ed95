#pragma once

#include "domain/sync/StoreEnvironment.h"
#include "persistence/stores/AppFlavor.h"
#include "persistence/stores/StoreLocation.h"

#include <QtCore/QDateTime>

#include <memory>

class StoreContext;
class StoreSchema;

/**
 * Owns the open store: refuses what the build may not open, checks an existing file before
 * opening it, opens (creating or upgrading) the store and holds its one context. Used on one
 * thread, the main thread once it is handed there (moveToCurrentThread()). No failure deletes,
 * replaces or empties a store file.
 */
class PersistenceController
{
public:
    /** What to do when an on-disk store file does not exist yet. */
    enum class MissingStorePolicy { Create, Refuse };

    /** Throws PersistenceError. `now` is the creation time of a new store's metadata row. */
    PersistenceController(std::shared_ptr<const StoreSchema> model, StoreLocation location,
                          StoreEnvironment environment, const QDateTime &now, AppFlavor flavor,
                          MissingStorePolicy missingStore);
    ~PersistenceController();
    PersistenceController(const PersistenceController &) = delete;
    PersistenceController &operator=(const PersistenceController &) = delete;

    /** Discards unsaved changes and closes the store; does nothing when already closed. */
    void close();
    bool isClosed() const;
    /** After opening on another thread: the calling thread uses the store from now on. */
    void moveToCurrentThread();

    /** The one store context; callers must not use it after close(). */
    StoreContext &context() { return *m_context; }
    const StoreLocation &location() const { return m_location; }
    StoreEnvironment environment() const { return m_environment; }

private:
    std::unique_ptr<StoreContext> openOnDisk(const std::shared_ptr<const StoreSchema> &model,
                                             MissingStorePolicy missingStore) const;

    StoreLocation m_location;
    StoreEnvironment m_environment;
    std::unique_ptr<StoreContext> m_context;
};
