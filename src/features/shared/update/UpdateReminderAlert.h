#pragma once

#include "features/shared/update/AvailableUpdate.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <optional>

class AppUpdater;
class QWidget;

/**
 * The alert "Neue Version verfügbar" over a window, open exactly while the updater holds a
 * reminder: "Jetzt aktualisieren" checks, "Später", Esc or closing drop the reminder, and a
 * reminder cleared elsewhere closes it.
 */
class UpdateReminderAlert : public QObject
{
    Q_OBJECT

public:
    UpdateReminderAlert(AppUpdater &updater, QWidget *window);

    static QString title();
    /** The open alert; null while none is shown. */
    QWidget *alert() const { return m_alert; }

private:
    void follow();
    void closeAlert();

    AppUpdater &m_updater;
    QWidget *m_window;
    QPointer<QWidget> m_alert;
    std::optional<AvailableUpdate> m_shown;
    bool m_closing = false;
};
