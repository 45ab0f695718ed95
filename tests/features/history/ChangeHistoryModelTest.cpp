/*
 * Drives the history model through its public calls against a real repository and the fake engine,
 * and checks what it then shows. The two sides answer differently: a server page arrives when a
 * test answers the request by its index, while the local side is read in the background and needs
 * the event loop to run. A test therefore builds the model, reloads, answers requests in the order
 * it wants to try, and waits for the local read where that matters. Request 0 is the first page,
 * and later indexes follow in the order the model asked.
 */
#include "ChangeHistoryFakes.h"
#include "repositories/RepositoryStore.h"

#include "domain/clients/ClientDraft.h"
#include "domain/history/ChangeHistoryPresentation.h"
#include "features/history/ChangeHistoryModel.h"
#include "features/history/ChangeHistoryStatus.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"
#include "persistence/model/CommitContext.h"
#include "persistence/store/StoreContext.h"
#include "support/FaultyDisk.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Kind = ChangeHistoryModel::ServerState::Kind;

// The model takes over the fake engine, so `engine` is only a borrowed pointer: null when there is
// no engine, and not to be used once the model is gone or has been replaced.
class ChangeHistoryModelTest : public testing::Test
{
protected:
    /** The model over the store, with the fake engine unless told to have none. */
    ChangeHistoryModel &makeModel(bool withEngine = true)
    {
        // The raw pointer is taken before the move below empties `fake`. Without an engine, the
        // unused fake is simply destroyed on return.
        auto fake = std::make_unique<FakeHistoryEngine>();
        engine = withEngine ? fake.get() : nullptr;
        // The clock is a lambda, so the model reads the store's current time on each call and not
        // a copy made here.
        model = std::make_unique<ChangeHistoryModel>(store.repository, withEngine ? std::move(fake) : nullptr,
                                                     [this] { return store.now; });
        return *model;
    }
    // Needs a model made with an engine, as it dereferences `engine` unchecked.
    FakeHistoryPages &pages() { return *engine->pages; }
    /** Until the read of the local side, which runs on a connection of its own, has answered. */
    void waitForLocalRead()
    {
        // The wait keeps the event loop running, which lets the result of the read be delivered. A
        // timeout fails the test but does not end it.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !model->isReadingLocal(); }));
    }
    void answer(qsizetype request, const ChangeHistoryPage &page) { pages().answer(request, page); }
    void addClient(const QString &name)
    {
        ClientDraft client;
        client.displayName = name;
        store.repository.createClient(client);
    }
    QStringList serverIDs() const
    {
        QStringList ids;
        for (const ChangeHistoryEntry &entry : model->serverEntries())
            ids.append(entry.id);
        return ids;
    }
    /** The first page of two entries, older ones waiting. */
    void loadFirstPage()
    {
        // Index 0 below is right only if nothing has been requested yet, so call this directly
        // after makeModel(). It leaves cursor 19 as the place where the next page starts.
        model->reload();
        answer(0, historyTestPage({20, 19}, 19, true));
        ASSERT_EQ(model->serverState().kind(), Kind::Loaded);
    }

    // Declared before the model so that it is destroyed after it; the model works on this store's
    // repository.
    RepositoryStore store;
    FakeHistoryEngine *engine = nullptr;
    std::unique_ptr<ChangeHistoryModel> model;
};

// One reason for having no server history, with the status text it must produce and whether a sync
// is offered as the way out.
struct UnavailableCase
{
    const char *name;
    bool withEngine;
    std::optional<int> protocol;
    bool offersHistory;
    QString text;
    bool offersSync;
    bool sessionLost = false;
};

class ChangeHistoryUnavailable : public ChangeHistoryModelTest, public testing::WithParamInterface<UnavailableCase>
{
};

