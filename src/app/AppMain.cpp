#include "app/AppMain.h"

#include "app/MainWindow.h"
#include "app/QuitSignals.h"
#include "app/TandorApp.h"
#include "base/app/AppIdentity.h"
#include "base/app/Logging.h"
#include "base/app/ProgramSetup.h"
#include "base/thread/OffThread.h"
#include "platform/UserDefaults.h"

#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstdlib>

int AppMain::run(int &argc, char **argv, AppFlavor flavor, const Shown &shown)
{
    ProgramSetup::run();
    QApplication application(argc, argv);
    QApplication::setApplicationName(AppIdentity::applicationName);
    QApplication::setOrganizationName(AppIdentity::applicationName);
    QApplication::setOrganizationDomain(QStringLiteral("tandor.de"));
    QApplication::setDesktopFileName(AppIdentity::bundleIdentifier);

    UserDefaults defaults(std::make_unique<QSettings>());
    const QuitSignals quitSignals;
    int status = 0;
    {
        TandorApp app(application, flavor, QProcessEnvironment::systemEnvironment(), defaults);
        app.mainWindow().show();
        if (shown)
            shown(app.mainWindow());
        status = QApplication::exec();
        // Nobody waits for a job any more: none begins, the long ones end at their next step.
        OffThread::stop();
        endOrLeave(defaults, status);
    }
    // What the windows and the session let go on their way out.
    endOrLeave(defaults, status);
    defaults.sync();
    return status;
}

void AppMain::endOrLeave(UserDefaults &defaults, int status)
{
    if (OffThread::waitForJobs(jobsEndWithinMs))
        return;
    // A job that will not end may use anything: nothing is destroyed under it, the process ends
    // here with the settings written. The store is closed for no work, so nothing is lost.
    qCWarning(lcApp, "Work still running %d ms after the end; the program ends without it.",
              jobsEndWithinMs);
    defaults.sync();
    std::fflush(nullptr);
    std::_Exit(status);
}
