#include "import/source/ImportSourceLoadTask.h"

#include "base/thread/OffThread.h"

#include <QtCore/QPointer>

#include <deque>
#include <memory>
#include <mutex>

namespace {

struct Report
{
    ImportSourceLoader::Step step;
    qint64 done;
    qint64 total;
};

/**
 * The progress reports the window has not taken yet. A report of the step the last waiting one
 * is of replaces it: the window redraws once for however many pieces were read meanwhile,
 * instead of standing still while it works through all of them.
 */
class WaitingReports
{
public:
    /** Whether the report needs an event of its own. */
    bool add(const Report &report)
    {
        const std::lock_guard lock(m_lock);
        if (!m_waiting.empty() && m_waiting.back().step == report.step) {
            m_waiting.back() = report;
            return false;
        }
        m_waiting.push_back(report);
        return true;
    }

    /** The oldest waiting report; called once for each report add() asked an event for. */
    Report take()
    {
        const std::lock_guard lock(m_lock);
        const Report report = m_waiting.front();
        m_waiting.pop_front();
        return report;
    }

private:
    std::mutex m_lock;
    std::deque<Report> m_waiting;
};

} // namespace

ImportSourceLoadTask::ImportSourceLoadTask(QObject *parent) : QObject(parent) {}

ImportSourceLoadTask::~ImportSourceLoadTask() = default;

bool ImportSourceLoadTask::start(const QString &path, const ZipArchive::Limits &limits)
{
    if (m_running)
        return false;
    m_running = true;
    m_outcome = {};

    // The job never touches this object: progress and the outcome reach it only if it still
    // exists on its own thread.
    const QPointer<ImportSourceLoadTask> self(this);
    const auto reports = std::make_shared<WaitingReports>();
    const ImportSourceLoader::Progress progress = [self, reports](ImportSourceLoader::Step step, qint64 done,
                                                                  qint64 total) {
        if (!reports->add({step, done, total}))
            return;
        OffThread::post(self, [reports](ImportSourceLoadTask &task) {
            const Report report = reports->take();
            Q_EMIT task.progressChanged(report.step, report.done, report.total);
        });
    };
    OffThread::run<ImportSourceLoader::Loaded>(
        this, [path, limits, progress] { return ImportSourceLoader::loadFile(path, limits, progress); },
        [this](std::optional<ImportSourceLoader::Loaded> loaded, std::exception_ptr error) {
            deliver({std::move(loaded), std::move(error)});
        });
    return true;
}

void ImportSourceLoadTask::deliver(Outcome outcome)
{
    m_outcome = std::move(outcome);
    m_running = false;
    Q_EMIT finished();
}

#include "moc_ImportSourceLoadTask.cpp"
