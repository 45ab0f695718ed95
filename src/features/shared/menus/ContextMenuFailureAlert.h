#pragma once

#include <QtCore/QString>

#include <optional>

class QWidget;

/** Reports a failed menu action: "Nicht gespeichert" with the message and "OK". */
class ContextMenuFailureAlert
{
public:
    ContextMenuFailureAlert() = delete;

    /** Shows the alert while a message is present; closing it clears the message. */
    static void show(QWidget *parent, std::optional<QString> &message);
};
