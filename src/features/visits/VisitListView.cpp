/*
 * Joins the visit list's model to its table and to the visit form. A request for a new visit goes
 * through the model, which answers with a form request carrying the time; the view opens the form
 * for it and reports the saved id back to the model. The open key on a row selects that visit
 * instead.
 */
#include "features/visits/VisitListView.h"

#include "features/trash/TrashDeletionFlow.h"
#include "features/visits/VisitFormView.h"
#include "features/visits/VisitTableModel.h"
#include "features/visits/VisitTableView.h"

using namespace Qt::StringLiterals;

namespace {

ListScreenView::Texts visitListTexts()
{
    return {u"Besuche"_s, u"Tier, Rasse, Besitzer, Leistung"_s, u"Neuer Besuch"_s, u"Neuen Besuch anlegen"_s};
}

} // namespace

VisitListView::VisitListView(CRMRepository &repository, const TrashSyncState &sync, QWidget *parent,
                             SalonDayClock::Now now)
    : VisitListView(makeModel<VisitListModel>(repository, sync, parent, std::move(now)), parent)
{
}

// The cast holds because rowsView() is expected to return the very table handed to the base here.
VisitListView::VisitListView(VisitListModel *model, QWidget *parent)
    : ListScreenView(model, new VisitTableView(*model, nullptr), visitListTexts(), parent),
      m_model(model),
      m_table(static_cast<VisitTableView *>(rowsView()))
{
    connect(this, &ListScreenView::newRequested, m_model, &VisitListModel::newVisit);
    connect(m_table, &VisitTableView::openKeyPressed, this, &VisitListView::openCurrentRow);
    connect(m_model, &VisitListModel::formRequested, this, &VisitListView::openForm);
    // The frame showed the selection before the table's own lookup was in place.
    showModel();
}

VisitListView::~VisitListView() = default;

QModelIndex VisitListView::indexOfRecord(const QUuid &id) const
{
    return m_model->indexOf(id);
}

// Without a visit at the current index, as when nothing is current, the selection stays as it is.
void VisitListView::openCurrentRow()
{
    if (const std::optional<QUuid> visit = VisitTableModel::visitOf(m_table->currentIndex()))
        m_model->select(DetailRoute::visit(*visit));
}

void VisitListView::openForm(const VisitListModel::FormRequest &request)
{
    // The sheet's callback may run after the model has gone, so it holds a guarded pointer and its
    // own copy of the request.
    const QPointer<VisitListModel> model(m_model);
    // A request without an id becomes a create mode with nothing preset.
    const auto mode = request.visitID ? VisitFormModel::Mode::edit(*request.visitID)
                                      : VisitFormModel::Mode::create(std::nullopt);
    VisitFormView::present(m_model->repository(), m_model->deletion().sync(), mode, request.now,
                           [model, request](const QUuid &id) {
                               // The request goes back along with the id because the model selects
                               // the visit only if it was created, not edited.
                               if (model)
                                   model->formSaved(request, id);
                           },
                           window());
}

#include "moc_VisitListView.cpp"
