/*
 * Checks the text that the diagnostics model and the queue rows produce, using a real repository
 * store with a fixed clock. Most tests follow one path: write rows through a commit, call reload()
 * or setShown(), then compare groups, counts, queue entries or the copied report with literal
 * German text. The groups are flattened into plain lines, so one comparison covers order, labels,
 * values and footers. A reload that fails must leave the values it could not read anew as they
 * were, and so some tests load twice and compare the two states. The engine test builds its own
 * store, because the shared fixture passes no engine to its model.
 */
#include "features/settings/AppDiagnosticsModel.h"
#include "features/settings/DiagnosticsEnvironment.h"
#include "features/settings/MutationRow.h"

#include "base/text/UuidText.h"
#include "persistence/errors/UserFacingMessage.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "repositories/RepositoryStore.h"
#include "engine/SyncEngine.h"
#include "engine/ledger/SyncLedger.h"
#include "engine/tokens/DeviceTokenStore.h"

#include <QtCore/QTimeZone>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A fixed instant in UTC. The texts show it in local German time, one hour ahead in early March,
// so 13:07 here appears as 14:07 in the expected rows.
const QDateTime appDiagnosticsAt = QDateTime(QDate(2026, 3, 5), QTime(13, 7), QTimeZone::utc());

/** The groups as lines: "# title", "label: value" and the footer after "> ". */
QStringList appDiagnosticsLines(const QList<AppDiagnosticsModel::Group> &groups)
{
    // A group without rows or footer still yields its title line. That is how "# Verlauf" can
    // stand alone in the expected lists below.
    QStringList lines;
    for (const AppDiagnosticsModel::Group &group : groups) {
        lines.append(u"# "_s + group.title);
        for (const AppDiagnosticsModel::Row &row : group.rows)
            lines.append(row.label + u": "_s + row.value);
        if (!group.footer.isEmpty())
            lines.append(u"> "_s + group.footer);
    }
    return lines;
}

// Searches the groups in order and returns the value of the first row with this label. A missing
// row gives "(none)", so a test can tell an absent row from one that shows zero or an empty value.
QString appDiagnosticsRowValue(const AppDiagnosticsModel &model, const QString &label)
{
    for (const AppDiagnosticsModel::Group &group : model.groups()) {
        for (const AppDiagnosticsModel::Row &row : group.rows) {
            if (row.label == label)
                return row.value;
        }
    }
    return u"(none)"_s;
}

// Fixture with a fresh store and a model on its repository. The two null arguments leave the model
// without an engine, so the model shows no server group here.
class AppDiagnostics : public testing::Test
{
protected:
    // The default argument lets the test framework construct the fixture without arguments, while
    // a derived fixture can choose another environment. Store and model must get the same
    // environment.
    explicit AppDiagnostics(StoreEnvironment environment = StoreEnvironment::Development)
        : store(environment),
          model({environment, u"/srv/Tandor.sqlite"_s}, store.repository, nullptr, nullptr)
    {
        // Without the fixed clock, report texts made at different moments could differ in their
        // time.
        model.setClock([] { return appDiagnosticsAt; });
    }

    // Runs the body inside one commit with the user as origin. Each call is a commit of its own,
    // which matters to the test that counts reloads per burst.
    template <typename Body>
    void write(Body body)
    {
        store.repository.performCommit(MutationOrigin::User,
                                       [&](const CommitContext &commit) { body(commit.context); });
    }
    // Adds the rows in one commit with rising sequence numbers. States alternate, starting with
    // Pending: three rows from 1 give 1 pending, 2 acknowledged and 3 pending, so two count as
    // outstanding.
    void addOutbox(int rows, qint64 firstSequence = 1)
    {
        write([&](StoreContext &context) {
            for (int i = 0; i < rows; ++i)
                addOutboxRow(context, firstSequence + i,
                             i % 2 ? MutationState::Acknowledged : MutationState::Pending);
        });
    }
    // Keeps the order of the model, so comparisons check the sorting as well as the selection.
    QList<qint64> shownSequences() const
    {
        QList<qint64> sequences;
        for (const PendingMutationRecord &mutation : model.recentMutations())
            sequences.append(mutation.localSequence);
        return sequences;
    }

