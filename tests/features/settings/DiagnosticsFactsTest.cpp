/*
 * Checks the text of the diagnostics report line by line and the facts it is built from. Each
 * table case changes one set of base facts and names only the lines that this adds or replaces;
 * the parameterized test joins them with the fixed head and tail and compares the whole report, so
 * an extra, missing or misplaced line fails. A second test builds facts from a store description,
 * counts and a backup status and compares them as a whole. The constants build on one another and
 * are initialized from top to bottom, so their order in the file matters.
 */
#include "features/settings/DiagnosticsEnvironment.h"
#include "features/settings/DiagnosticsFacts.h"

#include "features/session/StoreDisplayInfo.h"
#include "persistence/stores/BackupStatus.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// 14:07 in the salon's time zone.
const QDateTime diagnosticsAt = QDateTime(QDate(2026, 3, 5), QTime(13, 7), QTimeZone::utc());
// The facts hold 13:07 UTC and the report prints 14:07, so a report that skipped the conversion
// would fail.
const QString diagnosticsAtText = u"05.03.2026, 14:07"_s;

// Facts without sync, shop or update channel, so the report consists of the head and the tail
// alone. Cases start from a new copy and add what they need.
DiagnosticsFacts reportBaseFacts()
{
    DiagnosticsFacts facts;
    facts.appVersion = u"0.1.0 (42)"_s;
    facts.bundleID = u"de.tandor.crm"_s;
    facts.environment = u"Produktiv – echte Kundendaten"_s;
    facts.system = u"Debian GNU/Linux 12 · linux 6.1.0 · x86_64"_s;
    facts.modelVersion = u"v11"_s;
    facts.storeLocation = u"/home/salon/Tandor.sqlite"_s;
    facts.counts = {{u"Kunden"_s, 1200}, {u"davon ausstehend"_s, 3}};
    facts.backup = u"keine Angabe"_s;
    facts.generatedAt = diagnosticsAt;
    return facts;
}

// Written out by hand from the values in reportBaseFacts(), not derived from them; a change there
// has to be repeated here.
const QStringList reportHead{
    u"Tandor – Diagnose (ohne Zugangsdaten)"_s,
    u"Erstellt: "_s + diagnosticsAtText,
    QString(),
    u"App: 0.1.0 (42)"_s,
    u"App-Kennung: de.tandor.crm"_s,
    u"Umgebung: Produktiv – echte Kundendaten"_s,
    u"System: Debian GNU/Linux 12 · linux 6.1.0 · x86_64"_s,
    u"Datenmodell: v11"_s,
    u"Speicherort: /home/salon/Tandor.sqlite"_s,
};
// The first three lines, backup, blank and heading, are in every report; the rest is one line per
// count. ReadsLineByLine relies on this split.
const QStringList reportTail{
    u"Sicherung: keine Angabe"_s,
    QString(),
    u"Lokale Datenbank:"_s,
    u"  Kunden: 1200"_s,
    u"  davon ausstehend: 3"_s,
};

/** A sync block of an engine that never reached the server. */
DiagnosticsFacts::Sync reportFreshSync()
{
    DiagnosticsFacts::Sync sync;
    sync.server = u"sync.example.test"_s;
    sync.status = u"Bereit."_s;
    return sync;
}

// Cases address these lines by index: 2 is the device, 3 the database id, 5 the three counters, 6
// the last full sync and 7 the protocol. A line added in between shifts the indexes in the table.
const QStringList reportFreshSyncLines{
    u"Synchronisation:"_s,
    u"  Server: sync.example.test"_s,
    u"  Gerät: noch nicht verbunden"_s,
    u"  Lokale Datenbank-ID: –"_s,
    u"  Status: Bereit."_s,
    u"  Ausstehend / fehlerhaft / Konflikte: 0 / 0 / 0"_s,
    u"  Letzter vollständiger Abgleich: noch keiner"_s,
    u"  Protokoll: noch kein Abgleich in dieser Sitzung"_s,
};

struct DiagnosticsReportCase
{
    // Describes the case for readers of the table; the test's own name comes from the index.
    const char *name;
    // Applied to new base facts, so no case sees the changes of another.
    std::function<void(DiagnosticsFacts &)> change;
    /** The lines between the head and the counts. */
    QStringList middle;
    /** The lines after the counts. */
    QStringList after;
};

