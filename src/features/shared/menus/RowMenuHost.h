#pragma once

#include "features/shared/menus/MenuEntry.h"

#include <QtCore/QPointer>

#include <optional>

class QAbstractItemView;
class QEvent;
class QMenu;
class QModelIndex;
class QPoint;
class QWidget;

/**
 * The row menu of a list screen: at most one open at a time, opened with popup(), and the
 * "Nicht gespeichert" alert of a failed menu action once the menu has closed.
 */
class RowMenuHost
{
public:
    /** The menus and the alert belong to owner. */
    explicit RowMenuHost(QWidget *owner) : m_owner(owner) {}

    /** The open menu, or null. */
    QMenu *menu() const;
    /** Closes the open menu, then opens the entries at the point; nothing for no entries. */
    void popup(const QList<MenuEntry> &entries, const QPoint &globalPosition);
    /** Closes the open menu and shows the alert while a message is present. */
    void showFailure(std::optional<QString> failure);

    /** The Menu key or Shift+F10. */
    static bool isMenuKey(const QEvent *event);
    /** Where the keyboard opens the menu of a row: inside it, near its start. */
    static QPoint rowPosition(const QAbstractItemView &view, const QModelIndex &index);

private:
    QWidget *m_owner;
    QPointer<QMenu> m_menu;
};
