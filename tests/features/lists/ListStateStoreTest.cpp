/*
 * Exercises the store that keeps list filters, the statistics filter, pinned groups, saved views
 * and column bytes as one encoded document under a key in UserDefaults. The fixture puts those
 * defaults over an INI file in a temporary directory, so a test can compare three things: the
 * store's own state, the entry read through the defaults, and the raw text of the file. A change
 * is first held in memory and reaches the file through a timer, flush() or the store's destructor.
 * Stores built without defaults serve to check start values and to encode documents, which later
 * tests damage and load again.
 */
#include "features/lists/ListStateStore.h"

#include "base/json/JsonReader.h"
#include "base/json/JsonWriter.h"
#include "features/session/StoreDisplayInfo.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Has the shape that storeKey() yields: the environment, a dot and twelve hex digits.
// documentOnDisk() relies on the "development" part, so both must change together.
const QString listStateTestKey = u"development.0123456789ab"_s;

class ListStateStoreTest : public testing::Test
{
protected:
    QString settingsPath() const { return dir.filePath(u"settings.ini"_s); }
    // Each call makes another QSettings over the same path. Tests replace the defaults with it to
    // load through a fresh object.
    std::unique_ptr<UserDefaults> openDefaults() const
    {
        return std::make_unique<UserDefaults>(
            std::make_unique<QSettings>(settingsPath(), QSettings::IniFormat));
    }
    // The store gets a bare pointer; the fixture keeps ownership of the defaults.
    std::unique_ptr<ListStateStore> openStore() const
    {
        return std::make_unique<ListStateStore>(listStateTestKey, defaults.get());
    }
    // What is on disk, not what the settings object holds in memory.
    QByteArray fileText() const
    {
        // A file that is missing or cannot be opened reads as empty, so documentOnDisk() is then
        // false instead of failing the test.
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Looks for the start of the entry's name in the raw INI text. It tells that an entry was
    // written, not what it holds; storedDocument() compares the content.
    bool documentOnDisk() const { return fileText().contains("kvcrm.ui.development"); }
    std::optional<QByteArray> storedDocument() const
    {
        return defaults->data(UserDefaults::listState, listStateTestKey);
    }
    void storeDocument(const QByteArray &document)
    {
        defaults->setData(UserDefaults::listState, listStateTestKey, document);
        // The sync puts the bytes into the file before a test takes its text for comparison. A
        // failing ASSERT leaves only this helper: the test is marked as failed but goes on.
        ASSERT_TRUE(defaults->sync());
    }

    // Must stay above defaults: the initializer of defaults calls settingsPath(), which reads dir.
    // In the reverse order of destruction the settings object also goes before its directory is
    // removed.
    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> defaults = openDefaults();
};

ListFilter listStateQueryFilter(const QString &query)
{
    ListFilter filter;
    filter.query = query;
    return filter;
}

TEST(ListStateStoreKey, NamesTheEnvironmentAndTheLocationsDigest)
{
    const QString path = u"/Users/salon/Tandor/Tandor.sqlite"_s;
    // The digits depend on the location and not on the environment: the same path gives
    // a492d449793d for production and for development.
    const QString production = ListStateStore::storeKey({StoreEnvironment::Production, path});
    EXPECT_EQ(production, u"production.a492d449793d"_s);
    EXPECT_EQ(ListStateStore::storeKey({StoreEnvironment::Development, path}),
              u"development.a492d449793d"_s);
    // A location need not be a path; this display text gets a digest in the same way.
    EXPECT_EQ(ListStateStore::storeKey(
                  {StoreEnvironment::SyncTest, u"Arbeitsspeicher (nur Vorschau/Test)"_s}),
              u"syncTest.e7ac0d229ef2"_s);
    EXPECT_NE(ListStateStore::storeKey({StoreEnvironment::Production, path + u"x"_s}), production);

    ListStateStore store(production, nullptr);
    // The constructor takes the result of storeKey(), and key() puts "kvcrm.ui." in front of it:
    // production.a492d449793d becomes kvcrm.ui.production.a492d449793d.
    EXPECT_EQ(store.key(), u"kvcrm.ui.production.a492d449793d"_s);
    // Runs over the whole list of environments, so one added there must persist too or this
    // expectation has to be changed.
    for (const StoreEnvironment environment : allStoreEnvironments) {
        EXPECT_EQ(ListStateStore::persistsFor({environment, path}),
                  environment != StoreEnvironment::Test);
    }
}

TEST(ListStateStoreStart, ListsShowEverythingAndStatisticsThisMonth)
{
    ListStateStore store(listStateTestKey, nullptr);
    for (const ListKind kind : {ListKind::Clients, ListKind::Pets, ListKind::Visits})
        EXPECT_EQ(store.filter(kind), ListFilter());
    EXPECT_EQ(store.statistics().period.preset, PeriodPreset::Month);
    EXPECT_EQ(store.statistics().species, SpeciesFilter::All);
    EXPECT_TRUE(store.pinnedGroups().isEmpty());
    EXPECT_TRUE(store.savedViews().isEmpty());
    EXPECT_FALSE(store.visitColumns());
    EXPECT_FALSE(store.returnSection());
}

TEST_F(ListStateStoreTest, WithoutDefaultsTheStateLivesOnlyAsLongAsTheObject)
{
    {
        ListStateStore store(listStateTestKey, nullptr);
        store.saveView(u"Hunde"_s, ListKind::Pets);
        store.togglePin(QUuid::createUuid());
        store.setFilter(ListKind::Clients, listStateQueryFilter(u"Bello"_s));
        EXPECT_EQ(store.savedViews().size(), 1);
        // Having nowhere to write does not count as a failed write, so flush() reports success.
        EXPECT_TRUE(store.flush());
    }
    // Looks into the fixture's defaults, which this store was never given.
    EXPECT_FALSE(storedDocument());
    ListStateStore again(listStateTestKey, nullptr);
    EXPECT_TRUE(again.savedViews().isEmpty());
    EXPECT_EQ(again.clients(), ListFilter());
}

TEST_F(ListStateStoreTest, EverythingButTheReturnSectionComesBackInANewObject)
{
    const QUuid group = QUuid::createUuid();
    ListFilter visits;
    // Differs from the default filter in period, amount and grouping, so a field dropped while
    // encoding or decoding shows up in the comparison below.
    visits.period = PeriodSelection(PeriodPreset::Custom, CalendarDate::fromYearMonthDay(2026, 3, 1),
                                    CalendarDate::fromYearMonthDay(2026, 3, 15));
    visits.amountKnown = false;
    visits.grouping = VisitGroupingMode::Clients;
    {
        // The inner block ends this store before the defaults are replaced. No flush() is called,
        // so the pending changes are written by the destructor.
        const auto store = openStore();
        store->setFilter(ListKind::Clients, listStateQueryFilter(u"Müller"_s));
        store->setFilter(ListKind::Visits, visits);
        store->setStatistics({PeriodSelection::all(), SpeciesFilter::Cat});
        store->togglePin(group);
        // A view takes over the filter its list has at this moment, so setFilter() for the visits
        // has to come first.
        store->saveView(u"März"_s, ListKind::Visits);
        // The zero byte and 0xff show that the columns are handled as bytes and not as text. The
        // length is needed because the constructor would otherwise stop at the leading zero: 1 + 1
        // + 7 letters + 1 = 10.
        store->setVisitColumns(QByteArray("\x00\x01spalten\xff", 10));
        store->setReturnSection(SidebarSection::Statistics);
    }
    defaults = openDefaults();
    const auto store = openStore();
    EXPECT_EQ(store->clients().query, u"Müller"_s);
    EXPECT_EQ(store->pets(), ListFilter());
    EXPECT_EQ(store->visits(), visits);
    EXPECT_EQ(store->statistics().species, SpeciesFilter::Cat);
    EXPECT_EQ(store->pinnedGroups(), QList<QUuid>{group});
    ASSERT_EQ(store->savedViews().size(), 1);
    EXPECT_EQ(store->savedViews().first().filter, visits);
    EXPECT_EQ(store->visitColumns(), QByteArray("\x00\x01spalten\xff", 10));
    // The return section is set above but is not part of the stored document, so a new store
    // starts without one.
    EXPECT_FALSE(store->returnSection());
    EXPECT_FALSE(store->takeLoadNotice());
}

TEST_F(ListStateStoreTest, AnEqualWriteIsStoredWithoutSignalling)
{
    const auto store = openStore();
    QSignalSpy filters(store.get(), &ListStateStore::filterChanged);
    store->setFilter(ListKind::Pets, listStateQueryFilter(u"Bello"_s));
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(filters.size(), 1);

    // Takes the entry away behind the store's back. QSettings objects on the same file within one
    // process share their data, so the fixture's defaults see the removal at once.
    QSettings(settingsPath(), QSettings::IniFormat).remove(store->key());
    ASSERT_FALSE(storedDocument());
    // These three calls set what the store already holds. They must still lead to a write, which
    // brings the removed entry back, while the count of filterChanged stays at 1.
    store->setFilter(ListKind::Pets, listStateQueryFilter(u"Bello"_s));
    store->setPinnedGroups({});
    store->setVisitColumns(std::nullopt);
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(filters.size(), 1);
    EXPECT_EQ(storedDocument(), store->encodedDocument());

    QSignalSpy returns(store.get(), &ListStateStore::returnSectionChanged);
    store->setReturnSection(SidebarSection::Overview);
    // For the return section, too, the repeated value is not signalled.
    store->setReturnSection(SidebarSection::Overview);
    EXPECT_EQ(returns.size(), 1);
}

TEST_F(ListStateStoreTest, SavedViewsTakeTrimmedNamesAndStayApartByID)
{
    const auto store = openStore();
    store->setFilter(ListKind::Pets, listStateQueryFilter(u"Katze"_s));
    QSignalSpy views(store.get(), &ListStateStore::savedViewsChanged);

    // Nothing is left of this name after trimming, so no view is made and no signal sent.
    store->saveView(u" \n\t "_s, ListKind::Pets);
    EXPECT_EQ(views.size(), 0);
    store->saveView(u"  Katzen \n"_s, ListKind::Pets);
    // After trimming, both names are "Katzen". Names need not be unique, so this adds a second
    // view with its own id instead of replacing the first.
    store->saveView(u"Katzen"_s, ListKind::Pets);
    ASSERT_EQ(store->savedViews().size(), 2);
    // A copy, because the id is still needed when the view is deleted further down.
    const SavedListView first = store->savedViews().first();
    EXPECT_EQ(first.name, u"Katzen"_s);
    EXPECT_EQ(first.kind, ListKind::Pets);
    EXPECT_EQ(first.filter.query, u"Katze"_s);
    EXPECT_NE(first.id, store->savedViews().last().id);
    EXPECT_EQ(views.size(), 2);

    // An unknown id changes nothing and is not signalled. The count therefore runs 2 after the two
    // saves, still 2 here, and 3 after the real deletion.
    store->deleteView(QUuid::createUuid());
    EXPECT_EQ(store->savedViews().size(), 2);
    EXPECT_EQ(views.size(), 2);
    store->deleteView(first.id);
    ASSERT_EQ(store->savedViews().size(), 1);
    EXPECT_EQ(store->savedViews().first().name, u"Katzen"_s);
    EXPECT_EQ(views.size(), 3);
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(storedDocument(), store->encodedDocument());
}

TEST_F(ListStateStoreTest, AViewChangedUnderItsIDIsWrittenAsItIsNow)
{
    const auto store = openStore();
    store->saveView(u"Hunde"_s, ListKind::Pets);
    store->saveView(u"Katzen"_s, ListKind::Pets);
    // Both views are written once under their ids. The second write then has to replace text that
    // already went out for the same ids.
    ASSERT_TRUE(store->flush());

    // Starts as Hunde, Katzen and ends as three entries: Rüden, Katzen with the query "Mieze", and
    // Hündinnen, which carries the id of Rüden.
    QList<SavedListView> views = store->savedViews();
    views[0].name = u"Rüden"_s;
    views[1].filter.query = u"Mieze"_s;
    views.append(views[0]); // the same id twice must not borrow the other's text
    views.last().name = u"Hündinnen"_s;
    store->setSavedViews(views);
    ASSERT_TRUE(store->flush());

    defaults = openDefaults();
    EXPECT_EQ(openStore()->savedViews(), views);
}

TEST_F(ListStateStoreTest, PinningKeepsTheOrderOfPinning)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    const auto store = openStore();
    for (const QUuid &id : {a, b, c})
        store->togglePin(id);
    // Unpinning b closes the gap and leaves a, c. The next toggle pins b again and the last one
    // takes it off, so the order of the others must come out unchanged.
    store->togglePin(b);
    EXPECT_EQ(store->pinnedGroups(), (QList<QUuid>{a, c}));
    store->togglePin(b);
    store->togglePin(b);
    EXPECT_EQ(store->pinnedGroups(), (QList<QUuid>{a, c}));
}