// The local side must work in full whatever is wrong with the server side. The engine is set up
// before reload(), so the reload already meets the state of the row.
TEST_P(ChangeHistoryUnavailable, ShowsLocalEntriesAndWhyTheServerIsMissing)
{
    addClient(u"Anna"_s);
    makeModel(GetParam().withEngine);
    if (engine) {
        engine->protocol = GetParam().protocol;
        engine->offersHistory = GetParam().offersHistory;
        engine->lost = GetParam().sessionLost;
    }

    // Paging is asked for as well, to show that neither call sends a request or leaves the model
    // loading when there is no history to ask.
    model->reload();
    model->loadMore();
    model->loadAll();
    // While the local read runs, its progress text takes precedence; the reason for the missing
    // server side shows only after it.
    EXPECT_EQ(ChangeHistoryStatus::of(*model).text, u"Änderungen auf diesem Gerät werden gelesen …"_s);
    waitForLocalRead();

    EXPECT_EQ(model->serverState(), ChangeHistoryModel::ServerState::unavailable(GetParam().text));
    EXPECT_EQ(ChangeHistoryStatus::of(*model).text, GetParam().text);
    EXPECT_EQ(model->localEntries().size(), 1);
    EXPECT_EQ(model->visibleLocal().size(), 1);
    EXPECT_FALSE(model->hasMore());
    EXPECT_FALSE(model->isLoadingAll());
    if (engine) {
        EXPECT_TRUE(pages().requests.isEmpty());
    }
    EXPECT_EQ(ChangeHistoryStatus::of(*model).offersSync, GetParam().offersSync);
    EXPECT_FALSE(ChangeHistoryStatus::loadButton(*model));
}

// In the first row the protocol and history values have no effect, because there is no engine to
// set them on. The last two rows differ only in the lost session, which changes the text and makes
// a sync worth offering.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeHistoryUnavailable,
    testing::Values(UnavailableCase{"NoEngine", false, 5, true, ChangeHistoryModel::noEngineText(), false},
                    UnavailableCase{"NoSessionYet", true, std::nullopt, true, ChangeHistoryModel::noSessionText(), true},
                    UnavailableCase{"NoHistoryOnTheServer", true, 5, false, ChangeHistoryModel::noHistoryText(), false},
                    // A failure after a successful session is named as one, not as no exchange.
                    UnavailableCase{"FailedAfterASession", true, 5, false, ChangeHistoryModel::sessionLostText(), true, true}),
    [](const testing::TestParamInfo<UnavailableCase> &row) { return row.param.name; });

// Follows the cursor through two pages: the first request has none, the answer names 19, and the
// second request must ask for entries before 19. The page without a next cursor and without more
// entries turns the status to complete.
TEST_F(ChangeHistoryModelTest, TheFirstPageLoadsAndOlderPagesFollowItsCursor)
{
    makeModel();
    model->reload();
    EXPECT_EQ(model->serverState().kind(), Kind::Loading);
    EXPECT_EQ(ChangeHistoryStatus::of(*model).text, u"Verlauf wird vom Server geladen …"_s);
    ASSERT_EQ(pages().requests.size(), 1);
    EXPECT_EQ(pages().requests.at(0).before, std::nullopt);
    EXPECT_EQ(pages().requests.at(0).limit, 200);

    answer(0, historyTestPage({20, 19}, 19, true));
    EXPECT_EQ(serverIDs(), (QStringList{u"server-20"_s, u"server-19"_s}));
    EXPECT_EQ(model->visibleServer(), (QList<qsizetype>{0, 1}));
    EXPECT_TRUE(model->hasMore());
    EXPECT_TRUE(ChangeHistoryStatus::of(*model).text.startsWith(u"2 Einträge geladen · ältester: "_s));
    EXPECT_TRUE(ChangeHistoryStatus::of(*model).text.endsWith(u" · weitere vorhanden"_s));

    model->loadMore();
    ASSERT_EQ(pages().requests.size(), 2);
    EXPECT_EQ(pages().requests.at(1).before, 19);
    answer(1, historyTestPage({18}, std::nullopt, false));
    EXPECT_EQ(serverIDs(), (QStringList{u"server-20"_s, u"server-19"_s, u"server-18"_s}));
    EXPECT_EQ(model->serverState().kind(), Kind::Loaded);
    EXPECT_TRUE(ChangeHistoryStatus::of(*model).text.endsWith(u" · vollständig"_s));
}

