/*
 * Renders a widget under both palettes for the tag sheet tests, checks that each grab gives a
 * picture and then restores the application's look.
 */
#include "TagSheetShots.h"

#include "features/shared/brand/AppPalette.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

void shootTagSheet(QWidget &widget, const QString &name)
{
    const QPalette palette = QApplication::palette();
    const QString style = QApplication::style()->name();
    const QString folder = qEnvironmentVariable("TANDOR_VIEW_SHOTS");
    for (const auto &[mode, suffix] : {std::pair(AppearanceMode::Light, u"light"_s),
                                       std::pair(AppearanceMode::Dark, u"dark"_s)}) {
        AppPalette::apply(mode);
        // Lets the widget react to the new palette before it is grabbed.
        QApplication::processEvents();
        const QPixmap picture = widget.grab();
        EXPECT_FALSE(picture.isNull()) << name.toStdString();
        if (!folder.isEmpty())
            picture.save(QDir(folder).filePath(name + u'-' + suffix + u".png"_s));
    }
    // Style first, then palette: changing the style can reset the palette, which would undo the
    // restored one.
    QApplication::setStyle(style);
    QApplication::setPalette(palette);
    QApplication::processEvents();
}
