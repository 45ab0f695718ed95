#pragma once

#include "features/shared/menus/MenuEntry.h"

#include <QtCore/QHash>
#include <QtWidgets/QMenu>

#include <functional>

/**
 * A menu filled from plain entries each time it opens. refresh() shows changed entries while
 * it is open: check marks and enabled states change in place, so the menu and an open submenu
 * stay open; only the level whose entries came or went is rebuilt.
 */
class LiveMenu : public QMenu
{
    Q_OBJECT

public:
    using Source = std::function<QList<MenuEntry>()>;

    explicit LiveMenu(Source source, QWidget *parent = nullptr);

    /** Reads the entries anew when the menu is open; a closed menu reads them when it opens. */
    void refresh();

private:
    void sync(QMenu *menu, const QList<MenuEntry> &entries);
    void rebuild(QMenu *menu, const QList<MenuEntry> &entries);
    void forget(QMenu *menu);
    void run(QAction *action, bool checked);

    Source m_source;
    /** What each action does; looked up when it fires, so updating in place swaps it. */
    QHash<QAction *, MenuEntry> m_entries;
};
