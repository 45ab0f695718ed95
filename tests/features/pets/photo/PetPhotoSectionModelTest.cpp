/*
 * Runs the model behind a pet's photo section against a test store. One table brings the store
 * into a state and reads the resulting texts and flags, one test follows when photos are fetched,
 * and one drops URLs and waits for a request or a failure. Table rows build their own store and
 * model, so a block or a running removal cannot leak into the next row. Dropped files are read off
 * the main thread, so these results have to be waited for.
 */
#include "features/pets/photo/PetPhotoFixtures.h"
#include "features/pets/photo/PetPhotoRequest.h"
#include "features/pets/photo/PetPhotoSectionModel.h"
#include "features/pets/photo/PetPhotoStore.h"
#include "features/pets/photo/PetPhotoTestStore.h"
#include "support/OffThreadResults.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using PetPhotoSectionArrange = std::function<void(PetPhotoTestStore &, const QUuid &)>;

/** A store of its own and the section of one pet in it, brought into a state. */
struct PetPhotoSectionCase
{
    explicit PetPhotoSectionCase(const PetPhotoSectionArrange &arrange)
    {
        // The pet is set before the store is arranged, so the model has to follow the changes as
        // they come in and not just read a finished state.
        model.setPet(pet, u"Bello"_s);
        // Rows without preparation pass an empty function, and calling that would throw.
        if (arrange)
            arrange(store, pet);
    }

    // Declared before the model, which is built from `store.photos()`; members are destroyed in
    // reverse order, so the store also outlives it.
    PetPhotoTestStore store;
    const QUuid pet = QUuid::createUuid();
    PetPhotoSectionModel model{store.photos()};
};

class PetPhotoSectionModelTest : public ::testing::Test
{
protected:
    // Creates the section on first use and returns the same one afterwards. It has a pet but is
    // not shown yet, which the fetch test relies on.
    PetPhotoSectionModel &section()
    {
        if (!m_section) {
            m_section = std::make_unique<PetPhotoSectionModel>(store.photos());
            m_section->setPet(bello, u"Bello"_s);
        }
        return *m_section;
    }
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = QDir(folder.path()).filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // `out` is closed and flushed when it goes out of scope, so the bytes are on disk once the
        // caller has the path.
        return path;
    }

    // Outlives `m_section`, which is declared later and so destroyed first.
    PetPhotoTestStore store;
    const QUuid bello = QUuid::createUuid();
    QTemporaryDir folder;

private:
    std::unique_ptr<PetPhotoSectionModel> m_section;
};

TEST_F(PetPhotoSectionModelTest, ControlsFollowStateBlockAndRunningChanges)
{
    const QString hint = u"Ein Hauptfoto pro Tier, 4:3. Auch per Drag & Drop auf das Foto."_s;
    const QString blocked = PetPhotoTestStore::blockedReason();
    const QString add = u"Foto hinzufügen …"_s;
    const QString change = u"Foto ändern …"_s;
    const struct
    {
        const char *name;
        PetPhotoSectionArrange arrange;
        QString title;
        bool remove;
        std::optional<QString> note;
        bool enabled;
        bool busy;
        QString toolTip;
    } cases[] = {
        {"unknown", [](auto &, auto &) {}, add, false, std::nullopt, true, false, hint},
        {"loading", [](auto &s, auto &p) { s.showLoading(p); }, add, false, std::nullopt, true, false, hint},
        {"none", [](auto &s, auto &p) { s.showNone(p); }, add, false, std::nullopt, true, false, hint},
        {"confirmed photo", [](auto &s, auto &p) { s.showPhoto(p, false); }, change, true, std::nullopt, true,
         false, hint},
        {"cached photo", [](auto &s, auto &p) { s.showPhoto(p, true); }, change, true,
         u"Gespeicherte Kopie dieses Geräts."_s, true, false, hint},
        // The block reason takes the cache note's place.
        {"cached photo, blocked",
         [](auto &s, auto &p) {
             // Blocked before the photo arrives, while the next row blocks afterwards; the block
             // must show in either order.
             s.block();
             s.showPhoto(p, true);
         },
         change, true, blocked, false, false, blocked},
        {"none, blocked",
         [](auto &s, auto &p) {
             s.showNone(p);
             s.block();
         },
         add, false, blocked, false, false, blocked},
        {"photo, removal running",
         [](auto &s, auto &p) {
             // The photo has to be there first, since this row expects its title and remove button
             // to stay while the removal runs. Unlike a block, a running removal disables the
             // controls without a note and keeps the usual tool tip.
             s.showPhoto(p, false);
             s.startRemoval(p);
         },
         change, true, std::nullopt, false, true, hint},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PetPhotoSectionCase shown(c.arrange);
        const PetPhotoSectionModel &model = shown.model;
        EXPECT_EQ(model.buttonTitle(), c.title);
        // The symbol goes with the title: "photo" when there is one to change, "plus" when one can
        // be added.
        EXPECT_EQ(model.buttonSymbol(), c.title == change ? u"photo"_s : u"plus"_s);
        EXPECT_EQ(model.showsRemove(), c.remove);
        EXPECT_EQ(model.note(), c.note);
        EXPECT_EQ(model.isEnabled(), c.enabled);
        EXPECT_EQ(model.showsBusy(), c.busy);
        EXPECT_EQ(model.toolTip(), c.toolTip);
    }
}

