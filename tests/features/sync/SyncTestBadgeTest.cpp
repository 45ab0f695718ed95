/*
 * Tests the sync block at the foot of the sidebar: the badge with its server, profile, phase and
 * failure lines, the button that starts a pass, and the two label helpers that make text fit. The
 * fixture pairs an engine with a chosen server environment and, if wanted, a session on one store
 * profile; the badge takes both and follows the engine's changes. Passes run from the event loop
 * against a local test server, so the tests route its answers first, then start the pass and wait.
 * Several tests also take pictures in light and dark.
 */
#include "features/session/AppLaunchState.h"
#include "features/session/AppSession.h"
#include "features/shared/brand/AppPalette.h"
#include "features/shared/forms/OpenFormRegistry.h"
#include "features/shared/widgets/LocalModeBadge.h"
#include "features/sync/LineLimitedLabel.h"
#include "features/sync/QuickSyncButton.h"
#include "features/sync/StoreProfileLabel.h"
#include "features/sync/SyncTestBadge.h"
#include "features/sync/SyncTestBadgeModel.h"
#include "features/trash/SidebarBottomBlock.h"

#include "base/json/JsonObjectWriter.h"
#include "persistence/store/StoreContext.h"
#include "persistence/store/StoredObject.h"

#include "features/StoreSandbox.h"
#include "features/ViewShots.h"
#include "engine/EngineHarness.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Expected wordings, kept in one place because several tests compare them.
const QString badgeTestLine = u"Synchronisation TEST – nur Testdaten"_s;
const QString badgeProductionLine = u"Produktiv – Synchronisation"_s;
const QString badgeIdleLabel = u"Jetzt synchronisieren"_s;
const QString badgeRunningLabel = u"Synchronisiere …"_s;

// A sync-test store paired with the salon server, and a session on one of its profiles.
class SyncTestBadgeFixture
{
public:
    // The environment name decides between the test and the production line. Without configuration
    // the engine has no token, which leaves the button disabled.
    SyncTestBadgeFixture(const QString &serverEnvironment, bool configured)
    {
        SyncEndpoint endpoint = harness.endpoint();
        endpoint.serverEnvironment = serverEnvironment;
        // The engine must exist before it can be configured, and it takes the changed endpoint
        // when it is made.
        harness.makeEngine(endpoint);
        if (configured)
            harness.configure();
    }

    // Replaces an earlier session, so the returned pointer is good until the next call or the end
    // of the fixture.
    AppSession *openSession(StoreSelection selection)
    {
        session = std::make_unique<AppSession>(AppLaunchState::testHost(), selection, forms,
                                               sandbox.defaults(),
                                               AppSession::Options{AppFlavor::SyncTest, {}, {}, {}});
        return session.get();
    }

    SyncEngine &engine() { return *harness.engine; }

    /** Every pull gets an empty last page, so a pass ends synchronized. */
    void serveEmptyPages()
    {
        // The cursor equals the high watermark and hasMore is false, so one request finishes the
        // pull.
        harness.server.route(u"GET"_s, u"/api/v1/changes"_s, [](const TestSyncRequest &) {
            return TestSyncResponse::json(200, JsonObjectWriter()
                                                   .setInt(u"highWatermark", 0)
                                                   .setInt(u"nextCursor", 0)
                                                   .setBool(u"hasMore", false)
                                                   .setObjectArray(u"events", {})
                                                   .toJson());
        });
    }

    // The session is given the forms and the sandbox's defaults, so it is declared last and
    // destroyed first.
    StoreSandbox sandbox;
    OpenFormRegistry forms;
    EngineHarness harness;
    std::unique_ptr<AppSession> session;
};

// No selection means a badge without a session, and no profile means that the profile line must be
// hidden.
struct BadgeCase
{
    const char *what;
    QString serverEnvironment;
    std::optional<StoreSelection> selection;
    bool configured;
    QString serverLine;
    SyncTestBadgeModel::Tone serverTone;
    std::optional<QString> profile;
};

} // namespace

TEST(StoreProfileLabel, NamesEveryProfile)
{
    const std::pair<StoreSelection, QString> cases[] = {
        {StoreSelection::Development, u"Entwicklung (fiktive Testdaten)"_s},
        {StoreSelection::ImportReview, u"Importprüfung (echte Daten, lokal)"_s},
        {StoreSelection::SyncTestA, u"TEST-Profil A"_s},
        {StoreSelection::SyncTestB, u"TEST-Profil B"_s},
        {StoreSelection::Production, u"Produktivdatenbank"_s},
    };
    for (const auto &[selection, text] : cases)
        EXPECT_EQ(StoreProfileLabel::text(selection), text) << selection.rawValue().toStdString();
}

