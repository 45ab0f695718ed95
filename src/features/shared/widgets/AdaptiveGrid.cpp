#include "features/shared/widgets/AdaptiveGrid.h"

#include <QtCore/QEvent>

#include <algorithm>

AdaptiveGrid::AdaptiveGrid(int minimumColumnWidth, int spacing, int rowSpacing, QWidget *parent)
    : QWidget(parent), m_minimumColumnWidth(minimumColumnWidth), m_spacing(spacing), m_rowSpacing(rowSpacing)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AdaptiveGrid::addCell(QWidget *cell)
{
    cell->setParent(this);
    m_cells.append(cell);
    cell->show();
    updateGeometry();
}

int AdaptiveGrid::columnCount(int width) const
{
    return std::clamp((width + m_spacing) / (columnWidth() + m_spacing), 1, m_maximumColumnCount);
}

void AdaptiveGrid::setMaximumColumnCount(int count)
{
    m_maximumColumnCount = std::max(1, count);
    updateGeometry();
    arrange(width(), true);
}

int AdaptiveGrid::columnWidth() const
{
    int widest = m_minimumColumnWidth;
    for (const QWidget *cell : m_cells) {
        // As a layout reads it: a minimum set on the cell, else the one its content asks for.
        const int minimum = cell->minimumWidth() > 0 ? cell->minimumWidth() : cell->minimumSizeHint().width();
        widest = std::max(widest, minimum);
    }
    return widest;
}

int AdaptiveGrid::heightForWidth(int width) const
{
    return arrange(width, false);
}

QSize AdaptiveGrid::sizeHint() const
{
    // Room for every cell in one row, as far as the columns go, at the minimum width.
    const int column = columnWidth();
    const int columns = std::clamp(int(m_cells.size()), 1, m_maximumColumnCount);
    const int width = columns * (column + m_spacing) - m_spacing;
    return {width, arrange(width, false)};
}

QSize AdaptiveGrid::minimumSizeHint() const
{
    return {columnWidth(), 0};
}

void AdaptiveGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(width(), true);
}

bool AdaptiveGrid::event(QEvent *event)
{
    // A cell whose text grew or shrank needs its row placed anew.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        arrange(width(), true);
    }
    return QWidget::event(event);
}

int AdaptiveGrid::arrange(int width, bool place) const
{
    const int columns = columnCount(width);
    const int cellWidth = std::max(1, (width - (columns - 1) * m_spacing) / columns);
    int top = 0;
    for (qsizetype first = 0; first < m_cells.size(); first += columns) {
        if (first > 0)
            top += m_rowSpacing;
        const qsizetype end = std::min(m_cells.size(), first + columns);
        // A row is as high as its highest cell, and every cell of it takes that height.
        int rowHeight = 0;
        for (qsizetype index = first; index < end; ++index) {
            const QWidget *cell = m_cells[index];
            const int height = cell->hasHeightForWidth() ? cell->heightForWidth(cellWidth) : cell->sizeHint().height();
            rowHeight = std::max(rowHeight, std::clamp(height, cell->minimumHeight(), cell->maximumHeight()));
        }
        if (place) {
            for (qsizetype index = first; index < end; ++index)
                m_cells[index]->setGeometry(int(index - first) * (cellWidth + m_spacing), top, cellWidth, rowHeight);
        }
        top += rowHeight;
    }
    return top;
}

#include "moc_AdaptiveGrid.cpp"
