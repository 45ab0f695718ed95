/*
 * Runs a real PetPhotoStore over a faked engine and a temporary cache folder, and checks the shown
 * state, the files on disk and the requests sent. Requests wait in the fake service until a test
 * answers them, so the test decides in which order answers and other calls meet. Decoding and
 * cache writes end off the GUI thread, which is why tests call settle or wait for a callback
 * before they look at the result. The last two tests need no server: one checks which entity tags
 * are usable, the other the cache folder of each environment.
 */
#include "features/pets/photo/PetPhotoStore.h"

#include "base/text/UuidText.h"
#include "features/pets/photo/PetPhotoFakes.h"
#include "features/pets/photo/PetPhotoFixtures.h"
#include "persistence/stores/PetPhotoCacheFiles.h"
#include "support/OffThreadResults.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using PhotoKind = PetPhotoState::Kind;
using PhotoCallKind = FakePetPhotoService::Call::Kind;

// Each test gets its own folder, engine and store. The helpers work on the current pet, and a test
// moves on to another one by assigning a new id to it.
class PetPhotoStoreTest : public ::testing::Test
{
protected:
    QString cacheFolder() const { return root.filePath(u"cache"_s); }
    // The cache keeps two files per pet, both named by its upper-case UUID: the picture here and
    // its entity tag below.
    QString jpegFile() const { return QDir(cacheFolder()).filePath(uuidUpperText(pet) + u".jpg"_s); }
    QString etagFile() const { return QDir(cacheFolder()).filePath(uuidUpperText(pet) + u".etag"_s); }

    // The folder is made first because QFile does not create missing directories. A failed ASSERT
    // leaves only this helper, not the calling test.
    void writeFile(const QString &path, const QByteArray &bytes) const
    {
        QDir().mkpath(cacheFolder());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Puts down both files as an earlier run would have left them. Tests call it before the pet's
    // first load.
    void cache(const QByteArray &jpeg, const QByteArray &etag) const
    {
        writeFile(jpegFile(), jpeg);
        writeFile(etagFile(), etag);
    }
    // The marker keeps a file that is absent apart from one that is empty; the cases below expect
    // an empty tag file in one row and none in another.
    QByteArray readFile(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Counts the recorded calls of one kind for all pets, including those already answered.
    int calls(PhotoCallKind kind) const
    {
        return int(std::count_if(engine.service().calls.cbegin(), engine.service().calls.cend(),
                                 [kind](const FakePetPhotoService::Call &call) { return call.kind == kind; }));
    }
    PhotoKind kind() const { return store.state(pet).kind(); }
    /**
     * Waits for the expected state, then for the decodes still running: the ones it overtook
     * land now, not in the middle of the next step.
     */
    void settle(PhotoKind expected)
    {
        QTRY_COMPARE_WITH_TIMEOUT(kind(), expected, 5000);
        ASSERT_TRUE(applyOffThreadResults());
    }
    // Saves the picture and has the server accept it under the tag "7". The result is nullopt on
    // success, otherwise the message given to the user.
    std::optional<QString> saved(const QByteArray &jpeg)
    {
        return changed([&](PetPhotoStore::Done done) { store.save(pet, jpeg, std::move(done)); },
                       [&] { return engine.service().answerUpload(std::optional(u"\"7\""_s)); });
    }
    // Runs one change to its end and returns what its callback was given. The answer comes after
    // start, because before that no request is waiting. Changes that are refused at once pass no
    // answer; their callback may already have run when the wait begins.
    std::optional<QString> changed(const std::function<void(PetPhotoStore::Done)> &start,
                                   const std::function<bool()> &answer = {})
    {
        bool finished = false;
        std::optional<QString> failure;
        start([&](const std::optional<QString> &result) {
            finished = true;
            failure = result;
        });
        if (answer)
            answer();
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 5000));
        return failure;
    }

    // The order matters: the store is built from the folder and the engine, so both are declared
    // before it and destroyed after it.
    QTemporaryDir root;
    FakePetPhotoEngine engine;
    PetPhotoStore store{engine, root.filePath(u"cache"_s)};
    QUuid pet = QUuid::createUuid();
    // The two pictures differ in colour and size, so the bytes on disk show which of them was
    // stored.
    QByteArray red = petPhotoEncoded(petPhotoHalves(800, 600, Qt::red), "jpeg");
    QByteArray blue = petPhotoEncoded(petPhotoHalves(1600, 1200, Qt::blue), "jpeg");
};

