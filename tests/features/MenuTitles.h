#pragma once

#include "features/shared/menus/MenuEntry.h"

#include <QtCore/QStringList>

/** The titles of the entries: separators as "-", submenus as "title > child, child". */
QStringList menuTitles(const QList<MenuEntry> &entries);
/** The first entry with that title, submenus searched too; null when none. */
const MenuEntry *menuEntry(const QList<MenuEntry> &entries, const QString &title);
