#pragma once

#include "base/error/TandorError.h"
#include "domain/navigation/SidebarSection.h"
#include "features/session/AppLaunchState.h"
#include "features/session/AppSyncSetup.h"
#include "persistence/stores/AppFlavor.h"
#include "persistence/stores/StoreBackup.h"
#include "persistence/stores/StoreSelection.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class ImportWorkflow;
class OpenFormRegistry;
class PersistenceController;
class UserDefaults;
class UserInputPause;

/**
 * Owns the open store for the whole application: the launch state with its dependency set,
 * the store selection, and the generation that rebuilds the main window and restarts card
 * windows after every reopening. The only place that closes and reopens a store after start;
 * closing is refused while a form is open or the store holds unsaved changes. Main thread only.
 */
class AppSession : public QObject
{
    Q_OBJECT

public:
    /** Why the store cannot be closed right now. */
    class SwitchError : public TandorError
    {
    public:
        enum class Kind { FormsOpen, UncommittedChanges };

        explicit SwitchError(Kind kind) : m_kind(kind) {}
        Kind kind() const { return m_kind; }

        std::optional<QString> germanDescription() const override;
        QString domain() const override;
        int code() const override { return int(m_kind); }

        friend bool operator==(const SwitchError &a, const SwitchError &b)
        {
            return a.m_kind == b.m_kind;
        }

    private:
        Kind m_kind;
    };

    /** The store file of a selection; throws when its folder cannot be had. */
    using Locate = std::function<QString(StoreSelection)>;
    using LocateBackups = std::function<QString()>;
    using Clock = std::function<QDateTime()>;

    struct Options
    {
        AppFlavor flavor = AppFlavor::Production;
        /** Empty: the flavour's store locations. */
        Locate locate;
        /** Empty: the import backups folder. */
        LocateBackups locateBackups;
        /** Empty: the current time. */
        Clock clock;
        /** Empty: the system keychain (AppBootstrap::withSync). */
        AppSyncSetup syncSetup = {};
    };

    AppSession(AppLaunchState state, StoreSelection selection, OpenFormRegistry &forms,
               UserDefaults &defaults, Options options, QObject *parent = nullptr);
    ~AppSession() override;

    /**
     * Stays Ready while the store is closed for a backup or a restore (the window is not
     * rebuilt for that); isStoreOpen() tells.
     */
    const AppLaunchState &state() const { return m_state; }
    /** Whether a store is open: not while none is ready, nor while it is closed for work. */
    bool isStoreOpen() const;
    /** What the store is closed for on a pool thread. */
    enum class Work { None, Import, Restore };
    /**
     * While the store is closed for work on a pool thread (an import's backup and write, a
     * restore): the windows take no user input meanwhile, so nothing reaches the closed store,
     * and the program does not end before the store is open again.
     */
    bool isWorking() const { return m_work != Work::None; }
    Work work() const { return m_work; }
    /**
     * Whether the last work ended in a failure the window shows: an import that failed, a
     * restore that did not put the backup in place.
     */
    bool lastWorkFailed() const;
    StoreSelection selection() const { return m_selection; }
    int generation() const { return m_generation; }
    OpenFormRegistry &forms() const { return m_forms; }
    UserDefaults &defaults() const { return m_defaults; }
    AppFlavor flavor() const { return m_flavor; }
    /** The section a newly built main window opens on. */
    std::optional<SidebarSection> lastSection() const { return m_lastSection; }
    void setLastSection(std::optional<SidebarSection> section);

    const Locate &locate() const { return m_locate; }
    const LocateBackups &locateBackups() const { return m_locateBackups; }
    const Clock &clock() const { return m_clock; }
    /** The one import workflow of the run; reset on every store switch. */
    ImportWorkflow &importWorkflow() const;

    /**
     * Stops sync and closes the store; the state keeps the closed set until a store is opened
     * again. Throws SwitchError, or the store's error when closing fails.
     */
    void closeCurrentStore();
    /** Never throws and does not assign the state. */
    AppLaunchState openSelectedStore() const;

    /** Nothing for the open selection; throws like closeCurrentStore(). */
    void switchStore(StoreSelection selection);
    /** Throws like closeCurrentStore(). */
    void reopenCurrentStore();
    /** Does something only while production setup is asked for; never throws. */
    void createProductionStore();

