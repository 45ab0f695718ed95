#pragma once

#include <QtCore/QString>

class QHelpEvent;
class QWidget;

/**
 * A tool tip for text the user typed (tag names, notes): Qt guesses rich text from a leading
 * tag, so stored text is escaped and marked as rich text to be shown exactly as typed.
 */
class PlainToolTip
{
public:
    PlainToolTip() = delete;

    static QString html(const QString &plain);
    /**
     * An item view's answer to a tool tip event: shows the help over `widget`, or hides any
     * tip and leaves the event unhandled when there is none. True when a tip shows.
     */
    static bool show(QHelpEvent *event, QWidget *widget, const QString &plain);
};
