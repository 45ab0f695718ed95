/*
 * Opens a store in a fixed order and closes it again. The constructor checks the flavour, builds
 * the context in memory or through openOnDisk(), and last has the metadata row prepared; a failure
 * at any of these steps leaves by exception. openOnDisk() goes from the missing-file policy to the
 * folder, the preflight and the open, logging each StoreError it catches and turning it into a
 * PersistenceError. The store may be closed early through close(); the destructor closes it
 * otherwise and hands the closed context to OffThread.
 */
#include "persistence/stores/PersistenceController.h"

#include "base/app/Logging.h"
#include "base/thread/OffThread.h"
#include "persistence/errors/PersistenceError.h"
#include "persistence/model/StoreMetadataAccess.h"
#include "persistence/store/StoreContext.h"
#include "persistence/store/StoreError.h"
#include "persistence/store/StoreFiles.h"
#include "persistence/stores/MigrationPreflight.h"

#include <QtCore/QFileInfo>

namespace {

void logFailure(const char *what, const QString &detail)
{
    qCCritical(lcPersistence, "%s: %s", what, qUtf8Printable(detail));
}

/** The user learns plainly of another instance and of a write-protected store; else a code. */
PersistenceError openFailure(const StoreError &error)
{
    if (error.kind() == StoreError::Kind::StoreInUse)
        return PersistenceError::storeInUse();
    if (error.kind() == StoreError::Kind::WriteProtected)
        return PersistenceError::storeWriteProtected(error.folder());
    return PersistenceError::storeOpenFailed(ErrorSummary::of(error));
}

} // namespace

PersistenceController::PersistenceController(std::shared_ptr<const StoreSchema> model,
                                             StoreLocation location, StoreEnvironment environment,
                                             const QDateTime &now, AppFlavor flavor,
                                             MissingStorePolicy missingStore)
    : m_location(std::move(location)), m_environment(environment)
{
    // Comes before any folder or file is touched: a Development build asked for the Production
    // environment throws here, with nothing created on disk.
    if (!permits(flavor, environment))
        throw PersistenceError::productionStoreNotEnabled();

    if (m_location.isInMemory()) {
        try {
            m_context = std::make_unique<StoreContext>(model, SqliteDatabase::inMemoryPath);
        } catch (const StoreError &error) {
            throw openFailure(error);
        }
    } else {
        m_context = openOnDisk(model, missingStore);
    }

    // A constructor that throws does not run its own destructor, so the handler below has to close
    // the context itself before the error goes on.
    try {
        StoreMetadataAccess::prepare(environment, *m_context, now);
    } catch (...) {
        // The store is let go again unchanged, so that the next attempt can open it.
        m_context->close();
        throw;
    }
}

PersistenceController::~PersistenceController()
{
    // An exception leaving a destructor would end the program, so a failed close is only logged.
    // If the context is then still not closed, it is freed on this thread with the other members.
    try {
        close();
    } catch (const StoreError &error) {
        qCWarning(lcPersistence, "Store close failed: %s", error.what());
    }
    // The objects of a large store take milliseconds to free, and a store goes when the window
    // is built anew after a reopening.
    if (isClosed())
        OffThread::release(std::shared_ptr<StoreContext>(std::move(m_context)));
}

std::unique_ptr<StoreContext>
PersistenceController::openOnDisk(const std::shared_ptr<const StoreSchema> &model,
                                  MissingStorePolicy missingStore) const
{
    const QString &path = m_location.path();
    // Tested before the folder is created, so a refusal leaves no empty store folder behind.
    if (missingStore == MissingStorePolicy::Refuse && !QFileInfo::exists(path))
        throw PersistenceError::productionStoreMissing();

    try {
        StoreFiles::createOwnerOnlyFolder(QFileInfo(path).absolutePath());
    } catch (const StoreError &error) {
        const ErrorSummary summary = ErrorSummary::of(error);
        logFailure("Store directory unavailable", summary.text());
        throw PersistenceError::storeDirectoryUnavailable(summary);
    }

    try {
        // Has to run before the StoreContext is built, because opening can already change the
        // file. A path without a file passes, and under the Create policy the open then makes the
        // store.
        MigrationPreflight::check(path, *model, m_environment);
    } catch (const PersistenceError &error) {
        logFailure("Store preflight refused the store", error.description());
        // Already says what is wrong, for example a store of another environment, so it goes on
        // unchanged instead of becoming a general open failure.
        throw;
    } catch (const StoreError &error) {
        logFailure("Store preflight failed", ErrorSummary::of(error).text());
        throw PersistenceError::storeOpenFailed(ErrorSummary::of(error));
    }

    try {
        return std::make_unique<StoreContext>(model, path);
    } catch (const StoreError &error) {
        logFailure("Store open failed", ErrorSummary::of(error).text());
        throw openFailure(error);
    }
}

void PersistenceController::close()
{
    if (m_context)
        m_context->close();
}

void PersistenceController::moveToCurrentThread()
{
    if (m_context)
        m_context->moveToCurrentThread();
}

bool PersistenceController::isClosed() const
{
    return !m_context || m_context->isClosed();
}
