#include "app/AppMenuBar.h"

#include "features/shared/update/AppUpdater.h"
#include "features/shared/update/UpdateCommands.h"

#include <QtCore/QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

// The usual key first, so the menu shows it, then whatever else the desktop's theme binds;
// some themes bind none for quitting.
QList<QKeySequence> standardKeys(QKeySequence::StandardKey key, const QKeySequence &usual)
{
    QList<QKeySequence> keys{usual};
    for (const QKeySequence &bound : QKeySequence::keyBindings(key)) {
        if (bound != usual)
            keys.append(bound);
    }
    return keys;
}

} // namespace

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
    bar->m_close->setShortcuts(standardKeys(QKeySequence::Close, Qt::CTRL | Qt::Key_W));
    connect(bar->m_close, &QAction::triggered, window, &QWidget::close);
    bar->m_file->addSeparator();
    bar->addQuit();
    return bar;
}

void AppMenuBar::addQuit()
{
    m_quit = m_file->addAction(u"Beenden"_s);
    m_quit->setShortcuts(standardKeys(QKeySequence::Quit, Qt::CTRL | Qt::Key_Q));
    connect(m_quit, &QAction::triggered, qApp, &QCoreApplication::quit);
}
