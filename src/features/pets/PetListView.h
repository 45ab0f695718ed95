#pragma once

#include "features/lists/ListScreenView.h"
#include "features/pets/PetListModel.h"

class PetPhotoActions;
class PetPhotoStore;

/**
 * The pet list of the main window: the shared list frame with "Neues Tier" and the pet rows,
 * and the forms and fact sheets its menus ask for. The navigation, list state and card-window
 * opener come from the navigation environment of the parent, which must be given here.
 */
class PetListView : public ListScreenView
{
    Q_OBJECT

public:
    /** `photos`: null where no photo store runs, and the row menu offers no photo entries. */
    PetListView(CRMRepository &repository, const TrashSyncState &sync, PetPhotoStore *photos, QWidget *parent,
                SalonDayClock::Now now = {});
    ~PetListView() override;

    PetListModel &model() const { return *m_model; }
    /** Null without a photo store. */
    PetPhotoActions *photoActions() const { return m_photoActions; }

private:
    PetListView(PetListModel *model, PetPhotoStore *photos, QWidget *parent);
    void openForm(const PetListModel::FormRequest &request);

    PetListModel *m_model;
    PetPhotoActions *m_photoActions = nullptr;
};
