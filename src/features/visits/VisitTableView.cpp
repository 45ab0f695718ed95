#include "features/visits/VisitTableView.h"

#include "features/lists/ListStateStore.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/visits/VisitListModel.h"
#include "features/visits/VisitTableCell.h"
#include "features/visits/VisitTableColumns.h"
#include "features/visits/VisitTableModel.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>

using namespace Qt::StringLiterals;

VisitTableView::VisitTableView(VisitListModel &model, QWidget *parent)
    : QTreeView(parent), m_model(model), m_listState(&model.listState())
{
    setModel(&model.tableModel());
    setItemDelegate(new VisitTableCell(this));
    setUniformRowHeights(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setIndentation(0);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    // Sections are always open.
    connect(&model.tableModel(), &QAbstractItemModel::modelReset, this, &QTreeView::expandAll);
    expandAll();

    QHeaderView *columns = header();
    columns->setSectionsMovable(true);
    columns->setSectionsClickable(true);
    columns->setSortIndicatorShown(true);
    columns->setStretchLastSection(true);
    columns->setHighlightSections(false);
    columns->setContextMenuPolicy(Qt::CustomContextMenu);
    int narrowest = minimumWidth(0);
    for (int column = 0; column < VisitTableColumns::count; ++column) {
        columns->resizeSection(column, idealWidth(column));
        narrowest = std::min(narrowest, minimumWidth(column));
    }
    columns->setMinimumSectionSize(narrowest);
    restoreLayout();
    showSortIndicator();

    // Watched only now, so restoring the layout writes nothing back.
    m_layoutWrite.setSingleShot(true);
    m_layoutWrite.setInterval(layoutWriteDelayMs);
    connect(&m_layoutWrite, &QTimer::timeout, this, &VisitTableView::writeLayout);
    connect(columns, &QHeaderView::sectionMoved, this, &VisitTableView::layoutChanged);
    connect(columns, &QHeaderView::sectionResized, this, [this](int column, int, int newSize) {
        keepMinimumWidth(column, newSize);
        layoutChanged();
    });
    connect(columns, &QHeaderView::sectionClicked, this, [this](int column) {
        m_model.sortByColumn(VisitTableColumns::at(column).column);
        // The header turned its arrow on its own; the model's first key decides.
        showSortIndicator();
    });
    connect(&model, &VisitListModel::sortOrderChanged, this, &VisitTableView::showSortIndicator);
    connect(columns, &QHeaderView::customContextMenuRequested, this, &VisitTableView::openColumnMenu);
}

VisitTableView::~VisitTableView()
{
    flushLayout();
}

int VisitTableView::minimumWidth(int column) const
{
    return VisitTableColumns::scaled(VisitTableColumns::at(column).minimumWidth, font());
}

int VisitTableView::idealWidth(int column) const
{
    return VisitTableColumns::scaled(VisitTableColumns::at(column).idealWidth, font());
}

void VisitTableView::restoreLayout()
{
    const std::optional<QByteArray> &stored = m_listState->visitColumns();
    // A layout that does not read leaves the default one; the next change replaces it.
    if (stored && !header()->restoreState(*stored))
        return;
    // A layout that hid every column would leave nothing to click.
    if (header()->hiddenSectionCount() == VisitTableColumns::count)
        header()->showSection(0);
}

void VisitTableView::layoutChanged()
{
    m_layoutWrite.start();
}

void VisitTableView::flushLayout()
{
    if (m_layoutWrite.isActive())
        writeLayout();
}

void VisitTableView::writeLayout()
{
    m_layoutWrite.stop();
    if (m_listState)
        m_listState->setVisitColumns(header()->saveState());
}

void VisitTableView::showSortIndicator()
{
    const QList<VisitColumnSort> &order = m_model.sortOrder();
    if (order.isEmpty()) {
        header()->setSortIndicator(-1, Qt::AscendingOrder);
        return;
    }
    const QSignalBlocker quiet(header());
    header()->setSortIndicator(VisitTableColumns::numberOf(order.first().column),
                               order.first().ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void VisitTableView::keepMinimumWidth(int column, int newSize)
{
    QHeaderView *columns = header();
    const int minimum = minimumWidth(column);
    // Hidden columns are 0 wide; the stretched last one takes what is left.
    const bool stretched = columns->visualIndex(column) == columns->count() - 1 - columns->hiddenSectionCount();
    if (newSize > 0 && newSize < minimum && !stretched && !columns->isSectionHidden(column))
        columns->resizeSection(column, minimum);
}

QList<MenuEntry> VisitTableView::columnMenuEntries()
{
    const QPointer<VisitTableView> self(this);
    const int shown = VisitTableColumns::count - header()->hiddenSectionCount();
    QList<MenuEntry> entries;
    for (int column = 0; column < VisitTableColumns::count; ++column) {
        MenuEntry entry = MenuEntry::action(VisitTableColumns::at(column).title, {});
        entry.checkable = true;
        entry.checked = !header()->isSectionHidden(column);
        entry.enabled = !(entry.checked && shown == 1);
        entry.trigger = [self, column](bool checked) {
            if (self)
                self->setColumnShown(column, checked);
        };
        entries.append(entry);
    }
    return entries;
}

QMenu *VisitTableView::columnMenu() const
{
    return m_columnMenu;
}

void VisitTableView::openColumnMenu(const QPoint &headerPosition)
{
    if (m_columnMenu)
        m_columnMenu->close();
    m_columnMenu = new QMenu(this);
    m_columnMenu->setAttribute(Qt::WA_DeleteOnClose);
    MenuEntry::fill(m_columnMenu, columnMenuEntries());
    m_columnMenu->popup(header()->mapToGlobal(headerPosition));
}

void VisitTableView::setColumnShown(int column, bool shown)
{
    if (column < 0 || column >= VisitTableColumns::count || header()->isSectionHidden(column) == !shown)
        return;
    if (!shown && header()->hiddenSectionCount() == VisitTableColumns::count - 1)
        return;
    header()->setSectionHidden(column, !shown);
    if (shown && header()->sectionSize(column) < minimumWidth(column))
        header()->resizeSection(column, idealWidth(column));
    layoutChanged();
}

void VisitTableView::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    if (index.parent().isValid()) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    // A section's title spans the whole row.
    const QRect row(0, option.rect.top(), viewport()->width(), option.rect.height());
    painter->save();
    painter->fillRect(row, palette().color(QPalette::Window));
    painter->setPen(palette().color(QPalette::Midlight));
    painter->drawLine(row.bottomLeft(), row.bottomRight());
    const QFont title = TextStyle::font(font(), TextStyle::Callout, QFont::DemiBold);
    painter->setFont(title);
    painter->setPen(SystemColor::secondary(palette()));
    const QRect text = row.adjusted(10, 0, -10, 0);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      QFontMetrics(title).elidedText(index.data().toString(), Qt::ElideRight, text.width()));
    painter->restore();
}

QModelIndex VisitTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex next = QTreeView::moveCursor(cursorAction, modifiers);
    if (!next.isValid() || next.parent().isValid())
        return next;
    const bool backwards = cursorAction == MoveUp || cursorAction == MovePageUp
        || cursorAction == MovePrevious || cursorAction == MoveLeft;
    QModelIndex visit = backwards ? indexAbove(next) : indexBelow(next);
    // Above the first section there is nothing: the cursor stays where it was.
    if (!visit.isValid() || !visit.parent().isValid())
        return currentIndex();
    return visit.siblingAtColumn(currentIndex().isValid() ? currentIndex().column() : 0);
}

void VisitTableView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        Q_EMIT openKeyPressed();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}