    // Declared before the model because the model works on this store's repository. Members are
    // destroyed in reverse order, so the model goes first.
    RepositoryStore store;
    AppDiagnosticsModel model;
};

TEST_F(AppDiagnostics, AStoreWithoutEngineShowsNoServerGroupAndItsQueue)
{
    addOutbox(3);
    model.reload();
    const QStringList lines = appDiagnosticsLines(model.groups());
    // Cuts the list before the record counts, which this test leaves out. If that title were
    // missing, indexOf would give -1, mid would return the whole list and the comparison would
    // fail.
    const QStringList head = lines.mid(0, lines.indexOf(u"# Datensätze"_s));
    EXPECT_EQ(head,
              (QStringList{
                  u"# App"_s,
                  u"Version: "_s + DiagnosticsEnvironment::appVersion(),
                  u"App-Kennung: de.tandor.crm"_s,
                  u"Umgebung: Entwicklung – nur fiktive Testdaten"_s,
                  u"System: "_s + DiagnosticsEnvironment::system(),
                  u"> Entwicklungsversion – nur fiktive Testdaten verwenden. „Diagnose kopieren“ "
                  u"enthält keinen Gerätezugang, keine Passwörter und keine Kundendaten."_s,
                  u"# Verlauf"_s,
                  u"# Lokale Datenbank"_s,
                  u"Datenmodell: v12"_s,
                  u"Speicherort: /srv/Tandor.sqlite"_s,
              }));
    // From the backup group to the end, so a further group after the queue would fail the
    // comparison. Two of the three rows are pending, hence the value 2.
    const QStringList tail = lines.mid(lines.indexOf(u"# Sicherung"_s));
    EXPECT_EQ(tail,
              (QStringList{
                  u"# Sicherung"_s,
                  u"Geprüfte Sicherung (Werkzeug): keine Angabe"_s,
                  u"> Die Sicherung des Produktiv-Ordners erfolgt außerhalb der App. Die "
                  u"Synchronisation ersetzt keine Sicherung; Fotos der Tiere liegen auf dem "
                  u"Server, nicht in der lokalen Datenbank."_s,
                  u"# Lokale Änderungswarteschlange (nur dieses Gerät)"_s,
                  u"Ausstehende Änderungen: 2"_s,
                  u"> Alle Änderungen werden zuerst lokal gespeichert und erst nach Bestätigung "
                  u"durch den Server als „Bestätigt“ geführt. Angezeigt werden die letzten 25 "
                  u"Einträge dieses Geräts – nicht der Verlauf aller Geräte (siehe "
                  u"„Änderungsverlauf“)."_s,
              }));
    // The queue lists all three rows, the acknowledged one included, with the highest sequence
    // first.
    EXPECT_EQ(shownSequences(), (QList<qint64>{3, 2, 1}));
    EXPECT_EQ(model.loadError(), std::nullopt);
}

TEST_F(AppDiagnostics, BeforeTheFirstLoadNothingIsPending)
{
    // The pending row exists before any load and shows 0, while the record counts have no rows at
    // all until they have been read.
    EXPECT_EQ(appDiagnosticsRowValue(model, u"Ausstehende Änderungen"_s), u"0"_s);
    EXPECT_EQ(appDiagnosticsRowValue(model, u"Kunden"_s), u"(none)"_s);
}

TEST_F(AppDiagnostics, TheQueueShowsTheNewest25OfEveryState)
{
    addOutbox(30);
    model.reload();
    // Of sequences 1 to 30 the rows 30 down to 6 must remain. They contain both pending and
    // acknowledged entries, so the limit of 25 applies to the queue as a whole and not to one
    // state.
    QList<qint64> newest;
    for (qint64 sequence = 30; sequence > 5; --sequence)
        newest.append(sequence);
    EXPECT_EQ(shownSequences(), newest);
}