// Answers arrive in reverse order. The fake delivers an answer even to a cancelled request, so
// cancelling alone is not enough: the late page with cursor 10 must be ignored and not replace
// cursor 30.
TEST_F(ChangeHistoryModelTest, OnlyTheLastReloadIsApplied)
{
    makeModel();
    model->reload();
    model->reload();
    EXPECT_TRUE(pages().requests.at(0).handle->isCancelled());

    answer(1, historyTestPage({30}, std::nullopt, false));
    answer(0, historyTestPage({10}, std::nullopt, false));
    EXPECT_EQ(serverIDs(), QStringList{u"server-30"_s});
}

// Request 1 is the older page and request 2 the reload. The older page belongs to the list that
// was replaced, so its entry 18 must not be appended, and its loading state must not remain.
TEST_F(ChangeHistoryModelTest, AReloadDropsTheOlderPageOnItsWay)
{
    makeModel();
    loadFirstPage();
    model->loadMore();
    model->reload();

    answer(1, historyTestPage({18}, 17, true));
    answer(2, historyTestPage({21}, std::nullopt, false));
    EXPECT_EQ(serverIDs(), QStringList{u"server-21"_s});
    EXPECT_FALSE(model->isLoadingPage());
}

// The second call comes while the first is unanswered and must not send a request with the same
// cursor, which would append the page twice. Two requests in all are the first page and one older
// page.
TEST_F(ChangeHistoryModelTest, TwoQuickClicksAppendOnePage)
{
    makeModel();
    loadFirstPage();
    model->loadMore();
    EXPECT_FALSE(ChangeHistoryStatus::loadButton(*model)->enabled);
    model->loadMore();
    ASSERT_EQ(pages().requests.size(), 2);

    answer(1, historyTestPage({18}, 17, true));
    EXPECT_EQ(serverIDs().size(), 3);
    EXPECT_TRUE(ChangeHistoryStatus::loadButton(*model)->enabled);
}

// The server claims to have more on every page, so only the model's own limit ends the loading.
// More entries are still reported afterwards, which leaves the user a way to go on.
TEST_F(ChangeHistoryModelTest, LoadAllStopsAfterAHundredPages)
{
    makeModel();
    loadFirstPage();
    model->loadAll();
    EXPECT_EQ(ChangeHistoryStatus::loadButton(*model)->title, u"Lädt ältere Einträge …"_s);
    EXPECT_FALSE(ChangeHistoryStatus::loadButton(*model)->enabled);
    EXPECT_EQ(ChangeHistoryStatus::of(*model).text, u"Lädt alle Einträge für die Suche … (2 geladen)"_s);
    // Each answer makes the model send its next request at once, so the list grows while the loop
    // runs and its size must be read anew each time. Request 1 brings cursor 999 and request 100
    // brings 900, so no entry repeats. That makes 1 + 100 requests and 2 + 100 entries.
    for (qsizetype request = 1; request < pages().requests.size(); ++request)
        answer(request, historyTestPage({1000 - request}, 1000 - request, true));

    EXPECT_EQ(pages().requests.size(), 101);
    EXPECT_EQ(model->serverEntries().size(), 102);
    EXPECT_FALSE(model->isLoadingAll());
    EXPECT_TRUE(model->hasMore());
}

// The page says there is more but gives no cursor. Asking without one would fetch the first page
// again, so loading all must end right there.
TEST_F(ChangeHistoryModelTest, WithoutACursorLoadAllEndsWithoutAsking)
{
    makeModel();
    model->reload();
    answer(0, historyTestPage({20}, std::nullopt, true));
    model->loadAll();
    EXPECT_EQ(pages().requests.size(), 1);
    EXPECT_FALSE(model->isLoadingAll());
}

