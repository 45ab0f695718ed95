#include "features/visits/VisitListView.h"

#include "features/visits/VisitFormView.h"
#include "features/visits/VisitTableModel.h"
#include "features/visits/VisitTableView.h"

using namespace Qt::StringLiterals;

VisitListView::VisitListView(CRMRepository &repository, const TrashSyncState &sync, QWidget *parent,
                             SalonDayClock::Now now)
    : ListScreenView(modelFor<VisitListModel>(repository, sync, parent, std::move(now)), parent),
      m_model(static_cast<VisitListModel *>(&screenModel())),
      m_table(new VisitTableView(*m_model, this))
{
    setRows(m_table);
    connect(m_table, &VisitTableView::openKeyPressed, this, &VisitListView::openCurrentRow);
    connect(m_model, &VisitListModel::formRequested, this, &VisitListView::openForm);
    showModel();
}

VisitListView::~VisitListView() = default;

QModelIndex VisitListView::selectedIndex() const
{
    const std::optional<QUuid> selected = m_model->selectedVisit();
    return selected ? m_model->indexOf(*selected) : QModelIndex();
}

std::optional<DetailRoute> VisitListView::routeOf(const QModelIndex &index) const
{
    const std::optional<QUuid> visit = VisitTableModel::visitOf(index);
    return visit ? std::optional(DetailRoute::visit(*visit)) : std::nullopt;
}

QList<MenuEntry> VisitListView::rowMenuEntries(const QList<DetailRoute> &routes)
{
    QList<QUuid> visits;
    for (const DetailRoute &route : routes) {
        if (route.kind() == DetailRoute::Kind::Visit)
            visits.append(route.id());
    }
    // A route of another kind makes the set something other than one visit.
    return visits.size() == routes.size() ? m_model->contextMenu(visits) : QList<MenuEntry>();
}

void VisitListView::newEntry()
{
    m_model->newVisit();
}

void VisitListView::openForm(const VisitListModel::FormRequest &request)
{
    const QPointer<VisitListModel> model(m_model);
    const auto mode = request.visitID ? VisitFormModel::Mode::edit(*request.visitID)
                                      : VisitFormModel::Mode::create(std::nullopt);
    VisitFormView::present(m_model->repository(), mode, request.now,
                           [model, request](const QUuid &id) {
                               if (model)
                                   model->formSaved(request, id);
                           },
                           window());
}
