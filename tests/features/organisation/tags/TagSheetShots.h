#pragma once

#include <QtCore/QString>

class QWidget;

/**
 * Grabs the widget in our light and in our dark palette; with TANDOR_VIEW_SHOTS naming a
 * folder the pictures are saved there as <name>-light.png and <name>-dark.png to look at.
 * The application's palette and style are put back afterwards.
 */
void shootTagSheet(QWidget &widget, const QString &name);