TEST_F(PetPhotoSectionModelTest, AsksForThePhotoWhenShownAndForEachNewPet)
{
    // Creates the section and sets its pet; the empty list below shows that this alone fetches
    // nothing.
    section();
    EXPECT_TRUE(store.fetched().isEmpty());
    section().setShown(true);
    EXPECT_EQ(store.fetched(), QList<QUuid>{bello});

    const QUuid luna = QUuid::createUuid();
    // The section is still shown, so the new pet is fetched without a second `setShown`.
    section().setPet(luna, u"Luna"_s);
    EXPECT_EQ(store.fetched(), (QList<QUuid>{bello, luna}));

    // Another pet's changes are not this section's.
    QSignalSpy changed(&section(), &PetPhotoSectionModel::changed);
    store.startRemoval(bello);
    EXPECT_EQ(changed.count(), 0);
    store.startRemoval(luna);
    // At least one, because how often the model signals for one change is left open.
    EXPECT_GE(changed.count(), 1);
}

TEST_F(PetPhotoSectionModelTest, DropsOpenTheFirstLocalFileWhileChangesAreOpen)
{
    const QString readable = file(u"bello.png"_s, petPhotoEncoded(petPhotoHalves(800, 600, Qt::white), "png"));
    const QString text = file(u"notiz.txt"_s, "kein Bild");
    const QString fifo = QDir(folder.path()).filePath(u"rohr"_s);
    // A named pipe is a local path but not a regular file. Opening one for reading normally blocks
    // until a writer appears, so it has to be refused before any read starts.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const auto local = [](const QString &path) { return QUrl::fromLocalFile(path); };

    // `Failure` is still an accepted drop: that a file is no image turns out only when it is read,
    // after `drop` has returned true.
    enum class Outcome { Refused, Edit, Failure };
    const struct
    {
        const char *name;
        PetPhotoSectionArrange arrange;
        QList<QUrl> urls;
        Outcome outcome;
    } cases[] = {
        {"readable file", {}, {local(readable)}, Outcome::Edit},
        {"two files, the first readable", {}, {local(readable), local(text)}, Outcome::Edit},
        {"unreadable file", {}, {local(text)}, Outcome::Failure},
        {"blocked", [](auto &s, auto &) { s.block(); }, {local(readable)}, Outcome::Refused},
        {"removal running", [](auto &s, auto &p) { s.startRemoval(p); }, {local(readable)}, Outcome::Refused},
        {"no url", {}, {}, Outcome::Refused},
        {"remote url", {}, {QUrl(u"https://example.org/bello.png"_s)}, Outcome::Refused},
        {"directory", {}, {local(folder.path())}, Outcome::Refused},
        {"fifo", {}, {local(fifo)}, Outcome::Refused},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PetPhotoSectionCase dropped(c.arrange);
        PetPhotoSectionModel &model = dropped.model;
        QList<PetPhotoRequest> requested;
        QStringList failed;
        QObject::connect(&model, &PetPhotoSectionModel::requested, &model,
                         [&](const PetPhotoRequest &request) { requested.append(request); });
        QObject::connect(&model, &PetPhotoSectionModel::failed, &model,
                         [&](const QString &message) { failed.append(message); });

        // The answer given while hovering must match what the drop then does, so both are held to
        // the same outcome.
        EXPECT_EQ(model.acceptsDrop(c.urls), c.outcome != Outcome::Refused);
        EXPECT_EQ(model.drop(c.urls), c.outcome != Outcome::Refused);
        if (c.outcome == Outcome::Refused) {
            // A file read started anyway would have answered by now.
            ASSERT_TRUE(applyOffThreadResults());
            EXPECT_TRUE(requested.isEmpty() && failed.isEmpty());
            continue;
        }
        // Runs the event loop until either signal has arrived; a timeout fails the row here,
        // before the lists are read.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !requested.isEmpty() || !failed.isEmpty(); }));
        if (c.outcome == Outcome::Failure) {
            EXPECT_EQ(failed, QStringList{u"Diese Datei ist kein lesbares Bild."_s});
            continue;
        }
        ASSERT_EQ(requested.size(), 1);
        const PetPhotoRequest &request = requested.constFirst();
        EXPECT_EQ(request.kind(), PetPhotoRequest::Kind::Edit);
        EXPECT_EQ(request.petID(), dropped.pet);
        EXPECT_EQ(request.name(), u"Bello"_s);
        // 800 is the width of bello.png. In the row with two files this shows that the first one
        // was opened, as the second is no image.
        EXPECT_EQ(request.box()->source().pixelWidth(), 800);
    }
}

} // namespace
