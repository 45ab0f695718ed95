#pragma once

#include "domain/sync/StoreEnvironment.h"

#include <QtWidgets/QWidget>

#include <optional>

class AppSession;
class SidebarTrashButton;
class SyncEngine;

/**
 * The foot of the sidebar: the trash entry with its count, marked while the trash is shown,
 * and below it how the store syncs: with a sync engine its server, phase and quick-sync button,
 * without one that the data stay on this device. It reads nothing itself: the sidebar hands it
 * the count and the shown section.
 */
class SidebarBottomBlock : public QWidget
{
    Q_OBJECT

public:
    /** `engine` (null without sync) must outlive the block; `session` may be null. */
    SidebarBottomBlock(StoreEnvironment environment, SyncEngine *engine, AppSession *session,
                       QWidget *parent = nullptr);

    /** error: why the count could not be read, shown instead of it. */
    void setTrashCount(int count, const std::optional<QString> &error = std::nullopt);
    void setTrashSelected(bool selected);

    SidebarTrashButton *trashButton() const { return m_trashButton; }

Q_SIGNALS:
    void openTrash();

private:
    SidebarTrashButton *m_trashButton;
};
