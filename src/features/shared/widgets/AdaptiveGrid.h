#pragma once

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <limits>

/**
 * Cells in as many equal columns as fit at a minimum width, filled row by row, each row as high
 * as its highest cell; the columns take the whole width, so fewer cells than columns leave space
 * at the end. A column is never narrower than the widest cell's minimum: a cell that needs more
 * room takes columns away instead of being cut. Re-flows when resized.
 */
class AdaptiveGrid : public QWidget
{
    Q_OBJECT

public:
    AdaptiveGrid(int minimumColumnWidth, int spacing, int rowSpacing, QWidget *parent = nullptr);

    /** Takes ownership of the cell. */
    void addCell(QWidget *cell);
    const QList<QWidget *> &cells() const { return m_cells; }

    /** How many columns a width holds; at least one. */
    int columnCount(int width) const;
    /** At most this many columns however wide the grid is. */
    void setMaximumColumnCount(int count);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    /** The narrowest a column gets: the grid's own minimum or the widest cell's. */
    int columnWidth() const;
    /** Places the cells for `width` when asked to; answers the height they take. */
    int arrange(int width, bool place) const;

    int m_minimumColumnWidth;
    int m_spacing;
    int m_rowSpacing;
    int m_maximumColumnCount = std::numeric_limits<int>::max();
    QList<QWidget *> m_cells;
};
