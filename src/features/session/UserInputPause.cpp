/*
 * Swallows user input through an event filter on the application object for as long as an instance
 * lives. The constructor first clears popups, grabs and held buttons, then installs the filter;
 * the destructor removes it. Each event then passes through eventFilter(), which lets the quit
 * shortcut through and otherwise asks isUserInput() whether to drop it.
 */
#include "features/session/UserInputPause.h"

#include "features/shared/menus/StandardKeys.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QShortcutEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

UserInputPause::UserInputPause()
{
    // Must come before the filter is installed: the releases sent in there are mouse events, which
    // this filter would drop too.
    letGoOfPointer();
    QCoreApplication::instance()->installEventFilter(this);
}

UserInputPause::~UserInputPause()
{
    // The application object may already be gone when the pause ends at shutdown.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void UserInputPause::letGoOfPointer()
{
    // A popup holds mouse and keyboard, and nothing could close it meanwhile.
    for (QWidget *popup = QApplication::activePopupWidget(); popup;) {
        popup->close();
        QWidget *next = QApplication::activePopupWidget();
        // A popup that is still the active one after close() ends the loop, which would otherwise
        // spin on it forever.
        popup = next != popup ? next : nullptr;
    }
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    if (QWidget *grabber = QWidget::keyboardGrabber())
        grabber->releaseKeyboard();
    // The window routes a release to the widget that took the press, wherever it happens; so
    // far outside that no widget takes it for a click.
    Qt::MouseButtons held = QGuiApplication::mouseButtons();
    const QPointF nowhere(-1e6, -1e6);
    for (uint bit = 1; held != Qt::NoButton; bit <<= 1) {
        const auto button = Qt::MouseButton(bit);
        if (!held.testFlag(button))
            continue;
        // Cleared before sending, because a release event reports the buttons still down after it.
        // With left (1) and right (2) held, the first release carries right, the second none, and
        // the loop ends.
        held.setFlag(button, false);
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (!window->isVisible())
                continue;
            QMouseEvent release(QEvent::MouseButtonRelease, nowhere, nowhere, nowhere, button, held,
                                QGuiApplication::keyboardModifiers());
            QCoreApplication::sendEvent(window, &release);
        }
    }
}

bool UserInputPause::isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

bool UserInputPause::eventFilter(QObject *watched, QEvent *event)
{
    Q_UNUSED(watched);
    // A quit waits for the work; dropped, the quit key would do nothing, not even later.
    if (event->type() == QEvent::Shortcut
        && StandardKeys::quit().contains(static_cast<QShortcutEvent *>(event)->key()))
        return false;
    // True stops the event here; types not listed, such as paints and timers, go on to their
    // receivers.
    return isUserInput(event->type());
}

#include "moc_UserInputPause.cpp"
