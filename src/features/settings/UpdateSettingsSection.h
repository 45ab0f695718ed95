#pragma once

#include "platform/UpdateChannel.h"

#include <QtWidgets/QWidget>

class AppUpdater;
class QCheckBox;
class QLabel;
class QPushButton;

/**
 * The section "Aktualisierungen": installed version, channel, automatic checks, the last check
 * and the manual check. Shows nothing for a build without update channel. Follows the updater.
 */
class UpdateSettingsSection : public QWidget
{
    Q_OBJECT

public:
    explicit UpdateSettingsSection(AppUpdater &updater, QWidget *parent = nullptr);

    /** "TEST (nur Testversionen)" or "Produktiv". */
    static QString channelText(UpdateChannel channel);
    static QString lockText();
    static QString footer();

    /** Null for a build without update channel, like every row below. */
    QLabel *installedVersionLabel() const { return m_installed; }
    QLabel *channelLabel() const { return m_channel; }
    /** Null also when the channel is set up. */
    QWidget *lockNotice() const { return m_lock; }
    QCheckBox *automaticChecksSwitch() const { return m_automatic; }
    QLabel *lastCheckLabel() const { return m_lastCheck; }
    QPushButton *checkButton() const { return m_check; }

private:
    void showState();

    AppUpdater &m_updater;
    QLabel *m_installed = nullptr;
    QLabel *m_channel = nullptr;
    QWidget *m_lock = nullptr;
    QCheckBox *m_automatic = nullptr;
    QLabel *m_lastCheck = nullptr;
    QPushButton *m_check = nullptr;
};
