/*
 * Checks what PersistenceController does when it opens a store: which files, environments and
 * flavours it refuses, what it creates or upgrades, and how it holds and frees the store. The
 * helpers prepare a store file without the controller, and the fixture then opens it with the
 * version 3 schema through open, or through refusal when an error is expected. A store prepared
 * with StoreContext must be closed before that, since a store in use is refused too. Refusals are
 * checked together with the files on disk, which must be as they were.
 */
#include "persistence/errors/PersistenceError.h"
#include "persistence/model/SchemaUpgrade.h"
#include "persistence/model/StoreMetadataAccess.h"
#include "persistence/model/StoreMetadataMO.h"
#include "persistence/model/StoreModel.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/store/StoreContext.h"
#include "persistence/store/StoreError.h"
#include "persistence/stores/PersistenceController.h"

#include "persistence/store/TestSchema.h"

#include "support/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

using Policy = PersistenceController::MissingStorePolicy;

// A fixed opening time, so that createdAt of a new metadata row can be compared exactly.
const QDateTime openedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

// Version 3 is current; it upgrades stores of version 2, which had no items yet.
std::shared_ptr<const StoreSchema> schemaAt(int version)
{
    QList<EntityDescription> entities{
        StoreMetadataMO::describe().objectClass<StoreMetadataMO>(),
        PendingMutationMO::describe().objectClass<PendingMutationMO>()};
    if (version >= 3)
        entities.append(EntityDescription(u"Item"_s).optional(u"name"_s, AttributeType::Text));
    QList<SchemaUpgradeStep> steps;
    // Only the version that the controller opens with has a step. Versions 1, 2 and 4 serve just
    // to write stores for it; no step leads on from 1, so such a store is too old.
    if (version == 3)
        steps.append({2, [](SchemaUpgrade &upgrade) { upgrade.createTable(u"Item"_s); }});
    return std::make_shared<const StoreSchema>(version, entities, steps);
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // The marker keeps a missing file apart from an empty one, which is one of the cases below.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed ASSERT leaves only this helper; the test itself runs on, marked as failed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

/** Another application's database, with a rollback journal, one table and `userVersion`. */
void writeForeignDatabase(const QString &path, int userVersion)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    SqliteDatabase(path, SqliteDatabase::Mode::ReadWrite)
        .execute(u"PRAGMA journal_mode = DELETE; CREATE TABLE notes(x); PRAGMA user_version = "_s
                 + QString::number(userVersion));
}

/** Which of SQLite's -wal and -shm files stand beside the store file. */
QStringList companionsOf(const QString &path)
{
    QStringList present;
    for (const QString &suffix : {u"-wal"_s, u"-shm"_s}) {
        if (QFileInfo::exists(path + suffix))
            present.append(suffix);
    }
    return present;
}

/** A store of `version` whose metadata row names `environment` (no row when absent). */
void writeStore(const QString &path, int version, std::optional<QString> environment,
                const QString &modelVersion = StoreModel::currentVersionName())
{
    // Without an environment the opening is all that happens, which leaves a store with no
    // metadata row.
    StoreContext context(schemaAt(version), path);
    if (environment) {
        StoredObject *row = context.insert(u"StoreMetadata");
        row->setValue(u"key", u"main"_s);
        row->setValue(u"environment", *environment);
        row->setValue(u"modelVersion", modelVersion);
        // Differs from the 1 that a new row gets, so a test can see that the row was kept.
        row->setValue(u"nextMutationSequence", qint64(5));
        context.save();
    }
}

StoreMetadataMO &metadataOf(PersistenceController &controller)
{
    // The row is looked up in the controller's own context, so the controller must outlive the
    // reference.
    StoreMetadataMO *row = StoreMetadataAccess::fetch(controller.context());
    if (!row)
        throw std::runtime_error("no metadata row");
    return *row;
}

class PersistenceControllerTest : public testing::Test
{
protected:
    // Neither folder exists at first, so a test can tell whether the controller made them.
    QString path() const { return dir.filePath(u"Tandor/Development/Tandor-dev.sqlite"_s); }

