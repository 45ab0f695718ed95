/*
 * Tests the trash page's model: how rows are worded, when they are read and what a restore does.
 * Deletions are stamped from store.now and the page's texts from a separate clock, so a test can
 * place itself just before or at a purge date. While shown, the page follows the repository's
 * commits; hidden, it keeps its rows and catches up on the next showing. The parameterised part
 * runs one failing restore per obstacle and checks that nothing in the store moved.
 */
#include "TrashScreenFixture.h"

#include "domain/trash/TrashIdentity.h"
#include "domain/trash/TrashTexts.h"
#include "features/trash/TrashPageModel.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/model/trash/TrashEntryMO.h"

#include "support/TestSupport.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 trashPageWeek = 7 * 24 * 3600;

// Builds an item by hand, without a store. `purgeAfter` counts seconds from the deletion at
// testInstant(120), 10:32: a week plus 60 gives 08.03.2026, 10:33.
TrashListItem trashPageItem(TrashRootType root, std::optional<QString> detail, qint64 purgeAfter,
                            bool pending)
{
    TrashListItem item;
    item.entry.id = QUuid::createUuid();
    item.entry.root = root;
    item.entry.rootID = QUuid::createUuid();
    item.entry.deletedAt = testInstant(120);
    item.detail = std::move(detail);
    item.effectivePurgeDate = testInstant(120 + purgeAfter);
    item.pendingTransfer = pending;
    return item;
}

TEST(TrashPageModel, SummaryAndDatesOfARow)
{
    // Exactly a week after the deletion. The first row's purge is still a minute ahead and gets
    // its date; the second falls on this very instant and already reads as due, so the limit
    // itself counts as reached.
    const QDateTime now = testInstant(120 + trashPageWeek);
    struct Row
    {
        TrashListItem item;
        bool hasServer;
        QString summary;
        QString dates;
    };
    const Row rows[] = {
        {trashPageItem(TrashRootType::Client, std::nullopt, trashPageWeek + 60, false), true,
         u"Kunde"_s, u"gelöscht am 01.03.2026, 10:32 · endgültig ab 08.03.2026, 10:33"_s},
        {trashPageItem(TrashRootType::Pet, u"mit 2 Besuchen"_s, trashPageWeek, false), true,
         u"Tier · mit 2 Besuchen"_s,
         u"gelöscht am 01.03.2026, 10:32 · wird in Kürze endgültig gelöscht"_s},
        {trashPageItem(TrashRootType::Visit, std::nullopt, 3600, true), true, u"Besuch"_s,
         u"gelöscht am 01.03.2026, 10:32 · wird in Kürze endgültig gelöscht · wartet auf "
         u"Übertragung"_s},
        // Without a server nothing purges the entry and nothing is ever transferred.
        {trashPageItem(TrashRootType::Visit, std::nullopt, 3600, true), false, u"Besuch"_s,
         u"gelöscht am 01.03.2026, 10:32 · bleibt, bis er wiederhergestellt oder gelöscht wird"_s},
        {trashPageItem(TrashRootType::Client, std::nullopt, trashPageWeek + 60, true), false,
         u"Kunde"_s, u"gelöscht am 01.03.2026, 10:32 · bleibt, bis er wiederhergestellt oder gelöscht wird"_s},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(TrashPageModel::summary(row.item), row.summary);
        EXPECT_EQ(TrashPageModel::dates(row.item, now, row.hasServer), row.dates);
    }
    EXPECT_TRUE(TrashPageModel::footerText(true).contains(u"löscht der Server endgültig"_s));
    EXPECT_FALSE(TrashPageModel::footerText(false).contains(u"Server endgültig"_s));
    EXPECT_TRUE(TrashPageModel::footerText(false).contains(u"Ohne Server wird nichts endgültig gelöscht"_s));
}

class TrashPageModelTest : public TrashScreenFixture
{
protected:
    explicit TrashPageModelTest(StoreEnvironment environment = StoreEnvironment::Development)
        : TrashScreenFixture(environment)
    {
    }

    /** A deletion a minute after the one before, as the user would make them. */
    void deleteLater(TrashRootType root, const QUuid &id)
    {
        // Moved on first, so that no two deletions share an instant and the newest-first order is
        // certain. The store starts at 11:30, which puts the first deletion at 11:31 and the
        // second at 11:32.
        store.now = store.now.addSecs(60);
        moveToTrash(root, id);
    }
    QList<QUuid> shownIDs() const
    {
        QList<QUuid> ids;
        for (const TrashPageModel::Row &row : page.rows())
            ids.append(row.entryID);
        return ids;
    }

    // Declared before `page`, whose time function reads it. It starts at 12:30, and tests move it
    // without touching store.now.
    QDateTime clock = testInstant(7200);
    TrashPageModel page{store.repository, sync, [this] { return clock; }};
};

