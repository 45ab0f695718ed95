/*
 * Gathers the facts of the diagnostics page and turns them into labelled groups and a copyable
 * report. A repository revision goes to the follower, whose readDue runs reload(); that stores
 * counts, queue entries and backup status in members and emits changed(). groups() and facts()
 * build their results from these members on each call and ask the sync engine, if there is one,
 * directly. Engine changes therefore only need changed(), without a reload. Failed repository
 * reads end in the load error instead of an exception.
 */
#include "features/settings/AppDiagnosticsModel.h"

#include "base/app/AppIdentity.h"
#include "base/app/Logging.h"
#include "base/text/UuidText.h"
#include "domain/calendar/TimestampFormatting.h"
#include "features/settings/DiagnosticsEnvironment.h"
#include "features/shared/navigation/RevisionFollower.h"
#include "persistence/errors/UserFacingMessage.h"
#include "platform/network/NetworkReachability.h"
#include "repositories/CRMRepository.h"
#include "engine/SyncEngine.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// groups() appends another sentence that brings its own leading space, so each text here has to
// end with its full stop and no blank.
QString appDiagnosticsFooter(StoreEnvironment environment)
{
    switch (environment) {
    case StoreEnvironment::Development:
    case StoreEnvironment::Test:
        return u"Entwicklungsversion – nur fiktive Testdaten verwenden."_s;
    case StoreEnvironment::ImportReview:
        return u"Importprüfung (Stufe 1.2): lokale Prüfkopie echter Kundendaten – kein "
               u"Produktivbetrieb, keine Synchronisation, keine Verschlüsselung der Datenbank."_s;
    case StoreEnvironment::SyncTest:
        return u"Sync-TEST-App – nur synthetische Testdaten, nur der TEST-Server."_s;
    case StoreEnvironment::Production:
        return u"Produktiv-App – echte Kundendaten. Die Datenbank liegt nur auf diesem Gerät, "
               u"lesbar nur für Ihr Benutzerkonto; verschlüsselt nur, wenn die Festplatte "
               u"verschlüsselt ist."_s;
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers can
    // warn when a new environment lacks a text.
    return {};
}

std::optional<BackupStatus> appDiagnosticsBackupFile()
{
    // Covers both steps, finding the path and loading the file, so the model's default reader does
    // not throw into reload().
    try {
        return BackupStatus::load(BackupStatus::filePath());
    } catch (...) {
        // Not locatable: the row says "keine Angabe", as for a missing file.
        return std::nullopt;
    }
}

QString appDiagnosticsShopWord(ShopDiagnosticsState::Kind kind)
{
    switch (kind) {
    case ShopDiagnosticsState::Kind::Enabled:
        return u"Freigeschaltet"_s;
    case ShopDiagnosticsState::Kind::NotEnabled:
        return u"Nicht freigeschaltet"_s;
    case ShopDiagnosticsState::Kind::NotAvailable:
        // Leaves the switch for the return below, which also serves a value outside the
        // enumerators.
        break;
    }
    return u"Nicht verfügbar (Importprüfung)"_s;
}

} // namespace

// The clock and the backup reader start with working defaults that the setters can replace. The
// follower is a child of the model and is deleted with it. No data is read here; the lists stay
// empty until the first reload().
AppDiagnosticsModel::AppDiagnosticsModel(StoreDisplayInfo storeInfo, CRMRepository &repository,
                                         SyncEngine *engine, AppUpdater *updater, QObject *parent)
    : QObject(parent), m_storeInfo(std::move(storeInfo)), m_repository(repository),
      m_engine(engine), m_updater(updater),
      m_clock([] { return QDateTime::currentDateTimeUtc(); }),
      m_readBackup(appDiagnosticsBackupFile),
      m_follower(new RevisionFollower([this] { return m_repository.revision(); }, this))
{
    // A revision does not call reload() directly: the follower stands between and decides when a
    // read is due, depending on whether the page is shown.
    connect(&m_repository, &CRMRepository::revisionChanged, m_follower,
            &RevisionFollower::revisionChanged);
    connect(m_follower, &RevisionFollower::readDue, this, &AppDiagnosticsModel::reload);
    // The server rows follow the engine's sessions without waiting for a save.
    if (m_engine) {
        connect(m_engine, &SyncEngine::changed, this, &AppDiagnosticsModel::changed);
        // Asked only where there is an engine; without one the member keeps its initial true.
        m_reachabilityBackend = NetworkReachability::systemBackendLoads();
    }
}

