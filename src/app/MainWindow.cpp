#include "app/MainWindow.h"

#include "domain/AppIdentity.h"

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(AppIdentity::applicationName);
    setMinimumSize(900, 580);
    resize(1180, 760);
}
