/*
 * Shows the updater's reminder as an alert over the window and replaces or closes it when the
 * reminder changes. Confirming starts a manual check, declining clears the reminder; both end with
 * no reminder set.
 */
#include "features/shared/update/UpdateReminderAlert.h"

#include "features/shared/update/AppUpdater.h"
#include "features/shared/widgets/MessageBox.h"

#include <QtWidgets/QWidget>

using namespace Qt::StringLiterals;

UpdateReminderAlert::UpdateReminderAlert(AppUpdater &updater, QWidget *window)
    : QObject(window), m_updater(updater), m_window(window)
{
    connect(&updater, &AppUpdater::reminderChanged, this, &UpdateReminderAlert::follow);
    // Shows a reminder that was set before this object existed.
    follow();
}

QString UpdateReminderAlert::title()
{
    return u"Neue Version verfügbar"_s;
}

void UpdateReminderAlert::follow()
{
    const std::optional<AvailableUpdate> reminder = m_updater.reminder();
    // The same reminder keeps its open alert instead of flickering.
    if (m_alert && reminder == m_shown)
        return;
    closeAlert();
    if (!reminder)
        return;
    m_shown = reminder;
    m_alert = MessageBox::ask(m_window, title(), reminder->message(m_updater.installedVersion()),
                              u"Jetzt aktualisieren"_s, u"Später"_s, [self = QPointer(this)](bool confirmed) {
                                  // Closed by us for a newer reminder or a cleared one.
                                  if (!self || self->m_closing)
                                      return;
                                  UpdateReminderAlert *alert = self;
                                  // Cleared before the updater is called: its signal leads
                                  // straight back into follow, which then finds no reminder on
                                  // either side and does not close the alert from within its own
                                  // answer.
                                  alert->m_shown.reset();
                                  if (confirmed)
                                      alert->m_updater.checkForUpdates();
                                  else
                                      alert->m_updater.setReminder(std::nullopt);
                              });
}

void UpdateReminderAlert::closeAlert()
{
    m_shown.reset();
    if (!m_alert)
        return;
    // Marks the close as ours, so an answer reported during it is ignored; taken as "Später", it
    // would clear the newer reminder.
    m_closing = true;
    m_alert->close();
    m_closing = false;
    m_alert = nullptr;
}

#include "moc_UpdateReminderAlert.cpp"
