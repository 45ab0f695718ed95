#pragma once

#include "features/import/ImportPhase.h"
#include "import/source/ImportSourceLoader.h"
#include "persistence/stores/StoreBackup.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class AppSession;
class ImportSourceLoadTask;
class ImportStore;
struct ImportDispute;
struct ImportPlan;

/**
 * The legacy import's state machine: reads one export file, keeps the parsed export and the
 * plan made from it, plans again after every decision, and applies the plan to the open store
 * after a verified backup of the closed store. The session owns the one workflow of a run and
 * resets it on every store switch; the workflow asks the session for the store on every use.
 *
 * Reading and fingerprinting the file and copying the closed store run on pool threads with
 * progress; planning and every store access run here, on the thread of the application object.
 */
class ImportWorkflow : public QObject
{
    Q_OBJECT

public:
    using Phase = ImportPhase;
    /** The open store of the session; throws (CRMError::storeClosed) without one. */
    using StoreAccess = std::function<std::unique_ptr<ImportStore>(const AppSession &)>;
    /** Runs on a pool thread: StoreBackup::backupClosedStore, or a test's stand-in. */
    using BackupRun = std::function<StoreBackup::Backup(
        const QString &storePath, const QString &root, const StoreBackup::EntityCounts &counts,
        const QDateTime &now, const StoreBackup::Progress &progress)>;

    struct Options
    {
        /** Required. */
        StoreAccess store;
        /** Empty: StoreBackup::backupClosedStore. */
        BackupRun backup;
    };

    ImportWorkflow(AppSession &session, Options options, QObject *parent = nullptr);
    ~ImportWorkflow() override;

    const ImportPhase &phase() const { return m_phase; }
    /** A plan is being made on a pool thread after a decision; the current one is outdated. */
    bool isPlanning() const { return m_planning; }
    /** The last file read successfully (its facts and its export); null when there is none. */
    const ImportSourceLoader::Loaded *loaded() const { return m_loaded.get(); }
    /** The current plan of loaded(); null when there is none. */
    const ImportPlan *plan() const { return m_plan.get(); }
    /** Where the last successfully read file lies; apply() checks it again there. */
    const std::optional<QString> &sourcePath() const { return m_sourcePath; }
    /**
     * The share (0 to 1) of the running step that is done, while reading or applying; none when
     * the step cannot be measured or nothing runs.
     */
    const std::optional<double> &progress() const { return m_progress; }

    /**
     * Reads and plans the file at `path` on a pool thread and returns at once; the outcome is
     * the phase (ready or failed). A load started before, or one overtaken by reset(), is
     * dropped when it ends. Does nothing while applying.
     */
    void load(const QString &path);
    /**
     * Stores the answer to a dispute of the plan and returns; the plan is made again on a pool
     * thread (isPlanning() meanwhile) and replaces the current one when it is done, unless a
     * later decision, load, apply or reset overtook it. One plan is made at a time: answers
     * given while one is made are planned together once it ends. The suggested option is stored as well,
     * so the answer stays when a later plan suggests another. A failure becomes the failed
     * phase; the plan stays. Does nothing while reading or applying.
     */
    void decide(const ImportDispute &dispute, const QString &optionID);
    /**
     * Checks that the file is still the one planned, backs up the closed store, writes the plan
     * in one commit and plans again, step by step on pool threads, and returns at once: the
     * outcome is the phase (applied or failed). While the store is closed the session takes no
     * user input. Does nothing without a plan and a file, while reading or applying, or while a
     * plan is being made.
     */
    void apply();
    /** Back to the start; a load still running is dropped when it ends. */
    void reset();

    /** The German text shown for a failure of reading, planning or applying. */
    static QString message(const std::exception_ptr &error);

Q_SIGNALS:
    /** Only when the phase changes. */
    void phaseChanged();
    /** On every assignment. */
    void loadedChanged();
    /** Only when the plan changes. */
    void planChanged();
    void sourcePathChanged();
    void progressChanged();
    void planningChanged();

private:
    using PlanPtr = std::shared_ptr<const ImportPlan>;
    /** What the closed store's work of an apply leaves: the backup, and the result when written there. */
    struct Written;
    struct PlanRequest
    {
        quint64 token = 0;
        std::function<void(std::exception_ptr)> done;
    };

    void loadFinished(quint64 token, const QString &path);
    void dropLoadTask();
    // The apply's steps after the file's check; each ends in the next or in the failed phase.
    void backUpAndWrite(quint64 token, const PlanPtr &reviewed);
    void planAfterApply(const ImportApplyResult &result, const QString &backupID);
    /** Runs `work` on a pool thread, then `next` here with its value; a throw fails the apply. */
    template <typename T>
    void runStep(quint64 token, std::function<T(const StoreBackup::Progress &)> work,
                 std::function<void(const T &)> next);
    /** What runs here after a step: `next` with its value, unless overtaken; a throw fails the apply. */
    template <typename T>
    std::function<void(std::optional<T>, std::exception_ptr)> afterStep(quint64 token,
                                                                        std::function<void(const T &)> next);
    /** Progress reported on any thread that reaches progress() here. */
    StoreBackup::Progress progressToHere();
    void fail(const std::exception_ptr &error);
    /**
     * What planning needs, read now where the store allows no other reader, and the planning
     * to run on any thread; it hands back the current plan itself when the new one equals it,
     * so the comparison of two large plans happens there too. Throws the store's errors.
     */
    std::function<PlanPtr()> planningJob();
    /**
     * Plans on a pool thread; `done` runs here, with the error, unless overtaken. While a plan
     * is made, the request waits and replaces any request waiting before it.
     */
    void planInBackground(std::function<void(std::exception_ptr)> done);
    void startNextPlan();
    void setPlanning(bool planning);

    void setPhase(const ImportPhase &phase);
    void setLoaded(std::shared_ptr<const ImportSourceLoader::Loaded> loaded);
    /** Notifies when `plan` is another object; planningJob() has compared it already. */
    void setPlan(PlanPtr plan);
    void setSourcePath(const std::optional<QString> &path);
    void setProgress(std::optional<double> progress);
    void setProgress(qint64 done, qint64 total);

    AppSession &m_session;
    Options m_options;
    ImportPhase m_phase;
    // Shared with a planning job on a pool thread, which may outlive a reset.
    std::shared_ptr<const ImportSourceLoader::Loaded> m_loaded;
    // Shared with a planning job, which compares its plan with it.
    std::shared_ptr<const ImportPlan> m_plan;
    std::optional<QString> m_sourcePath;
    std::optional<double> m_progress;
    bool m_planning = false;
    /** Raised by every planning, load, apply and reset: an older plan arriving is dropped. */
    quint64 m_planToken = 0;
    /** The planning request waiting for the running plan to end. */
    std::optional<PlanRequest> m_nextPlan;
    /** Plans being made on pool threads, also those overtaken: one is started at a time. */
    int m_planJobs = 0;
    /** Raised by every load and reset: a result carrying an older token is dropped. */
    quint64 m_loadToken = 0;
    /** The running load's task; one overtaken is let go and never heard from again. */
    QPointer<ImportSourceLoadTask> m_loadTask;
};
