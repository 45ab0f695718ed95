/*
 * Fills the shared list frame with client rows and opens the forms its model asks for. The frame's
 * newRequested goes to newClient(), and that request, like those from the row menu, comes back as
 * formRequested and lands in openForm(). The id of a saved record then goes to the model's
 * formSaved().
 */
#include "features/clients/ClientListView.h"

#include "features/clients/ClientFormView.h"
#include "features/clients/ClientRow.h"
#include "features/clients/ClientRowListModel.h"
#include "features/pets/PetFormView.h"
#include "features/trash/TrashDeletionFlow.h"
#include "features/visits/VisitFormView.h"

// The model is made first, because initialising the frame already needs its row model.
ClientListView::ClientListView(CRMRepository &repository, const TrashSyncState &sync, QWidget *parent,
                               SalonDayClock::Now now)
    : ClientListView(makeModel<ClientListModel>(repository, sync, parent, std::move(now)), parent)
{
}

ClientListView::ClientListView(ClientListModel *model, QWidget *parent)
    : ListScreenView(model, &model->rowModel(), new ClientRow,
                     {ClientListModel::title(), ClientListModel::searchPrompt(), ClientListModel::newClientTitle(),
                      ClientListModel::newClientHelp()},
                     parent),
      m_model(model)
{
    connect(this, &ListScreenView::newRequested, m_model, &ClientListModel::newClient);
    connect(m_model, &ClientListModel::formRequested, this, &ClientListView::openForm);
}

ClientListView::~ClientListView() = default;

void ClientListView::openForm(const ClientListModel::FormRequest &request)
{
    CRMRepository &repository = m_model->repository();
    const QPointer<ClientListModel> model(m_model);
    // The client form is still open when present() returns, so the request is copied and the model
    // held by a guarded pointer. The form's parent is the window, not this view, so a save may
    // come after the model is gone.
    const auto saved = [model, request](const QUuid &id) {
        if (model)
            model->formSaved(request, id);
    };
    switch (request.kind) {
    case ClientListModel::FormRequest::Kind::NewClient:
        ClientFormView::present(repository, ClientFormModel::Mode::create(), saved, window());
        return;
    case ClientListModel::FormRequest::Kind::EditClient:
        // The id is read without a check: an edit request must carry one.
        ClientFormView::present(repository, ClientFormModel::Mode::edit(*request.id), saved, window());
        return;
    case ClientListModel::FormRequest::Kind::NewPet:
        PetFormView::present(repository, PetFormModel::Mode::create(request.id), saved, window());
        return;
    case ClientListModel::FormRequest::Kind::NewVisit:
        // The id is the pet's here, and the time is the one requestForm() set.
        VisitFormView::present(repository, m_model->deletion().sync(), VisitFormModel::Mode::create(request.id),
                               request.now, saved, window());
        return;
    }
}

#include "moc_ClientListView.cpp"
