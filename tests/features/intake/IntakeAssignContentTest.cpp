/*
 * Tests the functions that turn a booking, its candidate cards and the client's pets into the
 * order, buttons, picker options and texts for assigning it. They take and return plain values, so
 * no widget or store is needed: the helpers at the top build the input and the tests compare the
 * results. Where a test runs through a table of cases, the streamed name, title, reason or state
 * tells which row failed.
 */
#include "features/intake/IntakeAssignContent.h"

#include "domain/intake/BookingIntakeRecord.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Every pet from assignContentPet() belongs to this client, and the owned pet candidate below
// names it too.
const QUuid assignContentAnna = QUuid(u"aaaaaaaa-0000-4000-8000-000000000001"_s);

// The card gets a new ID on each call, so a test that compares IDs has to keep the card. A pet
// made without clientID has no owner, which is the case where candidateButton() offers nothing.
IntakeCandidateCard assignContentCard(IntakeCandidateCard::Kind kind, const QString &title,
                                      std::optional<QUuid> clientID = std::nullopt)
{
    IntakeCandidateCard card;
    card.id = QUuid::createUuid();
    card.kind = kind;
    card.title = title;
    card.clientID = clientID;
    return card;
}

// The default ID is evaluated anew on each call, so pets made without one differ. Pass a fixed ID
// where the expected text is derived from it, as with "Nr. 0A1B".
PetRecord assignContentPet(const std::optional<QString> &name, PetSpecies species = PetSpeciesValue::Dog,
                           const QString &id = QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    PetRecord pet;
    pet.id = QUuid(id);
    pet.clientID = assignContentAnna;
    pet.name = name;
    pet.species = species;
    return pet;
}

// A value that isn't given leaves its key out of the snapshot, which is different from an empty
// text. The snapshot itself is an object in any case; tests of a missing or differently typed one
// change the record afterwards.
BookingIntakeRecord assignContentBooking(const std::optional<QString> &animalName,
                                         const std::optional<QString> &animalType = std::nullopt)
{
    JSONValue::Object snapshot;
    if (animalName)
        snapshot[u"animalName"_s] = JSONValue::fromString(*animalName);
    if (animalType)
        snapshot[u"animalType"_s] = JSONValue::fromString(*animalType);
    BookingIntakeRecord record;
    record.snapshot = JSONValue::fromObject(std::move(snapshot));
    return record;
}

QStringList assignContentTexts(const QList<IntakeAssignContent::Option> &options)
{
    QStringList texts;
    for (const IntakeAssignContent::Option &option : options)
        texts.append(option.text);
    return texts;
}

TEST(IntakeAssignContentTest, CandidatesShowVisitsThenPetsThenClientsInTheirOwnOrder)
{
    using Kind = IntakeCandidateCard::Kind;
    // Within each kind the input order must survive: Bello stands before Alma here and in the
    // expected list, which a sort by title would turn round.
    const QList<IntakeCandidateCard> candidates{
        assignContentCard(Kind::Client, u"Anna"_s), assignContentCard(Kind::Pet, u"Bello"_s),
        assignContentCard(Kind::Visit, u"Besuch 1"_s), assignContentCard(Kind::Client, u"Berta"_s),
        assignContentCard(Kind::Pet, u"Alma"_s), assignContentCard(Kind::Visit, u"Besuch 2"_s)};
    QStringList titles;
    for (const IntakeCandidateCard &card : IntakeAssignContent::displayOrder(candidates))
        titles.append(card.title);
    EXPECT_EQ(titles, (QStringList{u"Besuch 1"_s, u"Besuch 2"_s, u"Bello"_s, u"Alma"_s, u"Anna"_s, u"Berta"_s}));
}

