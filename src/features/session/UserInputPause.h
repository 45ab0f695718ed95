#pragma once

#include <QtCore/QEvent>
#include <QtCore/QObject>

/**
 * While it exists, the application takes no user input: clicks, keys, shortcuts, wheel, touch
 * and text from an input method are dropped before they reach any window. Windows still repaint
 * and progress still arrives. Stands in for an event loop that would exclude user input, without
 * nesting one. Only the quit key stays: the main window holds a quit back until the work is
 * done.
 */
class UserInputPause : public QObject
{
    Q_OBJECT

public:
    /**
     * Closes open popups and lets go of grabs and of a mouse button held down, without a click:
     * its release would be dropped, and the button would stay pressed and keep the mouse.
     */
    UserInputPause();
    ~UserInputPause() override;

    static bool isUserInput(QEvent::Type type);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static void letGoOfPointer();
};