    // The defaults are an ordinary development start that may create its store. A location
    // replaces the file path, as for the store in memory.
    std::unique_ptr<PersistenceController>
    open(StoreEnvironment environment = StoreEnvironment::Development,
         AppFlavor flavor = AppFlavor::Development, Policy policy = Policy::Create,
         std::optional<StoreLocation> location = std::nullopt) const
    {
        return std::make_unique<PersistenceController>(
            schemaAt(3), location.value_or(StoreLocation::onDisk(path())), environment,
            openedAt, flavor, policy);
    }

    std::optional<PersistenceError> refusal(StoreEnvironment environment = StoreEnvironment::Development,
                                            AppFlavor flavor = AppFlavor::Development,
                                            Policy policy = Policy::Create) const
    {
        // A controller that does open is dropped at once, which frees the store again, and the
        // result is then empty.
        return thrownBy<PersistenceError>([&] { open(environment, flavor, policy); });
    }

    QTemporaryDir dir;
};

struct BadStoreRow
{
    const char *name;
    std::function<void(const QString &)> write;
    PersistenceError expected;
};

TEST_F(PersistenceControllerTest, RefusesBadStoreFilesAndLeavesThemAsTheyWere)
{
    using E = PersistenceError;
    // With version 3 current, a foreign file's number picks the way it fails: 0 is no supported
    // version, 3 passes as current until the tables are compared, 2 is taken for a store to
    // upgrade, and 4 is refused as newer. Our own version 2 stores must fail on their environment
    // before an upgrade step has changed them.
    const BadStoreRow rows[] = {
        {"empty file", [](const QString &p) { writeFile(p, {}); },
         E::storeOpenFailed({u"SQLite"_s, 26})},
        {"garbage", [](const QString &p) { writeFile(p, QByteArray(4096, 'x')); },
         E::storeOpenFailed({u"SQLite"_s, 26})},
        {"foreign database", [](const QString &p) { writeForeignDatabase(p, 0); },
         E::storeOpenFailed(ErrorSummary::of(
             StoreError(StoreError::Kind::UnsupportedSchemaVersion, QString())))},
        {"foreign database with our version number",
         [](const QString &p) { writeForeignDatabase(p, 3); },
         E::storeOpenFailed(
             ErrorSummary::of(StoreError(StoreError::Kind::SchemaMismatch, QString())))},
        {"foreign database with an older version number",
         [](const QString &p) { writeForeignDatabase(p, 2); },
         E::storeOpenFailed({u"SQLite"_s, 1})},
        {"foreign database with a newer version number",
         [](const QString &p) { writeForeignDatabase(p, 4); }, E::unsupportedStoreVersion()},
        {"newer store of ours", [](const QString &p) { writeStore(p, 4, u"development"_s); },
         E::unsupportedStoreVersion()},
        {"version too old to upgrade", [](const QString &p) { writeStore(p, 1, u"development"_s); },
         E::unsupportedStoreVersion()},
        {"older store of another environment",
         [](const QString &p) { writeStore(p, 2, u"production"_s); },
         E::environmentMismatch(StoreEnvironment::Development, u"production"_s)},
        {"older store without metadata row", [](const QString &p) { writeStore(p, 2, {}); },
         E::environmentMismatch(StoreEnvironment::Development, QString())},
        {"current store of another environment",
         [](const QString &p) { writeStore(p, 3, u"importReview"_s); },
         E::environmentMismatch(StoreEnvironment::Development, u"importReview"_s)},
        {"current store of another environment with a rollback journal, as a backup copy is",
         [](const QString &p) {
             writeStore(p, 3, u"production"_s);
             // Without WAL mode the store has no -wal or -shm beside it, so a refusal that left
             // such files behind would show.
             SqliteDatabase(p, SqliteDatabase::Mode::ReadWrite).execute(u"PRAGMA journal_mode = DELETE"_s);
         },
         E::environmentMismatch(StoreEnvironment::Development, u"production"_s)},
    };
    for (const BadStoreRow &row : rows) {
        SCOPED_TRACE(row.name);
        // A -wal or -shm of the row before would otherwise be taken for part of the next store.
        for (const QString &suffix : {QString(), u"-wal"_s, u"-shm"_s})
            QFile::remove(path() + suffix);
        row.write(path());
        // Taken after the file is written and before the controller sees it.
        const QByteArray before = contentOf(path());
        const QStringList companionsBefore = companionsOf(path());
        EXPECT_EQ(refusal(), row.expected);
        EXPECT_EQ(contentOf(path()), before);
        EXPECT_EQ(companionsOf(path()), companionsBefore);
    }
}

