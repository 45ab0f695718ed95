/*
 * Connects the pet card's blocks to the sheets and photo actions they ask for. The constructor
 * creates the model, the clock and, with a photo store, the photo actions; makeContent() then
 * builds the blocks on that model and routes their signals to the open methods here. Each sheet
 * works on the model's repository and pet id, so the view passes no edited data back itself.
 */
#include "features/pets/PetDetailView.h"

#include "features/pets/PetCardContent.h"
#include "features/pets/PetCardModel.h"
#include "features/pets/PetFactFormSheet.h"
#include "features/pets/PetFactHistorySheet.h"
#include "features/pets/PetFactSheet.h"
#include "features/pets/PetFormView.h"
#include "features/pets/photo/PetPhotoActions.h"
#include "features/shared/text/TextInputDefaults.h"
#include "features/trash/TrashDeletionFlow.h"
#include "features/visits/VisitFormView.h"

using namespace Qt::StringLiterals;

// The base receives the new model, and m_model is the same object fetched back through
// cardModel(). The static_cast holds because this constructor is what created it as a
// PetCardModel.
PetDetailView::PetDetailView(CRMRepository &repository, const TrashSyncState &sync,
                             const QUuid &petID, PetPhotoStore *photos, QWidget *parent,
                             SalonDayClock::Now now)
    : CardDetailView(new PetCardModel(repository, sync, petID), u"Tier bearbeiten (Strg+E)"_s,
                     PetCardModel::deleteTitle(), parent),
      m_model(static_cast<PetCardModel *>(&cardModel())),
      m_clock(new SalonDayClock(std::move(now), this)),
      m_photos(photos)
{
    if (photos)
        m_photoActions = new PetPhotoActions(photos, this);
    // Comes last because makeContent() reads m_model, m_photos and m_photoActions; content built
    // earlier would miss the photo connections.
    showState();
}

PetDetailView::~PetDetailView() = default;

QWidget *PetDetailView::makeContent()
{
    m_content = new PetCardContent(*m_model, m_photos);
    connect(m_content, &PetCardContent::addVisitRequested, this, &PetDetailView::openVisitForm);
    connect(m_content, &PetCardContent::factSheetRequested, this, &PetDetailView::openFactSheet);
    if (m_photoActions) {
        // The actions object is also the connection's context, so Qt drops the connection when it
        // is destroyed and the captured pointer is not used after that.
        connect(m_content, &PetCardContent::photoRequested, m_photoActions,
                [actions = m_photoActions](const PetPhotoRequest &request) { actions->setRequest(request); });
        connect(m_content, &PetCardContent::photoFailed, m_photoActions, &PetPhotoActions::fail);
    }
    return m_content;
}

void PetDetailView::openEditForm()
{
    // Saving raises the revision, which reloads the card; nothing else to do here.
    PetFormView::present(m_model->repository(), PetFormModel::Mode::edit(m_model->petID()), {}, this);
}

// The clock is read on each request, so a card left open for an hour still starts the visit at the
// current time.
void PetDetailView::openVisitForm()
{
    VisitFormView::present(m_model->repository(), m_model->deletionFlow().sync(),
                           VisitFormModel::Mode::create(m_model->petID()), m_clock->now(), {}, this);
}

void PetDetailView::openFactSheet(const PetFactSheet &sheet)
{
    if (!sheet.isHistory()) {
        PetFactFormSheet::present(m_model->repository(), TextInputDefaults::current(),
                                  m_model->petID(), sheet, m_clock->today(), this);
        return;
    }
    // The history closes itself before it asks for the form of the fact to correct.
    PetFactHistorySheet::present(
        m_model->repository(), m_model->petID(),
        [this](const QUuid &factID) { openFactSheet(PetFactSheet::edit(factID)); }, this);
}

#include "moc_PetDetailView.cpp"