QStringList diagnosticsReportLines(const QString &text)
{
    // Splitting "a\nb\n" gives "a", "b" and an empty string. That last part proves the closing
    // line feed and is taken off, so the expected lists need no empty entry at the end.
    QStringList lines = text.split(u'\n');
    EXPECT_EQ(lines.takeLast(), QString()) << "the report ends in a line feed";
    return lines;
}

class DiagnosticsReport : public testing::TestWithParam<DiagnosticsReportCase>
{
};

TEST_P(DiagnosticsReport, ReadsLineByLine)
{
    DiagnosticsFacts facts = reportBaseFacts();
    GetParam().change(facts);
    QStringList tail = reportTail;
    // Takes the backup text from the changed facts, so a case that sets another one needs no tail
    // of its own.
    tail.first() = u"Sicherung: "_s + facts.backup;
    // Without counts the backup line, the blank line and the heading stay, and only the count
    // lines go.
    if (facts.counts.isEmpty())
        tail = tail.mid(0, 3);
    EXPECT_EQ(diagnosticsReportLines(facts.text()), reportHead + GetParam().middle + tail + GetParam().after);
}

// Turns a change to the sync block into a change to the whole facts, always starting from
// reportFreshSync(). The inner lambda holds its own copy of the change, because it runs long after
// this call has returned.
const auto reportWithSync = [](std::function<void(DiagnosticsFacts::Sync &)> change) {
    return [change](DiagnosticsFacts &facts) {
        DiagnosticsFacts::Sync sync = reportFreshSync();
        change(sync);
        facts.sync = sync;
    };
};

/** reportFreshSyncLines with line `index` replaced and `extra` lines appended. */
QStringList reportSyncLines(const std::map<int, QString> &replaced, const QStringList &extra = {})
{
    QStringList lines = reportFreshSyncLines;
    // Replacing comes before the blank line is put in front, so the indexes are those of
    // reportFreshSyncLines. operator[] needs an existing index, here 0 to 7.
    for (const auto &[index, line] : replaced)
        lines[index] = line;
    // The blank line separates the block from the counts or from a shop block before it.
    return QStringList{QString()} + lines + extra;
}

