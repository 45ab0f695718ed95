/*
 * Holds the current launch state and takes the application from one store to the next. A change
 * closes the open store, opens the selected one, publishes the new state and then raises the
 * generation. closeCurrentStore() can refuse by throwing, so it runs before the session changes
 * anything else. Restores and other work on a closed store run off the thread with the folder's
 * lock held, and their completion handlers reopen the store. Notices are kept in the session until
 * someone takes them, so they outlast the change of state.
 */
#include "features/session/AppSession.h"

#include "base/app/AppIdentity.h"
#include "base/thread/OffThread.h"
#include "features/session/AppBootstrap.h"
#include "features/import/ImportPhase.h"
#include "features/import/ImportWorkflow.h"
#include "features/import/RepositoryImportStore.h"
#include "features/session/AppDependencies.h"
#include "features/session/UserInputPause.h"
#include "features/shared/forms/OpenFormRegistry.h"
#include "persistence/errors/UserFacingMessage.h"
#include "persistence/store/StoreContext.h"
#include "persistence/store/StoreFolderLock.h"
#include "persistence/stores/PersistenceController.h"
#include "persistence/stores/StoreLocator.h"
#include "engine/SyncEngine.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>

#include <utility>

using namespace Qt::StringLiterals;

std::optional<QString> AppSession::SwitchError::germanDescription() const
{
    switch (m_kind) {
    case Kind::FormsOpen:
        return u"Bitte zuerst alle offenen Formulare schließen (Speichern oder Abbrechen)."_s;
    case Kind::UncommittedChanges:
        return u"Es gibt noch nicht gespeicherte Änderungen. Bitte zuerst speichern oder "
               u"verwerfen."_s;
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new kind is not handled.
    return std::nullopt;
}

QString AppSession::SwitchError::domain() const
{
    return AppIdentity::applicationName + u".AppSession.SwitchError"_s;
}

AppSession::AppSession(AppLaunchState state, StoreSelection selection, OpenFormRegistry &forms,
                       UserDefaults &defaults, Options options, QObject *parent)
    : QObject(parent)
    , m_state(std::move(state))
    , m_selection(selection)
    , m_forms(forms)
    , m_defaults(defaults)
    , m_flavor(options.flavor)
    , m_locate(std::move(options.locate))
    , m_locateBackups(std::move(options.locateBackups))
    , m_clock(std::move(options.clock))
    , m_syncSetup(std::move(options.syncSetup))
{
    // Options left empty get the real paths and the UTC clock here, so the rest of the class calls
    // these functions without checking them.
    if (!m_locate)
        m_locate = [flavor = m_flavor](StoreSelection s) { return AppBootstrap::storePath(s, flavor); };
    if (!m_locateBackups)
        m_locateBackups = [] { return StoreLocator::importBackupsPath(); };
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTimeUtc(); };
    m_importWorkflow = std::make_unique<ImportWorkflow>(
        *this, ImportWorkflow::Options{&RepositoryImportStore::of, {}});
    // The first state does not pass through setState(), so a notice from the opening at start is
    // taken here.
    takeOpeningNotice();
}

AppSession::~AppSession() = default;

ImportWorkflow &AppSession::importWorkflow() const
{
    return *m_importWorkflow;
}

bool AppSession::lastWorkFailed() const
{
    // An import's outcome is read from the workflow's phase, a restore's from a flag set when it
    // ended. m_lastWork still names the work after it has finished.
    switch (m_lastWork) {
    case Work::Import:
        return m_importWorkflow->phase().kind() == ImportPhase::Kind::Failed;
    case Work::Restore:
        return m_restoreFailed;
    case Work::None:
        break;
    }
    return false;
}

void AppSession::setLastSection(std::optional<SidebarSection> section)
{
    if (section == m_lastSection)
        return;
    m_lastSection = section;
    Q_EMIT lastSectionChanged();
}

bool AppSession::isStoreOpen() const
{
    const std::shared_ptr<AppDependencies> dependencies = m_state.dependencies();
    // Ready alone is not enough: between closeCurrentStore() and the reopening the state is still
    // Ready over a closed store.
    return m_state.kind() == AppLaunchState::Kind::Ready && dependencies
        && !dependencies->persistence().isClosed();
}

// Both refusals come before the first change, so a throw leaves the store open and its engine
// running.
void AppSession::closeCurrentStore()
{
    if (m_forms.openCount() != 0)
        throw SwitchError(SwitchError::Kind::FormsOpen);
    const std::shared_ptr<AppDependencies> dependencies = m_state.dependencies();
    // The other launch states hold no store, so leaving a failed or missing one needs no closing.
    if (!dependencies)
        return;
    PersistenceController &persistence = dependencies->persistence();
    // The context is asked only while the store is open, so a store that was closed earlier does
    // not block the next change.
    if (!persistence.isClosed() && persistence.context().hasChanges())
        throw SwitchError(SwitchError::Kind::UncommittedChanges);
    // A running pass stops at its next check instead of writing into a closed store.
    if (SyncEngine *engine = dependencies->syncEngine())
        engine->invalidate();
    persistence.close();
}

