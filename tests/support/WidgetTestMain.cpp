/*
 * Runs widget tests without a display, on a simulated screen of 1280 by 800 described in a
 * temporary file.
 */
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

int main(int argc, char **argv)
{
    // A laptop's screen, as the salon's smallest: windows open fitted into it.
    const QTemporaryDir settings;
    const QString screens = settings.filePath(QStringLiteral("screens.json"));
    QFile file(screens);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(R"({"screens":[{"name":"Laptop","x":0,"y":0,"width":1280,"height":800}]})") < 0)
        return 1;
    file.close();
    // Must precede QApplication, which loads the platform plugin and its screen file as it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens));
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
