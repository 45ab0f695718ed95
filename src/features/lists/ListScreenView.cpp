#include "features/lists/ListScreenView.h"

#include "features/clients/StaleSelectionNotice.h"
#include "features/lists/FilterBar.h"
#include "features/lists/FilterBarModel.h"
#include "features/organisation/QuickTagSheet.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/menus/ContextMenuFailureAlert.h"
#include "features/shared/widgets/CRMSearchable.h"
#include "features/shared/widgets/ContentUnavailableView.h"
#include "features/trash/TrashDeletionModifier.h"

#include <QtCore/QScopedValueRollback>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

ListScreenView::ListScreenView(ListScreenModel *model, QWidget *parent)
    : QWidget(parent),
      m_model(model),
      m_search(new CRMSearchable(model->texts().searchPrompt, this)),
      m_new(new QToolButton(this)),
      m_filterBar(new FilterBar(model->kind(), &model->listState(), this, &model->clock())),
      m_staleNotice(new StaleSelectionNotice([this] { m_model->resetFilter(); }, this)),
      m_overlay(new ContentUnavailableView(this)),
      m_deletionModifier(new TrashDeletionModifier(model->deletion(), this)),
      m_column(new QVBoxLayout(this))
{
    m_model->setParent(this);

    const ListScreenModel::Texts texts = m_model->texts();
    auto *heading = new QLabel(texts.title, this);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(TextStyle::font(font(), TextStyle::Title2, QFont::Bold));
    m_new->setIcon(SymbolIcon::icon(u"plus"));
    m_new->setText(texts.newTitle);
    m_new->setToolTip(texts.newHelp);
    m_new->setAccessibleName(texts.newTitle);
    m_new->setAutoRaise(true);
    connect(m_new, &QToolButton::clicked, this, &ListScreenView::newEntry);
    connect(m_overlay, &ContentUnavailableView::actionTriggered, this, &ListScreenView::newEntry);
    connect(m_search, &CRMSearchable::textEdited, m_model, &ListScreenModel::setQuery);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(12, 10, 8, 6);
    header->setSpacing(8);
    header->addWidget(heading);
    header->addWidget(m_search, 1);
    header->addWidget(m_new);

    m_filterBar->model()->setShowUndatedAction([model = QPointer<ListScreenModel>(m_model)] {
        if (model)
            model->showUndated();
    });

    m_column->setContentsMargins({});
    m_column->setSpacing(0);
    m_column->addLayout(header);
    m_column->addWidget(m_filterBar);
    m_column->addWidget(m_staleNotice);

    connect(m_model, &ListScreenModel::changed, this, &ListScreenView::showModel);
    connect(m_model, &ListScreenModel::selectionChanged, this, &ListScreenView::showSelection);
    connect(m_model, &ListScreenModel::quickTagRequested, this, [this](const QuickTagRequest &request) {
        QuickTagSheet::present(m_model->repository(), request, window());
    });
    // Not from inside the menu's own signals: the alert opens once the menu has closed.
    connect(m_model, &ListScreenModel::menuFailureChanged, this, &ListScreenView::showMenuFailure,
            Qt::QueuedConnection);
}

ListScreenView::~ListScreenView() = default;

void ListScreenView::setRows(QAbstractItemView *rows, const QList<QWidget *> &notices)
{
    m_rows = rows;
    rows->setAccessibleName(m_model->texts().title);
    for (QWidget *notice : notices)
        m_column->addWidget(notice);
    rows->setSelectionMode(QAbstractItemView::SingleSelection);
    rows->setContextMenuPolicy(Qt::CustomContextMenu);
    rows->installEventFilter(this);
    connect(rows, &QWidget::customContextMenuRequested, this, &ListScreenView::openRowMenu);
    connect(rows->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ListScreenView::selectCurrentRow);
    // The overlay lies over the rows, in the same cell.
    auto *body = new QGridLayout;
    body->setContentsMargins({});
    body->addWidget(rows, 0, 0);
    body->addWidget(m_overlay, 0, 0);
    m_column->addLayout(body, 1);
}

void ListScreenView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model->setShown(true);
}

void ListScreenView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_model->setShown(false);
}

void ListScreenView::showModel()
{
    FilterBarModel *bar = m_filterBar->model();
    bar->setDefinitions(m_model->definitions());
    bar->setCounts(m_model->resultCount(), m_model->undatedCount());
    m_search->setSearchText(m_model->filter().query);

    const std::optional<ListScreenModel::Overlay> overlay = m_model->overlay();
    if (overlay) {
        m_overlay->setContent(overlay->title, overlay->symbolName, overlay->description);
        m_overlay->setActionTitle(overlay->action.value_or(QString()));
    }
    m_overlay->setVisible(overlay.has_value());
    showSelection();
}

void ListScreenView::showSelection()
{
    m_staleNotice->setStale(m_model->isSelectionStale());
    if (!m_rows)
        return;
    const QModelIndex index = selectedIndex();
    QItemSelectionModel *selection = m_rows->selectionModel();
    if (index.isValid() && index == selection->currentIndex() && selection->isSelected(index))
        return;
    const QScopedValueRollback following(m_showingSelection, true);
    if (index.isValid()) {
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_rows->scrollTo(index);
    } else {
        selection->clear();
    }
}

void ListScreenView::selectCurrentRow()
{
    if (m_showingSelection)
        return;
    const QModelIndex current = m_rows->currentIndex();
    const std::optional<DetailRoute> route = routeOf(current);
    if (!route || !m_rows->selectionModel()->isSelected(current)) {
        // The rows never clear the selection on their own; they show the kept one again.
        showSelection();
        return;
    }
    m_model->select(*route);
}

void ListScreenView::openCurrentRow()
{
    if (const std::optional<DetailRoute> route = routeOf(m_rows->currentIndex()))
        m_model->select(*route);
}

bool ListScreenView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_rows && event->type() == QEvent::KeyPress) {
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

void ListScreenView::openRowMenu(const QPoint &viewportPosition)
{
    QList<DetailRoute> routes;
    if (const std::optional<DetailRoute> route = routeOf(m_rows->indexAt(viewportPosition)))
        routes.append(*route);
    popupMenu(rowMenuEntries(routes), m_rows->viewport()->mapToGlobal(viewportPosition));
}

void ListScreenView::openSelectedRowMenu()
{
    const QModelIndex index = m_rows->currentIndex();
    const std::optional<DetailRoute> route = routeOf(index);
    if (!route)
        return;
    const QRect row = m_rows->visualRect(index);
    popupMenu(rowMenuEntries({*route}),
              m_rows->viewport()->mapToGlobal(QPoint(row.left() + 24, row.top() + row.height() / 2)));
}

void ListScreenView::popupMenu(const QList<MenuEntry> &entries, const QPoint &globalPosition)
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

void ListScreenView::showMenuFailure()
{
    std::optional<QString> failure = m_model->menuFailure();
    if (!failure)
        return;
    if (m_menu)
        m_menu->close();
    ContextMenuFailureAlert::show(this, failure);
    m_model->dismissMenuFailure();
}
