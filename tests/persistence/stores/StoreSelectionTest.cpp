/*
 * Pins down how the user's choice of store is saved and read back for each build flavour, which
 * environments a flavour may open, and where the store files lie. The settings tests run against
 * an ini file in a temporary folder, so a choice goes through real storage. The locator tests
 * redirect XDG_DATA_HOME to a temporary folder and compare full paths, then check which folders
 * the lookup has created.
 */
#include "persistence/errors/PersistenceError.h"
#include "persistence/stores/StoreLocation.h"
#include "persistence/stores/StoreLocator.h"
#include "persistence/stores/StoreSelection.h"
#include "platform/UserDefaults.h"

#include "support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using S = StoreSelection;

// Member order matters here: the folder is declared first, so its path exists when the settings
// are built and the folder is removed last.
class StoreSettings : public testing::Test
{
protected:
    QTemporaryDir dir;
    // The raw pointer is kept so that a test can inspect the stored keys directly. Ownership
    // passes to the unique_ptr handed to defaults, so nothing here may delete it.
    QSettings *settings = new QSettings(dir.filePath(u"settings.ini"_s), QSettings::IniFormat);
    UserDefaults defaults{std::unique_ptr<QSettings>(settings)};
};

TEST_F(StoreSettings, StoredSelectionFallsBackToTheFlavoursDefault)
{
    struct Row
    {
        std::optional<QString> stored;
        AppFlavor flavor;
        S expected;
    };
    // A stored text counts only when the flavour offers that selection. "importReview" is honoured
    // in Development but gives Production in the production build, and "production" gives
    // Development in the development build.
    const Row rows[] = {
        {std::nullopt, AppFlavor::Production, S::Production},
        {std::nullopt, AppFlavor::Development, S::Development},
        {std::nullopt, AppFlavor::SyncTest, S::SyncTestA},
        {u"production"_s, AppFlavor::Development, S::Development},
        {u"importReview"_s, AppFlavor::Production, S::Production},
        {u"importReview"_s, AppFlavor::Development, S::ImportReview},
        {u"syncTestB"_s, AppFlavor::SyncTest, S::SyncTestB},
        {u"Production"_s, AppFlavor::Production, S::Production},
        {QString(), AppFlavor::SyncTest, S::SyncTestA},
    };
    for (const Row &row : rows) {
        // The rows share one settings object, so the key has to be removed first; a row without a
        // stored text needs it to be absent, which the contains check below relies on.
        defaults.reset(UserDefaults::selectedStore);
        if (row.stored)
            defaults.setValue(UserDefaults::selectedStore, *row.stored);
        EXPECT_EQ(S::stored(defaults, row.flavor).rawValue(), row.expected.rawValue())
            << row.stored.value_or(u"(none)"_s).toStdString();
        // Reading never writes back.
        EXPECT_EQ(settings->contains(UserDefaults::selectedStore.name), row.stored.has_value());
    }
}

TEST_F(StoreSettings, StoredSelectionReadsBackForEveryFlavourThatOffersIt)
{
    for (AppFlavor flavor : {AppFlavor::Development, AppFlavor::SyncTest, AppFlavor::Production}) {
        // The flavour's own list drives the loop, so a selection added to it is covered at once.
        // Each store call overwrites the same key, so no reset is needed between passes.
        for (S selection : S::available(flavor)) {
            selection.store(defaults);
            EXPECT_EQ(S::stored(defaults, flavor), selection);
        }
    }
}

TEST(AppFlavor, PermitsProductionOnlyInTheProductionBuild)
{
    for (StoreEnvironment environment : allStoreEnvironments) {
        const bool production = environment == StoreEnvironment::Production;
        EXPECT_EQ(permits(AppFlavor::Development, environment), !production);
        EXPECT_EQ(permits(AppFlavor::SyncTest, environment), !production);
        // The production build also accepts the Test environment. ImportReview, for example, is
        // allowed in the other two flavours and refused here.
        EXPECT_EQ(permits(AppFlavor::Production, environment),
                  production || environment == StoreEnvironment::Test);
    }
}

