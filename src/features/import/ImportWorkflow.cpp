#include "features/import/ImportWorkflow.h"

#include "base/thread/FreedMemory.h"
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

#include <QtCore/QCoreApplication>
#include <QtCore/QThreadPool>

using namespace Qt::StringLiterals;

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
    setPlanning(false);
    setPhase(Phase::reading());
    setPlan(nullptr);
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

void ImportWorkflow::replan()
{
    if (!m_loaded)
        return;
    ++m_planToken;
    setPlanning(false);
    setPlan(planningJob()());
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
    const quint64 token = ++m_planToken;
    std::function<PlanPtr()> job;
    try {
        job = planningJob();
    } catch (...) {
        done(std::current_exception());
        return;
    }
    setPlanning(true);
    runOffThread<PlanPtr>(
        this, std::move(job),
        [this, token, done = std::move(done)](std::optional<PlanPtr> plan, std::exception_ptr error) {
            // A newer decision, load, apply or reset came in between.
            if (token != m_planToken)
                return;
            setPlanning(false);
            if (plan)
                setPlan(*std::move(plan));
            done(error);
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
    const ImportPlan &plan = *reviewed;
    setPhase(Phase::applying());
    try {
        applyPlan(plan);
    } catch (...) {
        setProgress(std::nullopt);
        setPhase(Phase::failed(message(std::current_exception())));
    }
}

void ImportWorkflow::applyPlan(const ImportPlan &plan)
{
    // Equal fingerprints mean equal bytes: the export read at preview stands for the file.
    const QString path = *m_sourcePath;
    const QString sha256 = awaitWork<QString>([path](const StoreBackup::Progress &progress) {
        return ImportSourceLoader::fileSha256(
            path, ZipArchive::Limits{},
            [&progress](ImportSourceLoader::Step, qint64 done, qint64 total) { progress(done, total); });
    });
    setProgress(std::nullopt);
    if (sha256 != plan.source.sha256)
        throw CRMError::plain(CRMError::Kind::ImportSourceChanged);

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
    std::optional<ImportApplyResult> written;
    const StoreBackup::Backup made = m_session.withClosedStore([&](const QString &storePath) {
        StoreBackup::Backup done = awaitWork<StoreBackup::Backup>(
            [backup, storePath, root, counts, now](const StoreBackup::Progress &progress) {
                return backup(storePath, root, counts, now, progress);
            });
        setProgress(std::nullopt);
        if (write)
            written = awaitWork<ImportApplyResult>([&write, &plan](const StoreBackup::Progress &) {
                const ImportApplyResult result = write(plan);
                // The commit's thousands of rows and the store opened for it are gone now.
                FreedMemory::release();
                return result;
            });
        return done;
    });
    setProgress(std::nullopt);
    if (!written && m_session.state().kind() != AppLaunchState::Kind::Ready)
        throw CRMError::storeClosed();

    const ImportApplyResult result = written ? *written : m_options.store(m_session)->apply(plan);
    // The plan is in the store now: a failure from here on must not read as a failed apply.
    std::optional<QString> warning;
    try {
        if (m_session.state().kind() != AppLaunchState::Kind::Ready)
            throw CRMError::storeClosed();
        std::function<PlanPtr()> job = planningJob();
        setPlan(awaitWork<PlanPtr>([job = std::move(job)](const StoreBackup::Progress &) { return job(); }));
    } catch (...) {
        // The plan of before is applied; offering it again would apply it twice.
        setPlan(nullptr);
        warning = u"Die Vorschau konnte danach nicht neu erstellt werden: "_s
            + message(std::current_exception());
    }
    setPhase(Phase::applied(result, made.id, warning));
}

template <typename T>
T ImportWorkflow::awaitWork(std::function<T(const StoreBackup::Progress &)> work)
{
    const QPointer<ImportWorkflow> self(this);
    const StoreBackup::Progress progress = [self](qint64 done, qint64 total) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, done, total] {
                if (self)
                    self->setProgress(done, total);
            },
            Qt::QueuedConnection);
    };
    return awaitOffThread<T>([work = std::move(work), progress] { return work(progress); });
}

void ImportWorkflow::reset()
{
    dropLoadTask();
    ++m_loadToken;
    ++m_planToken;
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
    m_loaded = std::move(loaded);
    Q_EMIT loadedChanged();
}

void ImportWorkflow::setPlan(PlanPtr plan)
{
    const bool same = plan == m_plan;
    PlanPtr old = std::exchange(m_plan, std::move(plan));
    // A large plan takes milliseconds to free: a pool thread does it, unless a job still holds it.
    if (old && old.use_count() == 1)
        QThreadPool::globalInstance()->start([old = std::move(old)]() mutable { old.reset(); });
    if (!same)
        Q_EMIT planChanged();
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
