/*
 * Puts a form's content in a dialog and lets the model decide what its buttons may do. The model's
 * signals drive the save button, the registry entry and the error alert, while saving and
 * cancelling both close through QDialog::done(). The registry entry lasts from showing until
 * hiding or destruction; m_registration holds its number, with 0 for none. Three flags keep a
 * save, an error alert and a discard question from overlapping with a second alert.
 */
#include "features/shared/forms/FormSheet.h"

#include "features/shared/forms/EditFormModel.h"
#include "features/shared/forms/OpenFormRegistry.h"
#include "features/shared/forms/SheetFrame.h"
#include "features/shared/widgets/MessageBox.h"

#include <QtCore/QPointer>
#include <QtGui/QShowEvent>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

FormSheet::FormSheet(const QString &title, EditFormModel *form, QWidget *content,
                     QWidget *parent, OpenFormRegistry *registry)
    : QDialog(parent),
      m_form(form),
      m_registry(registry ? registry : &OpenFormRegistry::shared())
{
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // No stop of its own: each field scrolls into view as it takes the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(content);

    auto *buttons = new QDialogButtonBox(this);
    m_cancel = buttons->addButton(u"Abbrechen"_s, QDialogButtonBox::RejectRole);
    m_save = buttons->addButton(u"Speichern"_s, QDialogButtonBox::AcceptRole);
    // Return saves wherever the focus is; it must never land on "Abbrechen".
    m_cancel->setAutoDefault(false);
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, &FormSheet::requestSave);
    connect(m_cancel, &QPushButton::clicked, this, &FormSheet::requestCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll);
    layout->addWidget(buttons);
    crmSheetFrame(this);

    connect(m_form, &EditFormModel::stateChanged, this, &FormSheet::updateState);
    // A failing save() raises errorChanged while it is still running. The alert is held back then,
    // and requestSave() shows it after save() has returned.
    connect(m_form, &EditFormModel::errorChanged, this, [this] {
        if (!m_saving)
            presentErrorIfRaised();
    });
    // With the pointer cleared, requestSave() does nothing and requestCancel() closes without
    // asking.
    connect(m_form, &QObject::destroyed, this, [this] { m_form = nullptr; });
    updateState();
}

FormSheet::~FormSheet()
{
    leaveRegistry();
}

void FormSheet::requestSave()
{
    // Checked again because this can be called directly, not only through the enabled button.
    if (!m_form || !m_form->canSave())
        return;
    m_saving = true;
    const bool saved = m_form->save();
    m_saving = false;
    if (saved)
        QDialog::done(Accepted);
    else
        presentErrorIfRaised();
}

void FormSheet::requestCancel()
{
    if (!m_form || !m_form->hasChanges()) {
        // done() closes without passing through reject(), which would lead back here.
        QDialog::done(Rejected);
        return;
    }
    // A second Esc while the question is open must not stack another one.
    if (m_askingToDiscard)
        return;
    m_askingToDiscard = true;
    // The answer arrives through a callback, and the sheet may be gone by then.
    QPointer<FormSheet> self = this;
    MessageBox::askDestructive(this, u"Änderungen verwerfen?"_s,
                               u"Die Eingaben wurden noch nicht gespeichert."_s, u"Verwerfen"_s,
                               u"Weiter bearbeiten"_s, [self](bool discard) {
                                   if (!self)
                                       return;
                                   // Lowered for either answer, so that a later cancel can ask
                                   // again.
                                   self->m_askingToDiscard = false;
                                   if (discard)
                                       self->QDialog::done(Rejected);
                               });
}

void FormSheet::reject()
{
    // QDialog sends Esc and the window's close button to reject(), so the base version, which
    // closes at once, is not called.
    requestCancel();
}

void FormSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window brings another show event; the number already held prevents a
    // second entry.
    if (m_registration == 0) {
        m_registration = m_registry->formOpened(windowTitle());
        // Earlier updates had no number to report under, so changes made before the first show are
        // passed on now.
        updateState();
    }
}

void FormSheet::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Minimising hides spontaneously; the form is still open then.
    if (!event->spontaneous())
        leaveRegistry();
}

void FormSheet::updateState()
{
    m_save->setEnabled(m_form && m_form->canSave());
    if (m_registration != 0)
        m_registry->setHasChanges(m_registration, m_form && m_form->hasChanges());
}

void FormSheet::presentErrorIfRaised()
{
    // An error raised while an alert is open does not open another.
    if (!m_form || !m_form->isShowingError() || m_presentingError)
        return;
    // Opened without waiting; the flag goes down when the alert closes.
    QWidget *alert = MessageBox::notice(this, u"Nicht gespeichert"_s,
                                        m_form->errorMessage().value_or(QString()));
    // With no alert there is nothing whose closing could lower the flag, so it goes down at once.
    // The errorChanged this raises comes back here and stops at the lowered flag.
    if (!alert) {
        m_form->setShowingError(false);
        return;
    }
    m_presentingError = true;
    // Tied to the alert's destruction, however it was closed. The form is tested again because it
    // may have gone while the alert was open.
    connect(alert, &QObject::destroyed, this, [this] {
        m_presentingError = false;
        if (m_form)
            m_form->setShowingError(false);
    });
}

void FormSheet::leaveRegistry()
{
    if (m_registration == 0)
        return;
    // Hiding and the destructor both come through here. The number is zeroed before the call, so
    // one entry is closed once, and a later show registers anew.
    m_registry->formClosed(std::exchange(m_registration, 0));
}

#include "moc_FormSheet.cpp"