TEST_F(ListStateStoreTest, WritesWaitForTheTimerOrAFlushAndMergeIntoOne)
{
    const auto store = openStore();
    for (const QString &query : {u"B"_s, u"Be"_s, u"Bel"_s, u"Bello"_s})
        store->setFilter(ListKind::Clients, listStateQueryFilter(query));
    // No event loop has run since the first change, so the timer had no chance to fire. The check
    // would lose its meaning if something above processed events.
    EXPECT_FALSE(documentOnDisk());
    // qWaitFor() processes events while it waits, which lets the timer fire. Ten times the delay
    // is only the upper limit; the wait ends as soon as the entry is in the file.
    EXPECT_TRUE(QTest::qWaitFor([this] { return documentOnDisk(); },
                                ListStateStore::writeDelayMs * 10));
    EXPECT_EQ(storedDocument(), store->encodedDocument());

    store->togglePin(QUuid::createUuid());
    // Taken while the new pin is still pending. The flush must then change the file without
    // waiting for the timer.
    const QByteArray before = fileText();
    ASSERT_TRUE(store->flush());
    EXPECT_NE(fileText(), before);
    EXPECT_EQ(storedDocument(), store->encodedDocument());
}

TEST_F(ListStateStoreTest, DestroyingTheStoreWritesWhatIsPending)
{
    QByteArray written;
    {
        const auto store = openStore();
        store->saveView(u"Alle"_s, ListKind::Clients);
        // Has to be taken inside the block, since the store that encodes it is gone afterwards.
        written = store->encodedDocument();
    }
    EXPECT_TRUE(documentOnDisk());
    EXPECT_EQ(storedDocument(), written);
}

