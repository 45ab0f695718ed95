#include "BenchApplication.h"

#include <QtWidgets/QApplication>

QApplication &benchApplication()
{
    static int argc = 1;
    static char name[] = "tandor_features_bench";
    static char *argv[] = {name, nullptr};
    static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    Q_UNUSED(offscreen);
    static QApplication application(argc, argv);
    return application;
}
