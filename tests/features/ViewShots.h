#pragma once

#include <QtCore/QString>

#include <functional>

class QWidget;

/** Pictures of screens to look at by eye, saved when TANDOR_VIEW_SHOTS names a folder. */
class ViewShots
{
public:
    ViewShots() = delete;

    /** Saves the widget as <name>.png, sized to its hint unless told to keep its size. */
    static void shoot(QWidget &widget, const QString &name, bool fitToHint = true);
    /** Builds the widget under the light and the dark palette and shoots each. */
    static void shootLightAndDark(const std::function<void(const QString &suffix)> &buildAndShoot);
};
