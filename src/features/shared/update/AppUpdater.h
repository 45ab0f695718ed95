#pragma once

#include "features/shared/update/AvailableUpdate.h"
#include "platform/UpdateChannel.h"
#include "platform/UpdateUserDriver.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>

#include <memory>
#include <optional>

class UpdateController;
class UpdateFramework;

/**
 * The one object between the update machinery and the program. Decides once, when made,
 * whether updates run; mirrors the machinery's state for the views; and turns a found update
 * into a reminder that the program shows in its own alert. Main thread only; every property
 * signals only on a real change.
 */
class AppUpdater : public QObject, public UpdateUserDriver
{
    Q_OBJECT

public:
    /** `start` is false inside test hosts: the machinery then never runs. */
    AppUpdater(std::unique_ptr<UpdateFramework> framework, bool start, QObject *parent = nullptr);
    ~AppUpdater() override;

    /** Absent: the build has no update channel; menus and settings show nothing of updates. */
    std::optional<UpdateChannel> channel() const { return m_channel; }
    bool isChannelConfigured() const { return m_isChannelConfigured; }
    bool isRunning() const { return m_isRunning; }
    bool canCheckForUpdates() const { return m_canCheckForUpdates; }
    std::optional<QDateTime> lastCheck() const { return m_lastCheck; }
    bool automaticChecks() const { return m_automaticChecks; }
    bool hasController() const { return m_controller != nullptr; }

    std::optional<AvailableUpdate> reminder() const { return m_reminder; }
    /** The alert clears it. */
    void setReminder(const std::optional<AvailableUpdate> &update);

    /** The manual check: clears the reminder, then asks the running machinery. */
    void checkForUpdates();
    /** Stores what the machinery actually keeps after the change. */
    void setAutomaticChecks(bool on);

    /** "<short version> (<build>)", "?" for each part the build information lacks. */
    QString installedVersion() const;
    static QString installedVersion(const std::optional<QVariantMap> &info);

    // UpdateUserDriver
    bool supportsGentleReminders() const override { return true; }
    bool shouldShowScheduledUpdate() const override { return false; }
    void willHandleUpdate(bool shownByFramework, const QString &displayVersion,
                          const QString &version) override;
    void didAttendToUpdate() override;
    void willFinishUpdateSession() override;

Q_SIGNALS:
    void isRunningChanged();
    void canCheckForUpdatesChanged();
    void lastCheckChanged();
    void automaticChecksChanged();
    void reminderChanged();

private:
    void startController();
    void mirrorCanCheck();
    void mirrorLastCheck();
    void setAutomaticChecksValue(bool on);

    std::unique_ptr<UpdateFramework> m_framework;
    std::optional<UpdateChannel> m_channel;
    bool m_isChannelConfigured = false;
    bool m_isRunning = false;
    bool m_canCheckForUpdates = false;
    std::optional<QDateTime> m_lastCheck;
    bool m_automaticChecks = false;
    std::optional<AvailableUpdate> m_reminder;
    std::unique_ptr<UpdateController> m_controller;
};
