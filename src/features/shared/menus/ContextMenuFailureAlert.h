#pragma once

#include <QtCore/QString>

#include <optional>

class QWidget;

/** Reports a failed menu action: "Nicht gespeichert" with the message and "OK". */
class ContextMenuFailureAlert
{
public:
    ContextMenuFailureAlert() = delete;

    /** Opens the alert, without waiting for it, while a message is present, and clears the message. */
    static void show(QWidget *parent, std::optional<QString> &message);
};
