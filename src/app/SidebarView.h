#pragma once

#include "domain/navigation/SidebarSection.h"

#include <QtWidgets/QWidget>

class MainSplitModel;
class QListView;
class SidebarBottomBlock;

/**
 * The sidebar column: the window's title, the section rows and pinned groups, and the trash
 * and store status at its foot. Choosing a row goes through the navigation, which never lets
 * the list empty the section on its own.
 */
class SidebarView : public QWidget
{
    Q_OBJECT

public:
    explicit SidebarView(MainSplitModel &model, QWidget *parent = nullptr);

    QListView *list() const { return m_list; }
    SidebarBottomBlock *bottomBlock() const { return m_bottom; }

Q_SIGNALS:
    /** A section row was chosen, also the one already shown. */
    void sectionChosen(SidebarSection section);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showNavigation();
    void rowActivated(int row);

    MainSplitModel &m_model;
    QListView *m_list;
    SidebarBottomBlock *m_bottom;
};
