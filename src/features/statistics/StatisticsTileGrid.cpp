/*
 * Lays tiles out in a grid whose column count follows the widget's width. Adding a tile and
 * resizing both compute the count with columnsFor and hand it to reflow, which places the tiles
 * again from m_tiles, the list that holds their order.
 */
#include "features/statistics/StatisticsTileGrid.h"

#include "features/statistics/KPITile.h"

#include <QtGui/QResizeEvent>
#include <QtWidgets/QGridLayout>

namespace {

constexpr int tileGridMinimumColumn = 210;
constexpr int tileGridSpacing = 12;

} // namespace

StatisticsTileGrid::StatisticsTileGrid(QWidget *parent) : QWidget(parent), m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(tileGridSpacing);
    m_grid->setAlignment(Qt::AlignTop);
    // Tiles keep their height; spare room goes to the end of the page.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
}

int StatisticsTileGrid::columnsFor(int width)
{
    // Each column but the last needs a gap, so one gap is added to the width too: 654 gives 666 /
    // 222 = 3 columns, 653 only 2. A narrower widget still gets one, which keeps reflow from
    // dividing by zero.
    return std::max(1, (width + tileGridSpacing) / (tileGridMinimumColumn + tileGridSpacing));
}

void StatisticsTileGrid::addTile(KPITile *tile)
{
    tile->setParent(this);
    m_tiles.append(tile);
    reflow(columnsFor(width()));
}

void StatisticsTileGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    reflow(columnsFor(event->size().width()));
}

void StatisticsTileGrid::reflow(int columns)
{
    // The item count differs after addTile, so a new tile is placed even when the column count
    // stays the same.
    if (columns == m_columns && m_grid->count() == m_tiles.size())
        return;
    for (KPITile *tile : std::as_const(m_tiles))
        m_grid->removeWidget(tile);
    // QGridLayout keeps columns it once had; a stretch left on one now empty would still take
    // width.
    for (int column = 0; column < m_grid->columnCount(); ++column)
        m_grid->setColumnStretch(column, 0);
    m_columns = columns;
    for (qsizetype index = 0; index < m_tiles.size(); ++index)
        m_grid->addWidget(m_tiles[index], int(index / columns), int(index % columns));
    for (int column = 0; column < columns; ++column)
        m_grid->setColumnStretch(column, 1);
}