void AppDiagnosticsModel::setShown(bool shown)
{
    m_follower->setShown(shown);
}

void AppDiagnosticsModel::reload()
{
    // The revision is taken before the reads, so a commit that lands during them is not marked as
    // already read.
    m_follower->markRead(m_repository.revision());
    // Call this only inside a catch block: std::current_exception() needs the exception that is
    // being handled to make the message. It also tells the follower that the read it has just
    // marked did not succeed.
    const auto fail = [this](const char *what) {
        qCWarning(lcApp, "%s could not be read", what);
        m_follower->markFailed();
        m_loadError = UserFacingMessage::text(std::current_exception());
        Q_EMIT changed();
    };
    try {
        // The member is assigned only after the call has returned, so an exception from it keeps
        // the counts shown so far. The queue below works the same way.
        m_counts = m_repository.diagnosticCounts();
    } catch (...) {
        return fail("The diagnostic counts");
    }
    m_shop.reset();
    try {
        m_recentMutations = m_repository.pendingMutations(queueLimit, true);
    } catch (...) {
        return fail("The change queue");
    }
    // In other environments the status stays empty and the row says "keine Angabe". The call
    // stands outside the try blocks, so a reader given to setBackupReader() must not throw, or
    // reload() would.
    if (m_storeInfo.environment == StoreEnvironment::Production)
        m_backupStatus = m_readBackup();
    // Reached only when both repository reads succeeded, so the message of an earlier failure
    // stays until then.
    m_loadError.reset();
    Q_EMIT changed();
}

// Builds the list anew on each call, mixing values kept by the last reload() with the engine's
// present ones. The order of the appends is the order on the page.
QList<AppDiagnosticsModel::Group> AppDiagnosticsModel::groups() const
{
    using Kind = Group::Kind;
    QList<Group> groups;
    groups.append({Kind::App,
                   u"App"_s,
                   {{u"Version"_s, DiagnosticsEnvironment::appVersion()},
                    {u"App-Kennung"_s, QString(AppIdentity::bundleIdentifier)},
                    {u"Umgebung"_s, DiagnosticsFacts::environmentText(m_storeInfo.environment)},
                    {u"System"_s, DiagnosticsEnvironment::system()}},
                   appDiagnosticsFooter(m_storeInfo.environment)
                       + u" „Diagnose kopieren“ enthält keinen Gerätezugang, keine Passwörter "
                         u"und keine Kundendaten."_s});
    // Has neither rows nor a footer, only its kind and title.
    groups.append({Kind::History, u"Verlauf"_s, {}, {}});

    // Fetched once for two groups: the server group takes the device ID from it, the database
    // group the local store ID. Without an engine there is no identity and both rows are left out.
    const std::optional<SyncIdentity> identity =
        m_engine ? m_engine->identity() : std::optional<SyncIdentity>();
    if (m_engine) {
        Group server{Kind::Server, u"Server"_s, {}, {}};
        server.rows.append({u"Server"_s, m_engine->endpoint().host});
        // Empty until the engine knows the server's version; the row then says that no sync has
        // run in this session instead of showing a number.
        const std::optional<int> protocol = m_engine->serverProtocolVersion();
        server.rows.append({u"Protokoll"_s, protocol ? QString::number(*protocol)
                                                     : u"noch kein Abgleich in dieser Sitzung"_s});
        QStringList features(m_engine->serverFeatures().cbegin(), m_engine->serverFeatures().cend());
        if (!features.isEmpty()) {
            // Sorted, so the row reads the same whatever order the engine holds the names in.
            std::sort(features.begin(), features.end());
            server.rows.append({u"Funktionen des Servers"_s, features.join(u", "_s)});
        }
        if (identity && identity->deviceID)
            server.rows.append({u"Geräte-ID (Server)"_s, *identity->deviceID, true});
        groups.append(server);
    }

    Group database{Kind::Database, u"Lokale Datenbank"_s, {}, {}};
    database.rows.append({u"Datenmodell"_s, DiagnosticsFacts::modelVersionText()});
    // The trailing true makes the row selectable; rows that leave it out get the default false.
    database.rows.append({u"Speicherort"_s, m_storeInfo.locationDescription, true});
    if (identity)
        database.rows.append({u"Lokale Datenbank-ID"_s, uuidUpperText(identity->localStoreID), true});
    groups.append(database);

    if (m_shop) {
        Group shop{Kind::Shop, u"Shop"_s, {{u"Shop"_s, appDiagnosticsShopWord(m_shop->kind())}}, {}};
        for (const auto &[label, value] : m_shop->rows())
            shop.rows.append({label, value});
        shop.footer = m_shop->kind() == ShopDiagnosticsState::Kind::NotEnabled
            ? u"Der Shop erscheint erst, wenn der Server ihn freischaltet (beide Geräte mit "
              u"1.8.0, Server auf Protokoll 4)."_s
            : u"Nach dem Abgleich zeigen beide Geräte dieselben Zahlen."_s;
        groups.append(shop);
    }

    Group records{Kind::Records, u"Datensätze"_s, {}, {}};
    for (const DiagnosticsCount &count : m_counts)
        records.rows.append({count.label, QString::number(count.value)});
    groups.append(records);

    QString backup = u"keine Angabe"_s;
    // A status without a target shows only the time; with one, the two are joined, as in "time ·
    // target".
    if (m_backupStatus) {
        backup = TimestampFormatting::display(m_backupStatus->createdAt);
        if (!m_backupStatus->target.isEmpty())
            backup += u" · "_s + m_backupStatus->target;
    }
    groups.append({Kind::Backup,
                   u"Sicherung"_s,
                   {{u"Geprüfte Sicherung (Werkzeug)"_s, backup}},
                   u"Die Sicherung des Produktiv-Ordners erfolgt außerhalb der App. Die "
                   u"Synchronisation ersetzt keine Sicherung; Fotos der Tiere liegen auf dem "
                   u"Server, nicht in der lokalen Datenbank."_s});

    // The row counts the pending changes, while the footer speaks of the newest entries listed.
    // The two differ: with 40 pending changes the row says 40, and the list still ends at 25.
    groups.append({Kind::Queue,
                   u"Lokale Änderungswarteschlange (nur dieses Gerät)"_s,
                   {{u"Ausstehende Änderungen"_s, QString::number(pendingChanges())}},
                   u"Alle Änderungen werden zuerst lokal gespeichert und erst nach Bestätigung "
                   u"durch den Server als „Bestätigt“ geführt. Angezeigt werden die letzten "_s
                       + QString::number(queueLimit)
                       + u" Einträge dieses Geräts – nicht der Verlauf aller Geräte (siehe "
                         u"„Änderungsverlauf“)."_s});
    return groups;
}

