#include "features/clients/ClientListView.h"

#include "features/clients/ClientFormView.h"
#include "features/clients/ClientRow.h"
#include "features/clients/ClientRowListModel.h"
#include "features/clients/StaleSelectionNotice.h"
#include "features/lists/FilterBar.h"
#include "features/lists/FilterBarModel.h"
#include "features/organisation/QuickTagSheet.h"
#include "features/pets/PetFormView.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/menus/ContextMenuFailureAlert.h"
#include "features/shared/navigation/NavigationEnvironment.h"
#include "features/shared/widgets/CRMSearchable.h"
#include "features/shared/widgets/ContentUnavailableView.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/trash/TrashDeletionModifier.h"
#include "features/visits/VisitFormView.h"

#include <QtCore/QScopedValueRollback>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

ClientListModel *clientListModelFor(CRMRepository &repository, const TrashSyncState &sync,
                                    const QWidget *parent, SalonDayClock::Now now)
{
    const NavigationEnvironment::Values environment = NavigationEnvironment::of(parent);
    auto *model = new ClientListModel(repository, sync, environment.listState,
                                      environment.mainNavigation, std::move(now));
    model->setOpenWindow(environment.openWindow);
    return model;
}

} // namespace

ClientListView::ClientListView(CRMRepository &repository, const TrashSyncState &sync,
                               QWidget *parent, SalonDayClock::Now now)
    : QWidget(parent),
      m_model(clientListModelFor(repository, sync, parent, std::move(now))),
      m_search(new CRMSearchable(ClientListModel::searchPrompt(), this)),
      m_newClient(new QToolButton(this)),
      m_filterBar(new FilterBar(ListKind::Clients, &m_model->listState(), this, &m_model->clock())),
      m_staleNotice(new StaleSelectionNotice([this] { m_model->resetFilter(); }, this)),
      m_definitionsNotice(new InlineNotice(InlineNotice::Kind::Warning, this)),
      m_list(new QListView(this)),
      m_overlay(new ContentUnavailableView(this)),
      m_deletionModifier(new TrashDeletionModifier(m_model->deletion(), this))
{
    m_model->setParent(this);

    auto *title = new QLabel(ClientListModel::title(), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(TextStyle::font(font(), TextStyle::Title2, QFont::Bold));
    m_newClient->setIcon(SymbolIcon::icon(u"plus"));
    m_newClient->setText(ClientListModel::newClientTitle());
    m_newClient->setToolTip(ClientListModel::newClientHelp());
    m_newClient->setAccessibleName(ClientListModel::newClientTitle());
    m_newClient->setAutoRaise(true);
    connect(m_newClient, &QToolButton::clicked, m_model, &ClientListModel::newClient);
    connect(m_search, &CRMSearchable::textEdited, m_model, &ClientListModel::setQuery);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(12, 10, 8, 6);
    header->setSpacing(8);
    header->addWidget(title);
    header->addWidget(m_search, 1);
    header->addWidget(m_newClient);

    m_filterBar->model()->setShowUndatedAction([model = QPointer<ClientListModel>(m_model)] {
        if (model)
            model->showUndated();
    });
    m_definitionsNotice->setContentsMargins(12, 6, 12, 6);

    m_list->setModel(&m_model->rowModel());
    m_list->setItemDelegate(new ClientRow(m_list));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setAccessibleName(ClientListModel::title());
    m_list->installEventFilter(this);
    connect(m_list, &QListView::customContextMenuRequested, this, &ClientListView::openRowMenu);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ClientListView::selectCurrentRow);

    connect(m_overlay, &ContentUnavailableView::actionTriggered, m_model, &ClientListModel::newClient);
    // The overlay lies over the list, in the same cell.
    auto *body = new QGridLayout;
    body->setContentsMargins({});
    body->addWidget(m_list, 0, 0);
    body->addWidget(m_overlay, 0, 0);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addLayout(header);
    column->addWidget(m_filterBar);
    column->addWidget(m_staleNotice);
    column->addWidget(m_definitionsNotice);
    column->addLayout(body, 1);

    connect(m_model, &ClientListModel::changed, this, &ClientListView::showModel);
    connect(m_model, &ClientListModel::selectionChanged, this, &ClientListView::showSelection);
    connect(m_model, &ClientListModel::formRequested, this, &ClientListView::openForm);
    connect(m_model, &ClientListModel::quickTagRequested, this, [this](const QuickTagRequest &request) {
        QuickTagSheet::present(m_model->repository(), request, window());
    });
    // Not from inside the menu's own signals: the alert opens once the menu has closed.
    connect(m_model, &ClientListModel::menuFailureChanged, this, &ClientListView::showMenuFailure,
            Qt::QueuedConnection);
    showModel();
}

