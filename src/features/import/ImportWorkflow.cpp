#include "features/import/ImportWorkflow.h"

#include "base/thread/OffThread.h"
#include "domain/importplan/ImportBaseline.h"
#include "domain/importplan/ImportDecisions.h"
#include "domain/importplan/ImportDispute.h"
#include "domain/importplan/ImportPlan.h"
#include "domain/importplan/ImportPlanInputs.h"
#include "features/import/ImportStore.h"
#include "features/session/AppDependencies.h"
#include "features/session/AppSession.h"
#include "import/planner/ImportPlanner.h"
#include "import/source/ImportSourceLoadTask.h"
#include "persistence/errors/CRMError.h"
#include "persistence/stores/PersistenceController.h"


using namespace Qt::StringLiterals;

namespace {

/**
 * A large plan or export takes milliseconds to free: a pool thread does it, unless a job still
 * holds it. The allocator hands its pages back to the system by itself (ProgramSetup).
 */
template <typename T>
void freeOffThread(std::shared_ptr<const T> old)
{
    if (old && old.use_count() == 1)
        OffThread::release(std::move(old));
}

} // namespace

struct ImportWorkflow::Written
{
    StoreBackup::Backup backup;
    std::optional<ImportApplyResult> result;
};

ImportWorkflow::ImportWorkflow(AppSession &session, Options options, QObject *parent)
    : QObject(parent), m_session(session), m_options(std::move(options))
{
    if (!m_options.backup)
        m_options.backup = [](const QString &storePath, const QString &root,
                              const StoreBackup::EntityCounts &counts, const QDateTime &now,
                              const StoreBackup::Progress &progress) {
            return StoreBackup::backupClosedStore(storePath, root, counts, now, progress);
        };
}

ImportWorkflow::~ImportWorkflow()
{
    dropLoadTask();
}

void ImportWorkflow::load(const QString &path)
{
    if (m_phase.kind() == Phase::Kind::Applying)
        return;
    dropLoadTask();
    const quint64 token = ++m_loadToken;
    ++m_planToken;
    m_nextPlan.reset();
    setPlanning(false);
    setPhase(Phase::reading());
    setPlan(nullptr);
    // Not kept while the next is read: two exports of thousands of records at once.
    setLoaded(nullptr);
    setProgress(std::nullopt);

    m_loadTask = new ImportSourceLoadTask(this);
    connect(m_loadTask, &ImportSourceLoadTask::progressChanged, this,
            [this](ImportSourceLoader::Step step, qint64 done, qint64 total) {
                if (step == ImportSourceLoader::Step::ReadingFile)
                    setProgress(done, total);
                else
                    setProgress(std::nullopt);
            });
    connect(m_loadTask, &ImportSourceLoadTask::finished, this,
            [this, token, path] { loadFinished(token, path); });
    m_loadTask->start(path, ZipArchive::Limits{});
}

void ImportWorkflow::loadFinished(quint64 token, const QString &path)
{
    // A store switch or a newer load came in between: this result belongs to nobody now.
    if (token != m_loadToken || !m_loadTask)
        return;
    ImportSourceLoadTask::Outcome outcome = m_loadTask->takeOutcome();
    dropLoadTask();
    setProgress(std::nullopt);

    if (!outcome.loaded) {
        setLoaded(nullptr);
        setPhase(Phase::failed(message(outcome.error)));
        return;
    }
    setLoaded(std::make_shared<const ImportSourceLoader::Loaded>(*std::move(outcome.loaded)));
    setSourcePath(path);
    planInBackground([this](const std::exception_ptr &error) {
        if (error) {
            setLoaded(nullptr);
            setPhase(Phase::failed(message(error)));
            return;
        }
        setPhase(Phase::ready());
    });
}

void ImportWorkflow::dropLoadTask()
{
    if (!m_loadTask)
        return;
    // Its pool job may still run; the job reaches the task only while it exists.
    m_loadTask->disconnect(this);
    m_loadTask->deleteLater();
    m_loadTask = nullptr;
}

std::function<ImportWorkflow::PlanPtr()> ImportWorkflow::planningJob()
{
    const std::unique_ptr<ImportStore> store = m_options.store(m_session);
    ImportStore::InputsReader read = store->inputsReader();
    if (!read) {
        auto inputs = std::make_shared<const ImportPlanInputs>(
            ImportPlanInputs{store->baseline(), store->decisions()});
        read = [inputs] { return *inputs; };
    }
    return [loaded = m_loaded, current = m_plan, read = std::move(read)]() -> PlanPtr {
        const ImportPlanInputs inputs = read();
        auto plan = std::make_shared<const ImportPlan>(ImportPlanner::plan(
            loaded->parsedExport, loaded->info, inputs.baseline, inputs.decisions));
        return current && *current == *plan ? current : plan;
    };
}