TEST_F(TrashPageModelTest, RowsNewestFirstWithOwnersAndPendingTransfer)
{
    deleteLater(TrashRootType::Pet, pet);
    deleteLater(TrashRootType::Client, client);
    page.setShown(true);

    // Entry IDs are derived from the kind and ID of the card, so the expected ones can be worked
    // out without reading the store.
    const QUuid clientEntry = TrashIdentity::entryID(TrashRootType::Client, client);
    const QUuid petEntry = TrashIdentity::entryID(TrashRootType::Pet, pet);
    ASSERT_EQ(shownIDs(), (QList<QUuid>{clientEntry, petEntry}));
    const TrashPageModel::Row &anna = page.rows()[0];
    const TrashPageModel::Row &bello = page.rows()[1];

    EXPECT_EQ(anna.symbolName, u"person.crop.circle"_s);
    EXPECT_EQ(anna.title, u"Anna Muster"_s);
    // Bello went to the trash on his own, so Anna's entry does not count him.
    EXPECT_EQ(anna.summary, u"Kunde"_s);
    EXPECT_EQ(anna.dates, u"gelöscht am 01.03.2026, 11:32 · endgültig ab 08.03.2026, 11:32 · "
                          u"wartet auf Übertragung"_s);
    EXPECT_EQ(anna.idLine, u"ID der Karte: "_s + client.toString(QUuid::WithoutBraces).toUpper());
    // A client has no owner to restore first, so there is no hint and the help describes the
    // restore itself; Bello's help below repeats his hint.
    EXPECT_EQ(anna.ownerHint, std::nullopt);
    EXPECT_EQ(anna.restoreHelp,
              u"Wieder in die Listen – mit allem, was zusammen mit diesem Eintrag gelöscht wurde"_s);

    const QString hint =
        u"Kunde „Anna Muster“ liegt ebenfalls im Papierkorb – zuerst den Kunden wiederherstellen"_s;
    EXPECT_EQ(bello.symbolName, u"pawprint"_s);
    EXPECT_EQ(bello.title, u"Bello (Anna Muster)"_s);
    EXPECT_EQ(bello.summary, u"Tier · mit 1 Besuch"_s);
    EXPECT_EQ(bello.ownerHint, hint);
    EXPECT_EQ(bello.restoreHelp, hint + u"."_s);
    EXPECT_FALSE(page.showsEmptyState());
}

