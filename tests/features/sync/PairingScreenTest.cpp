/*
 * Drives the pairing screen, both its model and its widgets, against a test salon server reached
 * over TLS. A test opens a session first, then enters an invitation code, checks it and only after
 * that pairs, since connecting needs the invitation that the check yields. A table of failures
 * expects a fixed message for each fault and the code still in place. The other tests follow a
 * pairing through to the reopened store, a reopen refused by an open form, a screen without a
 * session and the code field with its buttons. Session, model and invitations share one fixed
 * time, so expiry does not depend on the real clock.
 */
#include "features/sync/PairingScreenModel.h"
#include "features/sync/PairingView.h"

#include "base/json/JSONValue.h"
#include "base/json/JsonObjectWriter.h"
#include "features/session/AppBootstrap.h"
#include "features/session/AppDependencies.h"
#include "features/session/AppSession.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/forms/OpenFormRegistry.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "engine/SyncEngine.h"
#include "engine/SyncPhase.h"
#include "engine/client/VelmoServerIdentity.h"
#include "engine/transport/SyncTransport.h"
#include "sync/enrollment/SigningPublicKey.h"
#include "sync/enrollment/VelmoEnrollmentStore.h"

#include "features/StoreSandbox.h"
#include "features/ViewShots.h"
#include "support/TestSupport.h"
#include "support/sync/SalonServerTest.h"
#include "support/sync/TestSalonDataset.h"
#include "support/sync/TestSalonServer.h"
#include "support/sync/TestSyncServer.h"

#include <QtCore/QMetaObject>
#include <QtCore/QTimeZone>
#include <QtGui/QFontDatabase>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <cctype>

using namespace Qt::StringLiterals;

namespace {

// Invitations made here end seven days after this instant. The expired row ends at 09:29:59, one
// second before it.
const QDateTime pairingNow = QDateTime(QDate(2026, 3, 1), QTime(9, 30), QTimeZone::utc());
const QString pairingInvalidCode =
    u"Der Einladungscode ist ungültig oder unvollständig. Bitte den ganzen Code erneut einfügen."_s;
const QString pairingOtherEnvironment =
    u"Diese Einladung gehört zu einer anderen Umgebung (TEST/Produktiv) und passt nicht zu dieser App."_s;
// Shown alone when the screen has no session, and appended to the reason when the session refuses
// to reopen the store.
const QString pairingStored =
    u"Die Verbindung ist gespeichert und wird aktiv, sobald die Datenbank erneut geöffnet wird."_s;

// The network is gone before the first byte.
class PairingOfflineTransport : public SyncTransport
{
public:
    std::shared_ptr<SyncTransfer> send(const SyncHTTPRequest &, Done done) override
    {
        // The answer is queued on the event loop, so send returns before done is called, as with a
        // real network. With m_context as the receiver, a call still waiting is dropped when the
        // transport is destroyed.
        QMetaObject::invokeMethod(
            &m_context, [done] { done(SyncURLError::notConnectedToInternet); }, Qt::QueuedConnection);
        return nullptr;
    }

private:
    QObject m_context;
};

// A sync-test or production store opened through a session whose stores share one keychain
// and pair with the TLS salon server.
class PairingScreenTest : public SalonServerTest
{
public:
    void SetUp() override
    {
        SalonServerTest::SetUp();
        salon->serveDataset(dataset);
    }

    void TearDown() override
    {
        // The model goes first, because it was built on the session's dependencies and holds a
        // plain pointer to the session.
        model.reset();
        session.reset();
    }

    void openSession(StoreSelection selection = StoreSelection::SyncTestA)
    {
        const AppFlavor flavor =
            selection == StoreSelection::Production ? AppFlavor::Production : AppFlavor::SyncTest;
        const QString path = storePath(selection);
        // The default transports trust the invitation's and enrollment's anchors: the test CA.
        const AppSyncSetup syncSetup = [this](AppDependencies &dependencies) {
            // Runs for the first opening and, through the session's options, again when the store
            // is reopened. Both times the same keychain is connected, so the engine of the
            // reopened store finds the token that pairing stored.
            dependencies.connectSync(keychain, VelmoServerIdentity::formatTag(sandbox.defaults()));
        };
        AppLaunchState state =
            selection == StoreSelection::Production
                ? AppBootstrap::createProductionStore(path, sandbox.defaults(), flavor, pairingNow, syncSetup)
                : AppBootstrap::open(selection, path, sandbox.defaults(), flavor, pairingNow, syncSetup);
        ASSERT_EQ(state.kind(), AppLaunchState::Kind::Ready);
        session = std::make_unique<AppSession>(
            std::move(state), selection, forms, sandbox.defaults(),
            AppSession::Options{flavor, [this](StoreSelection chosen) { return storePath(chosen); }, {},
                                [] { return pairingNow; }, syncSetup});
        model = std::make_unique<PairingScreenModel>(*session->state().dependencies(), session.get());
        model->setClock([] { return pairingNow; });
    }

