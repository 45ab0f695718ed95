/*
 * Renders widgets to pixmaps, which fails the test when nothing can be drawn, and writes PNG files
 * only when an environment variable names a folder.
 */
#include "ViewShots.h"

#include "features/shared/brand/AppPalette.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

void ViewShots::shoot(QWidget &widget, const QString &name, bool fitToHint)
{
    if (fitToHint)
        widget.adjustSize();
    const QPixmap picture = widget.grab();
    EXPECT_FALSE(picture.isNull()) << name.toStdString();
    const QString folder = qEnvironmentVariable("TANDOR_VIEW_SHOTS");
    if (!folder.isEmpty())
        picture.save(QDir(folder).filePath(name + u".png"_s));
}

void ViewShots::shootLightAndDark(const std::function<void(const QString &suffix)> &buildAndShoot)
{
    // The palette belongs to the whole application, so the former one is set again for the tests
    // that follow.
    const QPalette before = QApplication::palette();
    QApplication::setPalette(AppPalette::light());
    buildAndShoot(u"-light"_s);
    QApplication::setPalette(AppPalette::dark());
    buildAndShoot(u"-dark"_s);
    QApplication::setPalette(before);
}
