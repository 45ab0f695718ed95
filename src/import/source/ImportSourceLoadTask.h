#pragma once

#include "import/source/ImportSourceLoader.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <exception>
#include <optional>
#include <utility>

/**
 * Runs one ImportSourceLoader::loadFile on a pool thread and hands progress and the outcome
 * back to the thread of the application object, where this object must live. Reading a large
 * export never blocks the window.
 */
class ImportSourceLoadTask : public QObject
{
    Q_OBJECT

public:
    /** The loaded file, or the error the loader threw (rethrow it to tell the cases apart). */
    struct Outcome
    {
        std::optional<ImportSourceLoader::Loaded> loaded;
        std::exception_ptr error;
    };

    explicit ImportSourceLoadTask(QObject *parent = nullptr);
    ~ImportSourceLoadTask() override;

    /** Starts reading; refused (false) while an earlier load still runs. */
    bool start(const QString &path, const ZipArchive::Limits &limits);
    bool isRunning() const { return m_running; }
    /** The outcome of the last finished load. */
    const Outcome &outcome() const { return m_outcome; }
    /** Hands the outcome of the last finished load over, leaving none behind. */
    Outcome takeOutcome() { return std::exchange(m_outcome, {}); }

Q_SIGNALS:
    /** While reading the file `done` and `total` count bytes; in the later steps both are 0. */
    void progressChanged(ImportSourceLoader::Step step, qint64 done, qint64 total);
    void finished();

private:
    void deliver(Outcome outcome);

    bool m_running = false;
    Outcome m_outcome;
};
