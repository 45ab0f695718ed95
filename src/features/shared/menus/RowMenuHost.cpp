/*
 * Opens a row's menu without blocking and keeps a QPointer to it. The menu is deleted after it
 * closes, which sets the pointer to null without further bookkeeping.
 */
#include "features/shared/menus/RowMenuHost.h"

#include "features/shared/menus/ContextMenuFailureAlert.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QMenu>

QMenu *RowMenuHost::menu() const
{
    return m_menu;
}

void RowMenuHost::popup(const QList<MenuEntry> &entries, const QPoint &globalPosition)
{
    // Comes before the check for no entries, so an empty list still closes the old menu.
    if (m_menu)
        m_menu->close();
    if (entries.isEmpty())
        return;
    m_menu = new QMenu(m_owner);
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    MenuEntry::fill(m_menu, entries);
    m_menu->popup(globalPosition);
}

void RowMenuHost::showFailure(std::optional<QString> failure)
{
    if (!failure)
        return;
    if (m_menu)
        m_menu->close();
    ContextMenuFailureAlert::show(m_owner, failure);
}

bool RowMenuHost::isMenuKey(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    // F10 counts with Shift as its only modifier, the Menu key with any.
    return key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
}

QPoint RowMenuHost::rowPosition(const QAbstractItemView &view, const QModelIndex &index)
{
    const QRect row = view.visualRect(index);
    // A row at left 0, top 40 and height 30 gives the viewport point (24, 55), which is then
    // mapped to the screen.
    return view.viewport()->mapToGlobal(QPoint(row.left() + 24, row.top() + row.height() / 2));
}
