#pragma once

#include <QtWidgets/QWidget>

/**
 * Takes a widget out of its parent and layout at once and deletes it after the current event,
 * so that a widget whose own signal led to its replacement is not deleted under that signal.
 */
inline void disposeWidget(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}
