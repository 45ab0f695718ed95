/*
 * Tests the settings model without widgets: typing and saving a device token, replacing it,
 * starting a pass, and the rows and texts it builds. Saving is asynchronous, so the fixture types
 * a text, calls saveToken() and waits until message() holds the answer. The token state moves from
 * Entry to Stored, and from Stored to Replacing and back, with the keychain fake and the recorded
 * requests showing what really happened. The row and notice builders are static functions and are
 * tested with plain values.
 */
#include "features/sync/SyncSettingsModel.h"

#include "domain/calendar/TimestampFormatting.h"
#include "features/session/AppBootstrap.h"
#include "features/session/AppSession.h"
#include "features/shared/forms/OpenFormRegistry.h"
#include "engine/SyncEngine.h"

#include "features/StoreSandbox.h"
#include "support/ModelStore.h"
#include "engine/EngineHarness.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using SyncSettingsRow = SyncSettingsModel::Row;
using SyncSettingsTokenState = SyncSettingsModel::TokenState;

// The same answer covers a wrong length and a wrong character, so the refused cases below share
// it.
const QString syncSettingsFormatMessage = u"Der Gerätezugang hat nicht das erwartete Format (43 Zeichen)."_s;

class SyncSettingsModelTest : public testing::Test
{
protected:
    SyncSettingsModelTest()
    {
        harness.makeEngine();
        model = std::make_unique<SyncSettingsModel>(*harness.engine, nullptr);
    }

    /** Saves the typed text and waits for the engine's answer. */
    void save(const QString &text)
    {
        model->setTokenText(text);
        model->saveToken();
        // The wait ends on the presence of a message, not on its wording, so callers still compare
        // the text.
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->message().has_value(); }));
    }

    // Declared before the model, so the engine the model refers to is destroyed after it.
    EngineHarness harness;
    std::unique_ptr<SyncSettingsModel> model;
};

struct SyncSettingsTokenCase
{
    const char *name;
    QString text;
    bool accepted;
};

TEST_F(SyncSettingsModelTest, TakesOnlyA43CharacterTokenOfTheDeviceTokenAlphabet)
{
    const QString token(EngineHarness::token);
    // The cases around the alphabet cut the token to 42 characters and add one, 42 + 1 = 43, so
    // the length is right and just the last character can be the reason for the refusal. The
    // accepted case shows that surrounding white space is not counted.
    const QList<SyncSettingsTokenCase> cases{
        {"42", token.left(42), false},
        {"44", token + u"A"_s, false},
        {"plus", token.left(42) + u"+"_s, false},
        {"slash", token.left(42) + u"/"_s, false},
        {"equals", token.left(42) + u"="_s, false},
        {"non-ASCII letter", token.left(42) + u"ä"_s, false},
        {"only blanks", u"   "_s, false},
        // Last: once stored, the token stays for the engines that follow.
        {"blanks and a line break around 43", u"  "_s + token + u" \n"_s, true},
    };
    for (const SyncSettingsTokenCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine and model for each case, so that no message of the previous case can end
        // the wait early.
        SyncSettingsModel fresh(harness.makeEngine(), nullptr);
        fresh.setTokenText(c.text);
        // Even three blanks can be saved: the button asks for some text, and the format is judged
        // in saveToken().
        EXPECT_TRUE(fresh.canSaveToken());
        fresh.saveToken();
        ASSERT_TRUE(QTest::qWaitFor([&] { return fresh.message().has_value(); }));
        EXPECT_EQ(*fresh.message(), c.accepted ? u"Gerätezugang gespeichert."_s : syncSettingsFormatMessage);
        // Counts entries in the keychain, so a refused text is shown not to have been stored at
        // all.
        EXPECT_EQ(harness.keychain.count(), c.accepted ? 1 : 0);
        // A refused text stays in the field as typed, blanks included, so that it can be
        // corrected. An accepted one is removed from it.
        EXPECT_EQ(fresh.tokenText(), c.accepted ? QString() : c.text);
        EXPECT_EQ(fresh.tokenState(), c.accepted ? SyncSettingsTokenState::Stored : SyncSettingsTokenState::Entry);
        if (c.accepted) {
            // Storing a token starts a connection check. It has to get through before this round's
            // model goes out of scope.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return harness.engine->phase().kind() == SyncPhase::Kind::Connected; }, 20000));
        }
    }
}

