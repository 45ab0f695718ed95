#pragma once

#include "features/clients/ClientListModel.h"
#include "features/lists/ListScreenView.h"

/**
 * The client list of the main window: the shared list frame with "Neuer Kunde" and the client
 * rows, and the forms its menus ask for. The navigation, list state and card-window opener come
 * from the navigation environment of the parent, which must be given here.
 */
class ClientListView : public ListScreenView
{
    Q_OBJECT

public:
    ClientListView(CRMRepository &repository, const TrashSyncState &sync, QWidget *parent,
                   SalonDayClock::Now now = {});
    ~ClientListView() override;

    ClientListModel &model() const { return *m_model; }
    QToolButton *newClientButton() const { return newButton(); }

private:
    ClientListView(ClientListModel *model, QWidget *parent);
    void openForm(const ClientListModel::FormRequest &request);

    ClientListModel *m_model;
};
