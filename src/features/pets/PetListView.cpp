/*
 * Connects a pet list model to the widgets around it. The new button calls into the model, and the
 * model's form requests come back as signals and open a form over the window. A callback then
 * hands the saved id back together with the request it belongs to. Photo requests take a separate
 * path to a helper that is created when there is a photo store.
 */
#include "features/pets/PetListView.h"

#include "features/pets/PetFactFormSheet.h"
#include "features/pets/PetFactSheet.h"
#include "features/pets/PetFormView.h"
#include "features/pets/PetListRow.h"
#include "features/pets/PetRowListModel.h"
#include "features/pets/photo/PetPhotoActions.h"
#include "features/shared/text/TextInputDefaults.h"
#include "features/trash/TrashDeletionFlow.h"
#include "features/visits/VisitFormView.h"

// The model is made here and passed on because the base class needs its row model, and bases are
// initialised before m_model.
PetListView::PetListView(CRMRepository &repository, const TrashSyncState &sync, PetPhotoStore *photos,
                         QWidget *parent, SalonDayClock::Now now)
    : PetListView(makeModel<PetListModel>(repository, sync, parent, std::move(now)), photos, parent)
{
}

PetListView::PetListView(PetListModel *model, PetPhotoStore *photos, QWidget *parent)
    : ListScreenView(model, &model->rowModel(), new PetListRow,
                     {PetListModel::title(), PetListModel::searchPrompt(), PetListModel::newPetTitle(),
                      PetListModel::newPetHelp()},
                     parent),
      m_model(model)
{
    connect(this, &ListScreenView::newRequested, m_model, &PetListModel::newPet);
    connect(m_model, &PetListModel::formRequested, this, &PetListView::openForm);
    if (photos) {
        m_model->setPhotoStore(photos);
        m_photoActions = new PetPhotoActions(photos, this);
        connect(m_model, &PetListModel::photoRequested, m_photoActions,
                [actions = m_photoActions](const PetPhotoRequest &request) { actions->setRequest(request); });
    }
}

PetListView::~PetListView() = default;

void PetListView::openForm(const PetListModel::FormRequest &request)
{
    CRMRepository &repository = m_model->repository();
    // Should the model be gone when a form reports, the guarded pointer drops the answer; the
    // callback holds its own copy of the request.
    const QPointer<PetListModel> model(m_model);
    const auto saved = [model, request](const QUuid &id) {
        if (model)
            model->formSaved(request, id);
    };
    switch (request.kind) {
    case PetListModel::FormRequest::Kind::NewPet:
        PetFormView::present(repository, PetFormModel::Mode::create(std::nullopt), saved, window());
        return;
    case PetListModel::FormRequest::Kind::EditPet:
        // An edit request must carry an id, which is dereferenced unchecked; a new visit passes
        // its optional id on as it is.
        PetFormView::present(repository, PetFormModel::Mode::edit(*request.id), saved, window());
        return;
    case PetListModel::FormRequest::Kind::NewVisit:
        VisitFormView::present(repository, m_model->deletion().sync(), VisitFormModel::Mode::create(request.id),
                               request.now, saved, window());
        return;
    case PetListModel::FormRequest::Kind::RecordFact:
        // No callback is passed here, so this branch does not lead to formSaved; the fact must be
        // set.
        PetFactFormSheet::present(repository, TextInputDefaults::current(), request.fact->petID,
                                  PetFactSheet::record(request.fact->kind), m_model->clock().today(), window());
        return;
    }
}

#include "moc_PetListView.cpp"
