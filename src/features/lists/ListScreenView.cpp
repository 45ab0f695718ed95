/*
 * Puts a list model on screen: search field and new button, filter bar, two notices, and the rows
 * sharing one cell with the overlay and the loading placeholder. User input goes to the model,
 * whose changed() makes showModel() refresh the widgets. Selection runs both ways,
 * selectCurrentRow() to the model and showSelection() back, with m_showingSelection breaking the
 * loop. Because opening a card may shift the list, the view remembers the clicked row to scroll it
 * back into place, and the pressed row for its menu. Showing and hiding the widget starts and
 * stops the model's reading.
 */
#include "features/lists/ListScreenView.h"

#include "features/lists/FilterBar.h"
#include "features/lists/FilterBarModel.h"
#include "features/lists/RowContentListModel.h"
#include "features/lists/RowSelection.h"
#include "features/lists/StaleSelectionNotice.h"
#include "features/organisation/tags/QuickTagSheet.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/CRMSearchable.h"
#include "features/shared/widgets/ContentUnavailableView.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/widgets/LoadStatePlaceholder.h"
#include "features/trash/TrashDeletionModifier.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace {

/** The plain list of rows the client and pet lists show. */
QListView *listScreenRows(QAbstractItemModel *rows, QAbstractItemDelegate *delegate)
{
    auto *list = new QListView;
    list->setModel(rows);
    // setItemDelegate() takes no ownership, so the list is made the delegate's parent and deletes
    // it in the end.
    delegate->setParent(list);
    list->setItemDelegate(delegate);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // keepRow() adds pixels to the scroll bar's value, which fits only while the bar counts pixels
    // and not rows.
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setMouseTracking(true);
    return list;
}

} // namespace

ListScreenView::ListScreenView(ListScreenModel *model, QAbstractItemModel *rows, QAbstractItemDelegate *delegate,
                               const Texts &texts, QWidget *parent)
    : ListScreenView(model, listScreenRows(rows, delegate), texts, parent)
{
}

// rowsView must come with its model set: m_rows is read from it here, and the selection signal is
// connected to the selection model it has now, which a later setModel() would replace.
ListScreenView::ListScreenView(ListScreenModel *model, QAbstractItemView *rowsView, const Texts &texts,
                               QWidget *parent)
    : QWidget(parent),
      m_screen(model),
      m_rows(rowsView->model()),
      m_search(new CRMSearchable(texts.searchPrompt, this)),
      m_new(new QToolButton(this)),
      m_filterBar(new FilterBar(model->listKind(), &model->listState(), this, &model->clock())),
      m_staleNotice(new StaleSelectionNotice([this] { m_screen->resetFilter(); }, this)),
      m_definitionsNotice(new InlineNotice(InlineNotice::Kind::Warning, this)),
      m_list(rowsView),
      m_overlay(new ContentUnavailableView(this)),
      m_loading(new LoadStatePlaceholder(QString(), this)),
      m_deletionModifier(new TrashDeletionModifier(model->deletion(), this)),
      m_menu(this)
{
    // The view takes the model over and deletes it as its child.
    m_screen->setParent(this);

    auto *title = new QLabel(texts.title, this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(TextStyle::font(font(), TextStyle::Title2, QFont::Bold));
    m_new->setIcon(SymbolIcon::icon(u"plus"));
    m_new->setText(texts.newTitle);
    m_new->setToolTip(texts.newHelp);
    m_new->setAccessibleName(texts.newTitle);
    m_new->setAutoRaise(true);
    connect(m_new, &QToolButton::clicked, this, &ListScreenView::newRequested);
    connect(m_search, &CRMSearchable::textEdited, m_screen, &ListScreenModel::setQuery);
    connect(m_search, &CRMSearchable::resultsRequested, this, &ListScreenView::enterResults);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(12, 10, 8, 6);
    header->setSpacing(8);
    header->addWidget(title);
    header->addWidget(m_search, 1);
    header->addWidget(m_new);

    m_filterBar->model()->setShowUndatedAction([screen = QPointer<ListScreenModel>(m_screen)] {
        if (screen)
            screen->showUndated();
    });
    m_definitionsNotice->setContentsMargins(12, 6, 12, 6);

    m_list->setParent(this);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setAccessibleName(texts.title);
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    // Scrolled by the user, the list lets the held row go.
    connect(m_list->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { m_heldRow = QUuid(); });
    connect(m_list, &QAbstractItemView::customContextMenuRequested, this, &ListScreenView::openRowMenu);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ListScreenView::selectCurrentRow);

    connect(m_overlay, &ContentUnavailableView::actionTriggered, this, &ListScreenView::newRequested);
    // The overlay lies over the list, in the same cell.
    auto *body = new QGridLayout;
    body->setContentsMargins({});
    body->addWidget(m_list, 0, 0);
    body->addWidget(m_overlay, 0, 0);
    body->addWidget(m_loading, 0, 0);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addLayout(header);
    column->addWidget(m_filterBar);
    column->addWidget(m_staleNotice);
    column->addWidget(m_definitionsNotice);
    column->addLayout(body, 1);

    connect(m_screen, &ListScreenModel::changed, this, &ListScreenView::showModel);
    connect(m_screen, &ListScreenModel::selectionChanged, this, &ListScreenView::showSelection);
    connect(m_screen, &ListScreenModel::quickTagRequested, this, [this](const QuickTagRequest &request) {
        QuickTagSheet::present(m_screen->repository(), request, window());
    });
    // Not from inside the menu's own signals: the alert opens once the menu has closed.
    connect(m_screen, &ListScreenModel::menuFailureChanged, this, &ListScreenView::showMenuFailure,
            Qt::QueuedConnection);
    // Fills the widgets from the model's state so far, as no signal has reached them yet; the
    // first read waits for showEvent().
    showModel();
}

