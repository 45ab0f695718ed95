/*
 * Builds the store state that the visit card tests read. The base fixture supplies the store, the
 * pet and the visit; furnish() fills that visit's row and hangs sections, tags, import records, a
 * booking and facts on it, using addBooking() and addVisitFact(). These helpers write through the
 * store context and leave saving to their caller, except furnish(), which saves once at the end.
 * shownCard() then creates the model over the same repository, and commitElsewhere() gives it a
 * commit to react to.
 */
#include "VisitCardFixture.h"

#include "domain/clients/ClientDraft.h"
#include "features/visits/VisitCardModel.h"

using namespace Qt::StringLiterals;

VisitCardFixture::VisitCardFixture(StoreEnvironment environment) : TrashScreenFixture(environment)
{
}

VisitCardFixture::~VisitCardFixture() = default;

VisitMO &VisitCardFixture::visitRow()
{
    return *store.context().fetchObject<VisitMO>(VisitMO::entityName, visit);
}

QUuid VisitCardFixture::furnish()
{
    StoreContext &context = store.context();
    // The blanks around the breed are deliberate: the card is expected to show "Bello · Pudel", so
    // they must be trimmed on the way.
    context.fetchObject<PetMO>(PetMO::entityName, pet)->setBreed(u" Pudel "_s);
    VisitMO &row = visitRow();
    row.setAmountCents(4500);
    row.setTipCents(500);
    row.setPaymentMethod(u"card"_s);
    // Differs from the 60 minutes in the source text, so a mix-up of the two would show.
    row.setDurationMinutes(75);
    row.setDurationSourceText(u"60 Min."_s);
    row.setServiceText(u"Waschen <b>&</b> Schneiden"_s);
    row.setVisitNote(u"Ruhig & entspannt"_s);
    row.setCareProducts(u"Shampoo <i>mild</i>"_s);
    row.setClipperBlades(u"Nr. 10"_s);
    row.setSourceSystem(u"notion"_s);
    row.setSourceRecordID(u"page-17"_s);

    CustomSectionMO *allergies = addSection(context);
    allergies->setText(u"Reagiert auf Lavendelshampoo"_s);
    allergies->setVisit(&row);
    TagDefinitionMO *bites = addTagDefinition(context, u"flag"_s);
    bites->setName(u"Beißt"_s);
    bites->setImportance(u"important"_s);
    bites->setColorKey(u"orange"_s);
    bites->setIconName(u"exclamationmark.triangle"_s);
    addTagAssignment(bites, SectionOwner::visit(visit));
    addImportRecord(context)->setVisitID(visit);

    const QUuid booking = addBooking();
    PetObservationMO *weight = addVisitFact(u"weight"_s, u"active"_s, booking);
    weight->setWeightMinGrams(12000);
    weight->setWeightMaxGrams(12000);
    addVisitFact(u"age"_s, u"rejected"_s, booking)->setTextValue(u"3 Jahre"_s);
    addVisitFact(u"note"_s, u"active"_s)->setTextValue(u"Ohren <b>gereinigt</b>"_s);
    addVisitFact(u"behavior"_s, u"rejected"_s)->setTextValue(u"Unruhig"_s);
    context.save();
    return *bites->id();
}

QUuid VisitCardFixture::addBooking(const QString &presence)
{
    BookingIntakeMO *intake = addBookingIntake(store.context(), 4711);
    BookingIntakePayloadV5 payload = intake->makePayload();
    // The payload is read from the row, changed in two fields and applied as a whole. The booking
    // finds its visit through visitID.
    payload.visitID = visit;
    payload.sourcePresence = presence;
    intake->apply(payload);
    return *intake->id();
}

PetObservationMO *VisitCardFixture::addVisitFact(const QString &kind, const QString &status,
                                                 const std::optional<QUuid> &intakeID)
{
    PetObservationMO *fact = addPetObservation(store.context(), pet);
    fact->setKind(kind);
    fact->setStatus(status);
    fact->setVisitID(visit);
    fact->setIntakeID(intakeID);
    // A fact with a booking is also marked as coming from one; without an intake ID the source
    // kind stays as addPetObservation() left it.
    if (intakeID)
        fact->setSourceKind(u"booking"_s);
    return fact;
}

VisitCardModel &VisitCardFixture::shownCard(const QUuid &visitID)
{
    // Replaces the model of an earlier call, so references returned before are dangling from here
    // on.
    card = std::make_unique<VisitCardModel>(store.repository, sync, visitID);
    card->setShown(true);
    return *card;
}

void VisitCardFixture::commitElsewhere()
{
    ClientDraft draft;
    draft.displayName = u"Bernd Elsewhere"_s;
    // Goes through the repository, not the bare context: a shown card rereads after this, while
    // context.save() alone is not relied on for that.
    store.repository.createClient(draft);
}
