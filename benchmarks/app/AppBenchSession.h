#pragma once

#include "app/MainSplitView.h"
#include "app/MainWindow.h"
#include "app/RootView.h"
#include "features/import/ImportWorkflow.h"
#include "features/session/AppBootstrap.h"
#include "features/session/AppSession.h"
#include "features/shared/forms/OpenFormRegistry.h"

#include "features/StoreSandbox.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>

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
        QThreadPool::globalInstance()->waitForDone();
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
