/*
 * Checks which pet facts the repository's reads return when visits or pets are in the trash, which
 * fact counts as the current one, and what a damaged row does. Facts are written straight into the
 * context and saved, then read by pet, by visit, by id and as open proposals.
 */
#include "PetFactFixture.h"

#include "persistence/errors/CRMError.h"
#include "support/TestSupport.h"

using namespace Qt::StringLiterals;

namespace {

// Keeps the order of the facts, so the comparisons below check the order as well.
QList<QUuid> ids(const QList<PetFactRecord> &facts)
{
    QList<QUuid> result;
    for (const PetFactRecord &fact : facts)
        result.append(fact.id);
    return result;
}

class PetFactReads : public PetFactFixture
{
};

// The reads treat the trash differently. The pet's list and the proposals leave out facts whose
// visit or pet is in the trash, while asking for the visit or the fact itself still finds them.
TEST_F(PetFactReads, TrashHidesFactsOfTrashedVisitsAndPetsExceptFromTheVisit)
{
    VisitMO *kept = addVisit(bello);
    VisitMO *trashed = addVisit(bello);
    PetMO *rex = addPet(anna, u"Rex"_s);
    PetObservationMO *weight = addFact(bello, PetFactKindValue::Weight, u"2025-03-01"_s);
    PetObservationMO *atKept = addFact(bello, PetFactKindValue::Behavior, {}, PetFactStatusValue::Proposed);
    atKept->setVisitID(*kept->id());
    PetObservationMO *atTrashed = addFact(bello, PetFactKindValue::Note, {}, PetFactStatusValue::Proposed);
    atTrashed->setVisitID(*trashed->id());
    PetObservationMO *ofRex = addFact(rex, PetFactKindValue::Age, {}, PetFactStatusValue::Proposed);
    addTrashEntry(context(), TrashRootType::Visit, *trashed->id());
    context().save();

    EXPECT_EQ(ids(repository.petFacts(*bello->id()).facts), (QList<QUuid>{*weight->id(), *atKept->id()}));
    EXPECT_EQ(ids(repository.proposedFacts()), (QList<QUuid>{*atKept->id(), *ofRex->id()}));
    EXPECT_EQ(ids(repository.visitFacts(*trashed->id())), QList<QUuid>{*atTrashed->id()});
    EXPECT_EQ(repository.petFact(*atTrashed->id()), atTrashed->makeRecord());
    EXPECT_EQ(repository.petFact(QUuid::createUuid()), std::nullopt);

    // Now the pets go to the trash, through a commit this time. The pet's summary and the
    // proposals become empty, but the kept visit still shows its fact.
    store.repository.performCommit(MutationOrigin::User, [&](const CommitContext &commit) {
        addTrashEntry(commit.context, TrashRootType::Pet, *rex->id());
        addTrashEntry(commit.context, TrashRootType::Pet, *bello->id());
    });
    EXPECT_EQ(repository.petFacts(*bello->id()), PetFactSummary());
    EXPECT_EQ(repository.proposedFacts(), QList<PetFactRecord>());
    EXPECT_EQ(ids(repository.visitFacts(*kept->id())), QList<QUuid>{*atKept->id()});
}

// Three active weights share the day and differ in source only, and the manual one must win. It is
// added between the others, so neither the first nor the last row added would give this result.
TEST_F(PetFactReads, SummaryPicksTheCurrentFactAcrossSources)
{
    addFact(bello, PetFactKindValue::Weight, u"2025-03-01"_s, PetFactStatusValue::Active,
            PetFactSourceValue::Import);
    PetObservationMO *manual = addFact(bello, PetFactKindValue::Weight, u"2025-03-01"_s);
    addFact(bello, PetFactKindValue::Weight, u"2025-03-01"_s, PetFactStatusValue::Active,
            PetFactSourceValue::Booking);
    // Newer than the rest, but a proposal never becomes the current fact; it is still counted
    // among the four listed.
    addFact(bello, PetFactKindValue::Weight, u"2025-04-01"_s, PetFactStatusValue::Proposed);
    context().save();

    const PetFactSummary summary = repository.petFacts(*bello->id());
    EXPECT_EQ(summary.facts.size(), 4);
    EXPECT_EQ(summary.current(PetFactKindValue::Weight), manual->makeRecord());
}

// One row is made to turn up in all three reads: it belongs to bello, is a proposal and has a
// visit id. Without its creation time each read must fail, not leave the row out.
TEST_F(PetFactReads, DamagedRowEndsTheRead)
{
    PetObservationMO *fact = addFact(bello, PetFactKindValue::Note, {}, PetFactStatusValue::Proposed);
    fact->setVisitID(QUuid::createUuid());
    fact->setValue(u"createdAt", std::nullopt);
    context().save();
    const CRMError corrupt = CRMError::corruptRecord(SyncEntityType::PetObservation);

    EXPECT_EQ(thrownBy<CRMError>([&] { repository.petFacts(*bello->id()); }), corrupt);
    EXPECT_EQ(thrownBy<CRMError>([&] { repository.proposedFacts(); }), corrupt);
    EXPECT_EQ(thrownBy<CRMError>([&] { repository.visitFacts(*fact->visitID()); }), corrupt);
}

} // namespace
