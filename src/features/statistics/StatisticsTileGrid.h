#pragma once

#include <QtCore/QList>
#include <QtWidgets/QWidget>

class KPITile;
class QGridLayout;

/** Tiles in as many columns of at least 210 pixels as the width holds, re-flowed on resize. */
class StatisticsTileGrid : public QWidget
{
    Q_OBJECT

public:
    explicit StatisticsTileGrid(QWidget *parent = nullptr);

    void addTile(KPITile *tile);
    const QList<KPITile *> &tiles() const { return m_tiles; }
    int columns() const { return m_columns; }

    static int columnsFor(int width);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void reflow(int columns);

    QGridLayout *m_grid;
    QList<KPITile *> m_tiles;
    int m_columns = 0;
};