TEST_F(ListStateStoreTest, LoadingLeavesTheStoredDocumentAsItIs)
{
    ListStateStore source(listStateTestKey, nullptr);
    source.saveView(u"Hunde"_s, ListKind::Pets);
    // Another encoder's layout and a key we do not know must survive a load untouched.
    QByteArray foreign = source.encodedDocument();
    // Position 1 is right behind the opening brace, so the foreign member comes first and its
    // trailing comma joins it to the store's own members. The document stays valid JSON but is no
    // longer what the store itself would encode.
    foreign.insert(1, "\n  \"fremd\" : 1,\n");
    storeDocument(foreign);
    const QByteArray before = fileText();
    {
        const auto store = openStore();
        ASSERT_EQ(store->savedViews().size(), 1);
        EXPECT_FALSE(store->takeLoadNotice());
        // Loading alone must leave nothing pending. Otherwise this flush would replace the
        // document with the store's own encoding and lose the foreign key.
        EXPECT_TRUE(store->flush());
    }
    // Compares the whole file, so even a change outside this entry would be noticed.
    EXPECT_EQ(fileText(), before);
    EXPECT_EQ(storedDocument(), foreign);
}

TEST_F(ListStateStoreTest, AFailedWriteIsReportedAndTheNextOneTriesAgain)
{
    const auto store = openStore();
    QSignalSpy failures(store.get(), &ListStateStore::writeFailed);
    // A folder where the settings file belongs cannot be written, not even by root.
    QFile::remove(settingsPath());
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"settings.ini"_s));

    store->saveView(u"Hunde"_s, ListKind::Pets);
    EXPECT_FALSE(store->flush());
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.first().first().toString(),
              u"Die Listeneinstellungen konnten nicht gespeichert werden."_s);
    // The folder is still in the way, yet this succeeds: the failed change no longer counts as
    // pending, so there is nothing to write. It takes the next change to try again.
    EXPECT_TRUE(store->flush());

    ASSERT_TRUE(QDir(dir.path()).rmdir(u"settings.ini"_s));
    store->saveView(u"Katzen"_s, ListKind::Pets);
    EXPECT_TRUE(store->flush());
    // Still the one failure from above; neither the empty flush nor the successful write adds
    // another.
    EXPECT_EQ(failures.size(), 1);
    EXPECT_TRUE(documentOnDisk());
}

