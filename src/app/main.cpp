#include "app/MainWindow.h"
#include "domain/AppIdentity.h"

#include <QtWidgets/QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(AppIdentity::applicationName);
    QApplication::setOrganizationDomain(QStringLiteral("tandor.de"));
    QApplication::setDesktopFileName(AppIdentity::bundleIdentifier);

    MainWindow window;
    window.show();
    return app.exec();
}