// A filter can only search what is loaded, so setting one starts loading the rest. All three
// entries stay visible because every test event is about a client.
TEST_F(ChangeHistoryModelTest, AnActiveFilterLoadsEveryPage)
{
    makeModel();
    loadFirstPage();
    ChangeHistoryFilter filter;
    filter.area = ChangeHistoryArea::Clients;
    model->setFilter(filter);
    ASSERT_TRUE(model->isLoadingAll());
    answer(1, historyTestPage({18}, std::nullopt, false));
    EXPECT_FALSE(model->isLoadingAll());
    EXPECT_EQ(model->visibleServer().size(), 3);

    // A reload with the filter set loads all again once its first page is there.
    model->reload();
    // Request 2 is the reload's first page; its cursor 19 leads straight to request 3, which makes
    // four.
    answer(2, historyTestPage({20, 19}, 19, true));
    EXPECT_TRUE(model->isLoadingAll());
    EXPECT_EQ(pages().requests.size(), 4);
}

// An error of the history client and the text the user must get for it.
struct FailureCase
{
    const char *name;
    ChangeHistoryClientError error;
    QString text;
};

class ChangeHistoryFailure : public ChangeHistoryModelTest, public testing::WithParamInterface<FailureCase>
{
};

// A failure must not cost the user what is already on screen, whether an older page or the first
// one fails. After a failed older page, loadMore() sends nothing and there is no load button;
// reload() is what asks again, as request 2.
TEST_P(ChangeHistoryFailure, KeepsTheLoadedEntries)
{
    makeModel();
    loadFirstPage();
    model->loadMore();
    pages().answer(1, GetParam().error);

    EXPECT_EQ(model->serverState(), ChangeHistoryModel::ServerState::failed(GetParam().text));
    EXPECT_EQ(serverIDs().size(), 2);
    EXPECT_FALSE(ChangeHistoryStatus::loadButton(*model));
    model->loadMore();
    EXPECT_EQ(pages().requests.size(), 2);

    // A failed first page leaves the earlier entries as well.
    model->reload();
    pages().answer(2, GetParam().error);
    EXPECT_EQ(model->serverState().kind(), Kind::Failed);
    EXPECT_EQ(serverIDs().size(), 2);
}

// Shared by the three refused rows below. The word in brackets is the code carried by the error.
const QString refusedText = u"Der Server hat die Anfrage abgelehnt (stale). Bitte zuerst „Jetzt synchronisieren“."_s;
const QString unavailableText =
    u"Der Server ist gerade nicht erreichbar (Wartung oder Störung). Bitte später erneut laden."_s;

// The names tell which answer a row stands for, but the row hands over only the finished error.
// How an HTTP status becomes that error is not part of these tests.
INSTANTIATE_TEST_SUITE_P(
    Answers, ChangeHistoryFailure,
    testing::Values(
        FailureCase{"Http401", ChangeHistoryClientError::unauthorized(u"token_revoked"_s),
                    u"Der Gerätezugang wurde vom Server nicht angenommen – bitte unter Einstellungen → Synchronisation prüfen."_s},
        FailureCase{"Http403", ChangeHistoryClientError::refused(u"stale"_s), refusedText},
        FailureCase{"Http409", ChangeHistoryClientError::refused(u"stale"_s), refusedText},
        FailureCase{"Http426", ChangeHistoryClientError::refused(u"stale"_s), refusedText},
        FailureCase{"Http404", ChangeHistoryClientError::notSupported(),
                    u"Der Server bietet den Änderungsverlauf noch nicht an."_s},
        FailureCase{"Http429", ChangeHistoryClientError::serverUnavailable(), unavailableText},
        FailureCase{"Http503", ChangeHistoryClientError::serverUnavailable(), unavailableText},
        FailureCase{"Offline", ChangeHistoryClientError::offline(),
                    u"Keine Verbindung zum Server – der Verlauf aller Geräte kann gerade nicht geladen werden."_s},
        FailureCase{"Redirect", ChangeHistoryClientError::foreignOrigin(),
                    u"Antwort von einer fremden Adresse – abgelehnt."_s},
        FailureCase{"PageDoesNotDecode", ChangeHistoryClientError::invalidResponse(200),
                    u"Unerwartete Antwort des Servers (200)."_s}),
    [](const testing::TestParamInfo<FailureCase> &row) { return row.param.name; });