TEST(SyncTestBadge, ShowsTheServerTheProfileOnTheTestServerAndWhetherItCanSync)
{
    using Tone = SyncTestBadgeModel::Tone;
    // The second case has a test profile selected but a production server: the server wins, and no
    // profile is shown. The last case differs by its missing token, which must disable the button
    // but leave the lines as they are.
    const BadgeCase cases[] = {
        {"production server, production profile", u"production"_s, StoreSelection::Production, true,
         badgeProductionLine, Tone::Default, std::nullopt},
        {"production server, whatever the selection", u"production"_s, StoreSelection::SyncTestB, true,
         badgeProductionLine, Tone::Default, std::nullopt},
        {"test server with profile B", u"test"_s, StoreSelection::SyncTestB, true, badgeTestLine,
         Tone::Purple, u"TEST-Profil B"_s},
        {"test server without a session", u"test"_s, std::nullopt, true, badgeTestLine, Tone::Purple,
         std::nullopt},
        {"no device token", u"test"_s, StoreSelection::SyncTestA, false, badgeTestLine, Tone::Purple,
         u"TEST-Profil A"_s},
    };
    for (const BadgeCase &c : cases) {
        SCOPED_TRACE(c.what);
        SyncTestBadgeFixture fixture(c.serverEnvironment, c.configured);
        AppSession *session = c.selection ? fixture.openSession(*c.selection) : nullptr;
        // Declared after the fixture, so the badge is gone before the engine and session it was
        // given.
        const SyncTestBadge badge(fixture.engine(), session);
        const SyncTestBadgeModel &model = badge.model();

        EXPECT_EQ(model.serverLine().text, c.serverLine);
        EXPECT_EQ(model.serverLine().tone, c.serverTone);
        EXPECT_EQ(model.profileText(), c.profile);
        // Compared with the engine's own phase and not with a fixed text, because the phase
        // differs with and without a token.
        EXPECT_EQ(model.phaseLine().text, fixture.engine().phase().germanText());
        EXPECT_EQ(model.phaseLine().symbolName, fixture.engine().phase().systemImage());
        EXPECT_EQ(model.buttonLabel(), badgeIdleLabel);
        EXPECT_EQ(model.isButtonEnabled(), c.configured);

        // The widgets show what the model says.
        EXPECT_EQ(badge.serverText()->text(), c.serverLine);
        // The badge itself is never shown here, so visibility is asked relative to it.
        EXPECT_EQ(badge.profileText()->isVisibleTo(&badge), c.profile.has_value());
        // The label may wrap or cut what it displays; fullText() is the text before that.
        EXPECT_EQ(badge.phaseText()->fullText(), model.phaseLine().text);
        EXPECT_EQ(badge.statusBlock()->objectName(), u"syncStatus"_s);
        EXPECT_TRUE(badge.statusBlock()->accessibleName().startsWith(c.serverLine));
        EXPECT_EQ(badge.button()->objectName(), u"quickSync"_s);
        EXPECT_EQ(badge.button()->text(), badgeIdleLabel);
        EXPECT_EQ(badge.button()->isEnabled(), c.configured);
        EXPECT_EQ(badge.button()->toolTip(), u"Änderungen jetzt mit dem Server abgleichen"_s);
    }
}

TEST(SyncTestBadge, AClickRunsAPassTheButtonWaitsForAndThePhaseLineShowsItsResult)
{
    SyncTestBadgeFixture fixture(u"test"_s, true);
    // Must come before the click. The server's default page would end the pass with a data error
    // instead of Synchronized.
    fixture.serveEmptyPages();
    SidebarBottomBlock block(StoreEnvironment::SyncTest, &fixture.engine(),
                             fixture.openSession(StoreSelection::SyncTestB));
    // A narrow width like that of the sidebar, with the height that the content asks for.
    block.resize(210, block.sizeHint().height());
    auto *button = block.findChild<QuickSyncButton *>(u"quickSync"_s);
    auto *badge = block.findChild<SyncTestBadge *>();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(badge, nullptr);
    // With an engine the block holds the sync badge and not the one for local work.
    EXPECT_EQ(block.findChild<LocalModeBadge *>(), nullptr);

    QTest::mouseClick(button, Qt::LeftButton);
    // The click may start the pass from the event loop, so the running state is awaited before the
    // button is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.engine().isRunning(); }));
    EXPECT_EQ(button->text(), badgeRunningLabel);
    // Disabled during the pass, so a second click cannot start another one.
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(badge->phaseText()->fullText(), fixture.engine().phase().germanText());

    // After the pass the button returns to its idle text by itself, and the phase line shows the
    // result.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture.engine().isRunning(); }, 20000));
    EXPECT_FALSE(fixture.harness.received(u"/api/v1/session"_s).isEmpty());
    EXPECT_EQ(fixture.engine().phase().kind(), SyncPhase::Kind::Synchronized);
    EXPECT_EQ(button->text(), badgeIdleLabel);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(badge->phaseText()->fullText(), fixture.engine().phase().germanText());
}

