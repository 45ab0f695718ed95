/*
 * Makes menu entries as plain data and turns them into QAction objects. action(), separator() and
 * submenu() set the fields their kind needs. fill() walks a list, calls itself for submenus and
 * connects each action to a copy of its entry's trigger, so the entries need not outlive the call.
 */
#include "features/shared/menus/MenuEntry.h"

#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/widgets/PlainToolTip.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

QString MenuEntry::menuText(const QString &title)
{
    // "A & B" becomes "A && B", which Qt draws with a single ampersand.
    return QString(title).replace(u'&', QStringLiteral("&&"));
}

MenuEntry MenuEntry::action(const QString &title, std::function<void()> run)
{
    MenuEntry entry;
    entry.title = title;
    // The check state is dropped, as a plain entry has none. run must not be empty, because
    // calling an empty std::function throws.
    entry.trigger = [run = std::move(run)](bool) { run(); };
    return entry;
}

MenuEntry MenuEntry::separator()
{
    MenuEntry entry;
    entry.kind = Kind::Separator;
    return entry;
}

MenuEntry MenuEntry::submenu(const QString &title, QList<MenuEntry> children)
{
    MenuEntry entry;
    entry.kind = Kind::Submenu;
    entry.title = title;
    entry.children = std::move(children);
    return entry;
}

void MenuEntry::applyToolTip(QMenu *menu, QAction *action, const QString &toolTip)
{
    action->setToolTip(PlainToolTip::html(toolTip));
    // Only switched on here: an entry without help must not hide the help of its neighbours in the
    // same menu.
    if (!toolTip.isEmpty())
        menu->setToolTipsVisible(true);
}

void MenuEntry::fill(QMenu *menu, const QList<MenuEntry> &entries)
{
    for (const MenuEntry &entry : entries) {
        switch (entry.kind) {
        case Kind::Separator:
            menu->addSeparator();
            // Goes on with the next entry of the loop, so only the Action kind reaches the code
            // below the switch.
            continue;
        case Kind::Submenu: {
            QMenu *sub = menu->addMenu(menuText(entry.title));
            sub->setEnabled(entry.enabled);
            fill(sub, entry.children);
            continue;
        }
        case Kind::Action:
            break;
        }
        QAction *action = menu->addAction(menuText(entry.title));
        if (!entry.symbolName.isEmpty())
            action->setIcon(SymbolIcon::icon(entry.symbolName));
        action->setCheckable(entry.checkable);
        action->setChecked(entry.checked);
        action->setEnabled(entry.enabled);
        applyToolTip(menu, action, entry.toolTip);
        QObject::connect(action, &QAction::triggered, action,
                         [action, keepsCheck = entry.keepsCheck, trigger = entry.trigger](bool checked) {
                             if (keepsCheck && !checked) {
                                 action->setChecked(true);
                                 return;
                             }
                             if (trigger)
                                 trigger(checked);
                         });
    }
}
