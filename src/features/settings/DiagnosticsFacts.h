#pragma once

#include "domain/diagnostics/DiagnosticsCount.h"
#include "domain/shop/ShopDiagnosticsState.h"
#include "domain/sync/StoreEnvironment.h"
#include "sync/protocol/ProtocolRange.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <optional>

class AppUpdater;
class SyncEngine;
struct BackupStatus;
struct StoreDisplayInfo;

/**
 * What a support person needs to know about this installation and its open store, taken at
 * one moment, and its plain-text report. Never holds a device token or other credential.
 */
struct DiagnosticsFacts
{
    struct Sync
    {
        QString server;
        std::optional<QString> deviceLabel;
        std::optional<QString> deviceID;
        std::optional<QUuid> localStoreID;
        QString status;
        int pending = 0;
        int failed = 0;
        int conflicts = 0;
        int parkedEvents = 0;
        /** Old shop changes, conflicts and events kept and never synchronised. */
        QList<int> excludedShop{0, 0, 0};
        std::optional<QDateTime> lastCompletedSync;
        std::optional<int> protocolVersion;
        /** Sorted ascending. */
        QStringList features;
        std::optional<QString> bookingMode;
        std::optional<QString> bookingLevel;
        std::optional<QDateTime> bookingLastSuccess;
        std::optional<ProtocolRange> protocolRange;
        std::optional<QStringList> coverage;
        /** False when the system tells nothing about the network, so no reconnect starts a sync. */
        bool reachabilityBackend = true;

        friend bool operator==(const Sync &, const Sync &) = default;
    };

    QString appVersion;
    QString bundleID;
    QString environment;
    QString system;
    QString modelVersion;
    QString storeLocation;
    QList<DiagnosticsCount> counts;
    std::optional<Sync> sync;
    std::optional<QString> updateChannel;
    std::optional<QDateTime> lastUpdateCheck;
    QString backup;
    QDateTime generatedAt;
    std::optional<ShopDiagnosticsState> shop;

    /** The data-model version the store records. */
    static QString modelVersionText();
    /** The German description of a store environment. */
    static QString environmentText(StoreEnvironment environment);

    /** `engine` and `updater` may be null. Main thread. */
    static DiagnosticsFacts make(const StoreDisplayInfo &storeInfo, const SyncEngine *engine,
                                 const AppUpdater *updater, const QList<DiagnosticsCount> &counts,
                                 const std::optional<BackupStatus> &backupStatus,
                                 const std::optional<ShopDiagnosticsState> &shop,
                                 const QDateTime &now, bool reachabilityBackend = true);

    /** The report: German lines, each ending in a line feed. */
    QString text() const;

    friend bool operator==(const DiagnosticsFacts &, const DiagnosticsFacts &) = default;
};
