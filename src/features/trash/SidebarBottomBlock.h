#pragma once

#include "domain/sync/StoreEnvironment.h"

#include <QtWidgets/QWidget>

class QLabel;
class QPushButton;

/**
 * The foot of the sidebar: the trash entry with its count, marked while the trash is shown,
 * and below it how the store syncs; a store without sync says its data stay on this device.
 */
class SidebarBottomBlock : public QWidget
{
    Q_OBJECT

public:
    explicit SidebarBottomBlock(StoreEnvironment environment, QWidget *parent = nullptr);

    void setTrashCount(int count);
    void setTrashSelected(bool selected);

    QPushButton *trashButton() const { return m_trashButton; }
    /** Empty when there is nothing in the trash. */
    QString countText() const;

Q_SIGNALS:
    void openTrash();

private:
    QPushButton *m_trashButton;
    QLabel *m_count;
    bool m_selected = false;
};
