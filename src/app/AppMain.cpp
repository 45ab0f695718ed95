#include "app/AppMain.h"

#include "app/MainWindow.h"
#include "app/TandorApp.h"
#include "base/app/AppIdentity.h"
#include "base/app/ProgramSetup.h"
#include "platform/UserDefaults.h"

#include <QtWidgets/QApplication>

int AppMain::run(int &argc, char **argv, AppFlavor flavor, const Shown &shown)
{
    ProgramSetup::run();
    QApplication application(argc, argv);
    QApplication::setApplicationName(AppIdentity::applicationName);
    QApplication::setOrganizationName(AppIdentity::applicationName);
    QApplication::setOrganizationDomain(QStringLiteral("tandor.de"));
    QApplication::setDesktopFileName(AppIdentity::bundleIdentifier);

    UserDefaults defaults(std::make_unique<QSettings>());
    TandorApp app(application, flavor, QProcessEnvironment::systemEnvironment(), defaults);
    app.mainWindow().show();
    if (shown)
        shown(app.mainWindow());
    const int status = QApplication::exec();
    defaults.sync();
    return status;
}
