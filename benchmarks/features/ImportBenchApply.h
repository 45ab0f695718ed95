#pragma once

#include "features/import/ImportWorkflow.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

/** Applies the plan and runs the event loop until the apply has ended, as the window's loop does. */
inline void importBenchApply(ImportWorkflow &workflow)
{
    workflow.apply();
    if (!workflow.phase().isBusy())
        return;
    QEventLoop loop;
    QObject::connect(&workflow, &ImportWorkflow::phaseChanged, &loop, [&] {
        if (!workflow.phase().isBusy())
            loop.quit();
    });
    QTimer::singleShot(600'000, &loop, &QEventLoop::quit);
    loop.exec();
}
