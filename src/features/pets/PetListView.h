#pragma once

#include "features/lists/ListScreenView.h"
#include "features/pets/PetListModel.h"

/**
 * The pet list of the main window: the shared list frame with "Neues Tier" and the pet rows,
 * and the forms and fact sheets its menus ask for. The navigation, list state and card-window
 * opener come from the navigation environment of the parent, which must be given here.
 */
class PetListView : public ListScreenView
{
    Q_OBJECT

public:
    PetListView(CRMRepository &repository, const TrashSyncState &sync, QWidget *parent,
                SalonDayClock::Now now = {});
    ~PetListView() override;

    PetListModel &model() const { return *m_model; }

private:
    PetListView(PetListModel *model, QWidget *parent);
    void openForm(const PetListModel::FormRequest &request);

    PetListModel *m_model;
};