TEST_F(AppDiagnostics, AFailedReadShowsItsMessageAndKeepsTheValuesBefore)
{
    addOutbox(2);
    model.reload();
    const QList<DiagnosticsCount> countsBefore = model.counts();
    const QList<PendingMutationRecord> queueBefore = model.recentMutations();

    // A queue entry that cannot be read: the new counts show, the queue stays.
    write([](StoreContext &context) {
        // The row is first built as a valid entry and then given an entity type that no record can
        // be made from. Counting rows still works, and only turning them into records fails.
        addOutboxRow(context, 9, MutationState::Pending)->setEntityType(u"bogus"_s);
    });
    model.reload();
    ASSERT_TRUE(model.loadError().has_value());
    EXPECT_FALSE(model.loadError()->isEmpty());
    EXPECT_EQ(model.recentMutations(), queueBefore);
    // Two rows from before plus the unreadable one. The total shows that the counts were taken
    // over although the queue read failed in the same reload.
    EXPECT_EQ(appDiagnosticsRowValue(model, u"Änderungswarteschlange gesamt"_s), u"3"_s);

    // Counts that cannot be read: everything stays.
    const QList<DiagnosticsCount> countsAfterQueueFault = model.counts();
    // Removing a table that the counts read makes that step fail, which comes before the queue.
    // Neither part is replaced then.
    store.context().database().execute(u"DROP TABLE \"ImportDecision\""_s);
    model.reload();
    ASSERT_TRUE(model.loadError().has_value());
    EXPECT_EQ(model.counts(), countsAfterQueueFault);
    EXPECT_EQ(model.recentMutations(), queueBefore);
    // Guards the comparisons above: had the counts not changed after the first fault, equality
    // after the second would prove little.
    EXPECT_NE(countsBefore, countsAfterQueueFault);
}

TEST_F(AppDiagnostics, TheNextGoodReloadRemovesTheWarning)
{
    write([](StoreContext &context) {
        addOutboxRow(context, 1, MutationState::Pending)->setEntityType(u"bogus"_s);
    });
    model.reload();
    ASSERT_TRUE(model.loadError().has_value());
    write([](StoreContext &context) {
        // The unreadable entry is the only row in the queue, so fetching the first one finds it.
        // Deleting it makes the next reload succeed.
        context.deleteObject(context.fetchFirst(FetchRequest(PendingMutationMO::entityName)));
    });
    model.reload();
    EXPECT_EQ(model.loadError(), std::nullopt);
}

TEST_F(AppDiagnostics, EveryCopyPutsTheCurrentReportOnTheClipboard)
{
    model.reload();
    EXPECT_FALSE(model.copied());
    const QString first = model.copyReport();
    EXPECT_TRUE(model.copied());
    // The method returns the same text that it places on the clipboard, and facts() gives it again
    // because the clock stands still.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), first);
    EXPECT_EQ(first, model.facts().text());

    write([](StoreContext &context) { addClient(context, u"Anna"_s); });
    // The reload comes before the second copy so that the report carries the new client count. The
    // first copy already set copied(), and it stays set.
    model.reload();
    const QString second = model.copyReport();
    EXPECT_TRUE(second.contains(u"  Kunden: 1\n"_s));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), second);
    EXPECT_TRUE(model.copied());
    EXPECT_EQ(AppDiagnosticsModel::copyTitle(model.copied()), u"Diagnose kopiert"_s);
    EXPECT_EQ(AppDiagnosticsModel::copySymbol(model.copied()), u"checkmark"_s);
}

TEST_F(AppDiagnostics, ReloadsOncePerBurstOfCommitsAndOnlyWhileShown)
{
    // Each emission of changed() stands for one refresh, so the size of the spy tells how often
    // the model read.
    QSignalSpy changed(&model, &AppDiagnosticsModel::changed);
    model.setShown(true);
    // Showing the page reads at once, without a turn of the event loop.
    EXPECT_EQ(changed.size(), 1);
    write([](StoreContext &context) { addClient(context, u"Anna"_s); });
    write([](StoreContext &context) { addClient(context, u"Bert"_s); });
    // The reload after a commit is deferred, so the event loop must run before the check. Two
    // commits then add one signal, 1 + 1 = 2, and that single read already sees both clients.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(appDiagnosticsRowValue(model, u"Kunden"_s), u"2"_s);

    model.setShown(false);
    write([](StoreContext &context) { addClient(context, u"Carla"_s); });
    QCoreApplication::processEvents();
    // The commit for the third client causes no read while the page is hidden. Showing it again
    // catches up, and the count goes from 2 to 3.
    EXPECT_EQ(changed.size(), 2);
    model.setShown(true);
    EXPECT_EQ(appDiagnosticsRowValue(model, u"Kunden"_s), u"3"_s);
}

