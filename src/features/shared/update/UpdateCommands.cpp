/*
 * Adds a menu action that starts the manual check and follows the updater's readiness.
 */
#include "features/shared/update/UpdateCommands.h"

#include "features/shared/update/AppUpdater.h"

#include <QtWidgets/QMenu>

using namespace Qt::StringLiterals;

QAction *UpdateCommands::addTo(QMenu &menu, AppUpdater &updater)
{
    if (!updater.channel())
        return nullptr;
    QAction *check = menu.addAction(u"Nach Updates suchen …"_s);
    // The signal reports only later changes, so the first state is set here.
    check->setEnabled(updater.canCheckForUpdates());
    // With the action as context, the connection ends when the menu deletes it.
    QObject::connect(&updater, &AppUpdater::canCheckForUpdatesChanged, check,
                     [check, &updater] { check->setEnabled(updater.canCheckForUpdates()); });
    QObject::connect(check, &QAction::triggered, &updater, &AppUpdater::checkForUpdates);
    return check;
}
