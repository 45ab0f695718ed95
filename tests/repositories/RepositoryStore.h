#pragma once

#include "persistence/store/StoreContext.h"
#include "persistence/stores/PersistenceController.h"
#include "repositories/CRMRepository.h"
#include "support/ModelStore.h"

#include <QtCore/QDateTime>

/**
 * A store of the application's model on disk, opened the way the application opens one (with
 * its metadata row), and the repository over it. Commits take `now`, which tests may move.
 */
class RepositoryStore
{
public:
    /** A production store is opened as the production build opens it. */
    explicit RepositoryStore(StoreEnvironment environment = StoreEnvironment::Development);
    /**
     * Opens a copy of the database at `storeFile` and its write-ahead log, as an app started
     * again finds the files its killed process left.
     */
    RepositoryStore(StoreEnvironment environment, const QString &storeFile);

    /** Copies the database at `storeFile` and its write-ahead log to `to` as they are on disk. */
    static void copyFiles(const QString &storeFile, const QString &to);

    StoreContext &context() { return persistence.context(); }
    /** Saves the tag definition as an important one. */
    void markImportant(const QUuid &definitionID);
    /** Counts the saved rows through a connection of its own. */
    qint64 savedCount(const QString &entity) const { return files.savedCount(entity); }

    ModelStore files;
    QDateTime now = testInstant(3600);
    int clockReads = 0;
    PersistenceController persistence;
    CRMRepository repository;
};