TEST(IntakeAssignContentTest, EachCandidateKindDecidesItsOwnWay)
{
    using Kind = IntakeCandidateCard::Kind;
    using Action = IntakeDecision::Action;
    const IntakeCandidateCard client = assignContentCard(Kind::Client, u"Anna"_s);
    const IntakeCandidateCard ownedPet = assignContentCard(Kind::Pet, u"Bello"_s, assignContentAnna);
    // UseClient has to name a client, and this pet has none. It therefore gets no button, though
    // its route still leads to the pet.
    const IntakeCandidateCard strayPet = assignContentCard(Kind::Pet, u"Streuner"_s);
    const IntakeCandidateCard visit = assignContentCard(Kind::Visit, u"Besuch"_s);
    struct Case
    {
        IntakeCandidateCard card;
        std::optional<IntakeAssignContent::Button> button;
        DetailRoute route;
    };
    // The last three values of a button are the client, pet and visit IDs. The owned pet fills the
    // first two, because choosing it also chooses its owner, while a visit is linked by its own ID
    // alone.
    const std::vector<Case> cases{
        {client, IntakeAssignContent::Button{u"Vorhandenen Kunden verwenden"_s, {}, Action::UseClient, client.id, {}, {}},
         DetailRoute::client(client.id)},
        {ownedPet, IntakeAssignContent::Button{u"Dieses Tier verwenden"_s, {}, Action::UseClient, assignContentAnna, ownedPet.id, {}},
         DetailRoute::pet(ownedPet.id)},
        {strayPet, std::nullopt, DetailRoute::pet(strayPet.id)},
        {visit, IntakeAssignContent::Button{u"Mit Besuch verknüpfen"_s, {}, Action::LinkVisit, {}, {}, visit.id},
         DetailRoute::visit(visit.id)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(IntakeAssignContent::candidateButton(c.card), c.button) << c.card.title.toStdString();
        EXPECT_EQ(IntakeAssignContent::route(c.card), c.route) << c.card.title.toStdString();
    }

    // cases[1] is the owned pet. Each call of decision() draws a new request ID, so two calls on
    // the same button make two different requests; code that needs the same request again must
    // keep the first result.
    const IntakeDecision decision = cases[1].button->decision();
    EXPECT_FALSE(decision.requestID.isNull());
    EXPECT_NE(decision.requestID, cases[1].button->decision().requestID);
    EXPECT_EQ(decision.petID, ownedPet.id);
    EXPECT_EQ(decision.visitID, std::nullopt);
}

TEST(IntakeAssignContentTest, OnlyTheKindTheReasonPointsToIsProminent)
{
    using Kind = IntakeCandidateCard::Kind;
    struct Case
    {
        std::optional<QString> reason;
        std::optional<Kind> prominent;
    };
    const std::vector<Case> cases{
        {u"visit_same_day"_s, Kind::Visit},
        {u"several_pets"_s, Kind::Pet},
        {u"name_only"_s, Kind::Client},
        {u"something_new"_s, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        BookingIntakeRecord record;
        record.reasonCode = c.reason;
        for (const Kind kind : {Kind::Client, Kind::Pet, Kind::Visit}) {
            // Comparing an empty optional with a kind gives false, so the rows with an unknown
            // reason and with no reason expect none of the three kinds to be prominent.
            EXPECT_EQ(IntakeAssignContent::isProminent(assignContentCard(kind, {}), record), c.prominent == kind)
                << c.reason.value_or(u"none"_s).toStdString();
        }
    }
}

TEST(IntakeAssignContentTest, PickersOfferNoChoiceFirstAndNumberLookAlikePets)
{
    EXPECT_EQ(assignContentTexts(IntakeAssignContent::clientOptions({{assignContentAnna, u"Anna Muster"_s}})),
              (QStringList{u"–"_s, u"Anna Muster"_s}));

    // "Bello" and "bello " count as look-alikes, since case and outer spaces are ignored, so both
    // get a number from the first four characters of their ID in capitals: 0a1b2c3d gives "Nr.
    // 0A1B". Mimi shares its name with no other pet and gets none. The name itself is shown as
    // stored, which is why the last option has two spaces before the dot.
    const QList<PetRecord> pets{
        assignContentPet(u"Bello"_s, PetSpeciesValue::Dog, u"0a1b2c3d-0000-4000-8000-000000000001"_s),
        assignContentPet(u"Mimi"_s, PetSpeciesValue::Cat),
        assignContentPet(u"bello "_s, PetSpeciesValue::Dog, u"f9e8d7c6-0000-4000-8000-000000000002"_s)};
    const QList<IntakeAssignContent::Option> options = IntakeAssignContent::petOptions(pets);
    EXPECT_EQ(assignContentTexts(options),
              (QStringList{u"Neues Tier anlegen"_s, u"Bello · Hund · Nr. 0A1B"_s, u"Mimi · Katze"_s,
                           u"bello  · Hund · Nr. F9E8"_s}));
    // The first option stands for a new pet and carries no ID. It moves the pets up by one, so
    // options[2] belongs to pets[1].
    EXPECT_EQ(options[0].id, std::nullopt);
    EXPECT_EQ(options[2].id, pets[1].id);
}

TEST(IntakeAssignContentTest, SameNamedPetIgnoresCaseAndSpacesButNotDogAgainstCat)
{
    const PetRecord dog = assignContentPet(u"bello junior"_s, PetSpeciesValue::Dog);
    const PetRecord cat = assignContentPet(u"Bello Junior"_s, PetSpeciesValue::Cat);
    const PetRecord unknown = assignContentPet(u"Bello Junior"_s, PetSpeciesValue::Unknown);
    // A raw value that is neither dog nor cat is treated like an unknown species and rules nothing
    // out.
    const PetRecord horse = assignContentPet(u"Bello Junior"_s, PetSpecies::fromRawValue(u"horse"_s));
    // Paired below with a missing and with a blank booked name. Neither may match a pet without a
    // name, although both sides come down to nothing.
    const PetRecord unnamed = assignContentPet(std::nullopt);
    struct Case
    {
        const char *name;
        QList<PetRecord> pets;
        std::optional<QString> animalName;
        std::optional<QString> animalType;
        std::optional<PetRecord> expected;
    };
    // Names match when they are equal after ignoring case, trimming the ends and reducing each run
    // of spaces or line breaks to one space: " Bello\nJunior " fits "bello junior". The first
    // fitting pet in list order wins. The type excludes a pet only when one side says dog and the
    // other cat, so a booked "Pferd" still fits a stored cat, while "HUND" doesn't.
    const std::vector<Case> cases{
        {"capitals and runs of spaces", {dog}, u"Bello  Junior"_s, std::nullopt, dog},
        {"line break between the words", {dog}, u" Bello\nJunior "_s, u"Hund"_s, dog},
        {"first of several", {cat, dog}, u"BELLO JUNIOR"_s, std::nullopt, cat},
        {"dog booked, cat stored", {cat}, u"Bello Junior"_s, u"HUND"_s, std::nullopt},
        {"cat booked, dog skipped", {dog, cat}, u"Bello Junior"_s, u"Katze"_s, cat},
        {"unknown species fits a dog", {unknown}, u"Bello Junior"_s, u"Hund"_s, unknown},
        {"unrecognised species fits a cat", {horse}, u"Bello Junior"_s, u"cat"_s, horse},
        {"booked horse fits a cat", {cat}, u"Bello Junior"_s, u"Pferd"_s, cat},
        {"other name", {dog}, u"Bello"_s, std::nullopt, std::nullopt},
        {"no booked name", {unnamed}, std::nullopt, std::nullopt, std::nullopt},
        {"blank booked name against an unnamed pet", {unnamed}, u" \n "_s, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IntakeAssignContent::sameNamedPet(c.pets, c.animalName, c.animalType), c.expected) << c.name;
}

TEST(IntakeAssignContentTest, SameNamedWarningOnlyWhileNoPetIsChosen)
{
    // The two spaces don't keep the name from matching the booked "bello junior", but the warning
    // quotes the name as stored, with both of them.
    const QList<PetRecord> pets{assignContentPet(u"Bello  Junior"_s)};
    const BookingIntakeRecord booking = assignContentBooking(u"bello junior"_s, u"Hund"_s);
    EXPECT_EQ(IntakeAssignContent::sameNamedWarning(booking, pets, std::nullopt),
              u"Dieser Kunde hat bereits „Bello  Junior“ – bitte das Tier wählen. "
              u"Ein zweites Tier gleichen Namens legt der Server nicht an."_s);
    EXPECT_EQ(IntakeAssignContent::sameNamedWarning(booking, pets, pets[0].id), std::nullopt);

    // A missing snapshot and one that is a text instead of an object both hold no animal name, so
    // there is no warning even though a pet of that name is in the list.
    BookingIntakeRecord noSnapshot = booking;
    noSnapshot.snapshot.reset();
    EXPECT_EQ(IntakeAssignContent::sameNamedWarning(noSnapshot, pets, std::nullopt), std::nullopt);
    BookingIntakeRecord textSnapshot = booking;
    textSnapshot.snapshot = JSONValue::fromString(u"Bello Junior"_s);
    EXPECT_EQ(IntakeAssignContent::sameNamedWarning(textSnapshot, pets, std::nullopt), std::nullopt);
}

TEST(IntakeAssignContentTest, NewClientDialogNamesTheMatchesOrTheFailedRead)
{
    using Kind = IntakeCandidateCard::Kind;
    const QString note = u"Doppelte Kunden, Tiere oder Besuche legt der Server nicht an – "
                         u"bei einem Treffer kommt der Termin mit diesen Karten zurück."_s;
    // The dialog names the cards in the order given, client before visit here. displayOrder()
    // would put the visit first.
    const QList<IntakeCandidateCard> candidates{assignContentCard(Kind::Client, u"Anna Muster"_s),
                                                assignContentCard(Kind::Visit, u"Besuch am 01.06."_s)};
    struct Case
    {
        const char *name;
        QList<IntakeCandidateCard> candidates;
        std::optional<QString> error;
        QString message;
    };
    // The title "Besuch am 01.06." ends with a full stop and the sentence adds its own, hence the
    // two in a row. A failed read has its own sentence, because an empty list then doesn't mean
    // that no card fits. The error's details are left out of the message.
    const std::vector<Case> cases{
        {"candidates in their own order", candidates, std::nullopt,
         u"In der Kartei passen schon: Anna Muster, Besuch am 01.06.. "_s + note},
        {"no candidates", {}, std::nullopt, u"Der Server legt Kunde, Tier und Besuch aus dieser Buchung neu an. "_s + note},
        {"failed read", {}, u"Passende Karten konnten nicht geladen werden: Datenbank gesperrt"_s,
         u"Passende Karten konnten nicht geladen werden – bitte zuerst in der Kartei nachsehen, ob der Kunde "
         u"schon angelegt ist. "_s + note},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IntakeAssignContent::newClientDialogMessage(c.candidates, c.error), c.message) << c.name;
    EXPECT_EQ(IntakeAssignContent::newClientDialogTitle(), u"Wirklich neuen Kunden anlegen?"_s);
    EXPECT_EQ(IntakeAssignContent::newClientButton().action, IntakeDecision::Action::CreateClient);
}

TEST(IntakeAssignContentTest, RetryOnlyWhileTheServerNeedsHelp)
{
    struct Case
    {
        QString state;
        QStringList titles;
    };
    // Both states in which the server needs help add the retry button after the one for no visit.
    // A captured booking keeps only the latter.
    const std::vector<Case> cases{
        {u"needs_match"_s, {u"Kein Salonbesuch"_s, u"Erneut zuordnen"_s}},
        {u"needs_review"_s, {u"Kein Salonbesuch"_s, u"Erneut zuordnen"_s}},
        {u"captured"_s, {u"Kein Salonbesuch"_s}},
    };
    for (const Case &c : cases) {
        BookingIntakeRecord record;
        record.state = IntakeState::fromRawValue(c.state);
        QStringList titles;
        for (const IntakeAssignContent::Button &button : IntakeAssignContent::otherDecisionButtons(record))
            titles.append(button.title);
        EXPECT_EQ(titles, c.titles) << c.state.toStdString();
    }
}

} // namespace
