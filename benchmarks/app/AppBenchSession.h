#pragma once

#include "app/CardWindows.h"
#include "app/MainSplitView.h"
#include "app/MainWindow.h"
#include "app/RootView.h"
#include "features/import/ImportWorkflow.h"
#include "features/session/AppBootstrap.h"
#include "features/session/AppSession.h"
#include "features/shared/forms/OpenFormRegistry.h"

#include "GuiStallMeter.h"
#include "ImportBenchApply.h"
#include "ImportBenchExport.h"

#include "features/StoreSandbox.h"
#include "persistence/store/SqliteDatabase.h"
#include "SyntheticStore.h"
#include "base/thread/OffThread.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>

#include <functional>
#include <memory>

/** A session over the sandbox's import-review store, opened as a start of the program opens it. */
inline std::unique_ptr<AppSession> appBenchSession(StoreSandbox &sandbox, OpenFormRegistry &forms)
{
    return std::make_unique<AppSession>(
        AppBootstrap::launch({}, StoreSelection::ImportReview, sandbox.defaults(), AppFlavor::Development,
                             QDateTime::currentDateTimeUtc()),
        StoreSelection::ImportReview, forms, sandbox.defaults(),
        AppSession::Options{AppFlavor::Development, {},
                            [&sandbox] { return sandbox.path(QStringLiteral("Sicherungen")); }, {}});
}

/** The synthetic store made the sandbox's import-review store. */
inline void appBenchSyntheticStore()
{
    const QString path = AppBootstrap::storePath(StoreSelection::ImportReview, AppFlavor::Development);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::copy(SyntheticStore::shared().path, path);
    SqliteDatabase(path, SqliteDatabase::Mode::ReadWrite)
        .execute(QStringLiteral("UPDATE StoreMetadata SET environment = 'importReview'"));
}

/** Reads and plans the file through the workflow and runs the event loop until it has settled. */
inline void appBenchLoad(ImportWorkflow &workflow, const QString &path)
{
    QEventLoop loop;
    QObject::connect(&workflow, &ImportWorkflow::phaseChanged, &loop, [&] {
        if (!workflow.phase().isBusy())
            loop.quit();
    });
    QTimer::singleShot(300'000, &loop, &QEventLoop::quit);
    workflow.load(path);
    loop.exec();
}

/** Runs what a click left: posted events, deferred deletes and work on the thread pool. */
inline void appBenchSettle()
{
    for (int turn = 0; turn < 8; ++turn) {
        OffThread::pool().waitForDone();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

/** Shows the window and lets it settle: its split view, or null when the store did not open. */
inline MainSplitView *appBenchShown(MainWindow &window)
{
    window.show();
    appBenchSettle();
    return window.rootView() ? qobject_cast<MainSplitView *>(window.rootView()->content()) : nullptr;
}

/** The main window over a session of the sandbox's import-review store, 1280×800, shown and settled. */
struct AppBenchWindow
{
    explicit AppBenchWindow(StoreSandbox &sandbox)
        : session(appBenchSession(sandbox, forms)), cardWindows(session.get()), window(*session, cardWindows)
    {
        window.resize(1280, 800);
        split = appBenchShown(window);
    }

    OpenFormRegistry forms;
    std::unique_ptr<AppSession> session;
    CardWindows cardWindows;
    MainWindow window;
    /** Null when the store did not open. */
    MainSplitView *split = nullptr;
};

/** Applies the import benchmarks' export into the sandbox's import-review store; false when that failed. */
inline bool appBenchApplyExport(StoreSandbox &sandbox)
{
    OpenFormRegistry forms;
    const std::unique_ptr<AppSession> session = appBenchSession(sandbox, forms);
    ImportWorkflow &workflow = session->importWorkflow();
    appBenchLoad(workflow, ImportBenchExport::get().path);
    if (workflow.phase().kind() != ImportPhase::Kind::Ready)
        return false;
    importBenchApply(workflow);
    return workflow.phase().kind() == ImportPhase::Kind::Applied;
}

/**
 * Turns the event loop, never blocking it, until `done` holds and the pool has had nothing to
 * do for `quietMs`: what a click started has then ended, reads on the pool included. False
 * when that took longer than five minutes.
 */
inline bool appBenchAwait(const std::function<bool()> &done, int quietMs = 200)
{
    QEventLoop loop;
    QElapsedTimer quiet;
    QElapsedTimer overall;
    overall.start();
    bool settled = false;
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!done() || OffThread::pool().activeThreadCount() > 0) {
            quiet.invalidate();
        } else if (!quiet.isValid()) {
            quiet.start();
        } else if (quiet.elapsed() >= quietMs) {
            settled = true;
            loop.quit();
        }
        if (overall.elapsed() > 300'000)
            loop.quit();
    });
    poll.start();
    loop.exec();
    return settled;
}
