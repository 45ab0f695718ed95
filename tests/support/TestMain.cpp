#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QStandardPaths>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Caches and settings of tests never land in the user's folders.
    QStandardPaths::setTestModeEnabled(true);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
