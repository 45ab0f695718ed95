#pragma once

#include <QtCore/QString>

/**
 * A tool tip for text the user typed (tag names, notes): Qt guesses rich text from a leading
 * tag, so stored text is escaped and marked as rich text to be shown exactly as typed.
 */
class PlainToolTip
{
public:
    PlainToolTip() = delete;

    static QString html(const QString &plain);
};
