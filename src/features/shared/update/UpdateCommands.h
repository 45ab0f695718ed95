#pragma once

class AppUpdater;
class QAction;
class QMenu;

/** The menu command of the manual update check. */
class UpdateCommands
{
public:
    UpdateCommands() = delete;

    /**
     * Adds "Nach Updates suchen …" to the menu, enabled only while the updater can check, and
     * returns it; adds nothing and returns null when the build has no update channel.
     */
    static QAction *addTo(QMenu &menu, AppUpdater &updater);
};
