#pragma once

#include "features/clients/ClientListModel.h"
#include "features/lists/ListScreenView.h"

class InlineNotice;
class QListView;

/**
 * The client list of the main window in the shared list frame (ListScreenView): the client
 * rows, and a notice when the tags could not be read. The navigation, list state and
 * card-window opener come from the navigation environment of the parent, which must be given
 * here.
 */
class ClientListView : public ListScreenView
{
    Q_OBJECT

public:
    ClientListView(CRMRepository &repository, const TrashSyncState &sync, QWidget *parent,
                   SalonDayClock::Now now = {});
    ~ClientListView() override;

    ClientListModel &model() const { return *m_model; }
    QListView *list() const { return m_list; }
    QToolButton *newClientButton() const { return newButton(); }
    InlineNotice *definitionsNotice() const { return m_definitionsNotice; }

protected:
    QModelIndex selectedIndex() const override;
    std::optional<DetailRoute> routeOf(const QModelIndex &index) const override;
    QList<MenuEntry> rowMenuEntries(const QList<DetailRoute> &routes) override;
    void newEntry() override;
    void showModel() override;

private:
    void openForm(const ClientListModel::FormRequest &request);

    ClientListModel *m_model;
    InlineNotice *m_definitionsNotice;
    QListView *m_list;
};