AppLaunchState AppSession::openSelectedStore() const
{
    QString path;
    try {
        path = m_locate(m_selection);
    } catch (const std::exception &error) {
        // A folder that cannot be found becomes a state like every other outcome, so reopening has
        // one path for success and failure.
        return AppBootstrap::folderUnavailable(error);
    }
    return AppBootstrap::open(m_selection, path, m_defaults, m_flavor, m_clock(), m_syncSetup);
}

void AppSession::switchStore(StoreSelection selection)
{
    if (selection == m_selection)
        return;
    // If this throws, the old selection stays, both in the session and in the defaults.
    closeCurrentStore();
    // Nothing read or planned from the old store may reach the new one.
    m_importWorkflow->reset();
    setLastSection(SidebarSection::Settings);
    // Set before reopen(), which locates and opens whatever m_selection names. The choice is also
    // saved before the opening and so is kept when the store cannot be opened.
    setSelection(selection);
    selection.store(m_defaults);
    reopen();
}

void AppSession::reopenCurrentStore()
{
    closeCurrentStore();
    reopen();
}

void AppSession::createProductionStore()
{
    // Once creation has led to a ready state, a second request ends here. No store is open in the
    // setup state, so nothing has to be closed first.
    if (m_selection != StoreSelection::Production
        || m_state.kind() != AppLaunchState::Kind::ProductionSetupRequired)
        return;
    try {
        const QString path = m_locate(m_selection);
        setState(AppBootstrap::createProductionStore(path, m_defaults, m_flavor, m_clock(),
                                                    m_syncSetup));
    } catch (const std::exception &error) {
        setState(AppBootstrap::folderUnavailable(error));
    }
    setLastSection(SidebarSection::Settings);
    raiseGeneration();
}

// Runs in three stages: lock and close here, restore and prepare the store off the thread, then
// reopen and report in the completion handler. What throws up to closeCurrentStore() reaches the
// caller with the store still open; later failures become a notice or an unavailable state.
void AppSession::restoreImportBackup(const StoreBackup::Backup &backup,
                                     const StoreBackup::Progress &progress,
                                     std::function<void()> finished)
{
    const QString root = m_locateBackups();
    const QDateTime now = m_clock();
    // A locating error is kept rather than thrown. store.path() throws it inside the work, so it
    // ends in the same handler as a failed restore.
    const Located store = locateStore();
    // Taken before the store closes and let go once it is open again; shared with the work,
    // which moves it to the copy that takes the store's place.
    auto lock = std::make_shared<std::unique_ptr<StoreFolderLock>>(
        store.error ? nullptr : StoreFolderLock::whileClosed(QFileInfo(store.file).absolutePath()));
    closeCurrentStore();
    // From here on every way ends in a reopened store; a failure is told to the window built
    // after the reopening, so it is kept before the generation rises.
    m_notice.reset();
    m_restored.reset();
    m_restoreFailed = false;
    setWork(Work::Restore);
    const QPointer<AppSession> self(this);
    const StoreBackup::Progress report = [self, progress](qint64 done, qint64 total) {
        if (!progress)
            return;
        // The restore reports from its own thread; posting brings the numbers to the session, and
        // the QPointer covers a session that is gone by then.
        OffThread::post(self, [progress, done, total](AppSession &) { progress(done, total); });
    };
    using Opened = std::unique_ptr<PersistenceController>;
    // The work captures copies of selection and flavour instead of `this`, so it does not read
    // session members from another thread.
    OffThread::run<Opened>(
        this,
        [backup, root, store, now, report, lock, selection = m_selection, flavor = m_flavor] {
            const QString path = store.path();
            StoreBackup::restore(backup, root, path, now, report, lock.get());
            // Checked, opened and upgraded here: the window's thread only builds on it. The
            // opening takes the folder's lock over, so it is never free in between.
            if (*lock)
                (*lock)->handOver();
            return AppBootstrap::prepareStore(selection, path, flavor, now);
        },
        [this, backup, lock, finished = std::move(finished)](std::optional<Opened> opened,
                                                             const std::exception_ptr &error) {
            bool setAside = false;
            try {
                // Rethrown so that the catch clauses can sort the failures. Without an error the
                // old import plan is dropped and the backup is kept for takeRestoredBackup().
                if (error)
                    std::rethrow_exception(error);
                // Nothing read or planned from the replaced store may reach the restored one.
                m_importWorkflow->reset();
                setLastSection(SidebarSection::Settings);
                m_restored = backup;
            } catch (const StoreBackup::Failure &failure) {
                setAside = failure.kind() == StoreBackup::Failure::Kind::StoreSetAside;
                if (setAside)
                    setState(AppLaunchState::storeUnavailable(
                        {UserFacingMessage::text(failure), failure.value(), true}));
                else
                    m_notice = UserFacingMessage::text(failure);
            } catch (...) {
                m_notice = UserFacingMessage::text(std::current_exception());
            }
            // Worked out before the reopening, whose own opening notice would also fill m_notice,
            // and before setWork(), so that listeners to the end of the work already find the
            // right result.
            m_restoreFailed = setAside || m_notice.has_value();
            setWork(Work::None);
            // Also covers a restore that threw before the work reached its own hand-over; without
            // this the reopening below would meet the lock still held.
            if (*lock)
                (*lock)->handOver();
            // Opening where the replaced store could not be put back would make a new, empty one.
            if (setAside)
                raiseGeneration();
            else if (opened && *opened)
                reopen(*std::move(opened));
            else
                reopen();
            lock->reset();
            if (finished)
                finished();
        });
}