TEST_F(PersistenceControllerTest, OlderStoreOfTheSameEnvironmentIsUpgraded)
{
    writeStore(path(), 2, u"development"_s);
    auto controller = open();
    EXPECT_EQ(controller->context().storedSchemaVersion(), 3);
    // Counting works only if the upgrade step has created the Item table.
    EXPECT_EQ(controller->context().count(u"Item"_s), 0);
}

TEST_F(PersistenceControllerTest, FirstOpenMakesTheStoreInAnOwnerOnlyFolder)
{
    auto controller = open();
    EXPECT_FALSE(controller->isClosed());
    const StoreMetadataMO &row = metadataOf(*controller);
    EXPECT_EQ(row.environment(), u"development"_s);
    EXPECT_EQ(row.modelVersion(), StoreModel::currentVersionName());
    // With no pending mutations the sequence starts at 1.
    EXPECT_EQ(row.nextMutationSequence(), 1);
    EXPECT_EQ(row.createdAt(), openedAt);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(path()).absolutePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(QFileInfo::exists(path()));
}

TEST_F(PersistenceControllerTest, NewMetadataRowContinuesTheOutboxSequence)
{
    {
        // Closed by the end of the block, so that the controller finds the store free. It has a
        // pending mutation but no metadata row.
        StoreContext context(schemaAt(3), path());
        auto *pending = context.insert<PendingMutationMO>(PendingMutationMO::entityName);
        pending->setValue(u"localSequence", qint64(41));
        context.save();
    }
    auto controller = open();
    // One past the sequence that is already waiting, 41 + 1.
    EXPECT_EQ(metadataOf(*controller).nextMutationSequence(), 42);
}

TEST_F(PersistenceControllerTest, OlderModelVersionInTheRowIsRaised)
{
    writeStore(path(), 3, u"development"_s, u"v9"_s);
    auto upgraded = open();
    EXPECT_EQ(metadataOf(*upgraded).modelVersion(), StoreModel::currentVersionName());
    // Still the 5 from writeStore: the row is changed, not made anew.
    EXPECT_EQ(metadataOf(*upgraded).nextMutationSequence(), 5);
}

TEST_F(PersistenceControllerTest, MissingStoreWithRefusePolicyCreatesNothing)
{
    EXPECT_EQ(refusal(StoreEnvironment::Production, AppFlavor::Production, Policy::Refuse),
              PersistenceError::productionStoreMissing());
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path()).absolutePath()));
}

TEST_F(PersistenceControllerTest, FlavourDecidesWhichEnvironmentsOpen)
{
    EXPECT_EQ(refusal(StoreEnvironment::Development, AppFlavor::Production),
              PersistenceError::productionStoreNotEnabled());
    EXPECT_EQ(refusal(StoreEnvironment::Production, AppFlavor::SyncTest),
              PersistenceError::productionStoreNotEnabled());
    EXPECT_FALSE(QFileInfo::exists(path()));
    // A test store in memory opens in the production flavour, and under Refuse as well, though
    // there is no file.
    auto test = open(StoreEnvironment::Test, AppFlavor::Production, Policy::Refuse,
                     StoreLocation::inMemory());
    EXPECT_FALSE(test->isClosed());
}

TEST_F(PersistenceControllerTest, StoreHeldByAnotherInstanceIsRefusedInGerman)
{
    // Stays open through the test; its hold on the store is what the second opening meets.
    auto first = open();
    const auto error = refusal();
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, PersistenceError::storeInUse());
    EXPECT_EQ(error->germanDescription(),
              StoreError(StoreError::Kind::StoreInUse, QString()).germanDescription());
}

TEST_F(PersistenceControllerTest, CloseTwiceDoesNothingMore)
{
    auto controller = open();
    controller->close();
    controller->close();
    EXPECT_TRUE(controller->isClosed());
    // The folder is free again for the next controller.
    EXPECT_FALSE(open()->isClosed());
}

} // namespace
