/*
 * Builds the menu bars of the two window kinds from one shared base. The constructor creates the
 * file menu, so it stands first in the bar, and each factory then adds its own commands. Closing
 * acts on the given window, while quitting acts on the whole application.
 */
#include "app/AppMenuBar.h"

#include "features/shared/menus/StandardKeys.h"
#include "features/shared/update/AppUpdater.h"
#include "features/shared/update/UpdateCommands.h"

#include <QtCore/QCoreApplication>

using namespace Qt::StringLiterals;

AppMenuBar::AppMenuBar(QWidget *window) : QMenuBar(window), m_file(addMenu(u"&Datei"_s))
{
}

AppMenuBar *AppMenuBar::forMainWindow(AppUpdater *updater, QWidget *window)
{
    auto *bar = new AppMenuBar(window);
    bar->addQuit();
    if (updater && updater->channel())
        bar->m_update = UpdateCommands::addTo(*bar->addMenu(u"&Hilfe"_s), *updater);
    return bar;
}

AppMenuBar *AppMenuBar::forCardWindow(QWidget *window)
{
    auto *bar = new AppMenuBar(window);
    bar->m_close = bar->m_file->addAction(u"Schließen"_s);
    bar->m_close->setShortcuts(StandardKeys::close());
    connect(bar->m_close, &QAction::triggered, window, &QWidget::close);
    // The separator and the quit command follow the close command because actions appear in the
    // order they are added.
    bar->m_file->addSeparator();
    bar->addQuit();
    return bar;
}

void AppMenuBar::addQuit()
{
    m_quit = m_file->addAction(u"Beenden"_s);
    m_quit->setShortcuts(StandardKeys::quit());
    connect(m_quit, &QAction::triggered, qApp, &QCoreApplication::quit);
}

#include "moc_AppMenuBar.cpp"
