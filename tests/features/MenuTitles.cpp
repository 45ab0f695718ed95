/*
 * Turns menu entries into comparable titles and finds an entry by its title, both by recursion
 * into children.
 */
#include "features/MenuTitles.h"

using namespace Qt::StringLiterals;

QStringList menuTitles(const QList<MenuEntry> &entries)
{
    QStringList titles;
    for (const MenuEntry &entry : entries) {
        switch (entry.kind) {
        case MenuEntry::Kind::Separator:
            titles.append(u"-"_s);
            break;
        case MenuEntry::Kind::Action:
            titles.append(entry.title);
            break;
        case MenuEntry::Kind::Submenu:
            // A submenu without children still ends in " > ".
            titles.append(entry.title + u" > "_s + menuTitles(entry.children).join(u", "_s));
            break;
        }
    }
    return titles;
}

// A parent wins over its children; the pointer goes into the caller's list and must not outlive
// it.
const MenuEntry *menuEntry(const QList<MenuEntry> &entries, const QString &title)
{
    for (const MenuEntry &entry : entries) {
        if (entry.title == title)
            return &entry;
        if (const MenuEntry *child = menuEntry(entry.children, title))
            return child;
    }
    return nullptr;
}
