/*
 * Checks which cards the repository builds for the clients, pets and visits that a booking names
 * as candidates or links to. Where rows are needed, a test arranges them around the fixture's anna
 * and bello, saves the context, and then passes a BookingIntakeRecord built in memory to
 * intakeCandidates or intakeLinkedCards. Ids that are unknown or in the trash must yield no card,
 * and the cards that remain must keep the order of the ids within their group.
 */
#include "PetFactFixture.h"

#include "domain/intake/BookingIntakeRecord.h"

#include "support/TestSupport.h"

using namespace Qt::StringLiterals;

namespace {

using Kind = IntakeCandidateCard::Kind;

class IntakeCandidateReads : public PetFactFixture
{
protected:
    // Fills only the candidate lists. The record is never stored, so a test can name ids that
    // match no row.
    BookingIntakeRecord bookingWith(const QList<QUuid> &clients, const QList<QUuid> &pets,
                                    const QList<QUuid> &visits)
    {
        BookingIntakeRecord record;
        record.candidates = IntakeCandidates{clients, pets, visits};
        return record;
    }

    // Hides a row by adding a trash entry for its id; the row itself stays, so its id can still be
    // passed as a candidate.
    void trash(TrashRootType root, const QUuid &id) { addTrashEntry(context(), root, id); }
};

TEST_F(IntakeCandidateReads, NoCandidatesGiveNoCards)
{
    EXPECT_TRUE(repository.intakeCandidates(BookingIntakeRecord()).isEmpty());
    EXPECT_TRUE(repository.intakeCandidates(bookingWith({}, {}, {})).isEmpty());
}

TEST_F(IntakeCandidateReads, ClientCardsKeepTheServersOrderAndLeaveHiddenOnesOut)
{
    anna->setCity(u"Köln"_s);
    // The contact with sort index 2 is added before the one with 1, so the expected text, mail
    // address first, shows that the index decides and not the order of adding.
    addContact(anna, u"0171 2"_s, 2);
    addContact(anna, u"anna@example.org"_s, 1);
    // Capitals sort before small letters, which gives Amy, Bello, Zora, anton. The pet without a
    // name adds nothing to that list.
    addPet(anna, u"anton"_s);
    addPet(anna, std::nullopt);
    // Pets in the trash still belong to the client's list of names.
    trash(TrashRootType::Pet, *addPet(anna, u"Zora"_s)->id());
    addPet(anna, u"Amy"_s);
    ClientMO *bea = addClient(context(), u"Bea"_s);
    ClientMO *carl = addClient(context(), u"Carl"_s);
    // An empty city is not the same as none: it keeps its place in the subtitle, so Carl's starts
    // with a separator, while Bea's is empty.
    carl->setCity(u""_s);
    addContact(carl, u"0170 3"_s);
    ClientMO *trashed = addClient(context(), u"Dora"_s);
    trash(TrashRootType::Client, *trashed->id());
    context().save();

    const QList<IntakeCandidateCard> cards = repository.intakeCandidates(
        bookingWith({QUuid::createUuid(), *carl->id(), *trashed->id(), *anna->id(), *bea->id()}, {}, {}));

    const QList<IntakeCandidateCard> expected = {
        {*carl->id(), Kind::Client, u"Carl"_s, u" · 0170 3"_s, *carl->id(), std::nullopt},
        {*anna->id(), Kind::Client, u"Anna"_s,
         u"Köln · anna@example.org · 0171 2 · Tiere: Amy, Bello, Zora, anton"_s, *anna->id(), std::nullopt},
        {*bea->id(), Kind::Client, u"Bea"_s, u""_s, *bea->id(), std::nullopt},
    };
    EXPECT_EQ(cards, expected);
}

TEST_F(IntakeCandidateReads, NamesakePetsGetTheirNumber)
{
    PetMO *pudel = addPet(anna, u"Bello"_s);
    // Fixed ids make the number predictable: it is the first four hex digits in capitals, so
    // ab12cd34 gives Nr. AB12 and 0f9e8d7c gives Nr. 0F9E.
    pudel->setId(QUuid(u"ab12cd34-0000-4000-8000-000000000001"_s));
    pudel->setBreed(u"Pudel"_s);
    ClientMO *bea = addClient(context(), u"Bea"_s);
    // Name and breed differ from the first pet's only in letter case, and the owner is another,
    // yet both pets count as namesakes and get a number.
    PetMO *namesake = addPet(bea, u"bello"_s);
    namesake->setId(QUuid(u"0f9e8d7c-0000-4000-8000-000000000002"_s));
    namesake->setBreed(u"pudel"_s);
    namesake->setSex(u"male"_s);
    PetMO *luna = addPet(bea, u"Luna"_s);
    luna->setSpecies(u"cat"_s);
    // The sex "unknown" is left out of the subtitle, which reads Katze · Bea. Without a breed the
    // title falls back to the species.
    luna->setSex(u"unknown"_s);
    // A namesake in the trash makes no one ambiguous.
    PetMO *hiddenLuna = addPet(anna, u"Luna"_s);
    hiddenLuna->setSpecies(u"cat"_s);
    trash(TrashRootType::Pet, *hiddenLuna->id());
    PetMO *strange = addPet(anna, u"Kiki"_s);
    // Values without a German word are shown with their raw text, as in Unbekannter Wert (ferret),
    // and don't fail the read.
    strange->setSpecies(u"ferret"_s);
    strange->setSex(u"x"_s);
    context().save();

    const QList<IntakeCandidateCard> cards = repository.intakeCandidates(bookingWith(
        {}, {*pudel->id(), *hiddenLuna->id(), *luna->id(), QUuid::createUuid(), *namesake->id(), *strange->id()},
        {}));

    const QList<IntakeCandidateCard> expected = {
        {*pudel->id(), Kind::Pet, u"Nr. AB12 · Bello · Pudel"_s, u"Hund · Weiblich · Anna"_s, *anna->id(),
         *pudel->id()},
        {*luna->id(), Kind::Pet, u"Luna · Katze"_s, u"Katze · Bea"_s, *bea->id(), *luna->id()},
        {*namesake->id(), Kind::Pet, u"Nr. 0F9E · bello · pudel"_s, u"Hund · Männlich · Bea"_s, *bea->id(),
         *namesake->id()},
        {*strange->id(), Kind::Pet, u"Kiki · Unbekannter Wert (ferret)"_s,
         u"Unbekannter Wert (ferret) · Unbekannter Wert (x) · Anna"_s, *anna->id(), *strange->id()},
    };
    EXPECT_EQ(cards, expected);
}

TEST_F(IntakeCandidateReads, VisitCardsReadDayAmountAndStatus)
{
    VisitMO *full = addVisit(bello);
    full->setServiceText(u"Baden"_s);
    // 4500 cents must read 45,00 €, while the visits without an amount read unbekannt.
    full->setAmountCents(4500);
    VisitMO *bare = addVisit(bello);
    bare->setVisitDate(std::nullopt);
    bare->setStatus(u"needsReview"_s);
    VisitMO *unreadable = addVisit(bello);
    unreadable->setVisitDate(u"im März"_s);
    // The empty service text leaves a leading separator in the subtitle, whereas the missing one
    // of the visit before leaves none.
    unreadable->setServiceText(u""_s);
    unreadable->setStatus(u"lost"_s);
    VisitMO *trashed = addVisit(bello);
    trash(TrashRootType::Visit, *trashed->id());
    context().save();

    const QList<IntakeCandidateCard> cards = repository.intakeCandidates(bookingWith(
        {}, {}, {*trashed->id(), *full->id(), *bare->id(), QUuid::createUuid(), *unreadable->id()}));

    const QList<IntakeCandidateCard> expected = {
        {*full->id(), Kind::Visit, u"Besuch 01.03.2026"_s, u"Baden · 45,00 € · Abgeschlossen"_s, *anna->id(),
         *bello->id()},
        {*bare->id(), Kind::Visit, u"Besuch ohne Datum"_s, u"unbekannt · Noch zu ergänzen"_s, *anna->id(), *bello->id()},
        {*unreadable->id(), Kind::Visit, u"Besuch ohne Datum"_s, u" · unbekannt · Unbekannter Status (lost)"_s,
         *anna->id(), *bello->id()},
    };
    EXPECT_EQ(cards, expected);
}

TEST_F(IntakeCandidateReads, GroupsComeClientsPetsVisits)
{
    VisitMO *visit = addVisit(bello);
    context().save();

    const QList<IntakeCandidateCard> cards =
        repository.intakeCandidates(bookingWith({*anna->id()}, {*bello->id()}, {*visit->id()}));

    QList<Kind> kinds;
    for (const IntakeCandidateCard &card : cards)
        kinds.append(card.kind);
    EXPECT_EQ(kinds, (QList<Kind>{Kind::Client, Kind::Pet, Kind::Visit}));
}

TEST_F(IntakeCandidateReads, LinkedCardsLeaveTrashedAndMissingRowsAbsent)
{
    VisitMO *visit = addVisit(bello);
    VisitMO *trashed = addVisit(bello);
    trash(TrashRootType::Visit, *trashed->id());
    context().save();
    BookingIntakeRecord record;
    record.clientID = *anna->id();
    record.petID = *bello->id();
    record.visitID = *visit->id();

    const IntakeLinkedCards linked = repository.intakeLinkedCards(record);
    EXPECT_EQ(linked.client, anna->makeRecord());
    EXPECT_EQ(linked.pet, bello->makeRecord());
    EXPECT_EQ(linked.visit, visit->makeRecord());

    // A pet id without a row and a visit in the trash each leave just their own field empty; the
    // client is still found.
    record.petID = QUuid::createUuid();
    record.visitID = *trashed->id();
    const IntakeLinkedCards partly = repository.intakeLinkedCards(record);
    EXPECT_EQ(partly.client, anna->makeRecord());
    EXPECT_EQ(partly.pet, std::nullopt);
    EXPECT_EQ(partly.visit, std::nullopt);

    EXPECT_EQ(repository.intakeLinkedCards(BookingIntakeRecord()), IntakeLinkedCards());
}

} // namespace
