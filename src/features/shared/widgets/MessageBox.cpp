/*
 * Opens window-modal boxes that do not block the caller and report through callbacks. Every
 * request first goes to a process-wide seam, which may answer in place of the user; then no box
 * opens and the caller gets null. Both kinds of question share one path, and both notices another.
 * A box that does open deletes itself on closing, so the returned pointer must not be used after
 * that.
 */
#include "features/shared/widgets/MessageBox.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <deque>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A queued answer serves one request, in the order queued, while `unattended` serves every request
// that finds the queue empty. `shown` records just the requests answered here, not the boxes a
// user saw.
struct Seam
{
    std::deque<MessageBox::Answer> queued;
    std::optional<MessageBox::Answer> unattended;
    QList<MessageBox::Shown> shown;
};

Seam &seam()
{
    static Seam instance;
    return instance;
}

/** The seam's answer when tests answer this question; none when a real dialog is due. */
std::optional<MessageBox::Answer> seamAnswer(const MessageBox::Shown &shown)
{
    Seam &s = seam();
    std::optional<MessageBox::Answer> answer;
    // With one answer queued and an unattended one set, the first request takes the queued answer
    // and all later ones the unattended. With neither, the result is empty and nothing is
    // recorded.
    if (!s.queued.empty()) {
        answer = s.queued.front();
        s.queued.pop_front();
    } else {
        answer = s.unattended;
    }
    if (answer)
        s.shown.append(shown);
    return answer;
}

/** Stored texts reach these boxes, so no label may read them as markup. */
void preparePlainBox(QMessageBox &box, const QString &title, const QString &text)
{
    box.setWindowModality(Qt::WindowModal);
    box.setTextFormat(Qt::PlainText);
    box.setText(title);
    box.setInformativeText(text);
    // This must follow `setInformativeText`, which creates the label for the second text; searched
    // for earlier, that label would be missed.
    const auto labels = box.findChildren<QLabel *>();
    for (QLabel *label : labels)
        label->setTextFormat(Qt::PlainText);
}

// A question of two buttons; Esc picks cancel, Return the default one. Gives the confirm button.
QPushButton *prepareQuestionBox(QMessageBox &box, const QString &title, const QString &text,
                                const QString &confirmButton, const QString &cancelButton,
                                bool destructive)
{
    box.setIcon(destructive ? QMessageBox::Warning : QMessageBox::Question);
    preparePlainBox(box, title, text);
    QPushButton *confirm = box.addButton(confirmButton, destructive ? QMessageBox::DestructiveRole
                                                                    : QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(cancelButton, QMessageBox::RejectRole);
    // Return never picks a destructive button.
    box.setDefaultButton(destructive ? cancel : confirm);
    // Closing the box by its window frame counts as this button too, so it is never taken as a
    // confirmation.
    box.setEscapeButton(cancel);
    return confirm;
}

/** Asks without waiting, or lets the seam answer at once (null then). */
QWidget *askQuestion(QWidget *parent, const QString &title, const QString &text,
                     const QString &confirmButton, const QString &cancelButton, bool destructive,
                     std::function<void(bool confirmed)> answered)
{
    // Here `answered` runs before this function returns, so a callback must not count on the
    // caller already having the returned pointer.
    if (const auto answer = seamAnswer({title, text, {confirmButton, cancelButton}})) {
        answered(*answer == MessageBox::Answer::Confirm);
        return nullptr;
    }
    auto *box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *confirm =
        prepareQuestionBox(*box, title, text, confirmButton, cancelButton, destructive);
    // `finished` comes however the box is closed, and any button but `confirm` reports false. The
    // comparison is by pointer, so the button texts play no part.
    QObject::connect(box, &QDialog::finished, box,
                     [box, confirm, answered = std::move(answered)] {
                         answered(box->clickedButton() == confirm);
                     });
    box->open();
    return box;
}

// False when the seam answered, so the box must not be shown.
bool prepareAlert(QMessageBox &box, const QString &title, const QString &text)
{
    const QString ok = u"OK"_s;
    // Any answer counts as closing the notice, since there is only one button.
    if (seamAnswer({title, text, {ok}}))
        return false;
    box.setIcon(QMessageBox::Warning);
    preparePlainBox(box, title, text);
    // The single button is both default and escape button, so Return and Esc each dismiss the
    // notice.
    QPushButton *button = box.addButton(ok, QMessageBox::RejectRole);
    box.setDefaultButton(button);
    box.setEscapeButton(button);
    return true;
}

} // namespace

QWidget *MessageBox::ask(QWidget *parent, const QString &title, const QString &text,
                         const QString &confirmButton, const QString &cancelButton,
                         std::function<void(bool confirmed)> answered)
{
    return askQuestion(parent, title, text, confirmButton, cancelButton, false, std::move(answered));
}

QWidget *MessageBox::askDestructive(QWidget *parent, const QString &title, const QString &text,
                                    const QString &confirmButton, const QString &cancelButton,
                                    std::function<void(bool confirmed)> answered)
{
    return askQuestion(parent, title, text, confirmButton, cancelButton, true, std::move(answered));
}

QWidget *MessageBox::notice(QWidget *parent, const QString &title, const QString &text)
{
    // Until it is opened the box belongs to this function, so one the seam has answered is
    // destroyed unshown. After `release` it lives on until it closes or its parent is destroyed.
    auto box = std::make_unique<QMessageBox>(parent);
    if (!prepareAlert(*box, title, text))
        return nullptr;
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box.release();
}

QWidget *MessageBox::notice(QWidget *parent, const QString &title, const QString &text,
                           std::function<void()> closed)
{
    QWidget *box = notice(parent, title, text);
    // No box means the seam has answered, so `closed` runs at once. Otherwise it waits for the
    // box's destruction, which also covers a parent that is destroyed while the notice is open.
    if (!box)
        closed();
    else
        QObject::connect(box, &QObject::destroyed, box, [closed = std::move(closed)] { closed(); });
    return box;
}

void MessageBox::setNextAnswer(Answer answer)
{
    seam().queued.push_back(answer);
}

void MessageBox::setUnattendedAnswer(Answer answer)
{
    // Stays in force for all later requests until `reset`.
    seam().unattended = answer;
}

void MessageBox::reset()
{
    // Drops queued answers, the unattended answer and the record together, so that real boxes open
    // again.
    seam() = Seam{};
}

QList<MessageBox::Shown> MessageBox::takeShown()
{
    // Empties the record as it is read: a second call in a row gives an empty list.
    return std::exchange(seam().shown, {});
}
