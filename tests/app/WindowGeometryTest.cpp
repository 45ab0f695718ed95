#include "app/WindowGeometry.h"

#include "support/TestSupport.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace {

QByteArray savedGeometry(const QRect &geometry)
{
    QWidget window;
    window.setGeometry(geometry);
    return window.saveGeometry();
}

TEST(WindowGeometry, AKeptFrameComesBackUnlessItLiesOffEveryScreen)
{
    const QSize defaultSize(500, 400);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QRect centred({}, defaultSize);
    centred.moveCenter(available.center());
    const QRect onScreen(40, 30, 520, 460);
    struct Row
    {
        const char *what;
        std::optional<QByteArray> kept;
        /** Absent: the default size, placed by the system. */
        std::optional<QRect> expected;
    };
    const Row rows[] = {
        {"nothing kept", std::nullopt, std::nullopt},
        {"kept on a screen", savedGeometry(onScreen), onScreen},
        {"kept on a screen since unplugged", savedGeometry(onScreen.translated(available.right() + 2000, 0)),
         centred},
        {"not a saved frame", QByteArray("{\"x\":40}"), centred},
    };
    for (const Row &row : rows) {
        QWidget window;
        WindowGeometry::restore(window, row.kept, defaultSize);
        if (row.expected)
            EXPECT_EQ(window.geometry(), *row.expected) << row.what;
        else
            EXPECT_EQ(window.size(), defaultSize) << row.what;
    }
}

} // namespace