class AppDiagnosticsProduction : public AppDiagnostics
{
protected:
    // Only the environment differs from the base fixture; clock and helpers are inherited.
    AppDiagnosticsProduction() : AppDiagnostics(StoreEnvironment::Production) {}
};

TEST_F(AppDiagnosticsProduction, TheBackupRowReadsTheToolsStatus)
{
    struct Case
    {
        std::optional<BackupStatus> status;
        QString row;
        QString report;
    };
    // No status, a status without a place, and one with a place. The row appends the place after a
    // dot, and an empty place leaves no dangling separator. The report leaves the place out in
    // both cases.
    const Case cases[] = {
        {std::nullopt, u"keine Angabe"_s, u"Sicherung: keine Angabe"_s},
        {BackupStatus{appDiagnosticsAt, QString()}, u"05.03.2026, 14:07"_s,
         u"Sicherung: geprüft 05.03.2026, 14:07"_s},
        {BackupStatus{appDiagnosticsAt, u"NAS Keller"_s}, u"05.03.2026, 14:07 · NAS Keller"_s,
         u"Sicherung: geprüft 05.03.2026, 14:07"_s},
    };
    for (const Case &test : cases) {
        // The reader refers to the case of the current pass, so it is set anew on each pass before
        // the reload that calls it.
        model.setBackupReader([&] { return test.status; });
        model.reload();
        EXPECT_EQ(appDiagnosticsRowValue(model, u"Geprüfte Sicherung (Werkzeug)"_s), test.row);
        // The newline in the search text pins the end of the line. In the third case a place name
        // after the time would make this fail.
        EXPECT_TRUE(model.facts().text().contains(test.report + u'\n'));
    }
    EXPECT_TRUE(appDiagnosticsLines(model.groups())
                    .contains(u"> Produktiv-App – echte Kundendaten. Die Datenbank liegt nur auf "
                              u"diesem Gerät, lesbar nur für Ihr Benutzerkonto; verschlüsselt nur, "
                              u"wenn die Festplatte verschlüsselt ist. „Diagnose kopieren“ enthält "
                              u"keinen Gerätezugang, keine Passwörter und keine Kundendaten."_s));
}

TEST_F(AppDiagnostics, OutsideProductionTheBackupStatusIsNeverRead)
{
    bool read = false;
    // The reader would deliver a valid status, so "keine Angabe" together with the untouched flag
    // shows that the model did not ask.
    model.setBackupReader([&] {
        read = true;
        return std::optional<BackupStatus>(BackupStatus{appDiagnosticsAt, u"NAS"_s});
    });
    model.reload();
    EXPECT_FALSE(read);
    EXPECT_EQ(appDiagnosticsRowValue(model, u"Geprüfte Sicherung (Werkzeug)"_s), u"keine Angabe"_s);
}

