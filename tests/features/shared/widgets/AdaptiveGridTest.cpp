#include "features/shared/widgets/AdaptiveGrid.h"

#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace {

struct AdaptiveCase
{
    int width;
    int columns;
    QList<QRect> cells;
    int height;
};

} // namespace

TEST(AdaptiveGrid, AsManyColumnsAsFitAtTheMinimumWidth)
{
    // Four cells of heights 30, 50, 20, 40; columns of at least 100, 10 apart, rows 6 apart.
    const QList<AdaptiveCase> cases{
        {50, 1, {{0, 0, 50, 30}, {0, 36, 50, 50}, {0, 92, 50, 20}, {0, 118, 50, 40}}, 158},
        {209, 1, {{0, 0, 209, 30}, {0, 36, 209, 50}, {0, 92, 209, 20}, {0, 118, 209, 40}}, 158},
        {210, 2, {{0, 0, 100, 50}, {110, 0, 100, 50}, {0, 56, 100, 40}, {110, 56, 100, 40}}, 96},
        {430, 4, {{0, 0, 100, 50}, {110, 0, 100, 50}, {220, 0, 100, 50}, {330, 0, 100, 50}}, 50},
        // More room than cells: the columns stay as narrow as the count of columns asks.
        {650, 6, {{0, 0, 100, 50}, {110, 0, 100, 50}, {220, 0, 100, 50}, {330, 0, 100, 50}}, 50},
    };
    for (const AdaptiveCase &row : cases) {
        SCOPED_TRACE(row.width);
        AdaptiveGrid grid(100, 10, 6);
        for (const int height : {30, 50, 20, 40}) {
            auto *cell = new QWidget;
            cell->setMinimumHeight(height);
            grid.addCell(cell);
        }
        EXPECT_EQ(grid.columnCount(row.width), row.columns);
        EXPECT_EQ(grid.heightForWidth(row.width), row.height);
        // A hidden widget hears of its size only once shown.
        grid.show();
        grid.resize(row.width, row.height);
        QList<QRect> placed;
        for (const QWidget *cell : grid.cells())
            placed.append(cell->geometry());
        EXPECT_EQ(placed, row.cells);
    }
}

TEST(AdaptiveGrid, AWideCellTakesColumnsAwayAndTheCountHasACap)
{
    AdaptiveGrid grid(100, 10, 6);
    for (int index = 0; index < 4; ++index)
        grid.addCell(new QWidget);
    EXPECT_EQ(grid.columnCount(430), 4);
    grid.setMaximumColumnCount(2);
    EXPECT_EQ(grid.columnCount(430), 2);
    EXPECT_EQ(grid.sizeHint().width(), 210);

    // A cell that needs 150 is never given less: two such columns or one.
    grid.cells()[2]->setMinimumWidth(150);
    EXPECT_EQ(grid.columnCount(309), 1);
    EXPECT_EQ(grid.columnCount(310), 2);
    EXPECT_EQ(grid.minimumSizeHint().width(), 150);
}
