#include "import/source/ImportSourceLoadTask.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QThreadPool>

ImportSourceLoadTask::ImportSourceLoadTask(QObject *parent) : QObject(parent) {}

ImportSourceLoadTask::~ImportSourceLoadTask() = default;

bool ImportSourceLoadTask::start(const QString &path, const ZipArchive::Limits &limits)
{
    if (m_running)
        return false;
    m_running = true;
    m_outcome = {};

    // The job never touches this object: results travel as queued calls on the application
    // object and reach this object only if it still exists on its own thread.
    const QPointer<ImportSourceLoadTask> self(this);
    QThreadPool::globalInstance()->start([self, path, limits] {
        const auto post = [](auto call) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
        };
        const ImportSourceLoader::Progress progress =
            [&post, self](ImportSourceLoader::Step step, qint64 done, qint64 total) {
                post([self, step, done, total] {
                    if (self)
                        Q_EMIT self->progressChanged(step, done, total);
                });
            };
        Outcome outcome;
        try {
            outcome.loaded = ImportSourceLoader::loadFile(path, limits, progress);
        } catch (...) {
            outcome.error = std::current_exception();
        }
        post([self, outcome = std::move(outcome)]() mutable {
            if (self)
                self->deliver(std::move(outcome));
        });
    });
    return true;
}

void ImportSourceLoadTask::deliver(Outcome outcome)
{
    m_outcome = std::move(outcome);
    m_running = false;
    Q_EMIT finished();
}