// Finds the number by its visible German label, compared exactly. Whoever rewords that label where
// the counts are made must change it here too, or the queue row shows 0.
qint64 AppDiagnosticsModel::pendingChanges() const
{
    const auto pending = std::find_if(m_counts.cbegin(), m_counts.cend(), [](const DiagnosticsCount &count) {
        return count.label == u"davon ausstehend";
    });
    return pending == m_counts.cend() ? 0 : pending->value;
}

DiagnosticsFacts AppDiagnosticsModel::facts() const
{
    // The counts and the backup status are those of the last reload(), while the clock is read
    // now. Engine and updater are handed on as they are and may be null.
    return DiagnosticsFacts::make(m_storeInfo, m_engine, m_updater, m_counts, m_backupStatus,
                                  m_shop, m_clock(), m_reachabilityBackend);
}

QString AppDiagnosticsModel::copyReport()
{
    const QString report = facts().text();
    QGuiApplication::clipboard()->clear();
    QGuiApplication::clipboard()->setText(report);
    // Only the first copy emits changed(), since later ones alter nothing the page shows. The flag
    // is not cleared in this class, so copied() stays true for the rest of the model's life.
    if (!m_copied) {
        m_copied = true;
        Q_EMIT changed();
    }
    return report;
}

// Depends only on its argument, like copySymbol(); passing copied() to both keeps the button's
// text and symbol in step.
QString AppDiagnosticsModel::copyTitle(bool copied)
{
    return copied ? u"Diagnose kopiert"_s : u"Diagnose kopieren"_s;
}

QString AppDiagnosticsModel::copySymbol(bool copied)
{
    return copied ? u"checkmark"_s : u"doc.on.doc"_s;
}

QString AppDiagnosticsModel::copyToolTip()
{
    return u"Kopiert eine technische Zusammenfassung (Version, System, Anzahl, Abgleich) in die "
           u"Zwischenablage – ohne Gerätezugang, Passwörter oder Kundendaten."_s;
}

QString AppDiagnosticsModel::historySummary()
{
    return u"Was wurde wann auf welchem Gerät geändert – Kunden, Tiere, Besuche; mit Suche und "
           u"Filter"_s;
}

#include "moc_AppDiagnosticsModel.cpp"
