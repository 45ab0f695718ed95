#pragma once

#include <QtCore/QObject>

/**
 * While it exists, the application takes no user input: clicks, keys, shortcuts, wheel and
 * touch are dropped before they reach any window. Windows still repaint and progress still
 * arrives. Stands in for an event loop that would exclude user input, without nesting one.
 */
class UserInputPause : public QObject
{
    Q_OBJECT

public:
    UserInputPause();
    ~UserInputPause() override;

    static bool isUserInput(QEvent::Type type);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