TEST_F(ListStateStoreTest, AnUnreadableDocumentIsToldOnceAndTheFirstOneIsKept)
{
    storeDocument("kaputt");
    // The temporary store ends with the statement, so each of these lines loads the document anew.
    EXPECT_TRUE(openStore()->takeLoadNotice());
    // The same bytes bring no second notice, even from a new store object. Different bytes, as
    // below, bring it again.
    EXPECT_FALSE(openStore()->takeLoadNotice());

    storeDocument("auch kaputt");
    EXPECT_TRUE(openStore()->takeLoadNotice());
    // The copy kept aside is the first unreadable document; the later one does not replace it.
    EXPECT_EQ(defaults->data(UserDefaults::unreadableListState, listStateTestKey),
              QByteArray("kaputt"));
}

// The parts of a stored document; a default one is what a new store starts from.
struct ListStateParts
{
    // Serves both as the input from which a document is made and as the expectation after loading.
    // Assigning {} therefore stands for the loss of everything, with the statistics back at their
    // initial filter.
    ListFilter clients;
    StatisticsFilter statistics = StatisticsFilter::initial();
    QList<QUuid> pinned;
    QList<SavedListView> views;
    std::optional<QByteArray> columns;

    // Gives every part a value other than its start value, and two entries to each list, so that
    // the loss of the first can be told from the loss of the whole list. The ids are random, so
    // two calls never give equal parts.
    static ListStateParts filled()
    {
        ListStateStore source(listStateTestKey, nullptr);
        source.setFilter(ListKind::Clients, listStateQueryFilter(u"Bello"_s));
        source.saveView(u"Erste"_s, ListKind::Clients);
        source.saveView(u"Zweite"_s, ListKind::Pets);
        return {source.clients(),
                {PeriodSelection::all(), SpeciesFilter::Dog},
                {QUuid::createUuid(), QUuid::createUuid()},
                source.savedViews(),
                QByteArray("spalten")};
    }

