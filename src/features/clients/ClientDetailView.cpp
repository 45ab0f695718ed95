#include "features/clients/ClientDetailView.h"

#include "features/clients/ClientCardContent.h"
#include "features/clients/ClientCardModel.h"
#include "features/clients/ClientFormView.h"
#include "features/pets/PetFormView.h"

using namespace Qt::StringLiterals;

ClientDetailView::ClientDetailView(CRMRepository &repository, const TrashSyncState &sync,
                                   const QUuid &clientID, QWidget *parent)
    : CardDetailView(new ClientCardModel(repository, sync, clientID),
                     u"Kunde bearbeiten (Strg+E)"_s, ClientCardModel::deleteTitle(), parent),
      m_model(static_cast<ClientCardModel *>(&cardModel()))
{
    showState();
}

ClientDetailView::~ClientDetailView() = default;

QWidget *ClientDetailView::makeContent()
{
    m_content = new ClientCardContent(*m_model);
    connect(m_content, &ClientCardContent::addPetRequested, this, &ClientDetailView::openPetForm);
    return m_content;
}

void ClientDetailView::openEditForm()
{
    // Saving raises the revision, which reloads the card; nothing else to do here.
    ClientFormView::present(m_model->repository(), ClientFormModel::Mode::edit(m_model->clientID()),
                            {}, this);
}

void ClientDetailView::openPetForm()
{
    // The new pet belongs to this client; the revision of its save shows it on the card.
    PetFormView::present(m_model->repository(), PetFormModel::Mode::create(m_model->clientID()),
                         {}, this);
}

#include "moc_ClientDetailView.cpp"
