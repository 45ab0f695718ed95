#pragma once

#include "domain/sync/StoreEnvironment.h"
#include "features/settings/DataImportStore.h"
#include "features/settings/SettingsSummary.h"
#include "features/shared/navigation/RevisionFollower.h"
#include "persistence/stores/StoreBackup.h"
#include "persistence/stores/StoreSelection.h"

#include <QtCore/QObject>

#include <optional>

class DataImportSession;

/**
 * The "Daten & Import" page without widgets: which blocks the open store's environment shows,
 * their texts, the store switch and the restore of an import-review backup. Reads when shown
 * and after commits while shown, once for all commits of one event-loop turn; failures end in
 * the warning message, which stays until the page is made anew.
 */
class DataImportPageModel : public QObject
{
    Q_OBJECT

public:
    /**
     * `session` is null without one: no switch, no restore. Both must outlive the model.
     * `hasServer`: the store syncs with a server, the only one that ever purges the trash.
     */
    DataImportPageModel(DataImportStore &store, DataImportSession *session,
                        StoreEnvironment environment, bool hasServer, QObject *parent = nullptr);

    struct Row
    {
        QString label;
        QString value;

        friend bool operator==(const Row &, const Row &) = default;
    };

    StoreEnvironment environment() const { return m_environment; }
    bool showsBackfill() const;
    bool showsBackups() const { return m_environment == StoreEnvironment::ImportReview; }
    bool showsDatabase() const;

    /** The count's text, or why the trash cannot be read. */
    SettingsSummary trashSummary() const;
    static QString trashSummary(int count, bool hasServer);
    SettingsSummary legacySummary() const { return legacySummary(m_legacy); }
    static SettingsSummary legacySummary(const std::optional<DataImportStore::LegacyCounts> &counts);

    /**
     * False until the first overview was read (on a pool thread for a store on disk): the block
     * shows progress.
     */
    bool overviewLoaded() const { return m_overview.has_value(); }
    bool showsNoImportData() const { return m_overview && m_overview->tables.isEmpty(); }
    /** A row per table, then one per package. */
    QList<Row> overviewRows() const { return m_overview ? overviewRows(*m_overview) : QList<Row>(); }
    static QList<Row> overviewRows(const ImportDataOverview &overview);
    static QString resolutionLabel(const QString &key);

    /** Newest first. */
    const QList<StoreBackup::Backup> &backups() const { return m_backups; }
    /** Why the backup folder could not be read; the list is empty then. */
    const std::optional<QString> &backupsError() const { return m_backupsError; }
    static QString backupDateText(const StoreBackup::Backup &backup);
    static QString backupSizeText(const StoreBackup::Backup &backup);

    QString openedLabel() const;
    /** The stores this build may open besides the open one. */
    QList<StoreSelection> switchTargets() const;
    static QString switchTitle(StoreSelection target);
    QString databaseFooter() const;

    const std::optional<QString> &message() const { return m_message; }
    /** Which backup the restore that built this page put in place; none otherwise. */
    std::optional<QString> restoredNotice() const;
    static QString restoredText(const StoreBackup::Backup &backup);

    /** While a restore runs, the page's actions are locked. */
    bool isRestoring() const { return m_restoring; }
    /** How far the restore's copy is, 0 to 1; none before the copy reports. */
    const std::optional<double> &restoreProgress() const { return m_restoreProgress; }
    static QString restoringText();

    void setShown(bool shown);
    bool isShown() const { return m_follower->isShown(); }
    void reload();
    /** Refusals and failures end in message(); the store stays open then. Not while restoring. */
    void switchStore(StoreSelection target);
    /**
     * Restores the listed backup of this id; nothing when it is no longer listed or a restore
     * runs. Returns at once: isRestoring() until the store is reopened, which builds the window
     * anew. A refusal before anything was touched ends in message().
     */
    void restore(const QString &backupID);

    static QString backfillFooter();
    static QString importDataFooter();
    static QString backupsFooter();
    static QString restoreTitle();
    static QString restoreText();

Q_SIGNALS:
    /** Anything shown changed. */
    void changed();
    /** Only restoreProgress() changed. */
    void restoreProgressChanged();

private:
    void setMessage(const QString &text);
    /** Runs the store's read of the overview on a pool thread; a newer token drops it. */
    void readOverview(quint64 token, DataImportStore::OverviewRead read);
    /** Whether it differs from the overview shown. */
    bool takeOverview(ImportDataOverview overview);

    DataImportStore &m_store;
    DataImportSession *m_session;
    StoreEnvironment m_environment;
    bool m_hasServer;
    int m_trashCount = 0;
    std::optional<QString> m_trashError;
    std::optional<ImportDataOverview> m_overview;
    /** Raised by every reload: an older read of the overview arriving is dropped. */
    quint64 m_overviewToken = 0;
    std::optional<DataImportStore::LegacyCounts> m_legacy;
    QList<StoreBackup::Backup> m_backups;
    std::optional<QString> m_backupsError;
    std::optional<QString> m_message;
    std::optional<StoreBackup::Backup> m_restored;
    bool m_restoring = false;
    std::optional<double> m_restoreProgress;
    RevisionFollower *m_follower;
};