TEST(SyncTestBadge, WithoutAnEngineTheFootSaysTheStoreWorksLocally)
{
    // A null engine is what selects the local badge; the session may be null as well.
    const SidebarBottomBlock block(StoreEnvironment::Development, nullptr, nullptr);
    EXPECT_NE(block.findChild<LocalModeBadge *>(), nullptr);
    EXPECT_EQ(block.findChild<SyncTestBadge *>(), nullptr);
}

TEST(QuickSyncButton, TheLabelShrinksToThreeQuartersBeforeItIsCut)
{
    QFont font;
    font.setPointSizeF(12);
    // The width the label needs at 12 points, from which the three cases are derived.
    const int full = QFontMetrics(font).horizontalAdvance(badgeIdleLabel);

    const QuickSyncButton::Fit roomy = QuickSyncButton::fit(badgeIdleLabel, font, full);
    EXPECT_EQ(roomy.text, badgeIdleLabel);
    EXPECT_EQ(roomy.font.pointSizeF(), 12);

    // Nine tenths of the width: a smaller font is enough, so the text stays whole and the size
    // ends between 9 and 12 points.
    const QuickSyncButton::Fit shrunk = QuickSyncButton::fit(badgeIdleLabel, font, full * 9 / 10);
    EXPECT_EQ(shrunk.text, badgeIdleLabel);
    EXPECT_LT(shrunk.font.pointSizeF(), 12);
    EXPECT_GE(shrunk.font.pointSizeF(), 9);

    // Half the width is less than the three quarters that shrinking can reach. The font stops at
    // 12 × 3/4 = 9 points, and the rest is cut with an ellipsis.
    const QuickSyncButton::Fit cut = QuickSyncButton::fit(badgeIdleLabel, font, full / 2);
    EXPECT_EQ(cut.font.pointSizeF(), 9);
    EXPECT_TRUE(cut.text.endsWith(u'…'));
    EXPECT_FALSE(cut.text.contains(u'\n'));
}

TEST(LineLimitedLabel, WrapsALongPhaseToTwoLinesAndCutsTheSecond)
{
    const QFont font;
    const QString sentence = u"Der Server hat die Anmeldung abgelehnt, bitte den Gerätezugang in den "
                             "Einstellungen prüfen und erneut eintragen."_s;
    // A quarter of the full width, so the sentence needs about four lines and cannot fit into the
    // two allowed.
    const int width = QFontMetrics(font).horizontalAdvance(sentence) / 4;

    const QString shown = LineLimitedLabel::limited(sentence, font, width, 2);
    const QStringList lines = shown.split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    // The first line is an unchanged beginning of the sentence; the cut is made in the second.
    EXPECT_TRUE(sentence.startsWith(lines[0]));
    EXPECT_TRUE(lines[1].endsWith(u'…'));
    // The width holds for the second line with its ellipsis too.
    for (const QString &line : lines)
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(line), width) << line.toStdString();

    // A text that fits comes back as it was, without a break or an ellipsis.
    EXPECT_EQ(LineLimitedLabel::limited(u"Bereit."_s, font, width, 2), u"Bereit."_s);
}

