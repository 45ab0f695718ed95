/*
 * Follows when the loader behind a statistics page reads clients and signals a recompute: at the
 * first show, at a save or invalidate while shown, and at a later show if data, day or index
 * changed meanwhile. The fixture writes through the same repository the loader reads from and
 * counts the signals, so the order of show, hide and save is what each test is about. Time comes
 * from a clock that is moved by hand.
 */
#include "domain/clients/ClientDraft.h"
#include "features/statistics/DatasetPageLoader.h"
#include "repositories/QueryCounter.h"
#include "repositories/RepositoryStore.h"

#include "support/TestSupport.h"

#include <QtCore/QTimeZone>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class DatasetPageLoaderTest : public testing::Test
{
protected:
    void addClient(const QString &name)
    {
        ClientDraft draft;
        draft.displayName = name;
        store.repository.createClient(draft);
    }

    RepositoryStore store;
    // Late evening in Berlin, so that an hour later is the next salon day.
    QDateTime clock = QDateTime(QDate(2026, 3, 1), QTime(23, 30), QTimeZone("Europe/Berlin"));
    // Has to come after store and clock, since it is given the repository and its lambda reads the
    // clock member.
    DatasetPageLoader loader{store.repository, [this] { return clock; }, nullptr};
    QSignalSpy recomputed{&loader, &DatasetPageLoader::recompute};
};

TEST_F(DatasetPageLoaderTest, AHiddenPageReadsAndComputesNothingUntilShown)
{
    {
        QueryCounter reads(store.context(), "Client");
        addClient(u"Anna Muster"_s);
        addClient(u"Ben Berg"_s);
        // Saves may select clients themselves, so their count is taken first and invalidate is
        // measured against it.
        const qint64 bySaves = reads.selects();
        loader.invalidate();
        EXPECT_EQ(reads.selects(), bySaves);
    }
    EXPECT_EQ(recomputed.count(), 0);
    EXPECT_TRUE(loader.data().clients().isEmpty());

    loader.setShown(true);
    EXPECT_EQ(recomputed.count(), 1);
    EXPECT_EQ(loader.data().clients().size(), 2);
    EXPECT_EQ(loader.loadError(), std::nullopt);
}

TEST_F(DatasetPageLoaderTest, AShownPageComputesOncePerSaveShowOrInvalidate)
{
    loader.setShown(true);
    ASSERT_EQ(recomputed.count(), 1);

    addClient(u"Anna Muster"_s);
    EXPECT_EQ(recomputed.count(), 2);
    EXPECT_EQ(loader.data().clients().size(), 1);

    // Shown again at the same revision: nothing new to read or compute.
    loader.setShown(false);
    loader.setShown(true);
    EXPECT_EQ(recomputed.count(), 2);

    loader.invalidate();
    EXPECT_EQ(recomputed.count(), 3);
}

TEST_F(DatasetPageLoaderTest, TheDayMovesOnlyAtARecomputeAndAHiddenPageWaits)
{
    loader.setShown(true);
    EXPECT_EQ(loader.today(), CalendarDate::fromYearMonthDay(2026, 3, 1));
    loader.setShown(false);

    // 23:30 plus 3600 seconds is 00:30 on 2 March in Berlin.
    clock = clock.addSecs(3600);
    loader.clock().recheck();
    EXPECT_EQ(recomputed.count(), 1);
    EXPECT_EQ(loader.today(), CalendarDate::fromYearMonthDay(2026, 3, 1));

    loader.setShown(true);
    // No client was saved in between; the new day alone makes this show recompute.
    EXPECT_EQ(recomputed.count(), 2);
    EXPECT_EQ(loader.today(), CalendarDate::fromYearMonthDay(2026, 3, 2));
}

TEST_F(DatasetPageLoaderTest, TheIndexIsMadeOnThePoolForTheNewestReadAndToldWhenShown)
{
    addClient(u"Anna Muster"_s);
    loader.setShown(true);
    ASSERT_EQ(recomputed.count(), 1);
    EXPECT_FALSE(loader.hasStatistics());
    loader.makeStatistics();
    // Read again before the index came: the one for the older data is dropped untold.
    addClient(u"Ben Berg"_s);
    EXPECT_EQ(recomputed.count(), 2);
    loader.setShown(false);
    // The index arrives while the page is hidden, so hasStatistics turns true without a signal.
    // The next show makes up for it with the third recompute.
    ASSERT_TRUE(QTest::qWaitFor([this] { return loader.hasStatistics(); }));
    EXPECT_EQ(recomputed.count(), 2);

    loader.setShown(true);
    EXPECT_EQ(recomputed.count(), 3);
    EXPECT_EQ(loader.data().clients().size(), 2);
    EXPECT_EQ(loader.loadError(), std::nullopt);
}

TEST_F(DatasetPageLoaderTest, AFailedReadKeepsTheLastDataWithItsError)
{
    addClient(u"Anna Muster"_s);
    loader.setShown(true);
    loader.setShown(false);
    // Saved while hidden, so that the next show has something to read. At an unchanged revision it
    // would read nothing, and the closed database would go unnoticed.
    addClient(u"Ben Berg"_s);

    store.persistence.close();
    loader.setShown(true);
    EXPECT_EQ(recomputed.count(), 2);
    ASSERT_TRUE(loader.loadError());
    EXPECT_FALSE(loader.loadError()->isEmpty());
    EXPECT_EQ(loader.data().clients().size(), 1);
}

} // namespace
