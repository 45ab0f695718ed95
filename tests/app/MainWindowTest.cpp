/*
 * Checks which message boxes the main window raises and when it writes its list state, using a
 * real session whose settings live in a temporary folder. MessageBox runs unattended here: boxes
 * are recorded instead of waiting for a click, and takeShown hands over the record and empties it.
 * Each test therefore acts, lets the deferred work run with settle where needed, and then counts
 * what was recorded. The settings file is also read, removed and blocked directly on disk, to tell
 * a kept change from a written one.
 */
#include "app/MainWindow.h"

#include "app/CardWindows.h"
#include "app/MainSplitModel.h"
#include "app/MainSplitView.h"
#include "app/RootView.h"
#include "features/lists/ListStateStore.h"
#include "features/session/StoreDisplayInfo.h"
#include "features/shared/widgets/MessageBox.h"

#include "features/shared/update/AppUpdater.h"
#include "platform/UpdateFramework.h"

#include "SessionFixture.h"
#include "features/shared/update/FakeUpdateFramework.h"
#include "support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

using namespace Qt::StringLiterals;

namespace {

class MainWindowTest : public SessionFixture
{
protected:
    void SetUp() override { MessageBox::setUnattendedAnswer(MessageBox::Answer::Cancel); }
    // The answer and the record are static, so without this reset they would carry over into the
    // next test.
    void TearDown() override { MessageBox::reset(); }

    // Reads the file from disk each time, past any cached settings. A file that cannot be opened
    // gives an empty array, so a check that a key is absent also passes while no file exists yet.
    QByteArray settingsText() const
    {
        QFile file(dir.filePath(u"settings.ini"_s));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(MainWindowTest, ListStateReadOnlyInPartIsToldOnceWhenTheWindowIsUp)
{
    openSession();
    const QString storeKey = ListStateStore::storeKey(
        {StoreEnvironment::Development, storePath(StoreSelection::Development)});
    // The JSON breaks off after the key, so it cannot be read whole. It has to be stored before
    // the window is built.
    defaults.setData(UserDefaults::listState, storeKey, "{\"clients\":");
    CardWindows cardWindows(session.get());
    {
        MainWindow window(*session, cardWindows);
        // Nothing may be shown from within the constructor; the box comes only once settle has run
        // the events.
        EXPECT_TRUE(MessageBox::takeShown().isEmpty());
        settle();
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.first().title, u"Listenansichten übersprungen"_s);
        EXPECT_EQ(shown.first().text,
                  u"Einige gespeicherte Listenansichten konnten nicht gelesen werden und wurden "
                  u"übersprungen."_s);
    }
    // The first window is gone by now, but the session is the same one, so the notice must not
    // come a second time.
    MainWindow again(*session, cardWindows);
    settle();
    EXPECT_TRUE(MessageBox::takeShown().isEmpty());
}

TEST_F(MainWindowTest, ListStateIsWrittenWhenTheContentGoesAndAFailedWriteIsShown)
{
    openSession();
    CardWindows cardWindows(session.get());
    MainWindow window(*session, cardWindows);
    settle();
    window.listState()->saveView(u"Hunde"_s, ListKind::Pets);
    // Taken before the switch, because the later check is about the store that was left.
    const QString developmentKey = window.listState()->key();
    EXPECT_FALSE(settingsText().contains(developmentKey.toUtf8()));

    session->switchStore(StoreSelection::ImportReview);
    settle();
    EXPECT_TRUE(settingsText().contains(developmentKey.toUtf8()));
    EXPECT_TRUE(MessageBox::takeShown().isEmpty());

    ASSERT_TRUE(QFile::remove(dir.filePath(u"settings.ini"_s)));
    // A folder in the file's place makes writing fail. The file has to go first, as mkdir fails on
    // a name already in use.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"settings.ini"_s));
    window.listState()->saveView(u"Katzen"_s, ListKind::Pets);
    window.listState()->flush();
    window.listState()->saveView(u"Vögel"_s, ListKind::Pets);
    window.listState()->flush();
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    ASSERT_EQ(shown.size(), 2); // Under the test seam no box stays open to hold back the next.
    EXPECT_EQ(shown.first(),
              (MessageBox::Shown{u"Nicht gespeichert"_s,
                                 u"Die Listeneinstellungen konnten nicht gespeichert werden."_s,
                                 {u"OK"_s}}));
    // Removing a folder this way works only while it is empty, so this also shows that no write
    // left something inside.
    ASSERT_TRUE(QDir(dir.path()).rmdir(u"settings.ini"_s));
}

TEST_F(MainWindowTest, OnlyABuildWithAnUpdateChannelAnnouncesAFoundVersion)
{
    openSession();
    CardWindows cardWindows(session.get());
    AppUpdater withoutChannel(std::make_unique<UpdateFramework>(), true);
    AppUpdater withChannel(std::make_unique<FakeFramework>(), true);
    const AvailableUpdate found{u"2.1"_s, u"214"_s};
    for (AppUpdater *updater : {&withoutChannel, &withChannel}) {
        MainWindow window(*session, cardWindows, updater);
        // The settings of the window's content reach the same updater.
        const auto *split = qobject_cast<MainSplitView *>(window.rootView()->content());
        ASSERT_NE(split, nullptr);
        EXPECT_EQ(split->model().updater(), updater);
        updater->setReminder(found);
        // There is no settle in between: the box has to be recorded by the time setReminder
        // returns. The plain framework gives 0 boxes, the fake one 1.
        const QList<MessageBox::Shown> shown = MessageBox::takeShown();
        EXPECT_EQ(shown.size(), updater == &withChannel ? 1 : 0);
        if (!shown.isEmpty()) {
            EXPECT_EQ(shown.first().title, u"Neue Version verfügbar"_s);
        }
    }
}

} // namespace
