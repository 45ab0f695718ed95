/*
 * Shows the page model's rows in a table view and routes clicks and keys to the menu and the
 * primary action. A header click travels through the table model's sortRequested to the page
 * model, whose rowsChanged comes back to showRows(). That method refills the table, restores the
 * selection and updates the placeholder, so the view itself never reorders rows.
 */
#include "features/shop/products/ShopProductTable.h"

#include "features/shared/widgets/ContentUnavailableView.h"
#include "features/shop/ShopBadgeDelegate.h"
#include "features/shop/products/ShopProductPageModel.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableView>

ShopProductTable::ShopProductTable(ShopProductPageModel &model,
                                   ShopProductTableModel::Layout layout, Overlay overlay,
                                   Menu menu, Open primaryAction, QWidget *parent)
    : QWidget(parent), m_model(model), m_overlay(std::move(overlay)), m_menuSource(std::move(menu)),
      m_primaryAction(std::move(primaryAction)), m_rows(new ShopProductTableModel(layout, this)),
      m_table(new QTableView(this)), m_placeholder(new ContentUnavailableView(this))
{
    // Must come before the selection model is used below, because setModel() gives the view a new
    // one.
    m_table->setModel(m_rows);
    m_table->setItemDelegate(new ShopBadgeDelegate(m_table));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_table->setSortingEnabled(true);
    m_table->setWordWrap(false);
    m_table->setShowGrid(false);
    m_table->setAlternatingRowColors(true);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->verticalHeader()->hide();
    m_table->installEventFilter(this);
    QHeaderView *header = m_table->horizontalHeader();
    header->setSectionsClickable(true);
    header->setStretchLastSection(true);
    for (int column = 0; column < m_rows->columnCount(); ++column) {
        const auto [minimum, ideal] = ShopProductTableModel::widths(layout, column);
        // The last section stretches, so its ideal width gives way to the space that is left.
        header->resizeSection(column, ideal);
        // A column may not be dragged narrower than its minimum.
        if (column == 0)
            header->setMinimumSectionSize(std::min(minimum, 56));
    }

    // Both widgets share one grid cell and so overlap; the placeholder was created after the table
    // and lies on top of it.
    auto *cell = new QGridLayout(this);
    cell->setContentsMargins({});
    cell->addWidget(m_table, 0, 0);
    cell->addWidget(m_placeholder, 0, 0);

    // Connected after setSortingEnabled(true), which makes Qt sort by the header's current column
    // at once. Connected earlier, that call would reach the page model as a sort request and
    // change its starting order.
    connect(m_rows, &ShopProductTableModel::sortRequested, &m_model,
            &ShopProductPageModel::sortBy);
    connect(&m_model, &ShopProductPageModel::rowsChanged, this, &ShopProductTable::showRows);
    connect(m_table, &QTableView::customContextMenuRequested, this,
            &ShopProductTable::openRowMenu);
    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        m_primaryAction(index.data(ShopProductTableModel::IdRole).toUuid());
    });
    // An invalid current row leaves m_selection alone. A product that the filter hides is
    // therefore remembered and selected again when it returns, unless another row became current
    // in between.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_selection = current.data(ShopProductTableModel::IdRole).toUuid();
            });
    // A click on a column that does not sort leaves the indicator where the sort is.
    connect(header, &QHeaderView::sortIndicatorChanged, this, [this] {
        // Queued so that it runs after the view has handled the click. On the "Status" column, for
        // instance, no sort is requested and no rowsChanged follows, so this call alone moves the
        // indicator back.
        QMetaObject::invokeMethod(this, &ShopProductTable::showSortIndicator, Qt::QueuedConnection);
    });
    connect(m_placeholder, &ContentUnavailableView::actionTriggered, this,
            &ShopProductTable::placeholderAction);
    // The page model may already hold rows, for which no further signal would come.
    showRows();
}

void ShopProductTable::openRowMenu(const QPoint &viewportPosition)
{
    // The view's context menu signal gives viewport coordinates, which indexAt() takes as they
    // are; the popup needs them mapped to the screen.
    const QModelIndex index = m_table->indexAt(viewportPosition);
    // Empty space has no menu; an open one closes all the same.
    m_menu.popup(index.isValid()
                     ? m_menuSource({index.data(ShopProductTableModel::IdRole).toUuid()})
                     : QList<MenuEntry>(),
                 m_table->viewport()->mapToGlobal(viewportPosition));
}

bool ShopProductTable::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table) {
        const QModelIndex current = m_table->currentIndex();
        // The menu key is consumed even without a current row, so the table does not handle it a
        // second time.
        if (RowMenuHost::isMenuKey(event)) {
            if (current.isValid())
                m_menu.popup(m_menuSource({current.data(ShopProductTableModel::IdRole).toUuid()}),
                             RowMenuHost::rowPosition(*m_table, current));
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Key_Enter is the one on the keypad. Without a current row the key goes on to the
            // table's normal handling.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && current.isValid()) {
                m_primaryAction(current.data(ShopProductTableModel::IdRole).toUuid());
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ShopProductTable::showRows()
{
    // Copied first, so that a change of the current row during the refill cannot alter which
    // product is looked up. The reset in setRows() drops the view's selection, hence the restoring
    // below.
    const std::optional<QUuid> kept = m_selection;
    m_rows->setRows(m_model.rows());
    showSortIndicator();
    // The selection follows the product, wherever the new rows put it.
    if (kept) {
        const int row = m_rows->rowOf(*kept);
        if (row >= 0)
            m_table->selectionModel()->setCurrentIndex(
                m_rows->index(row, 0),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Asked after the rows are in place, on each refresh; an empty result hides the placeholder.
    const std::optional<ShopTableOverlay> overlay = m_overlay();
    m_placeholder->setVisible(overlay.has_value());
    if (overlay) {
        m_placeholder->setContent(overlay->title, overlay->symbolName, overlay->description);
        m_placeholder->setActionTitle(overlay->actionTitle);
    }
}

void ShopProductTable::showSortIndicator()
{
    // first() needs a non-empty list: the initial order has one key, and each click puts a key in
    // front.
    const ShopProductSortKey first = m_model.sortOrder().first();
    QHeaderView *header = m_table->horizontalHeader();
    // The view sorts whenever the header reports a new indicator. Unblocked, this update would
    // request another sort, whose rowsChanged would lead back here.
    const QSignalBlocker blocker(header);
    header->setSortIndicator(m_rows->columnOf(first.key), first.order);
}

#include "moc_ShopProductTable.cpp"
