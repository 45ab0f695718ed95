#pragma once

#include "domain/diagnostics/DiagnosticsCount.h"
#include "domain/shop/ShopDiagnosticsState.h"
#include "domain/sync/PendingMutationRecord.h"
#include "features/session/StoreDisplayInfo.h"
#include "features/settings/DiagnosticsFacts.h"
#include "persistence/stores/BackupStatus.h"

#include <QtCore/QObject>

#include <functional>
#include <optional>

class AppUpdater;
class CRMRepository;
class RevisionFollower;
class SyncEngine;

/**
 * The page "App & Diagnose": the program and its environment, the server, the local database,
 * the record counts, the last checked backup and this device's change queue, in groups of
 * labelled rows, and the report it copies. Reads only; reloads once per repository revision
 * while shown.
 */
class AppDiagnosticsModel : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;
    /** The status file's contents; none when it is missing, unreadable or cannot be located. */
    using BackupReader = std::function<std::optional<BackupStatus>()>;

    /** The queue shows this many of the newest entries. */
    static constexpr qint64 queueLimit = 25;

    struct Row
    {
        QString label;
        QString value;
        /** Ids and paths a support person copies. */
        bool selectable = false;

        friend bool operator==(const Row &, const Row &) = default;
    };
    struct Group
    {
        enum class Kind { App, History, Server, Database, Shop, Records, Backup, Queue };

        Kind kind;
        QString title;
        QList<Row> rows;
        QString footer;

        friend bool operator==(const Group &, const Group &) = default;
    };

    /** `engine` and `updater` may be null. */
    AppDiagnosticsModel(StoreDisplayInfo storeInfo, CRMRepository &repository, SyncEngine *engine,
                        AppUpdater *updater, QObject *parent = nullptr);

    void setClock(Clock clock) { m_clock = std::move(clock); }
    /** Production stores read the backup tool's status file unless told otherwise. */
    void setBackupReader(BackupReader reader) { m_readBackup = std::move(reader); }

    /** A hidden page reloads when shown again; commits in a row give one reload. */
    void setShown(bool shown);
    /** Never throws: a failed read leaves the values before and shows its message. */
    void reload();

    SyncEngine *engine() const { return m_engine; }
    const QList<DiagnosticsCount> &counts() const { return m_counts; }
    const QList<PendingMutationRecord> &recentMutations() const { return m_recentMutations; }
    const std::optional<BackupStatus> &backupStatus() const { return m_backupStatus; }
    const std::optional<QString> &loadError() const { return m_loadError; }
    bool copied() const { return m_copied; }

    /** The groups in page order; those whose condition fails are left out. */
    QList<Group> groups() const;
    /** "davon ausstehend" of the counts; 0 without it. */
    qint64 pendingChanges() const;

    DiagnosticsFacts facts() const;
    /** Builds the report now, puts it on the clipboard as plain text and returns it. */
    QString copyReport();

    static QString copyTitle(bool copied);
    static QString copySymbol(bool copied);
    static QString copyToolTip();
    static QString historySummary();

Q_SIGNALS:
    void changed();

private:
    StoreDisplayInfo m_storeInfo;
    CRMRepository &m_repository;
    SyncEngine *m_engine;
    AppUpdater *m_updater;
    Clock m_clock;
    BackupReader m_readBackup;

    QList<DiagnosticsCount> m_counts;
    QList<PendingMutationRecord> m_recentMutations;
    std::optional<BackupStatus> m_backupStatus;
    std::optional<QString> m_loadError;
    /** The shop is switched off in this build: never set. */
    std::optional<ShopDiagnosticsState> m_shop;
    bool m_reachabilityBackend = true;
    bool m_copied = false;

    RevisionFollower *m_follower;
};
