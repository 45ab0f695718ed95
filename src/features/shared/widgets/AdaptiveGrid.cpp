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
    return std::max(1, (width + m_spacing) / (m_minimumColumnWidth + m_spacing));
}

int AdaptiveGrid::heightForWidth(int width) const
{
    return arrange(width, false);
}

QSize AdaptiveGrid::sizeHint() const
{
    // Room for every cell in one row at the minimum width.
    const int width = int(m_cells.size()) * (m_minimumColumnWidth + m_spacing) - m_spacing;
    return {std::max(width, m_minimumColumnWidth), arrange(width, false)};
}

QSize AdaptiveGrid::minimumSizeHint() const
{
    return {m_minimumColumnWidth, 0};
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
