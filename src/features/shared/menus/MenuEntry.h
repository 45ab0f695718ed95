#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

class QAction;
class QMenu;

/**
 * One entry of a context menu as plain data, so menus can be composed and checked without a
 * display; fill() turns a list of entries into real menu actions.
 */
struct MenuEntry
{
    enum class Kind { Action, Separator, Submenu };

    Kind kind = Kind::Action;
    QString title;
    /** A symbol name; empty for none. */
    QString symbolName;
    bool checkable = false;
    bool checked = false;
    bool enabled = true;
    /** Plain text shown when the pointer rests on the entry, also while it is disabled. */
    QString toolTip;
    /** Choosing the checked entry again leaves it checked and does nothing (one of a set). */
    bool keepsCheck = false;
    /** Receives the new check state; false for plain entries. */
    std::function<void(bool checked)> trigger;
    QList<MenuEntry> children;

    static MenuEntry action(const QString &title, std::function<void()> run);
    static MenuEntry separator();
    static MenuEntry submenu(const QString &title, QList<MenuEntry> children);

    /** Titles carry stored names; an "&" in them is text, not a keyboard shortcut. */
    static QString menuText(const QString &title);

    /** Appends the entries to the menu; each action lives as long as the menu. */
    static void fill(QMenu *menu, const QList<MenuEntry> &entries);
    /** Sets the entry's help on its action; a menu shows help only once asked to. */
    static void applyToolTip(QMenu *menu, QAction *action, const QString &toolTip);
};
