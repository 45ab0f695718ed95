/*
 * Opens an import-review session with a sandbox's settings and loads the shared export in the
 * constructor, which blocks in a nested event loop until the workflow is no longer busy. The
 * longest stall and the memory before and after are taken around that load. A load that fails or
 * runs past 300 seconds does not throw, so ready() has to be checked before the plan is used.
 */
#pragma once

#include "GuiStallMeter.h"
#include "ImportBenchExport.h"

#include "features/import/ImportPhase.h"
#include "features/import/ImportWorkflow.h"
#include "features/session/AppBootstrap.h"
#include "features/session/AppDependencies.h"
#include "features/session/AppSession.h"
#include "features/shared/forms/OpenFormRegistry.h"

#include "features/StoreSandbox.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

/** An import-review session with the export read and planned. */
struct ImportBenchSession
{
    ImportBenchSession()
        : session(AppBootstrap::launch({}, StoreSelection::ImportReview, sandbox.defaults(),
                                       AppFlavor::Development, QDateTime::currentDateTimeUtc()),
                  StoreSelection::ImportReview, forms, sandbox.defaults(),
                  AppSession::Options{AppFlavor::Development, {},
                                      [this] { return sandbox.path(QStringLiteral("Sicherungen")); }, {}})
    {
        ImportWorkflow &workflow = session.importWorkflow();
        /* Fetched before the measuring starts: the first call generates the file, and that work
           would otherwise count in the stall and the memory. */
        const QString path = ImportBenchExport::get().path;
        QEventLoop loop;
        QObject::connect(&workflow, &ImportWorkflow::phaseChanged, &loop, [&] {
            if (!workflow.phase().isBusy())
                loop.quit();
        });
        QTimer::singleShot(300'000, &loop, &QEventLoop::quit);
        rssBefore = importBenchMemory("VmRSS");
        stall.start();
        workflow.load(path);
        loop.exec();
        loadStall = stall.stop();
        rssLoaded = importBenchMemory("VmRSS");
    }

    bool ready() { return session.importWorkflow().phase().kind() == ImportPhase::Kind::Ready; }
    CRMRepository &repository() { return session.state().dependencies()->repository(); }

    /* Must stay declared above session, as must forms: session's initializer uses both, and
       members are destroyed in reverse order. */
    StoreSandbox sandbox;
    OpenFormRegistry forms;
    AppSession session;
    GuiStallMeter stall;
    double loadStall = 0;
    double rssBefore = 0;
    double rssLoaded = 0;
};
