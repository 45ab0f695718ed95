/*
 * Checks a layout that sets widgets side by side and wraps them into rows. The harness puts
 * fixed-size widgets into a host that is never shown and calls setGeometry() itself, so positions
 * can be read without a window. The expected numbers follow from a spacing of 6 between items and
 * 4 between rows.
 */
#include "features/shared/widgets/FlowLayout.h"

#include "support/TestSupport.h"

#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One set of item sizes with the positions and total height expected at a given width.
struct FlowCase
{
    const char *name;
    QList<QSize> items;
    int width;
    QList<QPoint> positions;
    int height;
};

/** Places fixed-size widgets with spacing 6 and line spacing 4. */
class FlowLayoutHarness
{
public:
    explicit FlowLayoutHarness(const QList<QSize> &sizes)
        : layout(new FlowLayout(6, 4, &host))
    {
        for (const QSize &size : sizes) {
            auto *item = new QWidget(&host);
            item->setFixedSize(size);
            layout->addWidget(item);
            items.append(item);
        }
    }

    QList<QPoint> place(int width)
    {
        layout->setGeometry(QRect(0, 0, width, 500));
        QList<QPoint> positions;
        for (const QWidget *item : items)
            positions.append(item->pos());
        return positions;
    }

    QWidget host;
    // Owned by the host, as are the items, so the harness deletes neither.
    FlowLayout *layout;
    QList<QWidget *> items;
};

TEST(FlowLayout, WrapsOnlyWhatDoesNotFit)
{
    const QSize small(40, 20);
    // Two small items need 40 + 6 + 40 = 86, so 86 keeps one row and 85 wraps. The next row starts
    // at 20 + 4 = 24. In the case of uneven heights the first row is 25 high, so the second starts
    // at 29 and the total is 29 + 10 = 39.
    const QList<FlowCase> cases{
        {"third goes to row two", {small, small, small}, 100, {{0, 0}, {46, 0}, {0, 24}}, 44},
        {"exactly filling the row stays", {small, small}, 86, {{0, 0}, {46, 0}}, 20},
        {"one point short wraps", {small, small}, 85, {{0, 0}, {0, 24}}, 44},
        {"wide item alone and unshrunk", {small, QSize(150, 30), small}, 100, {{0, 0}, {0, 24}, {0, 58}}, 78},
        {"rows are as high as their highest", {QSize(30, 10), QSize(30, 25), QSize(90, 10)}, 80,
         {{0, 0}, {36, 0}, {0, 29}}, 39},
        {"nothing", {}, 100, {}, 0},
    };
    for (const FlowCase &row : cases) {
        SCOPED_TRACE(row.name);
        FlowLayoutHarness harness(row.items);
        EXPECT_TRUE(harness.layout->hasHeightForWidth());
        EXPECT_EQ(harness.layout->heightForWidth(row.width), row.height);
        EXPECT_EQ(harness.place(row.width), row.positions);
        for (qsizetype i = 0; i < row.items.size(); ++i)
            EXPECT_EQ(harness.items[i]->size(), row.items[i]);
    }
}

TEST(FlowLayout, OpenWidthKeepsOneRowAndSkipsHiddenItems)
{
    FlowLayoutHarness harness({QSize(40, 20), QSize(50, 10), QSize(30, 20)});
    EXPECT_EQ(harness.layout->sizeHint(), QSize(40 + 6 + 50 + 6 + 30, 20));
    harness.items[1]->hide();
    harness.layout->invalidate();
    EXPECT_EQ(harness.layout->sizeHint(), QSize(40 + 6 + 30, 20));
    // With the 50 wide item hidden, 40 + 6 + 30 = 76 fits into 80, so the third item moves up to x
    // 46.
    EXPECT_EQ(harness.place(80).at(2), QPoint(46, 0));
    // The minimum is the widest and highest visible item; the hidden one would have made it 50
    // wide.
    EXPECT_EQ(harness.layout->minimumSize(), QSize(40, 20));

    FlowLayoutHarness empty({});
    EXPECT_EQ(empty.layout->sizeHint(), QSize(0, 0));
}

TEST(FlowLayout, MarginsAndOrderAreKept)
{
    FlowLayoutHarness harness({QSize(40, 20), QSize(40, 20)});
    harness.layout->setContentsMargins(10, 5, 10, 5);
    // Margins take 20 off the width: 106 leaves the 86 that two items need, while 105 leaves 85
    // and wraps to y 5 + 20 + 4 = 29.
    EXPECT_EQ(harness.layout->heightForWidth(106), 5 + 20 + 5);
    EXPECT_EQ(harness.place(105), (QList<QPoint>{{10, 5}, {10, 29}}));

    auto *first = new QWidget(&harness.host);
    first->setFixedSize(10, 10);
    harness.layout->insertWidget(0, first);
    // The order goes from first, item 0, item 1 to item 1, first, item 0.
    harness.layout->moveWidget(harness.items[1], 0);
    EXPECT_EQ(harness.layout->itemAt(0)->widget(), harness.items[1]);
    EXPECT_EQ(harness.layout->itemAt(1)->widget(), first);
}

} // namespace