void ImportWorkflow::planInBackground(std::function<void(std::exception_ptr)> done)
{
    // A request still waiting is overtaken: its plan would be replaced before anyone saw it.
    m_nextPlan = PlanRequest{++m_planToken, std::move(done)};
    setPlanning(true);
    if (m_planJobs == 0)
        startNextPlan();
}

void ImportWorkflow::startNextPlan()
{
    std::optional<PlanRequest> request = std::exchange(m_nextPlan, std::nullopt);
    // A load, apply or reset came in between.
    if (!request || request->token != m_planToken)
        return;
    std::function<PlanPtr()> job;
    try {
        job = planningJob();
    } catch (...) {
        setPlanning(false);
        request->done(std::current_exception());
        return;
    }
    ++m_planJobs;
    OffThread::run<PlanPtr>(
        this, std::move(job),
        [this, request = *std::move(request)](std::optional<PlanPtr> plan, std::exception_ptr error) {
            --m_planJobs;
            // Answers given meanwhile are planned together now; this plan is outdated.
            if (m_nextPlan) {
                if (m_planJobs == 0)
                    startNextPlan();
                return;
            }
            if (request.token != m_planToken)
                return;
            setPlanning(false);
            if (plan)
                setPlan(*std::move(plan));
            request.done(error);
        });
}

void ImportWorkflow::decide(const ImportDispute &dispute, const QString &optionID)
{
    if (m_phase.isBusy() || !m_loaded)
        return;
    // The suggestion is stored too: a later plan that suggests otherwise must not turn the
    // user's answer around unseen.
    try {
        m_options.store(m_session)->setDecision(dispute.id, optionID);
    } catch (...) {
        setPhase(Phase::failed(message(std::current_exception())));
        return;
    }
    planInBackground([this](const std::exception_ptr &error) {
        if (error)
            setPhase(Phase::failed(message(error)));
    });
}

void ImportWorkflow::apply()
{
    if (!m_plan || !m_sourcePath || m_phase.isBusy() || m_planning)
        return;
    // The plan the user reviewed, whatever planning again does to m_plan meanwhile.
    const PlanPtr reviewed = m_plan;
    const quint64 token = ++m_planToken;
    m_nextPlan.reset();
    setPhase(Phase::applying());
    // Equal fingerprints mean equal bytes: the export read at preview stands for the file.
    const QString path = *m_sourcePath;
    runStep<QString>(
        token,
        [path](const StoreBackup::Progress &progress) {
            return ImportSourceLoader::fileSha256(
                path, ZipArchive::Limits{},
                [&progress](ImportSourceLoader::Step, qint64 done, qint64 total) { progress(done, total); });
        },
        [this, token, reviewed](const QString &sha256) {
            if (sha256 != reviewed->source.sha256)
                throw CRMError::plain(CRMError::Kind::ImportSourceChanged);
            backUpAndWrite(token, reviewed);
        });
}

void ImportWorkflow::backUpAndWrite(quint64 token, const PlanPtr &reviewed)
{
    StoreBackup::EntityCounts counts;
    {
        // Held only here: closing the store below must leave nothing of it in our hands.
        const std::shared_ptr<AppDependencies> open = m_session.state().dependencies();
        if (m_session.state().kind() != AppLaunchState::Kind::Ready || !open)
            throw CRMError::storeClosed();
        counts = StoreBackup::entityCounts(open->persistence().context());
    }
    // Taken while the store is open; written into it while the session holds it closed.
    const ImportStore::ClosedStoreApply write = m_options.store(m_session)->closedStoreApply();
    const QString root = m_session.locateBackups()();
    const QDateTime now = m_session.clock()();
    const BackupRun backup = m_options.backup;
    const StoreBackup::Progress progress = progressToHere();
    m_session.withClosedStoreOffThread<Written>(
        AppSession::Work::Import, this,
        [backup, root, counts, now, progress, write, reviewed](const QString &storePath) {
            Written written{backup(storePath, root, counts, now, progress), std::nullopt};
            progress(0, 0);
            if (write)
                written.result = write(*reviewed);
            return written;
        },
        afterStep<Written>(token, [this, reviewed](const Written &written) {
            if (!written.result && m_session.state().kind() != AppLaunchState::Kind::Ready)
                throw CRMError::storeClosed();
            const ImportApplyResult result =
                written.result ? *written.result : m_options.store(m_session)->apply(*reviewed);
            planAfterApply(result, written.backup.id);
        }));
}

