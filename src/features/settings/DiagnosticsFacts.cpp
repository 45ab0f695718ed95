/*
 * Collects a snapshot of the program, its store and its synchronisation, and renders it as a
 * German plain-text report. make() copies values out of the live objects, so text() later works
 * from the snapshot without asking the engine or the updater again. Parts that do not apply stay
 * unset on the way in and are left out, or replaced by a short wording, on the way out.
 */
#include "features/settings/DiagnosticsFacts.h"

#include "base/app/AppIdentity.h"
#include "base/text/UuidText.h"
#include "domain/calendar/TimestampFormatting.h"
#include "features/session/StoreDisplayInfo.h"
#include "features/settings/DiagnosticsEnvironment.h"
#include "features/shared/update/AppUpdater.h"
#include "features/sync/BookingHealthStatus.h"
#include "persistence/model/StoreModel.h"
#include "persistence/stores/BackupStatus.h"
#include "engine/SyncEngine.h"
#include "sync/protocol/BookingHealth.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Copies everything but the reachability flag, which the engine is not asked for; make() sets it
// afterwards.
DiagnosticsFacts::Sync diagnosticsSyncFacts(const SyncEngine &engine)
{
    DiagnosticsFacts::Sync sync;
    sync.server = engine.endpoint().host;
    // Without an identity these four fields stay empty, and the report words each gap in its own
    // way, such as a dash for the store id.
    if (const std::optional<SyncIdentity> &identity = engine.identity()) {
        sync.deviceLabel = identity->deviceLabel;
        sync.deviceID = identity->deviceID;
        sync.localStoreID = identity->localStoreID;
        sync.lastCompletedSync = identity->lastCompletedSyncAt;
    }
    sync.status = engine.phase().germanText();
    const SyncCounts &counts = engine.counts();
    sync.pending = counts.pending;
    sync.failed = counts.failed;
    sync.conflicts = counts.conflicts;
    sync.parkedEvents = counts.parkedEvents;
    // The order is fixed as changes, conflicts, events, because the report reads the three by
    // position.
    sync.excludedShop = {counts.excluded, counts.excludedConflicts, counts.excludedParkedEvents};
    sync.protocolVersion = engine.serverProtocolVersion();
    sync.features = QStringList(engine.serverFeatures().cbegin(), engine.serverFeatures().cend());
    // Sorting makes the list independent of the order in which the engine's container yields it,
    // so equal feature sets read the same in two reports.
    std::sort(sync.features.begin(), sync.features.end());
    if (const std::optional<BookingHealth> &health = engine.bookingHealth()) {
        sync.bookingMode = BookingHealthStatus::modeLabel(health->mode);
        // An empty level leaves the field unset, which the report prints as a dash instead of a
        // blank.
        if (!health->level.isEmpty())
            sync.bookingLevel = BookingHealthStatus::levelLabel(health->level);
        // A run stamped with fractional seconds still happened.
        sync.bookingLastSuccess = BookingHealthStatus::lastSuccess(*health);
    }
    sync.protocolRange = engine.serverProtocolRange();
    sync.coverage = engine.capabilityCoverage();
    return sync;
}

// The caller supplies the wording for a missing date, since "none yet" reads differently for a
// sync and for an update search.
QString diagnosticsDate(const std::optional<QDateTime> &instant, const QString &none)
{
    return instant ? TimestampFormatting::display(*instant) : none;
}

void appendDiagnosticsSyncLines(QStringList &lines, const DiagnosticsFacts::Sync &sync)
{
    lines << u"Synchronisation:"_s << u"  Server: "_s + sync.server;
    QString device = u"  Gerät: "_s + sync.deviceLabel.value_or(u"noch nicht verbunden"_s);
    // Only the first eight characters are printed, followed by an ellipsis: "12345678-ABCD"
    // appears as "12345678…".
    if (sync.deviceID)
        device += u" ("_s + sync.deviceID->left(8) + u"…)"_s;
    lines << device;
    lines << u"  Lokale Datenbank-ID: "_s
            + (sync.localStoreID ? uuidUpperText(*sync.localStoreID) : u"–"_s);
    lines << u"  Status: "_s + sync.status;
    QString queue = u"  Ausstehend / fehlerhaft / Konflikte: "_s + QString::number(sync.pending)
        + u" / "_s + QString::number(sync.failed) + u" / "_s + QString::number(sync.conflicts);
    if (sync.parkedEvents > 0)
        queue += u" · nicht anwendbare Ereignisse: "_s + QString::number(sync.parkedEvents);
    lines << queue;
    const QList<int> shop = sync.excludedShop;
    // One value above zero is enough to print all three. value() yields 0 for a position the list
    // does not have, so a shorter list does not fail here.
    if (std::any_of(shop.cbegin(), shop.cend(), [](int value) { return value > 0; })) {
        lines << u"  Alte Shop-Daten (aufbewahrt, nie synchronisiert): Änderungen "_s
                + QString::number(shop.value(0)) + u" · Konflikte "_s
                + QString::number(shop.value(1)) + u" · Ereignisse "_s
                + QString::number(shop.value(2));
    }
    lines << u"  Letzter vollständiger Abgleich: "_s
            + diagnosticsDate(sync.lastCompletedSync, u"noch keiner"_s);
    QString protocol = u"  Protokoll: "_s
        + (sync.protocolVersion ? QString::number(*sync.protocolVersion)
                                : u"noch kein Abgleich in dieser Sitzung"_s);
    if (!sync.features.isEmpty())
        protocol += u" · "_s + sync.features.join(u", "_s);
    lines << protocol;
    if (sync.protocolRange) {
        lines << u"  Server-Protokoll: Minimum "_s + QString::number(sync.protocolRange->minimum)
                + u" · aktuell "_s + QString::number(sync.protocolRange->current);
    }
    // Three cases are kept apart: no coverage prints no line, an empty list prints a dash, and
    // otherwise the names are joined.
    if (sync.coverage) {
        lines << u"  Vollständig empfangen: "_s
                + (sync.coverage->isEmpty() ? u"–"_s : sync.coverage->join(u", "_s));
    }
    if (!sync.reachabilityBackend) {
        lines << u"  Netzwerkstatus: vom System nicht gemeldet (kein Backend) – ein Abgleich startet "
                 u"nicht von selbst, wenn das Netz zurückkommt"_s;
    }
    // The mode decides whether the line appears at all; level and last run fall back to their own
    // placeholders within it.
    if (sync.bookingMode) {
        lines << u"  Terminübernahme: "_s + *sync.bookingMode + u" · "_s
                + sync.bookingLevel.value_or(u"–"_s) + u" · letzter Lauf: "_s
                + diagnosticsDate(sync.bookingLastSuccess, u"noch keiner"_s);
    }
}

} // namespace