TEST_F(PetPhotoStoreTest, ACachedPhotoShowsWithoutASessionAndTheServerIsAskedOnceASessionExists)
{
    cache(red, "\"3\"");
    // Without a protocol version there is no session, so load may only use the cache and must not
    // send a request.
    engine.setServerProtocolVersion(std::nullopt);
    store.load(pet);
    settle(PhotoKind::Photo);
    EXPECT_TRUE(store.state(pet).image().fromCacheOnly);
    EXPECT_EQ(store.state(pet).image().etag, u"\"3\""_s);
    EXPECT_EQ(engine.service().calls.size(), 0);

    engine.setServerProtocolVersion(3);
    // QImage keeps its cache key as long as the content is shared and untouched, so an equal key
    // further down proves that the shown picture was not decoded anew.
    const qint64 shown = store.state(pet).image().image.cacheKey();
    store.load(pet);
    // A second load while the first request is still waiting must not send another one.
    store.load(pet);
    ASSERT_EQ(engine.service().calls.size(), 1);
    EXPECT_EQ(engine.service().calls[0].etag, u"\"3\""_s);
    EXPECT_EQ(kind(), PhotoKind::Photo); // no spinner over a cached photo
    // The server confirms the cached tag, which changes only the mark on the photo from cached to
    // confirmed.
    engine.service().answerFetch(PetPhotoFetch{PetPhotoFetch::Kind::notModified, {}, {}});
    EXPECT_FALSE(store.state(pet).image().fromCacheOnly);
    EXPECT_EQ(store.state(pet).image().image.cacheKey(), shown);
}