TEST(StoreSelection, EachSelectionBelongsToOneEnvironment)
{
    EXPECT_EQ(S(S::Development).environment(), StoreEnvironment::Development);
    EXPECT_EQ(S(S::ImportReview).environment(), StoreEnvironment::ImportReview);
    EXPECT_EQ(S(S::SyncTestA).environment(), StoreEnvironment::SyncTest);
    EXPECT_EQ(S(S::SyncTestB).environment(), StoreEnvironment::SyncTest);
    EXPECT_EQ(S(S::Production).environment(), StoreEnvironment::Production);
    // SyncTestA and SyncTestB share one environment, so only the profile letter tells them apart;
    // the sync-test store path is built from the same letter.
    EXPECT_EQ(S(S::SyncTestB).syncTestProfile(), u"B"_s);
}

TEST(StoreLocation, EqualByKindAndPath)
{
    EXPECT_EQ(StoreLocation::inMemory(), StoreLocation::inMemory());
    EXPECT_EQ(StoreLocation::onDisk(u"/a/b.sqlite"_s), StoreLocation::onDisk(u"/a/b.sqlite"_s));
    EXPECT_NE(StoreLocation::onDisk(u"/a/b.sqlite"_s), StoreLocation::onDisk(u"/a/c.sqlite"_s));
    EXPECT_NE(StoreLocation::onDisk(u"/a/b.sqlite"_s), StoreLocation::inMemory());
}

class StoreLocatorTest : public testing::Test
{
protected:
    // The old value is read in the initialiser list, before the body overwrites it. The variable
    // belongs to the whole process, so without the destructor's restore later tests would look in
    // a deleted folder.
    StoreLocatorTest() : m_saved(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
    }
    ~StoreLocatorTest() override { qputenv("XDG_DATA_HOME", m_saved); }

    QString dataHome() const { return dir.filePath(u"data"_s); }
    QString under(const QString &relative) const { return dataHome() + u"/Tandor/"_s + relative; }

    QTemporaryDir dir;

private:
    QByteArray m_saved;
};

TEST_F(StoreLocatorTest, PathsLieUnderTheAppFolderOfTheUsersData)
{
    EXPECT_EQ(StoreLocator::productionFolderPath(), under(u"Produktiv"_s));
    EXPECT_EQ(StoreLocator::storePath(S::Production), under(u"Produktiv/Tandor.sqlite"_s));
    EXPECT_EQ(StoreLocator::developmentStorePath(), under(u"Development/Tandor-dev.sqlite"_s));
    EXPECT_EQ(StoreLocator::importReviewStorePath(),
              under(u"Importpruefung/Tandor-import.sqlite"_s));
    EXPECT_EQ(StoreLocator::syncTestStorePath(u"B"_s),
              under(u"SyncTest/Profil-B/Tandor-synctest.sqlite"_s));
    EXPECT_EQ(StoreLocator::importBackupsPath(), under(u"Importpruefung-Sicherungen"_s));
    // Only the user's data folder itself may be made here.
    EXPECT_TRUE(QDir(dataHome()).exists());
    EXPECT_FALSE(QDir(under(QString())).exists());
}

TEST_F(StoreLocatorTest, LookupBySelectionOffersOnlyTheProductionStore)
{
    // Each of these selections has to throw; ADD_FAILURE is reached only when a path comes back.
    for (S selection : {S::Development, S::ImportReview, S::SyncTestA, S::SyncTestB}) {
        try {
            StoreLocator::storePath(selection);
            ADD_FAILURE() << selection.rawValue().toStdString();
        } catch (const PersistenceError &error) {
            EXPECT_EQ(error, PersistenceError::storeNotAvailableInThisApp());
        }
    }
    // The refusal comes before the data folder is touched, whereas the successful lookups in the
    // test above do create it.
    EXPECT_FALSE(QDir(dataHome()).exists());
}

} // namespace