QString DiagnosticsFacts::modelVersionText()
{
    return StoreModel::currentVersionName();
}

QString DiagnosticsFacts::environmentText(StoreEnvironment environment)
{
    // There is no default case, so compilers that check enum switches can point out a newly added
    // environment; the return below covers a value outside the listed ones.
    switch (environment) {
    case StoreEnvironment::Development:
        return u"Entwicklung – nur fiktive Testdaten"_s;
    case StoreEnvironment::Test:
        return u"Automatischer Test"_s;
    case StoreEnvironment::ImportReview:
        return u"Importprüfung – echte Kundendaten (lokale Prüfkopie)"_s;
    case StoreEnvironment::SyncTest:
        return u"Synchronisation TEST – nur Testdaten"_s;
    case StoreEnvironment::Production:
        return u"Produktiv – echte Kundendaten"_s;
    }
    return {};
}

// The engine, updater, backup status and shop state may each be absent. The current time and the
// reachability flag are passed in rather than determined here, so those two depend on the caller
// alone.
DiagnosticsFacts DiagnosticsFacts::make(const StoreDisplayInfo &storeInfo, const SyncEngine *engine,
                                        const AppUpdater *updater,
                                        const QList<DiagnosticsCount> &counts,
                                        const std::optional<BackupStatus> &backupStatus,
                                        const std::optional<ShopDiagnosticsState> &shop,
                                        const QDateTime &now, bool reachabilityBackend)
{
    DiagnosticsFacts facts;
    facts.appVersion = DiagnosticsEnvironment::appVersion();
    facts.bundleID = AppIdentity::bundleIdentifier;
    if (facts.bundleID.isEmpty())
        facts.bundleID = u"–"_s;
    facts.environment = environmentText(storeInfo.environment);
    facts.system = DiagnosticsEnvironment::system();
    facts.modelVersion = modelVersionText();
    facts.storeLocation = storeInfo.locationDescription;
    facts.counts = counts;
    // Without an engine the sync part stays unset, and text() then leaves out the whole block.
    if (engine) {
        facts.sync = diagnosticsSyncFacts(*engine);
        facts.sync->reachabilityBackend = reachabilityBackend;
    }
    if (updater) {
        // A missing channel leaves the field unset, but the time of the last check is taken over
        // regardless; text() prints both in one line that depends on the channel.
        if (const std::optional<UpdateChannel> channel = updater->channel())
            facts.updateChannel =
                *channel == UpdateChannel::Production ? u"Produktiv"_s : u"TEST (nur Testversionen)"_s;
        facts.lastUpdateCheck = updater->lastCheck();
    }
    // Without a readable status nothing is known about backups, which is not "fine".
    facts.backup = backupStatus
        ? u"geprüft "_s + TimestampFormatting::display(backupStatus->createdAt)
        : u"keine Angabe"_s;
    facts.generatedAt = now;
    facts.shop = shop;
    return facts;
}

// Lines are gathered in a list and joined at the end. An empty string in the list becomes a blank
// line between blocks, and optional blocks add their own leading blank line, so an omitted one
// leaves no gap.
QString DiagnosticsFacts::text() const
{
    QStringList lines;
    lines << u"Tandor – Diagnose (ohne Zugangsdaten)"_s
          << u"Erstellt: "_s + TimestampFormatting::display(generatedAt) << QString()
          << u"App: "_s + appVersion << u"App-Kennung: "_s + bundleID
          << u"Umgebung: "_s + environment << u"System: "_s + system
          << u"Datenmodell: "_s + modelVersion << u"Speicherort: "_s + storeLocation;
    if (updateChannel) {
        lines << u"Update-Kanal: "_s + *updateChannel + u" · zuletzt gesucht: "_s
                + diagnosticsDate(lastUpdateCheck, u"noch nicht"_s);
    }
    lines << u"Sicherung: "_s + backup << QString() << u"Lokale Datenbank:"_s;
    for (const DiagnosticsCount &count : counts)
        lines << u"  "_s + count.label + u": "_s + QString::number(count.value);
    if (shop)
        lines << QString() << shop->textLines();
    if (sync) {
        lines << QString();
        appendDiagnosticsSyncLines(lines, *sync);
    }
    // join() puts breaks only between lines, so the final one is added by hand to end the report
    // with a newline.
    return lines.join(u'\n') + u'\n';
}
