#include "features/clients/ClientListView.h"

#include "features/clients/ClientFormView.h"
#include "features/clients/ClientRow.h"
#include "features/clients/ClientRowListModel.h"
#include "features/pets/PetFormView.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/visits/VisitFormView.h"

#include <QtWidgets/QListView>

using namespace Qt::StringLiterals;

ClientListView::ClientListView(CRMRepository &repository, const TrashSyncState &sync,
                               QWidget *parent, SalonDayClock::Now now)
    : ListScreenView(modelFor<ClientListModel>(repository, sync, parent, std::move(now)), parent),
      m_model(static_cast<ClientListModel *>(&screenModel())),
      m_definitionsNotice(new InlineNotice(InlineNotice::Kind::Warning, this)),
      m_list(new QListView(this))
{
    m_definitionsNotice->setContentsMargins(12, 6, 12, 6);

    m_list->setModel(&m_model->rowModel());
    m_list->setItemDelegate(new ClientRow(m_list));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    setRows(m_list, {m_definitionsNotice});

    connect(m_model, &ClientListModel::formRequested, this, &ClientListView::openForm);
    showModel();
}

ClientListView::~ClientListView() = default;

QModelIndex ClientListView::selectedIndex() const
{
    const std::optional<DetailRoute> selected = m_model->selection();
    const int row = selected && selected->kind() == DetailRoute::Kind::Client
        ? m_model->rowModel().rowOf(selected->id()) : -1;
    return m_model->rowModel().index(row, 0);
}

std::optional<DetailRoute> ClientListView::routeOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != &m_model->rowModel())
        return std::nullopt;
    return DetailRoute::client(index.data(ClientRowListModel::IdRole).toUuid());
}

QList<MenuEntry> ClientListView::rowMenuEntries(const QList<DetailRoute> &routes)
{
    return m_model->contextMenu(routes);
}

void ClientListView::newEntry()
{
    m_model->newClient();
}

void ClientListView::showModel()
{
    m_definitionsNotice->setText(m_model->definitionsNotice().value_or(QString()));
    ListScreenView::showModel();
}

void ClientListView::openForm(const ClientListModel::FormRequest &request)
{
    CRMRepository &repository = m_model->repository();
    const QPointer<ClientListModel> model(m_model);
    const auto saved = [model, request](const QUuid &id) {
        if (model)
            model->formSaved(request, id);
    };
    switch (request.kind) {
    case ClientListModel::FormRequest::Kind::NewClient:
        ClientFormView::present(repository, ClientFormModel::Mode::create(), saved, window());
        return;
    case ClientListModel::FormRequest::Kind::EditClient:
        ClientFormView::present(repository, ClientFormModel::Mode::edit(*request.id), saved, window());
        return;
    case ClientListModel::FormRequest::Kind::NewPet:
        PetFormView::present(repository, PetFormModel::Mode::create(request.id), saved, window());
        return;
    case ClientListModel::FormRequest::Kind::NewVisit:
        VisitFormView::present(repository, VisitFormModel::Mode::create(request.id), request.now, saved,
                               window());
        return;
    }
}
