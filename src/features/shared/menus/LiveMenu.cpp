/*
 * Fills a menu from a source function at each opening, and again on refresh() while it is visible.
 * sync() compares one level with the new entries: a level of the same shape is updated in place,
 * another goes to rebuild(), and submenus are handled by recursion. m_entries maps the actions to
 * their latest entries across all levels, and run() looks up the trigger there when an action
 * fires.
 */
#include "features/shared/menus/LiveMenu.h"

#include "features/shared/brand/SymbolIcon.h"

#include <QtGui/QAction>

namespace {

/** The same entries on this level; submenus are compared when they are synced themselves. */
bool liveMenuSameShape(const QList<QAction *> &actions, const QList<MenuEntry> &entries)
{
    // Entries are matched by position, so the same entries in another order also count as a new
    // shape.
    if (actions.size() != entries.size())
        return false;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const QAction *action = actions[i];
        const MenuEntry &entry = entries[i];
        switch (entry.kind) {
        case MenuEntry::Kind::Separator:
            if (!action->isSeparator())
                return false;
            break;
        case MenuEntry::Kind::Submenu:
            if (!action->menu() || action->text() != MenuEntry::menuText(entry.title))
                return false;
            break;
        case MenuEntry::Kind::Action:
            // Compares what only rebuild() sets: text, checkability and symbol. The enabled state,
            // check mark, help and trigger may differ, because sync() updates them in place.
            if (action->isSeparator() || action->menu() || action->text() != MenuEntry::menuText(entry.title)
                || action->isCheckable() != entry.checkable
                || action->property("symbolName").toString() != entry.symbolName) {
                return false;
            }
            break;
        }
    }
    return true;
}

} // namespace

LiveMenu::LiveMenu(Source source, QWidget *parent)
    : QMenu(parent)
    , m_source(std::move(source))
{
    connect(this, &QMenu::aboutToShow, this, [this] { sync(this, m_source()); });
}

void LiveMenu::refresh()
{
    if (isVisible())
        sync(this, m_source());
}

void LiveMenu::sync(QMenu *menu, const QList<MenuEntry> &entries)
{
    const QList<QAction *> actions = menu->actions();
    if (!liveMenuSameShape(actions, entries)) {
        rebuild(menu, entries);
        return;
    }
    for (qsizetype i = 0; i < actions.size(); ++i) {
        QAction *action = actions[i];
        const MenuEntry &entry = entries[i];
        action->setEnabled(entry.enabled);
        if (entry.kind == MenuEntry::Kind::Submenu) {
            // When only a submenu gained an entry, this level keeps its actions and the recursive
            // call rebuilds the submenu alone.
            sync(action->menu(), entry.children);
        } else if (entry.kind == MenuEntry::Kind::Action) {
            // setChecked() emits toggled but not triggered, so updating a mark does not run the
            // entry.
            action->setChecked(entry.checked);
            MenuEntry::applyToolTip(menu, action, entry.toolTip);
            m_entries.insert(action, entry);
        }
    }
}

void LiveMenu::rebuild(QMenu *menu, const QList<MenuEntry> &entries)
{
    // Has to come before the removal, because forget() walks the actions still in the menu. A key
    // left behind would point to a deleted action.
    forget(menu);
    for (QAction *old : menu->actions()) {
        menu->removeAction(old);
        // Later: the action may be the one whose trigger led here.
        if (QMenu *submenu = old->menu())
            submenu->deleteLater();
        else if (old->parent() == menu)
            old->deleteLater();
    }
    for (const MenuEntry &entry : entries) {
        switch (entry.kind) {
        case MenuEntry::Kind::Separator:
            menu->addSeparator();
            break;
        case MenuEntry::Kind::Submenu: {
            auto *submenu = new QMenu(MenuEntry::menuText(entry.title), menu);
            menu->addMenu(submenu);
            submenu->setEnabled(entry.enabled);
            rebuild(submenu, entry.children);
            break;
        }
        case MenuEntry::Kind::Action: {
            auto *action = new QAction(MenuEntry::menuText(entry.title), menu);
            if (!entry.symbolName.isEmpty())
                action->setIcon(SymbolIcon::icon(entry.symbolName));
            // A QIcon does not tell which symbol it came from, so the name is stored for
            // liveMenuSameShape() to compare.
            action->setProperty("symbolName", entry.symbolName);
            action->setCheckable(entry.checkable);
            action->setChecked(entry.checked);
            action->setEnabled(entry.enabled);
            MenuEntry::applyToolTip(menu, action, entry.toolTip);
            connect(action, &QAction::triggered, this, [this, action](bool checked) { run(action, checked); });
            menu->addAction(action);
            m_entries.insert(action, entry);
            break;
        }
        }
    }
}

void LiveMenu::forget(QMenu *menu)
{
    for (QAction *action : menu->actions()) {
        m_entries.remove(action);
        if (action->menu())
            forget(action->menu());
    }
}

// An action without a stored entry yields a default entry, whose trigger is empty, so nothing
// runs.
void LiveMenu::run(QAction *action, bool checked)
{
    // A copy: the trigger may change the filter and with it this menu's entries.
    const MenuEntry entry = m_entries.value(action);
    // Qt has already flipped the mark when triggered arrives. Choosing the checked entry therefore
    // comes in as false and is put back without running the trigger; choosing an unchecked one
    // comes in as true and goes on.
    if (entry.keepsCheck && !checked) {
        action->setChecked(true);
        return;
    }
    if (entry.trigger)
        entry.trigger(checked);
}

#include "moc_LiveMenu.cpp"