ListScreenView::~ListScreenView() = default;

QListView *ListScreenView::list() const
{
    return qobject_cast<QListView *>(m_list);
}

// For a record without a row rowOf() gives -1, and the callers count on the row model answering
// that with an invalid index.
QModelIndex ListScreenView::indexOfRecord(const QUuid &id) const
{
    return m_rows->index(m_screen->rowOf(id), 0);
}

QMenu *ListScreenView::rowMenu() const
{
    return m_menu.menu();
}

void ListScreenView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_screen->setShown(true);
}

void ListScreenView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_screen->setShown(false);
}

// Null for an invalid index as well as for a row without a record, since missing data converts to
// a null id; callers need just the one test.
QUuid ListScreenView::idAt(const QModelIndex &index) const
{
    return index.data(rowIdRole).toUuid();
}

void ListScreenView::showModel()
{
    FilterBarModel *bar = m_filterBar->model();
    bar->setDefinitions(m_screen->definitions());
    bar->setCounts(m_screen->resultCount(), m_screen->undatedCount());
    bar->setLoading(m_screen->isLoading());
    m_search->setSearchText(m_screen->filter().query);
    m_definitionsNotice->setText(m_screen->definitionsNotice().value_or(QString()));

    const std::optional<ListScreenModel::Overlay> overlay = m_screen->overlay();
    if (overlay) {
        m_overlay->setContent(overlay->title, overlay->symbolName, overlay->description);
        m_overlay->setActionTitle(overlay->action.value_or(QString()));
    }
    // Overlay and loading placeholder share a cell but do not show together: overlay() is empty
    // while the model loads.
    m_overlay->setVisible(overlay.has_value());
    m_loading->setVisible(m_screen->isLoading());
    if (m_screen->isLoading())
        m_loading->raise();
    showSelection();
}

// A selection of another kind, or of a record without a row, becomes an invalid index.
// m_showingSelection is handed along so that selectCurrentRow() does not take this change for the
// user's.
void ListScreenView::showSelection()
{
    m_staleNotice->setStale(m_screen->isSelectionStale());
    const std::optional<DetailRoute> selected = m_screen->selection();
    const QModelIndex index =
        selected && selected->kind() == m_screen->routeKind() ? indexOfRecord(selected->id()) : QModelIndex();
    RowSelection::show(*m_list, index, m_showingSelection);
}

void ListScreenView::enterResults()
{
    if (!m_list->isVisible())
        return;
    m_list->setFocus(Qt::TabFocusReason);
    if (m_list->currentIndex().isValid())
        return;
    // The first row the user can select; group headings are not.
    for (int row = 0; row < m_rows->rowCount(); ++row) {
        const QModelIndex index = m_rows->index(row, 0);
        if (index.flags() & Qt::ItemIsSelectable) {
            // NoUpdate moves the current row without selecting it, so entering the results opens
            // no card. With a heading in row 0 and a record in row 1, row 1 becomes current.
            m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            return;
        }
    }
}