void ImportWorkflow::planAfterApply(const ImportApplyResult &result, const QString &backupID)
{
    // The plan is in the store now: a failure from here on must not read as a failed apply.
    const auto applied = [this, result, backupID](const std::exception_ptr &error) {
        std::optional<QString> warning;
        if (error) {
            // The plan of before is applied; offering it again would apply it twice.
            setPlan(nullptr);
            warning = u"Die Vorschau konnte danach nicht neu erstellt werden: "_s + message(error);
        }
        setPhase(Phase::applied(result, backupID, warning));
    };
    if (m_session.state().kind() != AppLaunchState::Kind::Ready) {
        applied(std::make_exception_ptr(CRMError::storeClosed()));
        return;
    }
    planInBackground(applied);
}

template <typename T>
void ImportWorkflow::runStep(quint64 token, std::function<T(const StoreBackup::Progress &)> work,
                             std::function<void(const T &)> next)
{
    OffThread::run<T>(this, [work = std::move(work), progress = progressToHere()] { return work(progress); },
                    afterStep<T>(token, std::move(next)));
}

template <typename T>
std::function<void(std::optional<T>, std::exception_ptr)>
ImportWorkflow::afterStep(quint64 token, std::function<void(const T &)> next)
{
    return [this, token, next = std::move(next)](std::optional<T> value, const std::exception_ptr &error) {
        // A reset or a store switch came in between.
        if (token != m_planToken)
            return;
        setProgress(std::nullopt);
        try {
            if (error)
                std::rethrow_exception(error);
            next(*value);
        } catch (...) {
            fail(std::current_exception());
        }
    };
}

StoreBackup::Progress ImportWorkflow::progressToHere()
{
    const QPointer<ImportWorkflow> self(this);
    return [self](qint64 done, qint64 total) {
        OffThread::post(self, [done, total](ImportWorkflow &workflow) { workflow.setProgress(done, total); });
    };
}

void ImportWorkflow::fail(const std::exception_ptr &error)
{
    setProgress(std::nullopt);
    setPhase(Phase::failed(message(error)));
}

void ImportWorkflow::reset()
{
    dropLoadTask();
    ++m_loadToken;
    ++m_planToken;
    m_nextPlan.reset();
    setPlanning(false);
    setPhase(Phase::idle());
    setLoaded(nullptr);
    setPlan(nullptr);
    setSourcePath(std::nullopt);
    setProgress(std::nullopt);
}

void ImportWorkflow::setPhase(const ImportPhase &phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
}

void ImportWorkflow::setLoaded(std::shared_ptr<const ImportSourceLoader::Loaded> loaded)
{
    freeOffThread(std::exchange(m_loaded, std::move(loaded)));
    Q_EMIT loadedChanged();
}

void ImportWorkflow::setPlan(PlanPtr plan)
{
    const bool same = plan == m_plan;
    PlanPtr old = std::exchange(m_plan, std::move(plan));
    if (!same)
        Q_EMIT planChanged();
    // Only once the page shows the new plan: freeing the old one meanwhile would hold up the
    // memory the page needs for it.
    freeOffThread(std::move(old));
}

void ImportWorkflow::setPlanning(bool planning)
{
    if (planning == m_planning)
        return;
    m_planning = planning;
    Q_EMIT planningChanged();
}

void ImportWorkflow::setSourcePath(const std::optional<QString> &path)
{
    if (path == m_sourcePath)
        return;
    m_sourcePath = path;
    Q_EMIT sourcePathChanged();
}

void ImportWorkflow::setProgress(std::optional<double> progress)
{
    // Late news of a step that has ended meanwhile.
    if (progress && !m_phase.isBusy())
        return;
    if (progress == m_progress)
        return;
    m_progress = progress;
    Q_EMIT progressChanged();
}

void ImportWorkflow::setProgress(qint64 done, qint64 total)
{
    setProgress(total > 0 ? std::optional<double>(double(std::min(done, total)) / double(total))
                          : std::nullopt);
}

#include "moc_ImportWorkflow.cpp"