// Every entry gives a name, the change, the lines before the backup line and the lines after the
// counts. Empty lists mean the change adds no lines there.
const DiagnosticsReportCase diagnosticsReportCases[] = {
    {"no engine ends after the counts", [](DiagnosticsFacts &) {}, {}, {}},
    {"no counts", [](DiagnosticsFacts &facts) { facts.counts.clear(); }, {}, {}},
    {"a checked backup",
     [](DiagnosticsFacts &facts) { facts.backup = u"geprüft "_s + diagnosticsAtText; },
     {},
     {}},
    {"update channel not checked yet",
     [](DiagnosticsFacts &facts) { facts.updateChannel = u"Produktiv"_s; },
     {u"Update-Kanal: Produktiv · zuletzt gesucht: noch nicht"_s},
     {}},
    {"update channel checked",
     [](DiagnosticsFacts &facts) {
         facts.updateChannel = u"TEST (nur Testversionen)"_s;
         // Sets the time along with the channel. The case before sets the channel alone and reads
         // "noch nicht"; the one after sets the time alone and gets no line.
         facts.lastUpdateCheck = diagnosticsAt;
     },
     {u"Update-Kanal: TEST (nur Testversionen) · zuletzt gesucht: "_s + diagnosticsAtText},
     {}},
    {"a last check without a channel shows nothing",
     [](DiagnosticsFacts &facts) { facts.lastUpdateCheck = diagnosticsAt; },
     {},
     {}},
    {"shop block before the sync block",
     [](DiagnosticsFacts &facts) {
         // Both blocks are set, which fixes their order: the shop comes first, each after a blank
         // line of its own.
         facts.shop = ShopDiagnosticsState::notEnabled();
         facts.sync = reportFreshSync();
     },
     {},
     QStringList{QString(), u"Shop: nicht freigeschaltet"_s} + reportSyncLines({})},
    {"engine without identity", reportWithSync([](DiagnosticsFacts::Sync &) {}), {}, reportSyncLines({})},
    {"connected device with a 16-character id",
     reportWithSync([](DiagnosticsFacts::Sync &sync) {
         sync.deviceLabel = u"Empfang"_s;
         // Only the first eight characters are printed, so abcdef0123456789 becomes "abcdef01…".
         // The ellipsis comes even when nothing is cut, as the next case shows with "dev-1…".
         sync.deviceID = u"abcdef0123456789"_s;
         // Given in lower case; the report prints it in upper case and without braces.
         sync.localStoreID = QUuid(u"0d7c1f0e-8a51-4a3e-9f61-3f1c2b4d5e60"_s);
         sync.lastCompletedSync = diagnosticsAt;
     }),
     {},
     reportSyncLines({{2, u"  Gerät: Empfang (abcdef01…)"_s},
                {3, u"  Lokale Datenbank-ID: 0D7C1F0E-8A51-4A3E-9F61-3F1C2B4D5E60"_s},
                {6, u"  Letzter vollständiger Abgleich: "_s + diagnosticsAtText}})},
    {"a short device id keeps bracket and ellipsis",
     reportWithSync([](DiagnosticsFacts::Sync &sync) { sync.deviceID = u"dev-1"_s; }),
     {},
     reportSyncLines({{2, u"  Gerät: noch nicht verbunden (dev-1…)"_s}})},
    {"parked events and old shop data",
     reportWithSync([](DiagnosticsFacts::Sync &sync) {
         sync.pending = 4;
         sync.failed = 1;
         sync.conflicts = 2;
         sync.parkedEvents = 3;
         // One value above zero is enough for the line, which then prints all three, zeros
         // included.
         sync.excludedShop = {0, 2, 0};
     }),
     {},
     [] {
         QStringList lines = reportSyncLines({{5, u"  Ausstehend / fehlerhaft / Konflikte: 4 / 1 / 2 · "
                                            u"nicht anwendbare Ereignisse: 3"_s}});
         // The list already begins with the blank line, so the counters sit at 6 and the last full
         // sync at 7. Inserting at 7 puts the old shop data between them.
         lines.insert(7, u"  Alte Shop-Daten (aufbewahrt, nie synchronisiert): Änderungen 0 · "
                         u"Konflikte 2 · Ereignisse 0"_s);
         return lines;
     }()},
    {"server contact with features and range",
     reportWithSync([](DiagnosticsFacts::Sync &sync) {
         sync.protocolVersion = 4;
         sync.features = {u"bookings"_s, u"changeHistory"_s, u"petPhotos"_s};
         // The version and the features replace the protocol line, while the range adds a line of
         // its own at the end of the block.
         sync.protocolRange = ProtocolRange{3, 4};
     }),
     {},
     reportSyncLines({{7, u"  Protokoll: 4 · bookings, changeHistory, petPhotos"_s}},
               {u"  Server-Protokoll: Minimum 3 · aktuell 4"_s})},
    {"empty coverage",
     reportWithSync([](DiagnosticsFacts::Sync &sync) { sync.coverage = QStringList(); }),
     {},
     reportSyncLines({}, {u"  Vollständig empfangen: –"_s})},
    {"coverage",
     reportWithSync([](DiagnosticsFacts::Sync &sync) {
         // The names are joined with a comma. An empty list, as in the case above, still gives the
         // line with a dash; a sync block whose coverage was not set has no such line.
         sync.coverage = QStringList{u"clients"_s, u"pets"_s};
     }),
     {},
     reportSyncLines({}, {u"  Vollständig empfangen: clients, pets"_s})},
    {"no reachability backend",
     reportWithSync([](DiagnosticsFacts::Sync &sync) { sync.reachabilityBackend = false; }),
     {},
     reportSyncLines({}, {u"  Netzwerkstatus: vom System nicht gemeldet (kein Backend) – ein Abgleich "
                          u"startet nicht von selbst, wenn das Netz zurückkommt"_s})},
    {"booking takeover without a readable last run",
     reportWithSync([](DiagnosticsFacts::Sync &sync) { sync.bookingMode = u"aktiv"_s; }),
     {},
     reportSyncLines({}, {u"  Terminübernahme: aktiv · – · letzter Lauf: noch keiner"_s})},
    {"booking takeover with its last run",
     reportWithSync([](DiagnosticsFacts::Sync &sync) {
         // The mode brings in the line. The case above sets nothing else, so its level reads as a
         // dash and its last run as "noch keiner".
         sync.bookingMode = u"aktiv"_s;
         sync.bookingLevel = u"in Ordnung"_s;
         sync.bookingLastSuccess = diagnosticsAt;
     }),
     {},
     reportSyncLines({}, {u"  Terminübernahme: aktiv · in Ordnung · letzter Lauf: "_s + diagnosticsAtText})},
};