void ListScreenView::selectCurrentRow()
{
    if (m_showingSelection)
        return;
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    // A Ctrl-click on the selected row, for one, leaves nothing selected.
    if (selected.isEmpty()) {
        // The list never clears the selection on its own; it shows the kept one again.
        showSelection();
        return;
    }
    const QUuid id = idAt(selected.first());
    // A row without a record, such as a section's head, selects nothing.
    if (id.isNull()) {
        showSelection();
        return;
    }
    // The card that opens beside the list narrows it, and the filter bar above may wrap anew.
    holdRow(selected.first());
    // Comes after holdRow(), because this call can already lead to a new layout; the position
    // noted must be the one at which the user chose the row.
    m_screen->select(m_screen->routeTo(id));
}

void ListScreenView::holdRow(const QModelIndex &index)
{
    m_heldRow = idAt(index);
    // Measured in window coordinates, because the list itself can move when the filter bar above
    // wraps; within the viewport that shift would not show.
    m_heldTop = m_list->viewport()->mapTo(window(), m_list->visualRect(index).topLeft()).y();
}

void ListScreenView::keepRow()
{
    if (m_heldRow.isNull() || !m_list->isVisible())
        return;
    // Looked up by id, since the rows may have been queried anew after the click. A record the
    // filter now hides has no place to return to.
    const QModelIndex index = indexOfRecord(m_heldRow);
    if (!index.isValid())
        return;
    const int top = m_list->viewport()->mapTo(window(), m_list->visualRect(index).topLeft()).y();
    QScrollBar *rows = m_list->verticalScrollBar();
    // A row noted at 300 and now at 340 raises a scroll value of 100 to 140, which moves it back
    // up by 40. The bar clamps the value at its ends. setValue() raises no actionTriggered, so the
    // row stays held for the next resize.
    rows->setValue(rows->value() + top - m_heldTop);
}

bool ListScreenView::eventFilter(QObject *watched, QEvent *event)
{
    // The key is consumed here, so the list does not act on it as well.
    if (watched == m_list && RowMenuHost::isMenuKey(event)) {
        openSelectedRowMenu();
        return true;
    }
    if (watched == m_list && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        const bool handled = QWidget::eventFilter(watched, event);
        // After the list has taken its new place; its rows are laid out on the next turn.
        QMetaObject::invokeMethod(this, &ListScreenView::keepRow, Qt::QueuedConnection);
        return handled;
    }
    if (watched == m_list && (event->type() == QEvent::Wheel || event->type() == QEvent::KeyPress))
        m_heldRow = QUuid();
    // Noted before the list handles the press, while the row still lies under the pointer. A press
    // on empty ground notes a null id, and openRowMenu() then goes by the request's own position.
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<const QMouseEvent *>(event);
        m_pressedRow = idAt(m_list->indexAt(press->position().toPoint()));
        m_pressedAt = press->globalPosition().toPoint();
    }
    return QWidget::eventFilter(watched, event);
}

void ListScreenView::openRowMenu(const QPoint &viewportPosition)
{
    QUuid id = idAt(m_list->indexAt(viewportPosition));
    QPoint at = m_list->viewport()->mapToGlobal(viewportPosition);
    // The press that asks for the menu may have selected its row and opened the card, which
    // narrowed the list before the request came: the menu is the pressed row's, at the pointer.
    if (const QUuid pressed = std::exchange(m_pressedRow, QUuid()); !pressed.isNull()) {
        id = pressed;
        at = m_pressedAt;
    }
    // Empty ground or a heading gives no route, and contextMenu() is then asked with an empty
    // list.
    QList<DetailRoute> routes;
    if (!id.isNull())
        routes.append(m_screen->routeTo(id));
    m_menu.popup(m_screen->contextMenu(routes), at);
}

void ListScreenView::openSelectedRowMenu()
{
    // Goes by the current row, which enterResults() can set without selecting it. The menu opens
    // at the row, because a key press brings no pointer position.
    const QModelIndex index = m_list->currentIndex();
    if (!index.isValid() || idAt(index).isNull())
        return;
    m_menu.popup(m_screen->contextMenu({m_screen->routeTo(idAt(index))}), RowMenuHost::rowPosition(*m_list, index));
}

void ListScreenView::showMenuFailure()
{
    // Dismissing emits menuFailureChanged() again, so this slot runs a second time and ends at
    // this test. Of several failures before the queued call, only the last message is shown.
    if (!m_screen->menuFailure())
        return;
    m_menu.showFailure(m_screen->menuFailure());
    m_screen->dismissMenuFailure();
}

#include "moc_ListScreenView.cpp"