    QString storePath(StoreSelection selection) const
    {
        // The folder is named after the selection, which keeps the stores of different selections
        // apart. The row for an already paired store saves its enrollment under this same path.
        return sandbox.path(selection.rawValue() + u"/Tandor.sqlite"_s);
    }

    // Fixed values, so invitations from separate calls describe the same invitee. The name
    // "Empfang" comes back as the name of this device on the screen and in the connected phase.
    static TestSalonServer::Invitee invitee()
    {
        return {u"Empfang"_s, u"9A8B7C6D-5E4F-4A3B-8C2D-1E0F9A8B7C6D"_s, QString(43, u'e'),
                pairingNow.addDays(7)};
    }

    QString code() { return salon->invitationCode(invitee()); }

    /** A fresh invitation with one member of its payload replaced. */
    QString codeWith(const QString &key, JSONValue value)
    {
        // Starts from a valid payload, so a refusal can be traced to the one replaced member. The
        // code is encoded by a static function, so the salon does not learn of the new value: a
        // replaced secret no longer matches the one it knows.
        JSONValue::Object members = *salon->invitationPayload(invitee()).asObject();
        members[key] = std::move(value);
        return TestSalonServer::invitationCode(JSONValue::fromObject(std::move(members)));
    }

    void checked(const QString &text)
    {
        model->setCode(text);
        model->check();
    }