    // Passes the parts through a store without defaults, so the document has the encoding the
    // store produces and the tests need no JSON written by hand.
    QByteArray document() const
    {
        ListStateStore source(listStateTestKey, nullptr);
        source.setFilter(ListKind::Clients, clients);
        source.setStatistics(statistics);
        source.setPinnedGroups(pinned);
        source.setSavedViews(views);
        source.setVisitColumns(columns);
        return source.encodedDocument();
    }
};

// Returns a changed copy and leaves the original alone; without a value the member is removed. The
// value passed in must be a JSON object, because the result of asObject() is used unchecked.
JSONValue listStateWithMember(const JSONValue &object, const QString &key,
                              std::optional<JSONValue> value)
{
    JSONValue::Object members = *object.asObject();
    if (value)
        members[key] = *value;
    else
        members.erase(key);
    return JSONValue::fromObject(std::move(members));
}

// Replaces one element in a copy. The value must be an array and the index must already exist in
// it.
JSONValue listStateWithElement(const JSONValue &array, qsizetype index, JSONValue value)
{
    JSONValue::Array elements = *array.asArray();
    elements[index] = std::move(value);
    return JSONValue::fromArray(std::move(elements));
}

struct ListStateDamageRow
{
    // Becomes the last part of the test's name, where GoogleTest allows only letters, digits and
    // underscores. It must also be unique within the table.
    const char *name;
    // Receives the intact document, already parsed, and returns the bytes to store. The result
    // need not be JSON.
    std::function<QByteArray(const JSONValue &document)> damage;
    // Turns the stored parts into what survives the damage.
    std::function<void(ListStateParts &expected)> loss;
};

QByteArray listStateEncoded(const JSONValue &document)
{
    return JsonWriter::encode(document);
}

JSONValue listStateMemberOf(const JSONValue &document, const QString &key)
{
    return document.asObject()->at(key);
}