    /**
     * Puts an import-review backup in place of the open store and reopens it; the replaced
     * store folder is kept beside the backups. The store folder stays locked from the closing to
     * the reopening, so no other instance opens the store meanwhile. Throws, with nothing
     * touched and nothing reopened, when the backup root cannot be located, the store folder
     * cannot be locked or the store cannot be closed. Otherwise returns at once: the copy and
     * its checks, and the opening of the store put in place, run on a pool thread while the
     * session is working, `progress` hears of the copy here, and then the store is taken over
     * here and `finished` runs. Success keeps the backup as restoredBackup(); a failure leaves
     * the store as it was and becomes notice(). Only when the replaced store could not be put
     * back is nothing opened (opening would make a new, empty store): the state is unavailable
     * and says where the store lies.
     */
    void restoreImportBackup(const StoreBackup::Backup &backup,
                             const StoreBackup::Progress &progress = {},
                             std::function<void()> finished = {});
    /** A message for the window built after the last reopening; kept until taken. */
    const std::optional<QString> &notice() const { return m_notice; }
    std::optional<QString> takeNotice();
    /** The backup the last restore put in place, for the window built after it; kept until taken. */
    const std::optional<StoreBackup::Backup> &restoredBackup() const { return m_restored; }
    std::optional<StoreBackup::Backup> takeRestoredBackup();

    /**
     * Runs body(store file path) with the store closed and reopens it on every way out, also
     * when the body or locating the file throws. Nothing runs or reopens when closing fails.
     */
    template <typename Body>
    auto withClosedStore(Body &&body) -> std::invoke_result_t<Body, const QString &>
    {
        closeCurrentStore();
        using Result = std::invoke_result_t<Body, const QString &>;
        try {
            if constexpr (std::is_void_v<Result>) {
                body(m_locate(m_selection));
                reopen();
            } else {
                Result result = body(m_locate(m_selection));
                reopen();
                return result;
            }
        } catch (...) {
            reopen();
            throw;
        }
    }

    /**
     * Closes the store, runs work(store file path) on a pool thread while the session is
     * working on `what`, then reopens the store here and hands the work's value or error to
     * `done`, unless `context` is gone by then. The store folder stays locked from the closing
     * to the reopening; the work's own opening of the store shares that lock. Throws like
     * closeCurrentStore(), or when the folder cannot be locked, with nothing run; an error
     * locating the file reaches `done` after the reopening.
     */
    template <typename T>
    void withClosedStoreOffThread(Work what, QObject *context, std::function<T(const QString &)> work,
                                  std::function<void(std::optional<T>, std::exception_ptr)> done)
    {
        auto value = std::make_shared<std::optional<T>>();
        runWithClosedStore(
            what, context, [value, work = std::move(work)](const QString &path) { value->emplace(work(path)); },
            [value, done = std::move(done)](std::exception_ptr error) { done(std::move(*value), error); });
    }

Q_SIGNALS:
    /** On every assignment, also of an equal state. */
    void stateChanged();
    void selectionChanged();
    void generationChanged();
    void lastSectionChanged();
    void workingChanged();

private:
    void setState(AppLaunchState state);
    /** Keeps what the opening had to tell for the window built next. */
    void takeOpeningNotice();
    void setSelection(StoreSelection selection);
    void raiseGeneration();
    /** Opens the selected store, assigns it and raises the generation. */
    void reopen();
    /** The same with the selected store opened already, on a pool thread. */
    void reopen(std::unique_ptr<PersistenceController> opened);
    /** The store file of the selection, or why it cannot be had, told where it is used. */
    struct Located
    {
        QString file;
        std::exception_ptr error;
        QString path() const;
    };
    Located locateStore() const;
    void runWithClosedStore(Work what, QObject *context, std::function<void(const QString &)> work,
                            std::function<void(std::exception_ptr)> done);
    void setWork(Work work);

    AppLaunchState m_state;
    StoreSelection m_selection;
    int m_generation = 0;
    // The start page of a new session.
    std::optional<SidebarSection> m_lastSection = SidebarSection::Overview;
    OpenFormRegistry &m_forms;
    UserDefaults &m_defaults;
    AppFlavor m_flavor;
    Locate m_locate;
    LocateBackups m_locateBackups;
    Clock m_clock;
    AppSyncSetup m_syncSetup;
    std::unique_ptr<ImportWorkflow> m_importWorkflow;
    std::optional<QString> m_notice;
    std::optional<StoreBackup::Backup> m_restored;
    Work m_work = Work::None;
    Work m_lastWork = Work::None;
    bool m_restoreFailed = false;
    std::unique_ptr<UserInputPause> m_inputPause;
};
