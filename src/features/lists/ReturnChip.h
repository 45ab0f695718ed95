#pragma once

#include "domain/navigation/SidebarSection.h"

#include <QtWidgets/QToolButton>

class ListStateStore;
class MainNavigation;

/**
 * "Zurück zu: Statistik": leads from a pre-filtered visit list back to the screen that opened
 * it. The visit filter that screen set stays as it is.
 */
class ReturnChip : public QToolButton
{
    Q_OBJECT

public:
    explicit ReturnChip(SidebarSection section, QWidget *parent = nullptr);

    SidebarSection section() const { return m_section; }
    void setSection(SidebarSection section);

    /**
     * Clears the store's return section when it is set, then switches the navigation to the
     * section; either object may be absent.
     */
    static void returnTo(SidebarSection section, ListStateStore *listState, MainNavigation *navigation);

private:
    SidebarSection m_section;
};