// Covers a local read that succeeds, one that takes in several saves, and one that fails. The
// failed read reports its error and leaves the three entries in place.
TEST_F(ChangeHistoryModelTest, AnUnreadableOutboxKeepsTheEntriesReadBefore)
{
    addClient(u"Anna"_s);
    makeModel();
    model->reload();
    waitForLocalRead();
    ASSERT_EQ(model->localEntries().size(), 1);

    // Two saves in one turn are read once, after it.
    addClient(u"Bert"_s);
    addClient(u"Carla"_s);
    EXPECT_EQ(model->localEntries().size(), 1);
    // Saving only schedules a read. One turn of the event loop starts it, and only then is there
    // something for waitForLocalRead() to wait for; without the turn it could return at once with
    // the old entries.
    QTest::qWait(0);
    waitForLocalRead();
    EXPECT_EQ(model->localEntries().size(), 3);

    // An operation the outbox does not know spoils the read.
    store.repository.performCommit(MutationOrigin::User, [](const CommitContext &commit) {
        addOutboxRow(commit.context, 999, MutationState::Pending)->setOperationType(u"explode"_s);
    });
    QTest::qWait(0);
    waitForLocalRead();
    EXPECT_EQ(model->localError(), UserFacingMessage::text(CRMError::corruptOutboxEntry()));
    EXPECT_EQ(model->localEntries().size(), 3);
    // The server request was never answered, so its side is still loading: a local error does not
    // touch it.
    EXPECT_EQ(model->serverState().kind(), Kind::Loading);
}

