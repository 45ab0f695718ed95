/*
 * Watches the events of the whole application and turns Return or Enter, pressed without modifiers
 * on a focused and enabled tool button, into a click or its menu.
 */
#include "features/shared/widgets/ToolButtonReturnKey.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolButton>

void ToolButtonReturnKey::install(QApplication &application)
{
    // The application owns the filter as its child, which is also how a second call finds it and
    // installs nothing.
    if (!application.findChild<ToolButtonReturnKey *>(QString(), Qt::FindDirectChildrenOnly))
        application.installEventFilter(new ToolButtonReturnKey(&application));
}

bool ToolButtonReturnKey::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *button = qobject_cast<QToolButton *>(watched);
    if (!button || !button->hasFocus() || !button->isEnabled())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Enter on the number pad carries the keypad modifier, which must not count as one here.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || modifiers != Qt::NoModifier)
        return false;
    // A button with a menu and no action of its own opens the menu, as its arrow would.
    if (button->popupMode() == QToolButton::InstantPopup && button->menu())
        button->showMenu();
    else
        button->animateClick();
    // Consumes the key press, so that the button does not receive it as well.
    return true;
}

#include "moc_ToolButtonReturnKey.cpp"
