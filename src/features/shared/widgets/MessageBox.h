#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

class QWidget;

/**
 * Every confirmation and alert of the screens goes through here, so that tests can answer
 * them without a blocking dialog (setNextAnswer) and read what was asked (takeShown).
 */
class MessageBox
{
public:
    MessageBox() = delete;

    enum class Answer { Confirm, Cancel };

    struct Shown
    {
        QString title;
        QString text;
        QStringList buttons;

        friend bool operator==(const Shown &, const Shown &) = default;
    };

    /**
     * Asks before something is thrown away, without waiting for the answer: `answered` receives
     * true for the destructive confirmButton, false for cancelButton, Esc or closing; Return
     * picks cancelButton, never the destructive one. The box deletes itself when it closes.
     * Null when tests answered it; `answered` has run then.
     */
    static QWidget *askDestructive(QWidget *parent, const QString &title, const QString &text,
                                   const QString &confirmButton, const QString &cancelButton,
                                   std::function<void(bool confirmed)> answered);
    /**
     * Asks before something is done that is no loss, without waiting for the answer: `answered`
     * receives true for confirmButton, which Return picks, and false for cancelButton, Esc or
     * closing. The box deletes itself when it closes. Null when tests answered it; `answered`
     * has run then.
     */
    static QWidget *ask(QWidget *parent, const QString &title, const QString &text,
                        const QString &confirmButton, const QString &cancelButton,
                        std::function<void(bool confirmed)> answered);
    /**
     * A message with one "OK" button that only closes it, opened without waiting for it; the
     * box deletes itself when closed. Null when tests answered it.
     */
    static QWidget *notice(QWidget *parent, const QString &title, const QString &text);
    /** The same; `closed` runs once the box is gone, or at once when tests answered it. */
    static QWidget *notice(QWidget *parent, const QString &title, const QString &text,
                           std::function<void()> closed);

    /** Answers the next question without showing it; questions go in the order queued. */
    static void setNextAnswer(Answer answer);
    /** Answers every unqueued question without showing it; tests use this so nothing blocks. */
    static void setUnattendedAnswer(Answer answer);
    /** Shows real dialogs again and forgets queued answers and recorded messages. */
    static void reset();
    /** What was shown unattended since the last call, oldest first. */
    static QList<Shown> takeShown();
};
