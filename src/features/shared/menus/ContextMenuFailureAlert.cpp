/*
 * Shows a failure message once: the caller's optional is emptied afterwards, so a repeated call
 * does nothing.
 */
#include "features/shared/menus/ContextMenuFailureAlert.h"

#include "features/shared/widgets/MessageBox.h"

using namespace Qt::StringLiterals;

void ContextMenuFailureAlert::show(QWidget *parent, std::optional<QString> &message)
{
    if (!message)
        return;
    MessageBox::notice(parent, u"Nicht gespeichert"_s, *message);
    message.reset();
}