TEST_F(SyncSettingsModelTest, AnEmptyFieldCannotBeSaved)
{
    EXPECT_FALSE(model->canSaveToken());
    // Called although canSaveToken() is false, to show that the model guards itself and does not
    // rely on a disabled button.
    model->saveToken();
    // Gives an answer that was queued the chance to arrive, otherwise its absence would prove
    // nothing.
    QCoreApplication::processEvents();
    EXPECT_FALSE(model->message().has_value());
}

TEST_F(SyncSettingsModelTest, ALockedKeychainSaysTheTokenWasNotKept)
{
    // The token saved next has the right format, so the failure can come just from the keychain.
    harness.keychain.setFailure(KeychainError::Status::AccessDenied);
    save(QString(EngineHarness::token));
    EXPECT_EQ(*model->message(), u"Der Schlüsselbund ist nicht erreichbar oder gesperrt. Der "
                                 u"Gerätezugang wurde nicht gespeichert."_s);
    // The text is kept after the failure, so the user can try again without typing it anew.
    EXPECT_EQ(model->tokenText(), QString(EngineHarness::token));
    EXPECT_EQ(model->tokenState(), SyncSettingsTokenState::Entry);
}

TEST_F(SyncSettingsModelTest, ASavedTokenEmptiesTheFieldAndChecksTheConnection)
{
    save(QString(EngineHarness::token));
    EXPECT_EQ(*model->message(), u"Gerätezugang gespeichert."_s);
    EXPECT_TRUE(model->tokenText().isEmpty());
    EXPECT_EQ(model->tokenState(), SyncSettingsTokenState::Stored);
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.engine->phase().kind() == SyncPhase::Kind::Connected; },
                                20000));
    // The phase can be Connected before the pass has finished, so the requests are counted after
    // its end. One session request and no push mean that saving checks the connection without
    // sending changes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !harness.engine->isRunning(); }));
    EXPECT_EQ(harness.received(u"/api/v1/session"_s).size(), 1);
    EXPECT_TRUE(harness.received(u"/api/v1/push"_s).isEmpty());
}

TEST_F(SyncSettingsModelTest, CancellingAReplacementKeepsTheStoredTokenAndTheMessage)
{
    // The model already exists when the token is stored, so the next line also shows that it
    // follows the engine's token state.
    harness.configure();
    ASSERT_EQ(model->tokenState(), SyncSettingsTokenState::Stored);
    model->startReplacing();
    EXPECT_EQ(model->tokenState(), SyncSettingsTokenState::Replacing);
    EXPECT_EQ(model->saveButtonText(), u"Gerätezugang ersetzen"_s);
    // Too short, so it is refused. The state must stay Replacing, because the old token is still
    // stored.
    save(u"zu kurz"_s);
    EXPECT_EQ(model->tokenState(), SyncSettingsTokenState::Replacing);

    model->cancelReplacing();
    EXPECT_EQ(model->tokenState(), SyncSettingsTokenState::Stored);
    EXPECT_TRUE(model->tokenText().isEmpty());
    // Cancelling clears the typed text but leaves the reason for the refusal readable.
    EXPECT_EQ(model->message(), syncSettingsFormatMessage);
}