INSTANTIATE_TEST_SUITE_P(Facts, DiagnosticsReport, testing::ValuesIn(diagnosticsReportCases),
                         [](const testing::TestParamInfo<DiagnosticsReportCase> &param) {
                             // gtest allows only letters, digits and underscores here, and the
                             // case names contain spaces. The first entry runs as case0, so
                             // inserting an entry renames the ones after it.
                             return "case" + std::to_string(param.index);
                         });

TEST(DiagnosticsFactsMake, TakesTheStoreTheCountsAndTheBackupWithoutEngineOrUpdater)
{
    const QList<DiagnosticsCount> counts{{u"Kunden"_s, 7}};
    // Only the time shows up in the expected text; "NAS" does not.
    const BackupStatus checked{diagnosticsAt, u"NAS"_s};
    struct Case
    {
        StoreEnvironment environment;
        std::optional<BackupStatus> backup;
        QString environmentText;
        QString backupText;
    };
    const Case cases[] = {
        {StoreEnvironment::Development, std::nullopt, u"Entwicklung – nur fiktive Testdaten"_s,
         u"keine Angabe"_s},
        {StoreEnvironment::Test, std::nullopt, u"Automatischer Test"_s, u"keine Angabe"_s},
        {StoreEnvironment::ImportReview, std::nullopt,
         u"Importprüfung – echte Kundendaten (lokale Prüfkopie)"_s, u"keine Angabe"_s},
        {StoreEnvironment::SyncTest, std::nullopt, u"Synchronisation TEST – nur Testdaten"_s,
         u"keine Angabe"_s},
        {StoreEnvironment::Production, checked, u"Produktiv – echte Kundendaten"_s,
         u"geprüft "_s + diagnosticsAtText},
    };
    for (const Case &test : cases) {
        // The two null pointers and the std::nullopt leave out the engine, the updater and the
        // last update check.
        const DiagnosticsFacts facts = DiagnosticsFacts::make(
            {test.environment, u"/srv/Tandor.sqlite"_s}, nullptr, nullptr, counts, test.backup,
            std::nullopt, diagnosticsAt);
        // Fields not set below keep their defaults, so the comparison also proves that make()
        // fills in no sync, shop or update data.
        DiagnosticsFacts expected;
        // The version and the system depend on the build and the machine, so they are asked for
        // and not written out; the test at the end checks their form.
        expected.appVersion = DiagnosticsEnvironment::appVersion();
        expected.bundleID = u"de.tandor.crm"_s;
        expected.environment = test.environmentText;
        expected.system = DiagnosticsEnvironment::system();
        // This value comes from make() itself and has to follow the data model, whereas the v11 in
        // reportBaseFacts() is sample text that is only printed.
        expected.modelVersion = u"v12"_s;
        expected.storeLocation = u"/srv/Tandor.sqlite"_s;
        expected.counts = counts;
        expected.backup = test.backupText;
        expected.generatedAt = diagnosticsAt;
        EXPECT_EQ(facts, expected);
    }
}

TEST(DiagnosticsEnvironment, NamesAVersionWithBuildAndTheRunningSystem)
{
    // A question mark would fail the check; the opening bracket stands for the build, as in "0.1.0
    // (42)".
    EXPECT_FALSE(DiagnosticsEnvironment::appVersion().contains(u'?'));
    EXPECT_TRUE(DiagnosticsEnvironment::appVersion().contains(u'('));
    // Two separators mean three parts, as in "Debian GNU/Linux 12 · linux 6.1.0 · x86_64".
    EXPECT_EQ(DiagnosticsEnvironment::system().count(u" · "_s), 2);
}

} // namespace
