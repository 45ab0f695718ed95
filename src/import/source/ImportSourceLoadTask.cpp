#include "import/source/ImportSourceLoadTask.h"

#include "base/thread/OffThread.h"

#include <QtCore/QPointer>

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
    const ImportSourceLoader::Progress progress = [self](ImportSourceLoader::Step step, qint64 done, qint64 total) {
        OffThread::post(self, [step, done, total](ImportSourceLoadTask &task) {
            Q_EMIT task.progressChanged(step, done, total);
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