    void connectAndWait()
    {
        model->pair();
        // Pairing has to be pending when pair returns, even where it is bound to fail, so an
        // answer given at once would stop the test here. The wait below processes events, which is
        // what lets the queued answers arrive.
        ASSERT_TRUE(model->isWorking());
        ASSERT_TRUE(QTest::qWaitFor([this] { return !model->isWorking(); }, 30'000));
    }

    TestSalonDataset dataset;
    StoreSandbox sandbox;
    // A form registered here as open makes the session refuse to reopen the store.
    OpenFormRegistry forms;
    // Outlives a single set of dependencies, because the store opened after pairing has to see the
    // same entries. It is also where a row makes the keychain fail.
    std::shared_ptr<InMemoryKeychain> keychain = std::make_shared<InMemoryKeychain>();
    std::unique_ptr<AppSession> session;
    std::unique_ptr<PairingScreenModel> model;
};

// Tells how far a bad code gets. With Check no invitation appears at all; with Connect the
// invitation is accepted and the pairing fails afterwards.
enum class PairingStage { Check, Connect };

// One fault and the message it must produce. The code comes from prepare if that is set, else from
// the replaced member if one is named, else it is a plain fresh invitation. Rows are filled by
// position and may stop early, so the optional fields follow the required ones.
struct PairingFailureCase
{
    const char *what;
    PairingStage refusedBy;
    QString message;
    /** A payload member of a fresh invitation replaced, when named. */
    QString member = {};
    JSONValue value = {};
    /** The code when set; may put a fault in front of the server. */
    std::function<QString(PairingScreenTest &)> prepare = {};
    StoreSelection store = StoreSelection::SyncTestA;
};

// Found by GoogleTest through the type's namespace, so a failing row is reported by its name and
// not as a dump of bytes.
void PrintTo(const PairingFailureCase &row, std::ostream *out)
{
    *out << row.what;
}

// The rows' prepare functions receive the fixture from outside the class, which is why
// PairingScreenTest keeps its helpers and members public.
class PairingFailures : public PairingScreenTest, public testing::WithParamInterface<PairingFailureCase>
{
};

TEST_P(PairingFailures, KeepTheCodeAndShowTheirText)
{
    const PairingFailureCase &row = GetParam();
    openSession(row.store);
    // Runs after the session is open, because a prepare function may swap the transport of its
    // dependencies or write next to its store.
    const QString text = row.prepare          ? row.prepare(*this)
                         : row.member.isEmpty() ? code()
                                                : codeWith(row.member, row.value);

    checked(text);
    if (row.refusedBy == PairingStage::Check) {
        EXPECT_EQ(model->message(), row.message);
        EXPECT_FALSE(model->invitation());
    } else {
        ASSERT_TRUE(model->invitation()) << model->message().value_or(QString()).toStdString();
        connectAndWait();
        EXPECT_EQ(model->message(), row.message);
        // A failed pairing keeps the checked invitation, so the user can try to connect again
        // without another check.
        EXPECT_TRUE(model->invitation());
        EXPECT_TRUE(model->canConnect());
    }
    EXPECT_EQ(model->code(), text);
    EXPECT_FALSE(model->paired());
}

JSONValue pairingText(const QString &text)
{
    return JSONValue::fromString(text);
}

QList<PairingFailureCase> pairingFailureCases()
{
    using enum PairingStage;
    // The text is copied into the returned function, which is called long after this one has
    // ended.
    const auto literally = [](const QString &text) {
        return [text](PairingScreenTest &) { return text; };
    };
    // Puts a fixed answer in front of the pairing route and then issues a normal code, so the
    // check passes and only connecting meets the fault. Status and body are copied into both inner
    // functions, since the route answers after they have returned.
    const auto pairAnswered = [](int status, QByteArray body) {
        return [status, body](PairingScreenTest &fixture) {
            fixture.server.route(u"POST"_s, u"/api/v1/pair"_s, [status, body](const TestSyncRequest &) {
                return TestSyncResponse::json(status, body);
            });
            return fixture.code();
        };
    };
    return {
        {"blanks", Check, pairingInvalidCode, {}, {}, literally(u"   "_s)},
        {"malformed", Check, pairingInvalidCode, {}, {}, literally(u"VelmoCRM1.%%%"_s)},
        {"unsupported version", Check, pairingInvalidCode, u"v"_s, JSONValue::fromInt(2)},
        {"wrong service", Check, pairingInvalidCode, u"service"_s, pairingText(u"shop"_s)},
        {"bad address", Check, pairingInvalidCode, u"apiBaseUrl"_s, pairingText(u"http://127.0.0.1/api/v1/"_s)},
        {"bad identity", Check, pairingInvalidCode, u"datasetId"_s, pairingText(u"dataset"_s)},
        {"key mismatch", Check, pairingInvalidCode, u"signingKeyFingerprint"_s, pairingText(QString(64, u'0'))},
        {"expired", Check,
         u"Die Einladung ist abgelaufen. Bitte im Salon-Server eine neue Einladung erstellen."_s,
         u"expiresAt"_s, pairingText(u"2026-03-01T09:29:59Z"_s)},
        {"test invitation in a production store", Check, pairingOtherEnvironment, {}, {}, {},
         StoreSelection::Production},
        {"production invitation in a sync-test store", Check, pairingOtherEnvironment, u"environment"_s,
         pairingText(u"production"_s)},
        {"store already paired", Connect, u"Diese Datenbank ist bereits mit einem Salon-Server verbunden."_s,
         {}, {},
         [](PairingScreenTest &fixture) {
             // Paired behind the screen's back, after its set was made.
             VelmoEnrollment enrollment = fixture.salon->enrollment();
             enrollment.deviceID = u"device-1"_s;
             enrollment.pairedAt = pairingNow;
             // Written straight to the path of the open store, whose dependencies were made while
             // it was unpaired. The check therefore still accepts the code, and the enrollment is
             // noticed only when connecting.
             VelmoEnrollmentStore::save(enrollment, fixture.storePath(StoreSelection::SyncTestA));
             return fixture.code();
         }},
        {"identity rejected", Connect,
         u"Der Server konnte seine Identität nicht nachweisen. Es wurde nichts gesendet."_s, {}, {},
         [](PairingScreenTest &fixture) {
             // Key and fingerprint are replaced together and agree with each other, so the check
             // accepts the code. The server still signs with its own key, and its proof fails
             // against the one in the invitation. In the row "key mismatch" only the fingerprint
             // changes, and the check already refuses.
             const TestSyncSigningKey other;
             JSONValue::Object members = *fixture.salon->invitationPayload(fixture.invitee()).asObject();
             members[u"signingKey"_s] = pairingText(other.publicKeyBase64());
             members[u"signingKeyFingerprint"_s] = pairingText(SigningPublicKey::fingerprint(other.publicKey()));
             return TestSalonServer::invitationCode(JSONValue::fromObject(members));
         }},
        {"invitation refused", Connect,
         u"Der Server hat die Einladung abgelehnt (bereits benutzt, abgelaufen oder widerrufen)."_s,
         u"secret"_s, pairingText(QString(43, u'x'))},
        {"claim mismatch", Connect,
         u"Die Antwort des Servers passt nicht zur Einladung. Es wurde nichts gespeichert."_s, {}, {},
         [](PairingScreenTest &fixture) {
             fixture.server.route(u"POST"_s, u"/api/v1/pair"_s, [&fixture](const TestSyncRequest &request) {
                 // The salon's real answer with only the data set id swapped for another one, so
                 // nothing but the comparison with the invitation can refuse it.
                 TestSyncResponse answer = fixture.salon->pair(request);
                 answer.body.replace(fixture.salon->enrollment().datasetID.toUtf8(),
                                     "b1b2c3d4-e5f6-4789-9abc-def012345678");
                 return answer;
             });
             return fixture.code();
         }},
        {"offline", Connect,
         u"Der Server ist nicht erreichbar oder hat unerwartet geantwortet (Keine Internetverbindung. "
         u"Sie können mit dem lokal gespeicherten Datenstand weiterarbeiten.). Es wurde nichts "
         u"gespeichert."_s,
         {}, {},
         [](PairingScreenTest &fixture) {
             fixture.session->state().dependencies()->setPairingTransport(
                 [](const VelmoInvitation &) { return std::make_shared<PairingOfflineTransport>(); });
             return fixture.code();
         }},
        {"answer lost after the invitation was redeemed", Connect,
         u"Der Server ist nicht erreichbar oder hat unerwartet geantwortet (Keine Internetverbindung. "
         u"Sie können mit dem lokal gespeicherten Datenstand weiterarbeiten.). Es wurde nichts "
         u"gespeichert."_s,
         {}, {},
         [](PairingScreenTest &fixture) {
             // Sent again, the redeemed invitation would be refused as used.
             fixture.server.route(u"POST"_s, u"/api/v1/pair"_s, [&fixture](const TestSyncRequest &request) {
                 // The salon redeems the invitation and its answer is then thrown away. Afterwards
                 // the invitation is used up on the server while the device has stored nothing.
                 fixture.salon->pair(request);
                 return TestSyncResponse::failing(TestSyncResponse::Fault::dropConnection);
             });
             return fixture.code();
         }},
        {"server error", Connect,
         u"Der Server ist nicht erreichbar oder hat unerwartet geantwortet (Abgleich fehlgeschlagen "
         u"(unerwartete Antwort des Servers, Status 500). Lokale Daten bleiben erhalten.). Es wurde "
         u"nichts gespeichert."_s,
         {}, {}, pairAnswered(500, R"({"error":{"code":"internal"}})")},
        {"bad request", Connect,
         u"Der Server ist nicht erreichbar oder hat unerwartet geantwortet (Abgleich fehlgeschlagen "
         u"(unerwartete Antwort des Servers, Status 400). Lokale Daten bleiben erhalten.). Es wurde "
         u"nichts gespeichert."_s,
         {}, {}, pairAnswered(400, R"({"error":{"code":"bad_request"}})")},
        {"certificate not the invitation's", Connect,
         u"Das Zertifikat des Servers passt nicht zu dem der Einladung. Es wurde nichts gesendet."_s,
         u"tlsAnchorSHA256"_s, JSONValue::fromArray({pairingText(QString(64, u'a'))})},
        {"locked keychain", Connect,
         u"Der Schlüsselbund ist nicht erreichbar oder gesperrt. Der Gerätezugang wurde nicht gespeichert."_s,
         {}, {},
         [](PairingScreenTest &fixture) {
             // Set after the session was opened. The check passes, and the failure shows when
             // connecting needs the keychain.
             fixture.keychain->setFailure(KeychainError::Status::AccessDenied);
             return fixture.code();
         }},
    };
}

std::string pairingFailureName(const testing::TestParamInfo<PairingFailureCase> &row)
{
    // GoogleTest takes only letters, digits and underscores in a parameter name, so "bad address"
    // becomes "bad_address". The names must also stay distinct, so two rows must not differ in
    // punctuation alone.
    std::string name = row.param.what;
    // The cast is needed because isalnum is undefined for a negative char.
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Codes, PairingFailures, testing::ValuesIn(pairingFailureCases()),
                         pairingFailureName);

TEST_F(PairingScreenTest, PairsWithTheSalonServerAndTheReopenedStoreSyncs)
{
    openSession();
    const QString text = code();
    // Holding the old dependencies keeps them alive, so the later comparison cannot be fooled by a
    // new object at the same address.
    const std::shared_ptr<AppDependencies> before = session->state().dependencies();

    checked(text);
    ASSERT_TRUE(model->invitation());
    // The port is read from the running server. The last row shows the end of the invitation,
    // 09:30 UTC, as 10:30, so like the booking times it expects a Central European zone.
    const QList<PairingScreenModel::Row> expectedRows{
        {u"Salon"_s, u"Salon Pfote"_s},
        {u"Server"_s, u"https://127.0.0.1:"_s + QString::number(server.port())},
        {u"Umgebung"_s, u"TEST (nur Testdaten)"_s},
        {u"Schlüssel"_s, salon->enrollment().fingerprintShort() + u" …"_s},
        {u"Dieses Gerät"_s, u"Empfang"_s},
        {u"Gültig bis"_s, u"08.03.2026, 10:30"_s},
    };
    EXPECT_EQ(model->invitationRows(), expectedRows);

    connectAndWait();

    EXPECT_FALSE(model->message()) << model->message().value_or(QString()).toStdString();
    ASSERT_TRUE(model->paired());
    EXPECT_TRUE(model->isConnected());
    EXPECT_EQ(model->pairedTitle(), u"Verbunden mit Salon Pfote."_s);
    // Success clears the code and the invitation, whereas a failure keeps both. With the field
    // empty there is nothing left to check.
    EXPECT_EQ(model->code(), QString());
    EXPECT_FALSE(model->invitation());
    EXPECT_FALSE(model->canCheck());
    // The generation is 0 after the first opening and goes up when the store is reopened, so 1
    // means exactly one reopen. It stays 0 in the test where the reopen is refused.
    EXPECT_EQ(session->generation(), 1);
    const std::shared_ptr<AppDependencies> after = session->state().dependencies();
    ASSERT_NE(after, before);
    SyncEngine *engine = after->syncEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_FALSE(after->canPair());

    // The salon knows the device now: its token from the shared keychain is accepted.
    std::optional<SyncPhase> phase;
    // The phase stays empty until the run reports its end. A failed run ends the wait as well and
    // is then caught by the comparison, which also needs the device name.
    engine->run(true, false, [&phase](const SyncPhase &result) { phase = result; });
    ASSERT_TRUE(QTest::qWaitFor([&phase] { return phase.has_value(); }, 30'000));
    EXPECT_EQ(*phase, SyncPhase::connected(u"Empfang"_s));

    // Each invitation is redeemed once.
    const VelmoInvitation invitation = VelmoInvitation::parse(text, pairingNow);
    TestSyncRequest again;
    again.body = JsonObjectWriter()
                     .setString(u"invitationId", invitation.invitationID)
                     .setString(u"secret", invitation.secret)
                     .toJson();
    // Calls the salon's handler directly, without the network. The second use of the same id and
    // secret is refused, and the count of redeemed invitations stays at one.
    EXPECT_EQ(salon->pair(again).status, 403);
    EXPECT_EQ(salon->redeemedCount(), 1);
}

TEST_F(PairingScreenTest, ARefusedReopenKeepsItsMessageUntilOpenedAgain)
{
    openSession();
    // Leaves pairing itself untouched but blocks the reopen that follows it, which splits the two
    // steps this test looks at.
    const quint64 form = forms.formOpened(u"Kunde bearbeiten"_s);
    // The model passes to the view and the fixture's pointer becomes null, so from here on it is
    // reached through the view, and TearDown has no model to reset.
    PairingView view(model.release());
    view.resize(640, 560);
    PairingScreenModel &screen = view.model();
    screen.setCode(code());
    screen.check();

    screen.pair();
    ASSERT_TRUE(QTest::qWaitFor([&screen] { return !screen.isWorking(); }, 30'000));

    // Paired and connected part ways here: the enrollment is stored, but the open store is still
    // the one without an engine.
    ASSERT_TRUE(screen.paired());
    EXPECT_FALSE(screen.isConnected());
    EXPECT_EQ(screen.message(), u"Bitte zuerst alle offenen Formulare schließen (Speichern oder Abbrechen). "_s
                                    + pairingStored);
    EXPECT_EQ(screen.code(), QString());
    EXPECT_FALSE(screen.pairedTitle().contains(u"Verbunden mit"_s));
    EXPECT_EQ(session->generation(), 0);
    auto *reopen = view.findChild<QPushButton *>(u"pairingReopen"_s);
    ASSERT_NE(reopen, nullptr);
    // Asks whether the button would appear if the view did. The test never shows the view itself,
    // so isVisible would not do.
    EXPECT_TRUE(reopen->isVisibleTo(&view));
    EXPECT_TRUE(reopen->isEnabled());
    EXPECT_EQ(view.findChild<InlineNotice *>(u"pairingMessage"_s)->text(), *screen.message());
    ViewShots::shoot(view, u"pairing-reopen-refused"_s, false);

    // Once the form is closed the click is enough. The reopen finishes within it, so the checks
    // below need no wait, and no new invitation is used.
    forms.formClosed(form);
    QTest::mouseClick(reopen, Qt::LeftButton);

    EXPECT_TRUE(screen.isConnected());
    EXPECT_FALSE(screen.message());
    EXPECT_EQ(screen.pairedTitle(), u"Verbunden mit Salon Pfote."_s);
    EXPECT_NE(session->state().dependencies()->syncEngine(), nullptr);
    EXPECT_FALSE(reopen->isVisibleTo(&view));
    ViewShots::shoot(view, u"pairing-connected"_s, false);
}

TEST_F(PairingScreenTest, WithoutASessionThePairingWaitsForTheNextOpening)
{
    openSession();
    // A second model on the same dependencies, but with no session to reopen the store. It
    // therefore reports that a reopen is awaited and offers no way to do it.
    PairingScreenModel screen(*session->state().dependencies(), nullptr);
    screen.setClock([] { return pairingNow; });
    screen.setCode(code());
    screen.check();

    screen.pair();
    ASSERT_TRUE(QTest::qWaitFor([&screen] { return !screen.isWorking(); }, 30'000));

    ASSERT_TRUE(screen.paired());
    EXPECT_EQ(screen.message(), pairingStored);
    EXPECT_TRUE(screen.awaitsReopen());
    EXPECT_FALSE(screen.canReopen());
}

TEST_F(PairingScreenTest, TheFieldChecksOnReturnAndEditsClearTheInvitation)
{
    openSession();
    PairingView view(model.release());
    view.resize(640, 560);
    auto *field = view.findChild<QLineEdit *>(u"pairingCode"_s);
    auto *check = view.findChild<QPushButton *>(u"pairingCheck"_s);
    auto *connect = view.findChild<QPushButton *>(u"pairingConnect"_s);
    ASSERT_TRUE(field && check && connect);
    EXPECT_EQ(field->placeholderText(), u"VelmoCRM1.… hier einfügen"_s);
    // Compared with the system's fixed-width font and not with a literal name, because the family
    // differs between platforms.
    EXPECT_EQ(field->font().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    EXPECT_FALSE(check->isEnabled());
    ViewShots::shoot(view, u"pairing-empty"_s, false);

    // Blanks are enough to enable the button. Whether the text is a code is decided only by the
    // check, which refuses them with the message for an invalid one.
    QTest::keyClicks(field, u"  "_s);
    EXPECT_TRUE(check->isEnabled());
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(view.model().message(), pairingInvalidCode);
    ViewShots::shoot(view, u"pairing-check-refused"_s, false);

    // Clearing and typing count as edits, and the message of the refused check has to be gone
    // before the next check runs.
    field->clear();
    QTest::keyClicks(field, code());
    EXPECT_FALSE(view.model().message());
    QTest::mouseClick(check, Qt::LeftButton);
    ASSERT_TRUE(view.model().invitation());
    EXPECT_TRUE(connect->isVisibleTo(&view));
    EXPECT_TRUE(connect->isEnabled());
    ViewShots::shoot(view, u"pairing-invitation"_s, false);

    // One more character makes the text differ from the code that was checked. The invitation is
    // dropped and the connect button disappears, so an edited code cannot be used without a new
    // check.
    QTest::keyClick(field, Qt::Key_X);
    EXPECT_FALSE(view.model().invitation());
    EXPECT_FALSE(view.model().message());
    EXPECT_FALSE(connect->isVisibleTo(&view));
}

} // namespace
