/*
 * Checks how a window's place is fitted into a screen and how a saved one is restored, with tables
 * of named cases that are run in a loop. The first test uses made-up screen areas, so its numbers
 * hold on any machine; the second asks the real primary screen and derives its expectations from
 * it. The name of a case is printed when it fails.
 */
#include "app/WindowGeometry.h"

#include "support/TestSupport.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace {

// The window is never shown: its geometry is set and put into Qt's own byte format, so the test
// needs no bytes written by hand.
QByteArray savedGeometry(const QRect &geometry)
{
    QWidget window;
    window.setGeometry(geometry);
    return window.saveGeometry();
}

TEST(WindowGeometry, AWindowIsFittedWithItsFrameIntoTheFreeAreaOfItsScreen)
{
    const QMargins frame = WindowGeometry::frameAllowance;
    const QRect laptop(0, 0, 1280, 800);
    const QRect underPanel(0, 27, 1280, 773);
    const QRect rightMonitor(1280, 0, 1920, 1080);
    struct Row
    {
        const char *what;
        QRect wanted;
        QSize minimum;
        QRect available;
        QRect expected;
    };
    // The expected values leave 8 at the left, right and bottom and 40 at the top for the frame.
    // On the 1280 by 800 laptop a window can thus be 1264 wide and 752 high, and one 620 wide that
    // starts at 900 moves left to 652, where it ends at 1272.
    const Row rows[] = {
        {"fits as it is", {100, 100, 620, 600}, {480, 480}, laptop, {100, 100, 620, 600}},
        {"main window's default, title bar too", {50, 20, 1180, 760}, {900, 605}, laptop, {50, 40, 1180, 752}},
        {"under a top panel", {50, 47, 1180, 760}, {900, 605}, underPanel, {50, 67, 1180, 725}},
        {"card window under a top panel", {330, 47, 620, 760}, {480, 480}, underPanel, {330, 67, 620, 725}},
        {"kept off the right edge", {900, 100, 620, 600}, {480, 480}, laptop, {652, 100, 620, 600}},
        {"kept above the top", {100, -30, 620, 600}, {480, 480}, laptop, {100, 40, 620, 600}},
        {"kept on the other monitor", {1300, 10, 620, 760}, {480, 480}, rightMonitor, {1300, 40, 620, 760}},
        {"kept larger than the screen", {-20, 0, 1600, 1000}, {900, 605}, laptop, {8, 40, 1264, 752}},
        {"screen smaller than the minimum", {0, 0, 1180, 760}, {900, 605}, {0, 0, 1024, 600},
         {8, 40, 1008, 605}},
    };
    for (const Row &row : rows) {
        const QRect fitted = WindowGeometry::fitted(row.wanted, row.minimum, row.available, frame);
        EXPECT_EQ(fitted, row.expected) << row.what;
        // When the minimum height wins, the window cannot lie inside the area: 605 and 48 of frame
        // make 653, more than the 600 available, so that row is compared with its expected
        // rectangle alone.
        if (row.minimum.height() + frame.top() + frame.bottom() <= row.available.height()) {
            EXPECT_TRUE(row.available.contains(fitted.marginsAdded(frame))) << row.what;
        }
    }
}

TEST(WindowGeometry, AKeptFrameComesBackUnlessItLiesOffEveryScreen)
{
    const QSize defaultSize(500, 400);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QRect centred({}, defaultSize);
    centred.moveCenter(available.center());
    const QRect onScreen(40, 50, 520, 460);
    struct Row
    {
        const char *what;
        std::optional<QByteArray> kept;
        QRect expected;
    };
    // Missing, unreadable and off-screen geometry share one result, the default size centred on
    // the primary screen. The too tall case takes its expectation from fitted() itself, because
    // the real screen's height is not known beforehand.
    const Row rows[] = {
        {"nothing kept", std::nullopt, centred},
        {"kept on a screen", savedGeometry(onScreen), onScreen},
        {"kept taller than the screen is now", savedGeometry({40, 50, 520, available.height()}),
         WindowGeometry::fitted({40, 50, 520, available.height()}, {}, available, WindowGeometry::frameAllowance)},
        {"kept on a screen since unplugged", savedGeometry(onScreen.translated(available.right() + 2000, 0)),
         centred},
        {"not a saved frame", QByteArray("{\"x\":40}"), centred},
    };
    for (const Row &row : rows) {
        QWidget window;
        WindowGeometry::restore(window, row.kept, defaultSize);
        EXPECT_EQ(window.geometry(), row.expected) << row.what;
    }
}

} // namespace
