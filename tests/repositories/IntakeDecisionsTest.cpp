/*
 * Checks how a decision on a booking intake is stored and queued for transfer. decideIntake must
 * write the decision and one outbox row together, and when it refuses or the save fails, neither
 * may remain. The fixture saves one booking up front, and the tests compare outbox count, revision
 * and booking record around a call. A decision that is still waiting in the outbox blocks the next
 * one for the same booking.
 */
#include "PetFactFixture.h"

#include "persistence/errors/CRMError.h"
#include "persistence/model/sync/PendingMutationMO.h"
#include "persistence/store/FetchRequest.h"
#include "support/SaveFaultInjector.h"
#include "support/TestSupport.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class IntakeDecisions : public PetFactFixture
{
protected:
    IntakeDecisions()
    {
        // The booking is saved before any test counts the outbox, so the counts show only what a
        // decision adds. Its id is copied because one test still needs it after closing the store.
        booking = addBookingIntake(context(), 4711);
        context().save();
        id = *booking->id();
    }

    qint64 outboxRows() { return context().count(PendingMutationMO::entityName); }

    BookingIntakeMO *booking = nullptr;
    QUuid id;
};

TEST_F(IntakeDecisions, StoresTheDecisionAndQueuesOneUpdateOfIt)
{
    const qint64 before = outboxRows();
    const IntakeDecision decision = decisionTo(IntakeDecision::Action::CreateClient);
    repository.decideIntake(id, decision);

    const BookingIntakeRecord record = booking->makeRecord();
    EXPECT_EQ(record.decision, decision);
    EXPECT_EQ(record.decisionResult, std::nullopt);
    // The queued row must carry the same local version that the booking has after the decision, 2
    // here.
    EXPECT_EQ(record.sync.localVersion, 2);
    ASSERT_EQ(outboxRows(), before + 1);
    const auto rows = context().fetch<PendingMutationMO>(
        FetchRequest(PendingMutationMO::entityName, {}, {{u"localSequence"_s, false}}, 1));
    const PendingMutationRecord queued = rows.first()->makeRecord();
    EXPECT_EQ(queued.entityID, id);
    EXPECT_EQ(queued.entityLocalVersion, 2);
    EXPECT_TRUE(repository.intakeOverview().items.first().decisionQueued);
}

TEST_F(IntakeDecisions, RefusalsChangeNothing)
{
    struct Case
    {
        const char *name;
        // Brings the row into the state that must be refused. It may delete the row, so the loop
        // copies the id before calling it.
        std::function<void(BookingIntakeMO *)> arrange;
        bool deleted;
        QString message;
    };
    const QString waiting = u"Die vorige Entscheidung zu dieser Buchung wird noch übertragen. "
                            u"Bitte warten, bis sie beim Server angekommen ist."_s;
    const std::vector<Case> cases{
        {"deleted meanwhile", [this](BookingIntakeMO *row) {
             context().deleteObject(row);
             context().save();
         }, true, u"Termineingang wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht aktualisiert."_s},
        {"earlier decision still waiting", [this](BookingIntakeMO *row) {
             repository.decideIntake(*row->id(), decisionTo(IntakeDecision::Action::UseClient));
         }, false, waiting},
    };
    qint64 number = 100;
    for (const Case &c : cases) {
        BookingIntakeMO *row = addBookingIntake(context(), ++number);
        context().save();
        const QUuid rowID = *row->id();
        c.arrange(row);
        // Counted after arrange, because the second case queues a decision of its own that must
        // not be charged to the refused call.
        const qint64 rows = outboxRows();
        const qint64 revision = repository.revision();
        // The row pointer must not be read once the row is deleted, so that case has no record to
        // compare.
        const std::optional<BookingIntakeRecord> stored =
            c.deleted ? std::nullopt : std::optional(row->makeRecord());
        try {
            repository.decideIntake(rowID, decisionTo(IntakeDecision::Action::CreateClient));
            ADD_FAILURE() << c.name;
        } catch (const CRMError &error) {
            EXPECT_EQ(error.germanDescription(), c.message) << c.name;
        }
        EXPECT_EQ(outboxRows(), rows) << c.name;
        EXPECT_EQ(repository.revision(), revision) << c.name;
        if (stored) {
            EXPECT_EQ(row->makeRecord(), *stored) << c.name;
        }
    }
}

TEST_F(IntakeDecisions, FailedSaveAndClosedStoreKeepNothing)
{
    const qint64 rows = outboxRows();
    {
        // The inner block ends the injector's life before the checks below read the store.
        SaveFaultInjector faults(context());
        faults.failWritesTo(PendingMutationMO::entityName);
        EXPECT_THROW(repository.decideIntake(id, decisionTo(IntakeDecision::Action::CreateClient)), CRMError);
    }
    // The same row object is read again, so the failed save must also have undone the decision in
    // memory.
    EXPECT_EQ(booking->makeRecord().decision, std::nullopt);
    EXPECT_EQ(outboxRows(), rows);

    store.persistence.close();
    try {
        repository.decideIntake(id, decisionTo(IntakeDecision::Action::CreateClient));
        ADD_FAILURE();
    } catch (const CRMError &error) {
        EXPECT_EQ(error.kind(), CRMError::Kind::StoreClosed);
    }
}

TEST_F(IntakeDecisions, ASentDecisionMayBeFollowedByAnother)
{
    repository.decideIntake(id, decisionTo(IntakeDecision::Action::UseClient));
    // With every outbox row marked failed, none is waiting any more, so the booking accepts a
    // second decision, which replaces the first.
    for (PendingMutationMO *row : context().fetch<PendingMutationMO>(FetchRequest(PendingMutationMO::entityName)))
        row->setState(u"failed"_s);
    context().save();

    const IntakeDecision second = decisionTo(IntakeDecision::Action::CreateClient);
    repository.decideIntake(id, second);
    EXPECT_EQ(booking->makeRecord().decision, second);
}

} // namespace