TEST_F(SyncSettingsModelTest, RunsOnlyWithATokenAndNotWhileAPassRuns)
{
    EXPECT_EQ(model->saveButtonText(), u"Gerätezugang speichern"_s);
    EXPECT_FALSE(model->canRun());
    harness.configure();
    EXPECT_TRUE(model->canRun());
    // Collects canRun() at each change signalled during the pass. The list must not be empty at
    // the end, or the check for true would pass without a single sample.
    QList<bool> canRunWhileRunning;
    QObject::connect(model.get(), &SyncSettingsModel::changed, model.get(), [&] {
        if (harness.engine->isRunning())
            canRunWhileRunning.append(model->canRun());
    });
    model->syncNow();
    // Waiting for the request first makes sure that the pass has begun. Waiting for !isRunning()
    // alone could end before it started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !harness.received(u"/api/v1/changes"_s).isEmpty(); }, 20000));
    // The connected lambda writes to a local list, so the pass must be over before the test
    // returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !harness.engine->isRunning(); }));
    EXPECT_FALSE(canRunWhileRunning.isEmpty());
    EXPECT_FALSE(canRunWhileRunning.contains(true));
    EXPECT_TRUE(model->canRun());
}

TEST(SyncSettingsModel, SaysWhenTheServersTrashTookBackRestoresMadeHere)
{
    // Zero gives no notice, one has a singular sentence without a number, and more than one puts
    // the number into the plural sentence.
    EXPECT_EQ(SyncSettingsModel::restoreNotice(0), QString());
    EXPECT_EQ(SyncSettingsModel::restoreNotice(1),
              u"Der Server hat eine Wiederherstellung aus dem Papierkorb nicht übernommen; der Eintrag liegt wieder im Papierkorb."_s);
    EXPECT_EQ(SyncSettingsModel::restoreNotice(3),
              u"Der Server hat 3 Wiederherstellungen aus dem Papierkorb nicht übernommen; die Einträge liegen wieder im Papierkorb."_s);
}

// Counters in the order of SyncCounts and the exact rows, in order, that they must produce.
struct SyncSettingsCountsCase
{
    const char *name;
    SyncCounts counts;
    QList<SyncSettingsRow> rows;
};

TEST(SyncSettingsModel, ListsTheCountersWithParkedEventsAndShopRowsOnlyWhenThere)
{
    // The first three counters are listed even when the others are zero. With {1, 2, 3, 4, 9, 0,
    // 0, 0} the rows show 1, 2 and 3, then 4 for the parked events; the 9 appears in no row.
    const QList<SyncSettingsRow> always{{u"Ausstehende Änderungen"_s, u"1"_s},
                            {u"Fehlerhafte Änderungen"_s, u"2"_s},
                            {u"Offene Konflikte"_s, u"3"_s}};
    const SyncSettingsRow parked{u"Nicht anwendbare Server-Ereignisse"_s, u"4"_s};
    // One counter above zero brings in the whole group: with 2, 0, 0 the two zero rows are listed
    // as well.
    const QList<SyncSettingsRow> shop{{u"Alte Shop-Änderungen (aufbewahrt, nie gesendet)"_s, u"2"_s},
                          {u"Alte Shop-Konflikte (aufbewahrt, nicht zu entscheiden)"_s, u"0"_s},
                          {u"Alte Shop-Ereignisse (aufbewahrt, nie angewandt)"_s, u"0"_s}};
    const QList<SyncSettingsCountsCase> cases{
        {"nothing parked or kept", {1, 2, 3, 0, 9, 0, 0, 0}, always},
        {"parked events", {1, 2, 3, 4, 9, 0, 0, 0}, always + QList<SyncSettingsRow>{parked}},
        {"kept shop changes", {1, 2, 3, 0, 9, 2, 0, 0}, always + shop},
    };
    for (const SyncSettingsCountsCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SyncSettingsModel::countRows(c.counts), c.rows);
    }
}