TEST_F(TrashPageModelTest, ReadsOncePerRevisionAndOnlyWhileShown)
{
    QSignalSpy changed(&page, &TrashPageModel::rowsChanged);
    // Nothing is read before the first showing, and that showing announces its result even though
    // it finds no rows.
    EXPECT_TRUE(page.rows().isEmpty());
    page.setShown(true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(page.showsEmptyState());

    deleteLater(TrashRootType::Visit, visit);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(page.rows().size(), 1);

    // Shown again at the same revision: nothing to read.
    page.setShown(false);
    page.setShown(true);
    EXPECT_EQ(changed.count(), 2);

    // A hidden page reads the change when it is shown again.
    page.setShown(false);
    deleteLater(TrashRootType::Client, client);
    EXPECT_EQ(page.rows().size(), 1);
    page.setShown(true);
    EXPECT_EQ(page.rows().size(), 2);
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(TrashPageModelTest, DateLinesFollowTheClockOnceAMinuteWhileShown)
{
    deleteLater(TrashRootType::Visit, visit);
    // The visit was deleted at 11:31, so the clock stands at 08.03.2026, 11:30:30, half a minute
    // before the purge. The first refreshDates() leaves the text as it is and stays silent; 30
    // seconds later the purge instant is reached, the wording changes and one signal follows.
    clock = store.now.addSecs(trashPageWeek - 30);
    page.setShown(true);
    EXPECT_TRUE(page.minuteTimer().isActive());
    EXPECT_EQ(page.minuteTimer().interval(), 60 * 1000);
    EXPECT_TRUE(page.rows().first().dates.contains(u"endgültig ab 08.03.2026, 11:31"_s));

    QSignalSpy changed(&page, &TrashPageModel::rowsChanged);
    page.refreshDates();
    EXPECT_EQ(changed.count(), 0);
    clock = clock.addSecs(30);
    page.refreshDates();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(page.rows().first().dates.contains(u"wird in Kürze endgültig gelöscht"_s));

    page.setShown(false);
    EXPECT_FALSE(page.minuteTimer().isActive());
}

TEST_F(TrashPageModelTest, AFailedReadShowsItsErrorAboveTheRowsOfTheLastGoodOne)
{
    deleteLater(TrashRootType::Pet, pet);
    page.setShown(true);
    ASSERT_EQ(page.rows().size(), 1);

    store.persistence.close();
    // Asked after the close, so the expected text comes from the same failing read the page is
    // about to make.
    const std::optional<QString> readError = trashReadError(store.repository);
    ASSERT_TRUE(readError);
    page.reload();
    EXPECT_EQ(page.loadError(), *readError);
    EXPECT_EQ(page.rows().size(), 1);
    EXPECT_FALSE(page.showsEmptyState());
}

TEST_F(TrashPageModelTest, RestoreBringsTheCardBackAndTheRowLeaves)
{
    deleteLater(TrashRootType::Pet, pet);
    page.setShown(true);
    ASSERT_EQ(page.rows().size(), 1);
    page.restore(page.rows().first().entryID);
    EXPECT_EQ(page.failure(), std::nullopt);
    EXPECT_TRUE(page.rows().isEmpty());
    EXPECT_TRUE(page.showsEmptyState());
    EXPECT_TRUE(store.repository.petDetail(pet).has_value());
}

/** What stands in the way of a restore; gives the entry the user restores. */
using TrashRestoreSetup = std::function<QUuid(RepositoryStore &, const QUuid &client, const QUuid &pet)>;

// One obstacle to a restore. The environment shapes the store before the setup can touch it, and
// the expected error is compared by its user-facing text.
struct TrashRestoreFailure
{
    const char *name;
    StoreEnvironment environment;
    TrashRestoreSetup setup;
    CRMError error;
};

// GoogleTest finds this by argument-dependent lookup, so it must share the struct's namespace;
// without it a failure would print the row's raw bytes.
void PrintTo(const TrashRestoreFailure &row, std::ostream *out)
{
    *out << row.name;
}

class TrashRestoreFailureTest : public TrashPageModelTest,
                                public testing::WithParamInterface<TrashRestoreFailure>
{
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so the store can be created
    // with the row's environment.
    TrashRestoreFailureTest() : TrashPageModelTest(GetParam().environment) {}
};

TEST_P(TrashRestoreFailureTest, ShowsTheGermanTextAndChangesNothing)
{
    // Goes through an open gate, so the pet reaches the trash even in the SyncTest row, where the
    // page's own gate refuses the restore.
    deleteLater(TrashRootType::Pet, pet);
    const QUuid entry = GetParam().setup(store, client, pet);
    page.setShown(true);
    // Taken after the setup, whose own commits must not count as changes made by the restore.
    const qint64 revision = store.repository.revision();
    const qint64 queued = store.savedCount(PendingMutationMO::entityName);

    page.restore(entry);
    EXPECT_EQ(page.failure(), UserFacingMessage::text(GetParam().error));
    EXPECT_EQ(store.repository.revision(), revision);
    EXPECT_EQ(store.savedCount(PendingMutationMO::entityName), queued);
    EXPECT_EQ(store.repository.petDetail(pet), std::nullopt);

    page.dismissFailure();
    EXPECT_EQ(page.failure(), std::nullopt);
}

QUuid trashRestorePetEntry(RepositoryStore &, const QUuid &, const QUuid &pet)
{
    return TrashIdentity::entryID(TrashRootType::Pet, pet);
}

// Bello already has an entry of his own, so deleting Anna afterwards leaves it separate, and his
// restore is refused with her name.
QUuid trashRestoreOwnerInTrash(RepositoryStore &store, const QUuid &client, const QUuid &pet)
{
    store.repository.moveToTrash(TrashRootType::Client, client, TrashGate{});
    return trashRestorePetEntry(store, client, pet);
}

// The server's cleanup arrived after the page was read.
QUuid trashRestorePurged(RepositoryStore &store, const QUuid &client, const QUuid &pet)
{
    // Needs the pet in the trash already, as the fetched entry is used directly; the test deletes
    // him first. The state is written through the store's context, not by a repository call.
    const QUuid entry = trashRestorePetEntry(store, client, pet);
    store.context().fetchObject<TrashEntryMO>(TrashEntryMO::entityName, entry)
        ->setTrashState(TrashState::Purged);
    store.context().save();
    return entry;
}

// A fresh ID matches no entry, so the lookup itself fails.
QUuid trashRestoreMissing(RepositoryStore &, const QUuid &, const QUuid &)
{
    return QUuid::createUuid();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TrashRestoreFailureTest,
    testing::Values(
        TrashRestoreFailure{"gateRefuses", StoreEnvironment::SyncTest, trashRestorePetEntry,
                            CRMError::trashNotAllowed(TrashScreenFixture::serverTrashRefusal())},
        TrashRestoreFailure{"ownerStillInTheTrash", StoreEnvironment::Development,
                            trashRestoreOwnerInTrash,
                            CRMError::trashNotAllowed(TrashTexts::restoreRefusal(
                                u"Bello"_s, {{TrashRootType::Client, u"Anna Muster"_s}}))},
        TrashRestoreFailure{"alreadyPurged", StoreEnvironment::Development, trashRestorePurged,
                            CRMError::recordDeleted(SyncEntityType::Pet)},
        TrashRestoreFailure{"entryMissing", StoreEnvironment::Development, trashRestoreMissing,
                            CRMError::notFound(SyncEntityType::TrashEntry)}),
    [](const testing::TestParamInfo<TrashRestoreFailure> &row) {
        // Becomes part of the test's name, so it must be unique and made of letters, digits or
        // underscores.
        return std::string(row.param.name);
    });

} // namespace