TEST_F(PetPhotoStoreTest, ServerAnswersSetTheStateAndTheCache)
{
    struct Case
    {
        const char *name;
        PetPhotoService::Result<PetPhotoFetch> answer;
        PhotoKind expected;
        QByteArray jpegOnDisk;
        QByteArray etagOnDisk;
        // Whether a later load sends a second request. A photo or a definite "no photo" settles
        // the matter; an error or undecodable bytes leave it open.
        bool askedAgain;
    };
    // Begins like a JPEG but has no picture behind it, so it gets as far as the decoder and fails
    // there.
    const QByteArray broken = "\xff\xd8 not a picture";
    // Each pet starts with the red photo and tag "3" on disk. A tag with a line break is dropped
    // while its photo is kept, so the tag file ends up empty. Undecodable bytes and errors leave
    // both old files in place, and "no photo" deletes them.
    const QList<Case> cases{
        {"photo", PetPhotoFetch{PetPhotoFetch::Kind::photo, blue, u"\"9\""_s}, PhotoKind::Photo, blue, "\"9\"", false},
        {"tag with a control character", PetPhotoFetch{PetPhotoFetch::Kind::photo, blue, u"\"9\n\""_s},
         PhotoKind::Photo, blue, "", false},
        {"no photo", PetPhotoFetch{PetPhotoFetch::Kind::noPhoto, {}, {}}, PhotoKind::None, "<missing>", "<missing>", false},
        {"bytes that do not decode", PetPhotoFetch{PetPhotoFetch::Kind::photo, broken, u"\"9\""_s}, PhotoKind::Unknown,
         red, "\"3\"", true},
        {"offline", PetPhotoClientError::offline(), PhotoKind::Unknown, red, "\"3\"", true},
        {"unauthorized", PetPhotoClientError::unauthorized(u"token"_s), PhotoKind::Unknown, red, "\"3\"", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The store lives through the whole loop and remembers what it learned about a pet, so
        // each case needs a new one.
        pet = QUuid::createUuid();
        cache(red, "\"3\"");
        engine.service().calls.clear();
        store.load(pet);
        // Nothing shown yet while the cache decodes: a spinner.
        engine.service().answerFetch(c.answer);
        settle(c.expected);
        // The cache is written off the GUI thread, which may lag behind the shown state.
        (void)QTest::qWaitFor([&] { return readFile(jpegFile()) == c.jpegOnDisk && readFile(etagFile()) == c.etagOnDisk; },
                        5000);
        // The wait above drops its result on purpose: after a timeout these comparisons report
        // which content differs.
        EXPECT_EQ(readFile(jpegFile()), c.jpegOnDisk);
        EXPECT_EQ(readFile(etagFile()), c.etagOnDisk);
        if (c.expected == PhotoKind::Photo) {
            EXPECT_FALSE(store.state(pet).image().fromCacheOnly);
            // The blue picture has 1600 × 1200 pixels; the store shows it reduced to its display
            // size and keeps the full bytes on disk.
            EXPECT_EQ(store.state(pet).image().image.size(), PetPhotoStore::displaySize);
        }
        store.load(pet);
        EXPECT_EQ(calls(PhotoCallKind::Fetch), c.askedAgain ? 2 : 1);
        // Ends the second request in the cases that sent one, so that it does not wait on into the
        // next case.
        engine.service().answerFetch(PetPhotoClientError::offline());
        // This case's decodes end here, not in the next one.
        ASSERT_TRUE(applyOffThreadResults());
    }
}

// A tag makes the request conditional, and "not modified" helps only if there is a picture to go
// on showing. So the tag is sent only when both files are there and the tag is not empty.
TEST_F(PetPhotoStoreTest, ACachedJPEGWithoutTagIsFetchedWithoutConditionAndATagAloneIsIgnored)
{
    writeFile(jpegFile(), red);
    writeFile(etagFile(), "");
    store.load(pet);
    ASSERT_EQ(engine.service().calls.size(), 1);
    EXPECT_EQ(engine.service().calls[0].etag, std::nullopt);

    pet = QUuid::createUuid();
    writeFile(etagFile(), "\"5\"");
    store.load(pet);
    ASSERT_EQ(engine.service().calls.size(), 2);
    EXPECT_EQ(engine.service().calls[1].etag, std::nullopt);
    EXPECT_EQ(kind(), PhotoKind::Loading);
    // Two requests are waiting, one for each pet, so two answers are needed.
    engine.service().answerFetch(PetPhotoClientError::offline());
    engine.service().answerFetch(PetPhotoClientError::offline());
    settle(PhotoKind::Unknown);
}

TEST_F(PetPhotoStoreTest, SaveAndRemoveAreRefusedWhileBlockedWithoutTouchingBusy)
{
    // One spy watches all the refusals below: a change that is refused before it starts must not
    // make the pet busy even for a moment.
    QSignalSpy busy(&store, &PetPhotoStore::busyChanged);
    engine.setServerFeatures({});
    EXPECT_EQ(changed([&](auto done) { store.save(pet, red, done); }), u"Der Server unterstützt Fotos noch nicht."_s);
    engine.setConfigured(false);
    // The feature list is still empty here, yet the message is about the connection, so a missing
    // configuration is reported ahead of a missing feature.
    EXPECT_EQ(changed([&](auto done) { store.remove(pet, done); }),
              u"Foto kann ohne Serververbindung nicht geändert werden."_s);
    engine.setConfigured(true);
    engine.setServerFeatures({u"petPhotos"_s});
    engine.setHasClient(false);
    EXPECT_EQ(changed([&](auto done) { store.save(pet, red, done); }),
              u"Foto kann ohne Serververbindung nicht geändert werden."_s);
    EXPECT_EQ(busy.count(), 0);
    EXPECT_EQ(engine.service().calls.size(), 0);
}

TEST_F(PetPhotoStoreTest, BlockedChangesAreAnnouncedOnce)
{
    QSignalSpy blocked(&store, &PetPhotoStore::blockedChanged);
    // A further feature does not alter why changes are blocked, so no signal may follow. Losing
    // the session does alter it and is announced exactly once.
    engine.setServerFeatures({u"petPhotos"_s, u"changeHistory"_s});
    EXPECT_EQ(blocked.count(), 0);
    engine.setServerProtocolVersion(std::nullopt);
    EXPECT_EQ(blocked.count(), 1);
    EXPECT_EQ(store.changeBlockedReason(), u"Foto kann ohne Serververbindung nicht geändert werden."_s);
}

TEST_F(PetPhotoStoreTest, ASavedPhotoShowsOnceTheServerConfirmedIt)
{
    cache(red, "\"3\"");
    store.load(pet);
    engine.service().answerFetch(PetPhotoFetch{PetPhotoFetch::Kind::notModified, {}, {}});
    settle(PhotoKind::Photo);
    // Kept whole, so that the comparison after the refused upload covers the picture, its tag and
    // the cache mark together.
    const PetPhotoState before = store.state(pet);

    // A refused upload changes nothing.
    bool finished = false;
    store.save(pet, blue, [&](const std::optional<QString> &failure) {
        finished = true;
        EXPECT_EQ(failure, u"Der Server hat das Foto nicht angenommen (photo_too_large)."_s);
    });
    EXPECT_TRUE(store.isBusy(pet));
    engine.service().answerUpload(PetPhotoClientError::rejected(u"photo_too_large"_s));
    // No waiting here: a rejection must reach the callback while the answer is being given.
    ASSERT_TRUE(finished);
    EXPECT_FALSE(store.isBusy(pet));
    EXPECT_EQ(store.state(pet), before);
    EXPECT_EQ(readFile(jpegFile()), red);

    EXPECT_EQ(saved(blue), std::nullopt);
    EXPECT_FALSE(store.isBusy(pet));
    EXPECT_EQ(kind(), PhotoKind::Photo);
    EXPECT_EQ(store.state(pet).image().etag, u"\"7\""_s);
    EXPECT_FALSE(store.state(pet).image().fromCacheOnly);
    // Read right after the callback without waiting, so the store may report success only once
    // both files are written.
    EXPECT_EQ(readFile(jpegFile()), blue);
    EXPECT_EQ(readFile(etagFile()), "\"7\"");
    // The confirmed upload counts as current, so this load sends nothing and the one fetch is
    // still that of the first load.
    store.load(pet);
    EXPECT_EQ(calls(PhotoCallKind::Fetch), 1);
}

TEST_F(PetPhotoStoreTest, ASecondChangeWhileTheFirstRunsIsRefused)
{
    bool firstDone = false;
    store.save(pet, red, [&](const std::optional<QString> &failure) {
        firstDone = true;
        EXPECT_EQ(failure, std::nullopt);
    });
    ASSERT_TRUE(store.isBusy(pet));
    // Both kinds of change are tried against the running upload, and each must be turned away with
    // the same message.
    for (const auto &start : std::initializer_list<std::function<void(PetPhotoStore::Done)>>{
             [&](auto done) { store.save(pet, blue, done); },
             [&](auto done) { store.remove(pet, done); }})
        EXPECT_EQ(changed(start),
                  u"Das Foto dieses Tiers wird gerade geändert. Bitte warten, bis das fertig ist."_s);
    // The refused calls must not clear the busy mark, which belongs to the first change.
    EXPECT_TRUE(store.isBusy(pet));
    EXPECT_EQ(calls(PhotoCallKind::Upload), 1);
    EXPECT_EQ(calls(PhotoCallKind::Remove), 0);

    engine.service().answerUpload(std::optional(u"\"7\""_s));
    EXPECT_TRUE(QTest::qWaitFor([&] { return firstDone; }, 5000));
    EXPECT_FALSE(store.isBusy(pet));
    EXPECT_EQ(readFile(jpegFile()), red);
}

TEST_F(PetPhotoStoreTest, ALoadAnsweringAfterASaveDoesNotBringTheOldPhotoBack)
{
    store.load(pet);
    EXPECT_EQ(kind(), PhotoKind::Loading);
    // The upload overtakes the fetch, which is still waiting for its answer.
    EXPECT_EQ(saved(blue), std::nullopt);
    // This answer belongs to a request from before the save. If it were applied, the red photo and
    // its old tag would replace the new ones on screen and on disk.
    engine.service().answerFetch(PetPhotoFetch{PetPhotoFetch::Kind::photo, red, u"\"old\""_s});
    // Whatever the late answer started has ended and has been applied.
    ASSERT_TRUE(applyOffThreadResults());
    EXPECT_EQ(store.state(pet).image().etag, u"\"7\""_s);
    EXPECT_EQ(readFile(jpegFile()), blue);
}

TEST_F(PetPhotoStoreTest, ARemovalShowsNoPhotoOnlyWhenTheServerDeletedIt)
{
    cache(red, "\"3\"");
    store.load(pet);
    engine.service().answerFetch(PetPhotoFetch{PetPhotoFetch::Kind::notModified, {}, {}});
    settle(PhotoKind::Photo);

    // The server answers but does not confirm the deletion. That counts as a failure, so the photo
    // stays on screen and in the cache.
    EXPECT_EQ(changed([&](auto done) { store.remove(pet, done); },
                      [&] { return engine.service().answerRemove(false); }),
              u"Unerwartete Antwort des Servers (200). Das bisherige Foto bleibt erhalten."_s);
    EXPECT_EQ(kind(), PhotoKind::Photo);
    EXPECT_EQ(readFile(jpegFile()), red);

    EXPECT_EQ(changed([&](auto done) { store.remove(pet, done); },
                      [&] { return engine.service().answerRemove(true); }),
              std::nullopt);
    EXPECT_EQ(kind(), PhotoKind::None);
    EXPECT_FALSE(QFile::exists(jpegFile()));
    EXPECT_FALSE(QFile::exists(etagFile()));
    // A confirmed removal is remembered as "no photo", so loading again sends no request; the
    // single fetch is the one from the start.
    store.load(pet);
    EXPECT_EQ(calls(PhotoCallKind::Fetch), 1);
    EXPECT_EQ(kind(), PhotoKind::None);
}

TEST_F(PetPhotoStoreTest, OnlyTheMostRecentlyShownPetsKeepTheirDecodedPhoto)
{
    QList<QUuid> pets;
    // Loads six more photos than the store keeps. Each one settles before the next starts, so the
    // order in which the pets were shown is definite.
    for (int i = 0; i < PetPhotoStore::keptImageCount + 6; ++i) {
        pet = QUuid::createUuid();
        pets.append(pet);
        store.load(pet);
        engine.service().answerFetch(PetPhotoFetch{PetPhotoFetch::Kind::photo, red, u"\"1\""_s});
        settle(PhotoKind::Photo);
    }
    const int held = int(std::count_if(pets.cbegin(), pets.cend(),
                                       [&](const QUuid &id) { return store.state(id).isPhoto(); }));
    EXPECT_EQ(held, PetPhotoStore::keptImageCount);
    // A pet a window still shows keeps its photo however many are opened after it.
    const QUuid shownElsewhere = pets.last();
    // The loop below loads as many new photos as the store keeps, which would push this pet out if
    // it were not retained.
    store.retain(shownElsewhere);
    for (int i = 0; i < PetPhotoStore::keptImageCount; ++i) {
        pet = QUuid::createUuid();
        store.load(pet);
        engine.service().answerFetch(PetPhotoFetch{PetPhotoFetch::Kind::photo, red, u"\"1\""_s});
        settle(PhotoKind::Photo);
    }
    EXPECT_TRUE(store.state(shownElsewhere).isPhoto());
    store.release(shownElsewhere);
    // After the release one more photo is enough to drop the pet, as it is the one shown longest
    // ago.
    pet = QUuid::createUuid();
    store.load(pet);
    engine.service().answerFetch(PetPhotoFetch{PetPhotoFetch::Kind::photo, red, u"\"1\""_s});
    settle(PhotoKind::Photo);
    EXPECT_FALSE(store.state(shownElsewhere).isPhoto());

    // Shown again, the first pet comes back from the cache, confirmed, without asking the server.
    pet = pets.first();
    // Only the decoded picture was given up; the files remain, so the pet is Unknown until the
    // next load.
    EXPECT_EQ(kind(), PhotoKind::Unknown);
    store.load(pet);
    settle(PhotoKind::Photo);
    EXPECT_FALSE(store.state(pet).image().fromCacheOnly);
    // Counts the first loop, the second loop and the single load after the release. Showing the
    // first pet again adds no request.
    EXPECT_EQ(calls(PhotoCallKind::Fetch), pets.size() + PetPhotoStore::keptImageCount + 1);
}

TEST_F(PetPhotoStoreTest, EntityTagsAreUsedOnlyAsPrintableASCII)
{
    // The prefix of a weak tag is part of its value and must be kept.
    EXPECT_EQ(PetPhotoStore::usableETag(u"W/\"abc\""_s), u"W/\"abc\""_s);
    // Refused are an empty tag, a control character, a letter outside ASCII and a tag of 257
    // characters.
    for (const QString &bad : {u""_s, u"\"a\tb\""_s, u"\"ä\""_s, QString(257, u'a')})
        EXPECT_EQ(PetPhotoStore::usableETag(bad), std::nullopt) << bad.left(10).toStdString();
}

TEST(PetPhotoCacheFilesTest, TheFolderFollowsTheStoreEnvironment)
{
    // Three environments share one folder, while SyncTest and Production each have their own, so
    // production photos do not mix with others. Only the end of the path is compared, because its
    // beginning depends on the machine.
    const QList<std::pair<StoreEnvironment, QString>> cases{
        {StoreEnvironment::Development, u"local"_s}, {StoreEnvironment::Test, u"local"_s},
        {StoreEnvironment::ImportReview, u"local"_s}, {StoreEnvironment::SyncTest, u"test"_s},
        {StoreEnvironment::Production, u"production"_s}};
    for (const auto &[environment, name] : cases)
        EXPECT_TRUE(PetPhotoCacheFiles::directory(environment).endsWith(u"/Tandor/PetPhotos/"_s + name))
            << name.toStdString();
}

} // namespace