ClientListView::~ClientListView() = default;

void ClientListView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model->setShown(true);
}

void ClientListView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_model->setShown(false);
}

void ClientListView::showModel()
{
    const ListResult<ClientRowModel> &result = m_model->result();
    FilterBarModel *bar = m_filterBar->model();
    bar->setDefinitions(m_model->definitions());
    bar->setCounts(int(result.rows.size()), result.undatedCount);
    m_search->setSearchText(m_model->filter().query);
    m_definitionsNotice->setText(m_model->definitionsNotice().value_or(QString()));

    const std::optional<ClientListModel::Overlay> overlay = m_model->overlay();
    if (overlay) {
        m_overlay->setContent(overlay->title, overlay->symbolName, overlay->description);
        m_overlay->setActionTitle(overlay->action.value_or(QString()));
    }
    m_overlay->setVisible(overlay.has_value());
    showSelection();
}

void ClientListView::showSelection()
{
    m_staleNotice->setStale(m_model->isSelectionStale());
    const std::optional<DetailRoute> selected = m_model->selection();
    const int row = selected && selected->kind() == DetailRoute::Kind::Client
        ? m_model->rowModel().rowOf(selected->id()) : -1;
    const QModelIndex index = m_model->rowModel().index(row, 0);
    QItemSelectionModel *selection = m_list->selectionModel();
    if (index == selection->currentIndex() && selection->isSelected(index))
        return;
    const QScopedValueRollback following(m_showingSelection, true);
    if (index.isValid()) {
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        m_list->scrollTo(index);
    } else {
        selection->clear();
    }
}

void ClientListView::selectCurrentRow()
{
    if (m_showingSelection)
        return;
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        // The list never clears the selection on its own; it shows the kept one again.
        showSelection();
        return;
    }
    m_model->select(DetailRoute::client(selected.first().data(ClientRowListModel::IdRole).toUuid()));
}

bool ClientListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool menuKey = key->key() == Qt::Key_Menu
            || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
        if (menuKey) {
            openSelectedRowMenu();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ClientListView::openRowMenu(const QPoint &viewportPosition)
{
    const QModelIndex index = m_list->indexAt(viewportPosition);
    QList<DetailRoute> routes;
    if (index.isValid())
        routes.append(DetailRoute::client(index.data(ClientRowListModel::IdRole).toUuid()));
    popupMenu(m_model->contextMenu(routes), m_list->viewport()->mapToGlobal(viewportPosition));
}

void ClientListView::openSelectedRowMenu()
{
    const QModelIndex index = m_list->currentIndex();
    if (!index.isValid())
        return;
    const QRect row = m_list->visualRect(index);
    popupMenu(m_model->contextMenu({DetailRoute::client(index.data(ClientRowListModel::IdRole).toUuid())}),
              m_list->viewport()->mapToGlobal(QPoint(row.left() + 24, row.top() + row.height() / 2)));
}

void ClientListView::popupMenu(const QList<MenuEntry> &entries, const QPoint &globalPosition)
{
    if (m_menu)
        m_menu->close();
    if (entries.isEmpty())
        return;
    m_menu = new QMenu(this);
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    MenuEntry::fill(m_menu, entries);
    m_menu->popup(globalPosition);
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

void ClientListView::showMenuFailure()
{
    std::optional<QString> failure = m_model->menuFailure();
    if (!failure)
        return;
    if (m_menu)
        m_menu->close();
    ContextMenuFailureAlert::show(this, failure);
    m_model->dismissMenuFailure();
}
