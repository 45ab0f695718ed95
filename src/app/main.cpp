#include "app/MainWindow.h"
#include "app/TandorApp.h"
#include "base/app/AppIdentity.h"
#include "base/app/ProgramSetup.h"
#include "platform/UserDefaults.h"

#include <QtWidgets/QApplication>

namespace {

// Fixed when the program is built; see TANDOR_FLAVOR in the build files.
#if defined(TANDOR_FLAVOR_PRODUCTION)
constexpr AppFlavor buildFlavor = AppFlavor::Production;
#elif defined(TANDOR_FLAVOR_SYNCTEST)
constexpr AppFlavor buildFlavor = AppFlavor::SyncTest;
#else
constexpr AppFlavor buildFlavor = AppFlavor::Development;
#endif

} // namespace

int main(int argc, char *argv[])
{
    ProgramSetup::run();
    QApplication application(argc, argv);
    QApplication::setApplicationName(AppIdentity::applicationName);
    QApplication::setOrganizationName(AppIdentity::applicationName);
    QApplication::setOrganizationDomain(QStringLiteral("tandor.de"));
    QApplication::setDesktopFileName(AppIdentity::bundleIdentifier);

    UserDefaults defaults(std::make_unique<QSettings>());
    TandorApp app(application, buildFlavor, QProcessEnvironment::systemEnvironment(), defaults);
    app.mainWindow().show();
    const int status = QApplication::exec();
    defaults.sync();
    return status;
}