TEST(SyncSettingsModel, NamesTheIdentityOnlyWhenThereIsOne)
{
    EXPECT_TRUE(SyncSettingsModel::identityRows(std::nullopt).isEmpty());

    SyncIdentity identity;
    // The row shows the first four digits in capitals: 0a1b2c3d-… becomes 0A1B.
    identity.localStoreID = QUuid(u"0a1b2c3d-0000-4000-8000-000000000000"_s);
    EXPECT_EQ(SyncSettingsModel::identityRows(identity),
              (QList<SyncSettingsRow>{{u"Gerät"_s, u"noch nicht verbunden"_s},
                          {u"Lokale Datenbank-ID"_s, u"0A1B"_s},
                          {u"Letzter vollständiger Abgleich"_s, u"noch keiner"_s}}));

    // A label and a time replace the placeholder texts. The rows keep their order, so index 0 is
    // still the device and index 2 the last complete sync.
    identity.deviceLabel = u"Empfang"_s;
    identity.lastCompletedSyncAt = testInstant();
    const QList<SyncSettingsRow> rows = SyncSettingsModel::identityRows(identity);
    EXPECT_EQ(rows[0].value, u"Empfang"_s);
    EXPECT_EQ(rows[2].value, TimestampFormatting::display(testInstant()));
}

TEST(SyncSettingsModel, ShowsTheBareHostWithoutEnrollmentAndTheOriginWithOne)
{
    EngineHarness harness;
    SyncEndpoint endpoint = harness.endpoint();
    ASSERT_TRUE(endpoint.port.has_value());
    const VelmoEnrollment enrollment = *endpoint.enrollment;
    EXPECT_EQ(SyncSettingsModel::endpointRows(endpoint),
              (QList<SyncSettingsRow>{{u"Salon"_s, enrollment.salonName},
                          {u"Server"_s, u"https://127.0.0.1:"_s + QString::number(*endpoint.port)},
                          {u"Schlüssel des Servers"_s, enrollment.fingerprintShort() + u" …"_s}}));

    // Without an enrollment the salon and key rows go, and the server is named by its host alone,
    // without scheme or port.
    endpoint.enrollment.reset();
    EXPECT_EQ(SyncSettingsModel::endpointRows(endpoint), (QList<SyncSettingsRow>{{u"Server"_s, u"127.0.0.1"_s}}));
}

TEST(SyncSettingsModel, ATestServerNamesTheProfileAndAllowsOnlyItself)
{
    EngineHarness harness;
    StoreSandbox sandbox;
    OpenFormRegistry forms;
    const AppFlavor flavor = AppFlavor::Development;
    // A session on the development store, handed to both models below so that the server
    // environment makes the difference between them.
    AppSession session(AppBootstrap::launch({}, StoreSelection::Development, sandbox.defaults(), flavor,
                                            testInstant()),
                       StoreSelection::Development, forms, sandbox.defaults(), AppSession::Options{flavor, {}, {}, {}});

    SyncSettingsModel test(harness.makeEngine(), &session);
    EXPECT_TRUE(test.isTestServer());
    EXPECT_EQ(test.serverHeader(), u"TEST-Server und Gerät"_s);
    EXPECT_EQ(test.serverRows().first(), (SyncSettingsRow{u"Profil"_s, u"Entwicklung (fiktive Testdaten)"_s}));
    // Checks how the text begins and ends; the part between may change without failing here.
    EXPECT_TRUE(test.footer().startsWith(u"Nur der TEST-Server ist erlaubt. Der Gerätezugang wird im "
                                         u"Schlüsselbund dieses Geräts gespeichert (nicht in einer Datei)."_s));
    EXPECT_TRUE(test.footer().endsWith(u"kommen beim nächsten Abgleich."_s));
    // The same engine without a session has no profile to name, so the list starts with the salon.
    EXPECT_EQ(SyncSettingsModel(*harness.engine, nullptr).serverRows().first().label, u"Salon"_s);

    // The same endpoint with another environment name. The session is still passed, but the
    // profile row belongs to the test server and must be gone.
    SyncEndpoint production = harness.endpoint();
    production.serverEnvironment = u"production"_s;
    SyncSettingsModel productive(harness.makeEngine(production), &session);
    EXPECT_FALSE(productive.isTestServer());
    EXPECT_EQ(productive.serverHeader(), u"Produktivserver und Gerät"_s);
    EXPECT_EQ(productive.serverRows().first().label, u"Salon"_s);
    EXPECT_TRUE(productive.footer().startsWith(u"Nur der Produktivserver ist erlaubt. Nach dem Speichern"_s));
}

} // namespace