void AppSession::runWithClosedStore(Work what, QObject *context, std::function<void(const QString &)> work,
                                    std::function<void(std::exception_ptr)> done)
{
    // As in a restore, a locating error surfaces inside the work and reaches `done` as the work's
    // own failure.
    const Located store = locateStore();
    // A second instance started meanwhile must find the store in use, not open it.
    std::shared_ptr<StoreFolderLock> lock =
        store.error ? nullptr : StoreFolderLock::whileClosed(QFileInfo(store.file).absolutePath());
    closeCurrentStore();
    setWork(what);
    OffThread::run<bool>(
        this,
        [store, lock, work = std::move(work)] {
            if (lock)
                lock->handOver();
            work(store.path());
            return true;
        },
        [this, lock, context = QPointer<QObject>(context), done = std::move(done)](
            std::optional<bool>, const std::exception_ptr &error) mutable {
            if (lock)
                lock->handOver();
            // Reopens whether the work succeeded or failed, and before `done`, which therefore
            // meets the new state. The lock is let go only after the opening.
            reopen();
            lock.reset();
            // If the context is gone, only the answer is dropped; the store has been reopened all
            // the same.
            if (context)
                done(error);
            // After `done`, so that a failure it finds is known when the work is seen to end.
            setWork(Work::None);
        });
}

AppSession::Located AppSession::locateStore() const
{
    try {
        return {m_locate(m_selection), nullptr};
    } catch (...) {
        return {QString(), std::current_exception()};
    }
}

QString AppSession::Located::path() const
{
    if (error)
        std::rethrow_exception(error);
    return file;
}

void AppSession::setWork(Work work)
{
    if (work == m_work)
        return;
    // Only real work is remembered: after Restore and then None, m_lastWork is still Restore,
    // which lastWorkFailed() relies on.
    if (work != Work::None)
        m_lastWork = work;
    m_work = work;
    m_inputPause = isWorking() ? std::make_unique<UserInputPause>() : nullptr;
    Q_EMIT workingChanged();
}

std::optional<QString> AppSession::takeNotice()
{
    // Taking empties the member, so a notice is told once and a second call gets nothing.
    return std::exchange(m_notice, std::nullopt);
}

std::optional<StoreBackup::Backup> AppSession::takeRestoredBackup()
{
    return std::exchange(m_restored, std::nullopt);
}

void AppSession::reopen()
{
    setState(openSelectedStore());
    // Raised after the state is set, so whoever reacts to the new generation finds the new store.
    raiseGeneration();
}

void AppSession::reopen(std::unique_ptr<PersistenceController> opened)
{
    setState(AppBootstrap::openPrepared(std::move(opened), m_defaults, m_syncSetup));
    raiseGeneration();
}

void AppSession::setState(AppLaunchState state)
{
    m_state = std::move(state);
    // Moved out before the signal, so listeners to stateChanged() already find the notice in the
    // session.
    takeOpeningNotice();
    Q_EMIT stateChanged();
}

void AppSession::takeOpeningNotice()
{
    // Told on the data page, where a restore tells how it ended.
    if (std::optional<QString> notice = m_state.notice()) {
        m_state.setNotice(std::nullopt);
        m_notice = std::move(notice);
        setLastSection(SidebarSection::Settings);
    }
}

void AppSession::setSelection(StoreSelection selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    Q_EMIT selectionChanged();
}

void AppSession::raiseGeneration()
{
    ++m_generation;
    Q_EMIT generationChanged();
}

#include "moc_AppSession.cpp"