TEST(AppDiagnosticsEngine, AnEngineBeforeItsFirstSessionShowsTheServerAndTheStoreID)
{
    RepositoryStore store(StoreEnvironment::SyncTest);
    InMemoryKeychain keychain;
    DeviceTokenStore tokens(keychain, StoreEnvironment::SyncTest);
    SyncEndpoint endpoint;
    endpoint.host = u"sync.example.test"_s;
    struct Case
    {
        bool enrolled;
        QStringList serverRows;
        bool showsStoreID;
    };
    const QStringList beforeSession{u"Server: sync.example.test"_s,
                                    u"Protokoll: noch kein Abgleich in dieser Sitzung"_s};
    // Both passes share one store, so the case without an identity has to come first. After
    // prepare() the store keeps its ID for the second pass.
    for (const Case &test : {Case{false, beforeSession, false}, Case{true, beforeSession, true}}) {
        if (test.enrolled)
            SyncLedger(store.repository).prepare();
        SyncEngine engine(store.repository, endpoint, nullptr, tokens, u"tandor-proof-v1"_s);
        engine.refreshCounts();
        // Declared after the engine it points to, so the model is destroyed before the engine at
        // the end of each pass.
        AppDiagnosticsModel model({StoreEnvironment::SyncTest, u"/srv/Tandor.sqlite"_s},
                                  store.repository, &engine, nullptr);
        model.reload();
        const QList<AppDiagnosticsModel::Group> groups = model.groups();
        const auto server = std::find_if(groups.cbegin(), groups.cend(), [](const auto &group) {
            return group.kind == AppDiagnosticsModel::Group::Kind::Server;
        });
        ASSERT_NE(server, groups.cend());
        // Drops the title line and compares only the rows. The group was found by its kind, not by
        // its title.
        EXPECT_EQ(appDiagnosticsLines({*server}).mid(1), test.serverRows);
        const QString storeID = appDiagnosticsRowValue(model, u"Lokale Datenbank-ID"_s);
        // The row prints the ID in upper case. Without an identity the row is absent, and
        // engine.identity() is dereferenced only in the pass that ran prepare().
        EXPECT_EQ(storeID, test.showsStoreID ? uuidUpperText(engine.identity()->localStoreID)
                                             : u"(none)"_s);

        const DiagnosticsFacts facts = model.facts();
        ASSERT_TRUE(facts.sync.has_value());
        EXPECT_EQ(facts.sync->server, u"sync.example.test"_s);
        EXPECT_EQ(facts.sync->status, engine.phase().germanText());
        EXPECT_EQ(facts.sync->localStoreID.has_value(), test.showsStoreID);
        EXPECT_EQ(facts.sync->excludedShop, (QList<int>{0, 0, 0}));
    }
}

TEST(MutationRowTexts, OneLinePerQueueEntry)
{
    struct Case
    {
        SyncEntityType entity;
        MutationOperation operation;
        MutationState state;
        MutationOrigin origin;
        MutationRow::Texts texts;
    };
    const QString at = u"05.03.2026, 14:07"_s;
    // One entry for each state that the test covers. Of the three origins used here only Demo gets
    // a text of its own; User and Importer leave that field empty.
    const Case cases[] = {
        {SyncEntityType::Visit, MutationOperation::Update, MutationState::Pending,
         MutationOrigin::User, {u"#42"_s, u"Besuch · Ändern"_s, QString(), u"Ausstehend"_s, at}},
        {SyncEntityType::Client, MutationOperation::Create, MutationState::Sending,
         MutationOrigin::Demo, {u"#42"_s, u"Kunde · Anlegen"_s, u"Demo"_s, u"Wird gesendet"_s, at}},
        {SyncEntityType::Pet, MutationOperation::Create, MutationState::Acknowledged,
         MutationOrigin::Importer, {u"#42"_s, u"Tier · Anlegen"_s, QString(), u"Bestätigt"_s, at}},
        {SyncEntityType::Contact, MutationOperation::Update, MutationState::Failed,
         MutationOrigin::User, {u"#42"_s, u"Kontakt · Ändern"_s, QString(), u"Fehlgeschlagen"_s, at}},
        {SyncEntityType::Visit, MutationOperation::Update, MutationState::Conflict,
         MutationOrigin::User, {u"#42"_s, u"Besuch · Ändern"_s, QString(), u"Konflikt"_s, at}},
        {SyncEntityType::Visit, MutationOperation::Update, MutationState::Superseded,
         MutationOrigin::User,
         {u"#42"_s, u"Besuch · Ändern"_s, QString(), u"Ersetzt (Entscheidung)"_s, at}},
    };
    for (const Case &test : cases) {
        PendingMutationRecord mutation;
        mutation.entityType = test.entity;
        mutation.operation = test.operation;
        mutation.state = test.state;
        mutation.origin = test.origin;
        mutation.localSequence = 42;
        mutation.enqueuedAt = appDiagnosticsAt;
        EXPECT_EQ(MutationRow::texts(mutation), test.texts);
    }
}

} // namespace