TEST(SyncTestBadge, SidebarFootPictures)
{
    // The salon server's default page holds an event this store cannot apply, so the pass ends
    // with a long data error: the phase line shows two lines and cuts the rest.
    ViewShots::shootLightAndDark([](const QString &suffix) {
        // A new fixture for each colour scheme, because the pass below changes the engine and the
        // idle picture needs a fresh one.
        SyncTestBadgeFixture fixture(u"test"_s, true);
        SidebarBottomBlock block(StoreEnvironment::SyncTest, &fixture.engine(),
                                 fixture.openSession(StoreSelection::SyncTestB));
        // The block stands alone here, without a sidebar behind it, so it has to paint the
        // sidebar's background itself.
        block.setAutoFillBackground(true);
        QPalette ground = block.palette();
        ground.setColor(QPalette::Window, AppPalette::sidebarBackground(ground));
        block.setPalette(ground);
        block.setTrashCount(3);
        const auto shoot = [&block](const QString &name) {
            // A wrapped phase line makes the block taller at this width than its size hint may
            // say. heightForWidth() is -1 when the layout does not depend on the width, and the
            // hint is then the larger value.
            block.resize(210, std::max(block.sizeHint().height(), block.heightForWidth(210)));
            // Hidden widgets lay out only when asked.
            block.layout()->activate();
            ViewShots::shoot(block, name, false);
        };
        shoot(u"sidebar-sync-badge-idle"_s + suffix);

        fixture.engine().run(false, false);
        // The phase leaves Idle once the pass is under way. A picture taken right after run()
        // could still show the idle state.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return fixture.engine().phase().kind() != SyncPhase::Kind::Idle;
        }));
        shoot(u"sidebar-sync-badge-running"_s + suffix);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !fixture.engine().isRunning(); }, 20000));
        shoot(u"sidebar-sync-badge-done"_s + suffix);
    });
}

TEST(SyncTestBadge, CountsTheFailedChangesAndSaysWhereTheyAreDecided)
{
    SyncTestBadgeFixture fixture(u"test"_s, true);
    // Made before the failures exist, so the same badge must pick them up later on.
    const SyncTestBadge before(fixture.engine(), nullptr);
    EXPECT_EQ(before.model().failedLine(), std::nullopt);
    EXPECT_FALSE(before.failedText()->isVisibleTo(&before));

    fixture.harness.commitChange();
    fixture.harness.commitChange();
    StoreContext &context = fixture.harness.store.context();
    // Two commits left two pending changes; marking both as failed gives the 2 in the expected
    // line.
    for (StoredObject *operation : context.fetch(FetchRequest(u"PendingMutation"_s)))
        operation->setValue(u"state", u"failed"_s);
    ASSERT_TRUE(context.save());
    // The store was changed behind the engine's back, so its counters must be read again before
    // the badge can show the line.
    fixture.engine().refreshCounts();

    const QString line = u"2 fehlerhafte Änderung(en) – Einstellungen › Synchronisation"_s;
    EXPECT_EQ(before.model().failedLine(),
              (SyncTestBadgeModel::Line{line, u"exclamationmark.triangle"_s, SyncTestBadgeModel::Tone::Warning}));
    EXPECT_TRUE(before.failedText()->isVisibleTo(&before));
    EXPECT_EQ(before.failedText()->fullText(), line);
    // Screen readers get the failures at the end of the block's name, after the server line it
    // starts with.
    EXPECT_TRUE(before.statusBlock()->accessibleName().endsWith(line));
    ViewShots::shootLightAndDark([&](const QString &suffix) {
        // A second block on the same engine, whose badge is made when the failures are already
        // counted.
        SidebarBottomBlock block(StoreEnvironment::SyncTest, &fixture.engine(), nullptr);
        block.setAutoFillBackground(true);
        QPalette ground = block.palette();
        ground.setColor(QPalette::Window, AppPalette::sidebarBackground(ground));
        block.setPalette(ground);
        block.resize(210, std::max(block.sizeHint().height(), block.heightForWidth(210)));
        block.layout()->activate();
        ViewShots::shoot(block, u"sidebar-sync-badge-failed"_s + suffix, false);
    });
}

TEST(SyncTestBadge, AServerErrorIsNamedAsOneAndItsSentenceWrapsWhole)
{
    SyncTestBadgeFixture fixture(u"test"_s, true);
    // Answers the session request with 503, so the pass ends as a server error before it reaches
    // the changes.
    fixture.harness.server.route(u"POST"_s, u"/api/v1/session"_s, [](const TestSyncRequest &) {
        return TestSyncResponse::json(503, R"({"error":{"code":"maintenance"}})");
    });
    SyncTestBadge badge(fixture.engine(), nullptr);
    // As narrow as in the sidebar but with plenty of height, so the wrapping is decided by the
    // width.
    badge.resize(210, 600);
    badge.show();

    EXPECT_EQ(fixture.harness.run(false, true), SyncPhase::serverError(503));

    EXPECT_EQ(badge.phaseText()->fullText(), SyncPhase::serverError(503).germanText());
    // Applies the new layout now, so that the label has wrapped its text before the lines are
    // counted.
    badge.layout()->activate();
    // More than one break means at least three lines, so this sentence is not held to the two
    // lines of a long data error. Without an ellipsis nothing of it has been cut.
    EXPECT_GT(badge.phaseText()->text().count(u'\n'), 1);
    EXPECT_FALSE(badge.phaseText()->text().contains(u'…')) << badge.phaseText()->text().toStdString();
}
