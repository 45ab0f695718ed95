/*
 * Places items left to right at their size hints and starts a new row when the next one does not
 * fit. Measuring and placing share walk, so the height reported for a width matches the rows later
 * laid out. The layout owns its items, and changes to their order invalidate the cached geometry.
 */
#include "features/shared/widgets/FlowLayout.h"

#include <QtWidgets/QWidget>

#include <algorithm>

FlowLayout::FlowLayout(int spacing, int lineSpacing, QWidget *parent)
    : QLayout(parent)
    , m_spacing(spacing)
    , m_lineSpacing(lineSpacing)
{
    setContentsMargins({});
}

FlowLayout::~FlowLayout()
{
    // QLayout leaves its items to the subclass. Deleting a widget's item does not delete the
    // widget, which belongs to its parent.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::insertWidget(int index, QWidget *widget)
{
    addChildWidget(widget);
    // An index out of range is clamped: a negative one inserts at the front, one too large at the
    // end.
    m_items.insert(std::clamp(index, 0, int(m_items.size())), new QWidgetItem(widget));
    invalidate();
}

void FlowLayout::moveWidget(QWidget *widget, int index)
{
    const int from = indexOf(widget);
    if (from < 0 || from == index)
        return;
    // The index is the position after the move: in a, b, c, moving a to 2 gives b, c, a.
    m_items.move(from, std::clamp(index, 0, int(m_items.size()) - 1));
    invalidate();
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return m_items.value(index);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    // QLayout expects null past the end; the destructor's loop stops on it. An item taken out
    // belongs to the caller.
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    // Kept at zero or more, because walk reads a negative width as unlimited and would put
    // everything in one row.
    const int inner = std::max(0, width - margins.left() - margins.right());
    return walk(QRect(0, 0, inner, 0), false).height() + margins.top() + margins.bottom();
}

QSize FlowLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // Width -1 asks walk for a single row without wrapping, so the preferred width is that of all
    // items side by side.
    return walk(QRect(0, 0, -1, 0), false).grownBy(margins);
}

QSize FlowLayout::minimumSize() const
{
    // Narrow enough for the widest item; the height follows from heightForWidth.
    QSize widest;
    for (const QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            widest = widest.expandedTo(item->sizeHint());
    }
    return widest.grownBy(contentsMargins());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    // The base class must store the rect first, as contentsRect below is derived from it.
    QLayout::setGeometry(rect);
    walk(contentsRect(), true);
}

QSize FlowLayout::walk(const QRect &area, bool place) const
{
    const bool unlimited = area.width() < 0;
    const int maxX = area.x() + area.width();
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    int widestRow = 0;
    for (QLayoutItem *item : m_items) {
        // Items of hidden widgets count as empty and take neither room nor spacing.
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        // The first item of a row is never wrapped, so one wider than the area gets its own row
        // without a blank one above. Example: width 100, spacing 10, items 40, 40 and 30 wide. The
        // second ends at 90 and fits; the third would start at 100 and end at 130, so it wraps.
        // With heights of 20 and line spacing 5 it lands at y 25, and the total height is 45.
        if (!unlimited && x > area.x() && x + size.width() > maxX) {
            x = area.x();
            y += rowHeight + m_lineSpacing;
            rowHeight = 0;
        }
        if (place)
            item->setGeometry(QRect(QPoint(x, y), size));
        // Measured before the spacing is added to x, so the gap after a row's last item does not
        // count.
        widestRow = std::max(widestRow, x - area.x() + size.width());
        x += size.width() + m_spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    return {unlimited ? widestRow : area.width(), y - area.y() + rowHeight};
}

#include "moc_FlowLayout.cpp"
