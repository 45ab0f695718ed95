#pragma once

#include <QtCore/QObject>

class QApplication;

/**
 * Scrolling a page over a choice or a number field must not change its value behind the user's
 * back: such fields take the wheel only once focused, and before that the wheel scrolls the page.
 */
class FieldWheelGuard : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /** Guards every combo box, spin box and date field of the process; once per application. */
    static void install(QApplication &application);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
