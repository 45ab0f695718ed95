/*
 * Puts the visit's content into the shared card frame and opens the edit form on request, both
 * working on the one VisitCardModel created here.
 */
#include "features/visits/VisitDetailView.h"

#include "features/shared/time/SalonDayClock.h"
#include "features/visits/VisitCardContent.h"
#include "features/visits/VisitCardModel.h"
#include "features/visits/VisitFormView.h"

using namespace Qt::StringLiterals;

VisitDetailView::VisitDetailView(CRMRepository &repository, const TrashSyncState &sync,
                                 const QUuid &visitID, QWidget *parent)
    : CardDetailView(new VisitCardModel(repository, sync, visitID), u"Besuch bearbeiten (Strg+E)"_s,
                     VisitCardModel::deleteTitle(), parent),
      m_model(static_cast<VisitCardModel *>(&cardModel())),
      m_clock(new SalonDayClock({}, this))
{
    // Called in this class's own constructor body, because virtual calls made from the base
    // constructor would not reach the overrides here, and m_model and m_clock are set by now.
    showState();
}

VisitDetailView::~VisitDetailView() = default;

QWidget *VisitDetailView::makeContent()
{
    m_content = new VisitCardContent(*m_model);
    return m_content;
}

void VisitDetailView::openEditForm()
{
    // Saving raises the revision, which reloads the card; nothing else to do here.
    VisitFormView::present(m_model->repository(), m_model->sync(),
                           VisitFormModel::Mode::edit(m_model->visitID()), m_clock->now(), {}, this);
}

#include "moc_VisitDetailView.cpp"