// Pairs each kind of damage with the exact loss it may cause. The smallest unit lost is a whole
// filter, a single view or a single pin, the column bytes, or everything when the top level cannot
// be read.
const ListStateDamageRow listStateDamageRows[] = {
    {"UnknownSpeciesInTheClientFilter",
     [](const JSONValue &doc) {
         // One unknown value costs the whole client filter: the query "Bello" in it is expected to
         // go as well. The saved view with the same filter stays.
         const JSONValue clients = listStateWithMember(
             listStateMemberOf(doc, u"clients"_s), u"species"_s, JSONValue::fromString(u"hamster"_s));
         return listStateEncoded(listStateWithMember(doc, u"clients"_s, clients));
     },
     [](ListStateParts &expected) { expected.clients = ListFilter(); }},
    {"MissingStatistics",
     [](const JSONValue &doc) {
         return listStateEncoded(listStateWithMember(doc, u"statistics"_s, std::nullopt));
     },
     [](ListStateParts &expected) { expected.statistics = StatisticsFilter::initial(); }},
    {"SavedViewOfAnUnknownList",
     [](const JSONValue &doc) {
         const JSONValue views = listStateMemberOf(doc, u"savedViews"_s);
         // Only the first view, "Erste", gets the unknown list; "Zweite" has to survive.
         const JSONValue first = listStateWithMember(views.asArray()->first(), u"kind"_s,
                                                     JSONValue::fromString(u"shop"_s));
         return listStateEncoded(
             listStateWithMember(doc, u"savedViews"_s, listStateWithElement(views, 0, first)));
     },
     [](ListStateParts &expected) { expected.views.removeFirst(); }},
    {"SavedViewsNotAList",
     [](const JSONValue &doc) {
         // A string that merely looks like an empty list, so the type of the member is wrong and
         // not just its content.
         return listStateEncoded(
             listStateWithMember(doc, u"savedViews"_s, JSONValue::fromString(u"[]"_s)));
     },
     [](ListStateParts &expected) { expected.views.clear(); }},
    {"PinnedIDThatIsNoUUID",
     [](const JSONValue &doc) {
         const JSONValue pinned = listStateWithElement(listStateMemberOf(doc, u"pinnedGroups"_s),
                                                       0, JSONValue::fromString(u"Gruppe"_s));
         return listStateEncoded(listStateWithMember(doc, u"pinnedGroups"_s, pinned));
     },
     [](ListStateParts &expected) { expected.pinned.removeFirst(); }},
    {"ColumnsThatAreNoBase64",
     [](const JSONValue &doc) {
         // The space is not in the Base64 alphabet, so the decoder has to be strict; a lenient one
         // would skip it and return bytes.
         return listStateEncoded(
             listStateWithMember(doc, u"visitColumns"_s, JSONValue::fromString(u"sp alten"_s)));
     },
     [](ListStateParts &expected) { expected.columns.reset(); }},
    {"NoJSONAtAll", [](const JSONValue &) { return QByteArray("{\"clients\": {"); },
     [](ListStateParts &expected) { expected = {}; }},
    {"NoObjectAtTheTop", [](const JSONValue &) { return QByteArray("[1, 2]"); },
     [](ListStateParts &expected) { expected = {}; }},
};

class ListStateDamage : public ListStateStoreTest,
                        public testing::WithParamInterface<ListStateDamageRow>
{
};

TEST_P(ListStateDamage, OnlyTheUnreadablePartIsLostAndTheDocumentIsKeptAside)
{
    // Built once, since the ids are random. Both the document and the expectation must come from
    // this same object.
    const ListStateParts stored = ListStateParts::filled();
    const QByteArray damaged = GetParam().damage(JsonReader::parse(stored.document()));
    storeDocument(damaged);
    ListStateParts expected = stored;
    GetParam().loss(expected);

    const auto store = openStore();
    EXPECT_EQ(store->clients(), expected.clients);
    EXPECT_EQ(store->statistics(), expected.statistics);
    EXPECT_EQ(store->pinnedGroups(), expected.pinned);
    EXPECT_EQ(store->savedViews(), expected.views);
    EXPECT_EQ(store->visitColumns(), expected.columns);

    EXPECT_EQ(store->takeLoadNotice(),
              u"Einige gespeicherte Listenansichten konnten nicht gelesen werden und wurden "
              u"übersprungen."_s);
    EXPECT_FALSE(store->takeLoadNotice());
    // The copy kept aside and the entry itself both hold the damaged bytes, so the load did not
    // put a repaired document in their place.
    EXPECT_EQ(defaults->data(UserDefaults::unreadableListState, listStateTestKey), damaged);
    EXPECT_EQ(storedDocument(), damaged);
}

INSTANTIATE_TEST_SUITE_P(Documents, ListStateDamage, testing::ValuesIn(listStateDamageRows),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
