#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <chrono>
#include <optional>

class AppSession;
class NetworkReachability;
class QTimer;
class SyncEngine;
class SyncProvisioning;

/**
 * Decides when the sync engine runs on its own: once when the main window is first shown
 * (after taking over a provisioned device token), when the application has settled active,
 * when the network comes back, and after commits through the engine's own delayed pass.
 * Passes are full and not quiet, so an unreachable server raises the offline prompt. Lives
 * with the main window's content and only while a sync engine exists.
 */
class SyncTriggers : public QObject
{
    Q_OBJECT

public:
    /** How long the application must stay active before an activation starts a pass. */
    static constexpr std::chrono::milliseconds defaultActivationSettle{1000};

    /** `session` may be null: then no provisioning file is looked for. */
    SyncTriggers(SyncEngine &engine, AppSession *session, NetworkReachability &reachability,
                 QObject *parent = nullptr);
    ~SyncTriggers() override;

    /** Where provisioning files are looked for; by default the flavour's folder. */
    void setProvisioningFolder(const QString &folder);
    void setActivationSettle(std::chrono::milliseconds settle);

    /** The German line about the last provisioning file; empty when there is nothing to say. */
    const QString &provisioningProblem() const { return m_provisioningProblem; }

public Q_SLOTS:
    /** Acts on the first call only. */
    void windowShown();
    /**
     * Activations are coalesced: one pass once the application stayed active for the settle
     * time, and none while a pass runs or before the first pass was started.
     */
    void applicationActivated();

Q_SIGNALS:
    void provisioningProblemChanged();

private:
    enum class FirstShow { NotShown, Provisioning, AwaitingTokenPresence, Done };

    void consumeProvisioning();
    void firstPassWhenKnown();
    void activationSettled();
    void networkChanged(bool satisfied);
    void commitSeen();
    void afterCommits();
    void runIfConfigured();
    void setProvisioningProblem(const QString &problem);

    QPointer<SyncEngine> m_engine;
    QPointer<AppSession> m_session;
    QPointer<NetworkReachability> m_reachability;
    std::optional<QString> m_provisioningFolder;
    SyncProvisioning *m_provisioning = nullptr;
    // Set when the engine refused the token for a reason other than the token itself.
    QString m_provisioningProblem;
    FirstShow m_firstShow = FirstShow::NotShown;
    QTimer *m_activationSettle = nullptr;
    bool m_commitsPending = false;
};
