#pragma once

#include "domain/sync/StoreEnvironment.h"
#include "features/settings/SettingsContext.h"
#include "features/settings/SettingsSummary.h"
#include "features/shared/navigation/RevisionFollower.h"
#include "platform/AppearanceMode.h"
#include "platform/UpdateChannel.h"

#include <QtCore/QObject>

#include <optional>

class CRMRepository;
class UserDefaults;
struct LegacyBackfillPlan;

/**
 * What the settings overview shows: which cards exist and every summary but the live sync
 * ones. Tags and the backfill plan are read once per store revision while the overview is
 * shown, and once more when it is shown again after a change; the stored settings and the
 * updater are followed as they change. Main thread only.
 */
class SettingsOverviewModel : public QObject
{
    Q_OBJECT

public:
    /** The first row of "Verbindung": the sync cards, the pairing card, or the local-only note. */
    enum class Connection { Sync, Pairing, LocalOnly };

    SettingsOverviewModel(SettingsContext context, UserDefaults &defaults, QObject *parent = nullptr);
    ~SettingsOverviewModel() override;

    const SettingsContext &context() const { return m_context; }
    UserDefaults &defaults() const { return m_defaults; }

    Connection connection() const;
    /** Only for a build with an update channel. */
    bool hasUpdateCard() const;

    /** Plain text, or the read's error as a problem line. */
    SettingsSummary organisationSummary() const { return m_organisation; }
    QString textInputSummary() const;
    QString appearanceSummary() const;
    /** Empty without the update card. */
    QString updateSummary() const;
    SettingsSummary dataSummary() const { return m_data; }
    QString appSummary() const;

    /** Reads at once when shown after a change; while hidden, changes only mark it stale. */
    void setShown(bool shown);
    bool isShown() const { return m_follower->isShown(); }
    /** Reads the tag counts and, in a synced store, the backfill plan. */
    void reload();

    static QString organisationSummary(int groups, int flags);
    static QString textInputSummary(bool spellChecking);
    static QString appearanceSummary(AppearanceMode mode);
    static QString updateSummary(const QString &installedVersion, UpdateChannel channel,
                                 bool configured, bool automaticChecks);
    /** No plan: none was read (another store kind, or the read failed). */
    static SettingsSummary dataSummary(StoreEnvironment environment, const LegacyBackfillPlan *plan);
    /** "Entwicklung", "Automatischer Test", "Importprüfung", "TEST" or "Produktiv". */
    static QString environmentWord(StoreEnvironment environment);
    /** The version as the diagnostics name it: "<version> (<build>)". */
    static QString appVersion();

Q_SIGNALS:
    /** Any summary or card may have changed. */
    void changed();

private:
    CRMRepository &repository() const;

    SettingsContext m_context;
    UserDefaults &m_defaults;
    SettingsSummary m_organisation;
    SettingsSummary m_data;
    RevisionFollower *m_follower;
};