// A long pull saves again and again while the local side is read: the saves are read once,
// after the read under way, and never by reads side by side.
TEST_F(ChangeHistoryModelTest, SavesDuringAReadAreReadOnceAfterIt)
{
    addClient(u"Anna"_s);
    makeModel();
    FaultyDisk disk;
    // Reads are held before the reload, so that the first one is sure to be still under way during
    // the saves below.
    disk.holdReads(true);
    model->reload();
    ASSERT_TRUE(QTest::qWaitFor([&disk] { return disk.readsHeld() == 1; }, 30'000));
    // The turn after each save gives the model the chance to start a read each time, which it must
    // not take while one is held. The reload after the loop must not start one either.
    for (const QString &name : {u"Bert"_s, u"Carla"_s, u"Dora"_s}) {
        addClient(name);
        QTest::qWait(0);
    }
    model->reload();
    EXPECT_EQ(disk.readsBegun(), 1);

    disk.holdReads(false);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !model->isReadingLocal(); }, 30'000));
    // The held read is the first; the second covers the three saves and the extra reload together.
    // Anna and the three new clients make four entries.
    EXPECT_EQ(disk.readsBegun(), 2);
    EXPECT_EQ(disk.mostReadsAtOnce(), 1);
    EXPECT_EQ(model->localEntries().size(), 4);
}

// While hidden, the model starts no read for a save but must remember that it missed one. Being
// shown again then brings the second entry without a reload.
TEST_F(ChangeHistoryModelTest, AHiddenScreenReadsItsLocalChangesWhenShownAgain)
{
    addClient(u"Anna"_s);
    makeModel();
    model->reload();
    waitForLocalRead();
    model->setShown(false);
    addClient(u"Bert"_s);
    QTest::qWait(0);
    EXPECT_FALSE(model->isReadingLocal());
    EXPECT_EQ(model->localEntries().size(), 1);
    model->setShown(true);
    QTest::qWait(0);
    waitForLocalRead();
    EXPECT_EQ(model->localEntries().size(), 2);
}

// Devices from both pages end up in one list without duplicates, ordered by text with numbers
// compared as numbers: "Gerät 9" comes before "Gerät 10", and "Zeta" last.
TEST_F(ChangeHistoryModelTest, DevicesAreCollectedPageByPage)
{
    makeModel();
    model->reload();
    ChangeHistoryPage first = historyTestPage({20}, 19, true, u"dev-b"_s, u"Zeta"_s);
    // Only the events of the second page are taken over, so its device has to be added by hand on
    // the next line.
    first.events.append(historyTestPage({19}, {}, false, u"dev-a"_s, u"Gerät 10"_s).events);
    first.devices.insert(u"dev-a"_s, {u"device"_s, u"Gerät 10"_s, std::nullopt});
    answer(0, first);
    model->loadMore();
    // dev-a has been renamed since; its first entry named it.
    ChangeHistoryPage second = historyTestPage({18}, std::nullopt, false, u"dev-a"_s, u"Neu"_s);
    second.events.append(historyTestPage({17}, {}, false, u"dev-c"_s, u"Gerät 9"_s).events);
    second.devices.insert(u"dev-c"_s, {u"device"_s, u"Gerät 9"_s, std::nullopt});
    answer(1, second);

    // Builds the expected text the same way the model's device list should, from the page that
    // named the device first. For dev-a that is the first page, so "Neu" must not appear.
    const auto text = [](const ChangeHistoryPage &page, const QString &id) {
        const ChangeHistoryDevice device = page.devices.value(id);
        return ChangeHistoryPresentation::deviceText(id, &device, u"this-device"_s);
    };
    EXPECT_EQ(model->devices(),
              (QList<ChangeHistoryModel::Device>{{u"dev-c"_s, text(second, u"dev-c"_s)},
                                                 {u"dev-a"_s, text(first, u"dev-a"_s)},
                                                 {u"dev-b"_s, text(first, u"dev-b"_s)}}));
}

struct DeviceTextCase
{
    const char *name;
    bool withEngine;
    std::optional<QString> label;
    QString text;
};

class ChangeHistoryDeviceText : public ChangeHistoryModelTest, public testing::WithParamInterface<DeviceTextCase>
{
};

// The label is set after the model is built, so the text has to come from the engine when asked
// for.
TEST_P(ChangeHistoryDeviceText, NamesThisDevice)
{
    makeModel(GetParam().withEngine);
    if (engine)
        engine->label = GetParam().label;
    EXPECT_EQ(model->thisDeviceText(), GetParam().text);
}

// A missing label and an empty one differ: without a label the text is general, while an empty
// label counts as a device without a name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeHistoryDeviceText,
    testing::Values(DeviceTextCase{"NoEngine", false, std::nullopt, u"Dieses Gerät"_s},
                    DeviceTextCase{"NoLabel", true, std::nullopt, u"Dieses Gerät"_s},
                    DeviceTextCase{"Label", true, u"Empfang"_s, u"Empfang (dieses Gerät)"_s},
                    DeviceTextCase{"EmptyLabel", true, u""_s, u"Gerät ohne Namen (dieses Gerät)"_s}),
    [](const testing::TestParamInfo<DeviceTextCase> &row) { return row.param.name; });

TEST_F(ChangeHistoryModelTest, AModelThatGoesCancelsItsRequests)
{
    makeModel();
    loadFirstPage();
    model->loadMore();
    // The engine goes with the model, so the handle and the pages are kept alive here; `engine`
    // must not be used after the reset.
    const std::shared_ptr<SyncCancelHandle> older = pages().requests.at(1).handle;
    const std::shared_ptr<FakeHistoryPages> kept = engine->pages;
    model.reset();
    EXPECT_TRUE(older->isCancelled());
    // The answer arrives after the model is gone. There is nothing left to compare: the test
    // passes if the callback returns without touching the destroyed model.
    kept->answer(1, historyTestPage({18}, std::nullopt, false));
}

} // namespace
