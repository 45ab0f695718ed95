/*
 * Verifies that the scroll bar's partial repaints leave the same picture as a full one. An event
 * filter gathers the painted regions while each change is applied, and the window's backing store
 * supplies the pixels. The picture after the change is compared with one taken after a forced full
 * repaint.
 */
#include "features/shared/widgets/HandleScrollBar.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QBackingStore>
#include <QtGui/QImage>
#include <QtGui/QPaintEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

/** Where the bar was painted. */
class HandleScrollBarPaints : public QObject
{
public:
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Regions add up over several paint events until the test clears them; returning false
        // lets the bar paint as usual.
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

/** The bar as the window shows it, from what was painted so far. */
QImage handleScrollBarShown(const QScrollBar &bar)
{
    // Pending paint events must run first, or the picture would show the state before the change.
    QCoreApplication::processEvents();
    // The backing store need not be a QImage; in that case the result is a null image, which the
    // test rejects.
    const auto *window = dynamic_cast<const QImage *>(bar.backingStore()->paintDevice());
    return window ? window->copy(QRect(QPoint(0, 0), bar.size())) : QImage();
}

/** The bar painted whole in the state it is in. */
QImage handleScrollBarWhole(QScrollBar &bar)
{
    // repaint() paints the whole widget at once, unlike update(), which waits for the event loop.
    bar.repaint();
    return handleScrollBarShown(bar);
}

struct HandleScrollBarCase
{
    const char *name;
    std::function<void(QScrollBar &)> change;
    /** Whether the handle stays within the top part of the bar, before and after. */
    bool nearTop;
};

TEST(HandleScrollBar, ShowsWhatAWholePaintShowsAndRepaintsOnlyAroundTheHandle)
{
    HandleScrollBar bar(Qt::Vertical);
    bar.resize(16, 600);
    bar.setRange(0, 20'000);
    bar.setPageStep(500);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    handleScrollBarWhole(bar);
    HandleScrollBarPaints paints;
    bar.installEventFilter(&paints);

    // The cases share one bar and build on each other, so their order matters: "fewer rows" starts
    // from the range of 90'000 set before it.
    const QList<HandleScrollBarCase> cases{
        {"more rows", [](QScrollBar &b) { b.setRange(0, 90'000); }, true},
        {"fewer rows", [](QScrollBar &b) { b.setRange(0, 30'000); }, true},
        {"taller page", [](QScrollBar &b) { b.setPageStep(900); }, true},
        {"scrolled", [](QScrollBar &b) { b.setValue(15'000); }, false},
        {"to the end", [](QScrollBar &b) { b.setValue(b.maximum()); }, false},
        {"few rows", [](QScrollBar &b) { b.setRange(0, 300); }, false},
        {"no rows to scroll", [](QScrollBar &b) { b.setRange(0, 0); }, false},
        {"back at the top", [](QScrollBar &b) { b.setRange(0, 40'000); b.setValue(0); }, false},
        {"same again", [](QScrollBar &b) { b.setRange(0, 40'000); }, true},
    };
    for (const HandleScrollBarCase &each : cases) {
        SCOPED_TRACE(each.name);
        paints.painted = {};
        each.change(bar);
        // Copied before the full repaint below, which would cover up stale pixels.
        const QImage shown = handleScrollBarShown(bar);
        ASSERT_FALSE(shown.isNull());
        if (each.nearTop) {
            // The limit is 600 / 4 = 150. If nothing was painted, the empty region's bottom is -1
            // and passes too.
            EXPECT_LT(paints.painted.boundingRect().bottom(), bar.height() / 4);
        }
        EXPECT_EQ(shown, handleScrollBarWhole(bar));
    }
}

} // namespace
