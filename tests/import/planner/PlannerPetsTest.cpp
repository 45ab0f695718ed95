/*
 * Checks how the records of one client are turned into planned pets. petsRecords() writes the
 * rows, petsPlan() fills the store and calls buildPets() directly, so no question about owners is
 * involved, and the small layout helpers turn the result into text. The tests follow the decisions
 * in turn: linking a name to a stored pet, contradictions under one name, spellings one edit
 * apart, records without a pet name, and species and breed of new pets. Answers have to be in the
 * scenario before petsPlan() runs, because planning reads them as it raises the questions.
 */
#include "PlannerScenario.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QUuid petsClient = PlannerFixture::id(90);
const QUuid petsBello = PlannerFixture::id(91);
const QUuid petsOther = PlannerFixture::id(92);
// Passed to buildPets() as the client's ref and part of the dispute ids, as in
// "pet|client:C|bello". It is a fixed text, not derived from petsClient, so the expected ids stay
// readable.
const QString petsRef = u"client:C"_s;
const PetSpecies petsDog = PetSpeciesValue::Dog;
const PetSpecies petsCat = PetSpeciesValue::Cat;

// Sex and breed may be left off; an empty value says nothing about the pet and contradicts
// nothing. The sex is written as in the source, "m" or "w".
struct PetsRow
{
    QString page;
    QString name;
    QString sex = QString();
    QString breed = QString();
};

/** Records of one client, dated in the order given. */
void petsRecords(PlannerScenario &s, const QList<PetsRow> &rows)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        ExportedRecord record = PlannerFixture::record(rows[i].page, {{LegacyField::Owner, u"Meier"_s},
                                                                     {LegacyField::Name, rows[i].name},
                                                                     {LegacyField::Sex, rows[i].sex},
                                                                     {LegacyField::Breed, rows[i].breed}});
        // Pads the day to two digits: the first row becomes 2023-01-01, the tenth 2023-01-10. More
        // than 31 rows would leave January and give invalid dates.
        record.dateISO = u"2023-01-%1"_s.arg(i + 1, 2, 10, QChar(u'0'));
        s.exportData.records.append(record);
    }
}

/** Plans the pets of every record for the client, which the store holds with the given pets. */
void petsPlan(PlannerScenario &s, const QList<ImportBaseline::CRMPet> &stored, std::optional<PetSpecies> species,
              const QUuid &clientID = petsClient)
{
    // The store holds petsClient whatever clientID is passed. Planning for another id therefore
    // plays a client the store does not know, whose pets cannot be reused.
    s.baseline.crmClients = {{petsClient, u"Meier"_s, {}}};
    s.baseline.crmPets = stored;
    s.prepare();
    // The species of the collection is set by hand instead of being asked for; no value stands for
    // a collection whose species is undecided.
    s.context.sourceSpecies = species;
    // buildPets() takes positions in prepared, here those of the whole export.
    QList<int> records;
    for (qsizetype i = 0; i < s.context.prepared.size(); ++i)
        records.append(int(i));
    s.context.buildPets(records, clientID, petsRef);
}

/** Each planned pet as "stored" when it is one, its name and its pages. */
QStringList petsLayout(const PlanningContext &context)
{
    QStringList layout;
    for (const PlannedPet &pet : context.pets) {
        // Examples are "stored Bello = a,c,d" for a reused pet and "- = u" for a new one without a
        // name.
        layout.append((pet.isExisting ? u"stored "_s : QString()) + pet.name.value_or(u"-"_s) + u" = "_s
                      + pet.sourcePageIDs.join(u','));
    }
    return layout;
}

// Keeps the order in which the questions were raised, which the tests compare as well.
QStringList petsDisputeIDs(const PlanningContext &context)
{
    QStringList ids;
    for (const ImportDispute &dispute : context.disputes)
        ids.append(dispute.id);
    return ids;
}

// The order counts, as it is the order in which the answers are offered.
QStringList petsOptionIDs(const ImportDispute &dispute)
{
    QStringList ids;
    for (const ImportDispute::Option &option : dispute.options)
        ids.append(option.id);
    return ids;
}

} // namespace

// Without a question the name is linked if the species agree or the collection is undecided. A
// stored pet of unknown species is asked about, and one of another species is left alone in favour
// of a new pet.
TEST(PlannerPets, LinksANameToTheClientsStoredPet)
{
    const QString unknownReason = u"Zuordnung zu einem Tier mit unbekannter Art zurückgestellt."_s;
    const QString catNote = u"Gleichnamiges Tier „Bello“ (Katze) beim selben Kunden – nicht zusammengeführt."_s;
    struct Case
    {
        const char *name;
        QUuid clientID;
        // The species as the store writes it. "unknown" is a value of its own and is what triggers
        // the question when the collection is a dog collection.
        QString storedSpecies;
        std::optional<PetSpecies> species;
        std::optional<QString> choice;
        QStringList layout;
        QStringList disputes;
        // Set in the row without an answer to the link question: deferral is the default there, so
        // no pet is planned at all.
        std::optional<QString> deferReason;
        QStringList notes;
    };
    // The id is made of the kind of question, the client's ref and the pet's name in lower case.
    const QString link = u"petlink|client:C|bello"_s;
    const Case cases[] = {
        {"new client", PlannerFixture::id(99), u"dog"_s, petsDog, std::nullopt, {u"Bello = a"_s}, {}, {}, {}},
        {"same species", petsClient, u"dog"_s, petsDog, std::nullopt, {u"stored Bello = a"_s}, {}, {}, {}},
        {"undecided collection", petsClient, u"cat"_s, std::nullopt, std::nullopt, {u"stored Bello = a"_s}, {}, {}, {}},
        {"unknown species", petsClient, u"unknown"_s, petsDog, std::nullopt, {}, {link}, unknownReason, {}},
        {"unknown species, assigned", petsClient, u"unknown"_s, petsDog, u"assign"_s, {u"stored Bello = a"_s}, {link},
         {}, {}},
        {"unknown species, new", petsClient, u"unknown"_s, petsDog, u"new"_s, {u"Bello = a"_s}, {link}, {}, {}},
        {"other species", petsClient, u"cat"_s, petsDog, std::nullopt, {u"Bello = a"_s}, {}, {}, {catNote}},
    };
    for (const Case &c : cases) {
        PlannerScenario s;
        if (c.choice)
            s.decisions.choices.insert(link, *c.choice);
        petsRecords(s, {{u"a"_s, u"Bello"_s}});
        petsPlan(s, {{petsBello, petsClient, u"Bello"_s, c.storedSpecies}}, c.species, c.clientID);

        EXPECT_EQ(petsLayout(s.context), c.layout) << c.name;
        EXPECT_EQ(petsDisputeIDs(s.context), c.disputes) << c.name;
        EXPECT_EQ(s.context.prepared[0].deferReason, c.deferReason) << c.name;
        EXPECT_EQ(s.context.prepared[0].notes, c.notes) << c.name;
        // value(0) gives an empty string for an empty layout, so the deferred row counts as not
        // reused instead of reading past the end.
        const bool reused = c.layout.value(0).startsWith(u"stored"_s);
        EXPECT_EQ(s.context.reusedPetIDs, reused ? QList<QUuid>{petsBello} : QList<QUuid>{}) << c.name;
        EXPECT_EQ(s.context.summary.reusedPets, reused ? 1 : 0) << c.name;
        // The layout has one line per planned pet, so what is not reused must be new: one line
        // with a reused pet gives 0, one without gives 1, and the deferred row gives 0.
        EXPECT_EQ(s.context.summary.newPets, c.layout.size() - (reused ? 1 : 0)) << c.name;
        if (reused) { // species changes of stored pets are planned elsewhere
            EXPECT_EQ(s.context.pets[0].species, PetSpecies(PetSpeciesValue::Unknown)) << c.name;
        }
        if (!c.disputes.isEmpty()) {
            // Holds for the rows that ask, whatever the stored answer was. The label shows the
            // name and says that the species is unknown.
            EXPECT_EQ(petsOptionIDs(s.context.disputes[0]), (QStringList{u"assign"_s, u"new"_s, u"defer"_s})) << c.name;
            EXPECT_EQ(s.context.disputes[0].options[0].label, u"Dem vorhandenen Tier „Bello“ (Art unbekannt) zuordnen"_s)
                << c.name;
        }
    }
}

// A missing sex contradicts nothing, and a breed agrees with its own mix. Different sexes or
// different breeds raise the question, with one pet as the suggestion, so without an answer the
// records still become one pet.
TEST(PlannerPets, AsksWhetherContradictingRecordsOfOneNameAreOnePet)
{
    struct Case
    {
        const char *name;
        QList<PetsRow> rows;
        std::optional<QString> choice;
        // Whether the contradiction question is expected. The layout alone would not show it,
        // since the merged result looks the same with and without it.
        bool asked;
        QStringList layout;
    };
    const Case cases[] = {
        {"male and unknown", {{u"a"_s, u"Bello"_s, u"m"_s}, {u"b"_s, u"Bello"_s}}, {}, false, {u"Bello = a,b"_s}},
        {"breed and its mix",
         {{u"a"_s, u"Bello"_s, QString(), u"Malteser"_s}, {u"b"_s, u"Bello"_s, QString(), u"Malteser Mix"_s}},
         {}, false, {u"Bello = a,b"_s}},
        {"two sexes", {{u"a"_s, u"Bello"_s, u"m"_s}, {u"b"_s, u"Bello"_s, u"w"_s}}, {}, true, {u"Bello = a,b"_s}},
        {"two breeds", {{u"a"_s, u"Bello"_s, QString(), u"Pudel"_s}, {u"b"_s, u"Bello"_s, QString(), u"Labrador"_s}},
         {}, true, {u"Bello = a,b"_s}},
        {"deferred", {{u"a"_s, u"Bello"_s, u"m"_s}, {u"b"_s, u"Bello"_s, u"w"_s}}, u"defer"_s, true, {}},
    };
    for (const Case &c : cases) {
        PlannerScenario s;
        if (c.choice)
            s.decisions.choices.insert(u"pet|client:C|bello"_s, *c.choice);
        petsRecords(s, c.rows);
        petsPlan(s, {}, petsDog);

        EXPECT_EQ(petsLayout(s.context), c.layout) << c.name;
        EXPECT_EQ(petsDisputeIDs(s.context), c.asked ? QStringList{u"pet|client:C|bello"_s} : QStringList{}) << c.name;
        if (c.asked) {
            EXPECT_EQ(s.context.disputes[0].suggested, u"merge"_s) << c.name;
        }
        EXPECT_EQ(s.context.summary.newPets, c.layout.size()) << c.name;
        // An empty layout occurs just in the deferred row, so it decides whether a reason is
        // expected on the second record.
        const auto reason = c.layout.isEmpty() ? std::optional(u"Widersprüchliche Tierangaben zurückgestellt."_s)
                                               : std::nullopt;
        EXPECT_EQ(s.context.prepared[1].deferReason, reason) << c.name;
    }
}

// Records a and b differ in sex and start the two parts. c is male, and a Zwergpudel does not
// contradict a Pudel, so it joins a. d has no sex and would fit both parts, and goes to the first.
TEST(PlannerPets, SeparatesContradictingRecordsAndKeepsTheStoredPetOnTheFirstPart)
{
    PlannerScenario s;
    s.decisions.choices.insert(u"pet|client:C|bello"_s, u"separate"_s);
    petsRecords(s, {{u"a"_s, u"Bello"_s, u"m"_s, u"Pudel"_s},
                    {u"b"_s, u"Bello"_s, u"w"_s, u"Pudel"_s},
                    {u"c"_s, u"Bello"_s, u"m"_s, u"Zwergpudel"_s},
                    {u"d"_s, u"Bello"_s, QString(), u"Pudel"_s}});
    petsPlan(s, {{petsBello, petsClient, u"Bello"_s, u"dog"_s}}, petsDog);

    EXPECT_EQ(petsLayout(s.context), (QStringList{u"stored Bello = a,c,d"_s, u"Bello = b"_s}));
    // One stored pet cannot stand for both parts. The first keeps its id, the second becomes a new
    // pet of the same name.
    EXPECT_EQ(s.context.pets[0].id, petsBello);
    EXPECT_EQ(s.context.pets[0].sex, PetSex(PetSexValue::Male));
    EXPECT_EQ(s.context.pets[1].sex, PetSex(PetSexValue::Female));
    // The new pet takes its species from the collection.
    EXPECT_EQ(s.context.pets[1].species, petsDog);
}

// One edit may be a letter dropped, replaced or added, as the first three rows show. "Bo" and
// "Boo" are also one edit apart but too short to be asked about, and "Bello" and "Bruno" differ in
// three letters.
TEST(PlannerPets, AsksWhetherNamesOneEditApartAreOnePet)
{
    struct Case
    {
        QString first;
        QString second;
        // Both names in lower case and sorted, so "Bella" and "Bello" give bella+bello.
        QString disputeID; // empty: not asked
    };
    const Case cases[] = {
        {u"Bello"_s, u"Belo"_s, u"petname|client:C|bello+belo"_s},
        {u"Bella"_s, u"Bello"_s, u"petname|client:C|bella+bello"_s},
        {u"Bello"_s, u"Bellos"_s, u"petname|client:C|bello+bellos"_s},
        {u"Bo"_s, u"Boo"_s, QString()},
        {u"Bello"_s, u"Bruno"_s, QString()},
    };
    for (const Case &c : cases) {
        PlannerScenario s;
        petsRecords(s, {{u"a"_s, c.first}, {u"b"_s, c.second}});
        petsPlan(s, {}, petsDog);

        const bool asked = !c.disputeID.isEmpty();
        EXPECT_EQ(petsDisputeIDs(s.context), asked ? QStringList{c.disputeID} : QStringList{}) << qPrintable(c.first);
        // Merged while nothing is stored: one pet, named after the later record on a tie.
        const QStringList layout = asked ? QStringList{c.second + u" = a,b"_s}
                                         : QStringList{c.first + u" = a"_s, c.second + u" = b"_s};
        EXPECT_EQ(petsLayout(s.context), layout) << qPrintable(c.first);
    }
}

// Two pets in the store are known to be different, so merging them is not even offered. For
// contradicting records merging is offered, but not suggested.
TEST(PlannerPets, NeverMergesTwoStoredPetsAndRatherSeparatesContradictingSpellings)
{
    const QString id = u"petname|client:C|bello+belo"_s;
    const QStringList allOptions{u"merge"_s, u"separate"_s, u"defer"_s};
    struct Case
    {
        const char *name;
        QList<ImportBaseline::CRMPet> stored;
        QList<PetsRow> rows;
        std::optional<QString> choice;
        QStringList options;
        // Suggested and chosen differ in the last row alone: there the stored "merge" is on offer
        // and wins over the suggested "separate". With two stored pets the same answer is not on
        // offer and is ignored.
        QString suggested;
        QString chosen;
        QStringList layout;
    };
    const QList<PetsRow> plain{{u"a"_s, u"Bello"_s}, {u"b"_s, u"Belo"_s}};
    const QList<PetsRow> twoSexes{{u"a"_s, u"Bello"_s, u"m"_s}, {u"b"_s, u"Belo"_s, u"w"_s}};
    // The one-pet row uses the second entry, so both records go to the stored Belo and take its
    // name.
    const QList<ImportBaseline::CRMPet> twoStored{{petsBello, petsClient, u"Bello"_s, u"dog"_s},
                                                  {petsOther, petsClient, u"Belo"_s, u"dog"_s}};
    const Case cases[] = {
        {"two stored pets", twoStored, plain, std::nullopt, {u"separate"_s, u"defer"_s}, u"separate"_s,
         u"separate"_s, {u"stored Bello = a"_s, u"stored Belo = b"_s}},
        {"two stored pets, merge stored", twoStored, plain, u"merge"_s, {u"separate"_s, u"defer"_s}, u"separate"_s,
         u"separate"_s, {u"stored Bello = a"_s, u"stored Belo = b"_s}},
        {"one stored pet takes the other spelling", {twoStored[1]}, plain, std::nullopt, allOptions, u"merge"_s,
         u"merge"_s, {u"stored Belo = a,b"_s}},
        {"contradicting records", {}, twoSexes, std::nullopt, allOptions, u"separate"_s, u"separate"_s,
         {u"Bello = a"_s, u"Belo = b"_s}},
        {"contradicting records, merge stored", {}, twoSexes, u"merge"_s, allOptions, u"separate"_s, u"merge"_s,
         {u"Belo = a,b"_s}},
    };
    for (const Case &c : cases) {
        PlannerScenario s;
        if (c.choice)
            s.decisions.choices.insert(id, *c.choice);
        petsRecords(s, c.rows);
        petsPlan(s, c.stored, petsDog);

        // Has to stop the test on failure, because the first dispute is read next.
        ASSERT_EQ(petsDisputeIDs(s.context), QStringList{id}) << c.name;
        const ImportDispute &dispute = s.context.disputes[0];
        EXPECT_EQ(petsOptionIDs(dispute), c.options) << c.name;
        EXPECT_EQ(dispute.suggested, c.suggested) << c.name;
        EXPECT_EQ(dispute.chosen, c.chosen) << c.name;
        EXPECT_EQ(petsLayout(s.context), c.layout) << c.name;
    }
}

// Bello is split by sex into a and b, and c without a sex is compatible with both parts. The id is
// built from the names, not the parts, so one answer covers the comparison of Belo with either
// part.
TEST(PlannerPets, PartsOfASplitNameShareOneSpellingDispute)
{
    const QString id = u"petname|client:C|bello+belo"_s;
    struct Case
    {
        QString choice;
        QStringList layout;
    };
    // With "merge", c joins the first part, which then is named Belo after its later record, and b
    // stays Bello. With "defer" the three records are held back and no pet is planned.
    const Case cases[] = {
        {u"separate"_s, {u"Bello = a"_s, u"Bello = b"_s, u"Belo = c"_s}},
        {u"defer"_s, {}},
        {u"merge"_s, {u"Belo = a,c"_s, u"Bello = b"_s}},
    };
    for (const Case &c : cases) {
        PlannerScenario s;
        s.decisions.choices = {{u"pet|client:C|bello"_s, u"separate"_s}, {id, c.choice}};
        petsRecords(s, {{u"a"_s, u"Bello"_s, u"m"_s}, {u"b"_s, u"Bello"_s, u"w"_s}, {u"c"_s, u"Belo"_s}});
        petsPlan(s, {}, petsDog);

        EXPECT_EQ(petsDisputeIDs(s.context), (QStringList{u"pet|client:C|bello"_s, id})) << qPrintable(c.choice);
        // If Belo stays apart or is deferred, it meets both parts of Bello and the question lists
        // three records. After a merge it belongs to the first part, and two are listed.
        EXPECT_EQ(s.context.disputes[1].details.size(), c.choice == u"merge"_s ? 2 : 3) << qPrintable(c.choice);
        EXPECT_EQ(petsLayout(s.context), c.layout) << qPrintable(c.choice);
    }
}

TEST(PlannerPets, AStoredPetKnownUnderTwoNamesBecomesOnePlannedPet)
{
    PlannerScenario s;
    // An earlier import knew the pet as Struppi; the store calls it Bello now.
    ImportBaseline::KnownRecord earlier;
    // Stands for a record that was imported before and is linked to the stored pet. Its
    // interpretation holds the old name, through which record b is recognised.
    earlier.sourceKey = u"notion:space:old"_s;
    earlier.resolution = SourceResolution::Imported;
    earlier.clientID = petsClient;
    earlier.petID = petsBello;
    // The interpretation is optional and has to be created before the next line can write into it.
    earlier.interpretation = SourceInterpretation{};
    earlier.interpretation->petName = u"Struppi"_s;
    s.baseline.records = {{earlier.sourceKey, earlier}};
    // The first two rows reach the stored pet by its current and its former name; the third has no
    // name and is offered the pets of the client.
    petsRecords(s, {{u"a"_s, u"Bello"_s}, {u"b"_s, u"Struppi"_s}, {u"c"_s, QString()}});
    petsPlan(s, {{petsBello, petsClient, u"Bello"_s, u"dog"_s}}, petsDog);

    // The unnamed record is offered the one pet once, not again under its other name.
    EXPECT_EQ(petsLayout(s.context), QStringList{u"stored Struppi = a,b,c"_s});
    ASSERT_EQ(petsDisputeIDs(s.context), QStringList{u"unnamed|c"_s});
    // The pet is offered under "bello" and not a second time as "struppi". Being the single
    // candidate it is also the suggestion, which is why c appears in the layout above.
    EXPECT_EQ(petsOptionIDs(s.context.disputes[0]), (QStringList{u"assign:bello"_s, u"separate"_s, u"defer"_s}));
    // Reached by two names, the pet is still listed and counted once.
    EXPECT_EQ(s.context.reusedPetIDs, QList<QUuid>{petsBello});
    EXPECT_EQ(s.context.summary.reusedPets, 1);
}

// A single candidate is suggested, several make "separate" the suggestion, and without any
// candidate the record gets a pet of its own without being asked.
TEST(PlannerPets, OffersAnUnnamedRecordToThePetsOfItsClient)
{
    const QString ownNote = u"Tier ohne Namen in der Quelle – als eigenes Tier angelegt."_s;
    struct Case
    {
        const char *name;
        QList<PetsRow> named;
        QList<ImportBaseline::CRMPet> stored;
        QMap<QString, QString> choices;
        // Four candidates at most are offered. With five pets Emma is missing, so the stored
        // "assign:emma" is ignored and the record becomes its own pet.
        QStringList options; // empty: not asked
        QString chosen;
        // In the row with stored pets, Luna is planned as "stored -", since her one record brings
        // no name. Rex is no candidate, being a cat in a collection of dogs. A split name is
        // offered once, and the record goes to its first part.
        QStringList layout;
    };
    // No two of these names are one edit apart, so no spelling question merges them and five
    // candidates remain.
    const QStringList five{u"Anna"_s, u"Bello"_s, u"Cora"_s, u"Dino"_s, u"Emma"_s};
    QList<PetsRow> fiveRows;
    // The page id is the name in lower case, which gives layout lines such as "Anna = anna".
    for (const QString &name : five)
        fiveRows.append({name.toLower(), name});
    const Case cases[] = {
        {"one candidate", {{u"a"_s, u"Bello"_s}}, {}, {}, {u"assign:bello"_s, u"separate"_s, u"defer"_s},
         u"assign:bello"_s, {u"Bello = a,u"_s}},
        {"two candidates", {{u"a"_s, u"Bello"_s}, {u"b"_s, u"Luna"_s}}, {}, {},
         {u"assign:bello"_s, u"assign:luna"_s, u"separate"_s, u"defer"_s}, u"separate"_s,
         {u"Bello = a"_s, u"Luna = b"_s, u"- = u"_s}},
        {"no candidate", {}, {}, {}, {}, QString(), {u"- = u"_s}},
        {"deferred", {{u"a"_s, u"Bello"_s}}, {}, {{u"unnamed|u"_s, u"defer"_s}},
         {u"assign:bello"_s, u"separate"_s, u"defer"_s}, u"defer"_s, {u"Bello = a"_s}},
        {"fifth candidate stored", fiveRows, {}, {{u"unnamed|u"_s, u"assign:emma"_s}},
         {u"assign:anna"_s, u"assign:bello"_s, u"assign:cora"_s, u"assign:dino"_s, u"separate"_s, u"defer"_s},
         u"separate"_s, {u"Anna = anna"_s, u"Bello = bello"_s, u"Cora = cora"_s, u"Dino = dino"_s, u"Emma = emma"_s, u"- = u"_s}},
        {"stored pet", {}, {{petsOther, petsClient, u"Luna"_s, u"dog"_s}, {petsBello, petsClient, u"Rex"_s, u"cat"_s}},
         {}, {u"assign:luna"_s, u"separate"_s, u"defer"_s}, u"assign:luna"_s, {u"stored - = u"_s}},
        {"split name offered once", {{u"a"_s, u"Bello"_s, u"m"_s}, {u"b"_s, u"Bello"_s, u"w"_s}}, {},
         {{u"pet|client:C|bello"_s, u"separate"_s}}, {u"assign:bello"_s, u"separate"_s, u"defer"_s},
         u"assign:bello"_s, {u"Bello = a,u"_s, u"Bello = b"_s}},
    };
    for (const Case &c : cases) {
        PlannerScenario s;
        s.decisions.choices = c.choices;
        // The unnamed record is added last, so it has the latest date and can be read as the last
        // prepared one.
        petsRecords(s, c.named + QList<PetsRow>{{u"u"_s, QString()}});
        petsPlan(s, c.stored, petsDog);

        EXPECT_EQ(petsLayout(s.context), c.layout) << c.name;
        const Prepared &unnamed = s.context.prepared.last();
        const auto dispute = std::find_if(s.context.disputes.cbegin(), s.context.disputes.cend(),
                                          [](const ImportDispute &d) { return d.id == u"unnamed|u"_s; });
        // Without a question the iterator is at the end and must not be dereferenced, so the row
        // ends here after checking the note.
        if (c.options.isEmpty()) {
            EXPECT_EQ(dispute, s.context.disputes.cend()) << c.name;
            EXPECT_EQ(unnamed.notes, QStringList{ownNote}) << c.name;
            continue;
        }
        // A failure ends the whole test, including the remaining rows, because the lines below
        // dereference the iterator.
        ASSERT_NE(dispute, s.context.disputes.cend()) << c.name;
        EXPECT_EQ(petsOptionIDs(*dispute), c.options) << c.name;
        EXPECT_EQ(dispute->chosen, c.chosen) << c.name;
        // Just the answer "defer" leaves a reason on the record; the other answers must not.
        EXPECT_EQ(unnamed.deferReason,
                  c.chosen == u"defer"_s ? std::optional(u"Tier ohne Namen zurückgestellt."_s) : std::nullopt)
            << c.name;
    }
}

// Minka is described by three records that agree, in a collection of cats. Rex has a breed text
// that names a dog, so the collection's species must not be forced on him.
TEST(PlannerPets, NewPetsTakeTheCollectionsSpeciesUnlessTheBreedSaysOtherwise)
{
    PlannerScenario s;
    petsRecords(s, {{u"a"_s, u"Minka"_s, u"w"_s, u"Perser"_s},
                    {u"b"_s, u"Minka"_s, QString(), u"Perser 4 kg"_s},
                    {u"c"_s, u"Minka"_s, QString(), u" "_s},
                    {u"d"_s, u"Rex"_s, QString(), u"Hund Mix"_s}});
    petsPlan(s, {}, petsCat);

    ASSERT_EQ(s.context.pets.size(), 2);
    const PlannedPet &minka = s.context.pets[0];
    EXPECT_EQ(minka.species, petsCat);
    // The plain breed wins over "Perser 4 kg", while both spellings are kept as variants. The
    // blank breed of record c adds none.
    EXPECT_EQ(minka.breed, u"Perser"_s);
    EXPECT_EQ(minka.breedVariants, (QStringList{u"Perser"_s, u"Perser 4 kg"_s}));
    // One record states the sex and the others leave it open, which is enough.
    EXPECT_EQ(minka.sex, PetSex(PetSexValue::Female));
    EXPECT_EQ(minka.clientID, petsClient);
    EXPECT_EQ(s.context.pets[1].species, PetSpecies(PetSpeciesValue::Unknown));
    // The message describes the record that caused it. The date is the fourth day because Rex is
    // in the fourth row.
    EXPECT_EQ(s.context.contradictions,
              QStringList{u"Tier „Rex“ (Meier · Rex (Hund Mix) · 04.01.2023): Rasse: „Hund“ widerspricht der Tierart "
                          u"der Quelle – Art bleibt „Unbekannt“."_s});
    // Counts Minka, who got a species from the collection; Rex stays unknown and is not counted.
    EXPECT_EQ(s.context.summary.speciesSet, 1);
    // The key is the position of the record: 3 is Rex's record d.
    EXPECT_EQ(s.context.assignedPet.value(3), s.context.pets[1].id);
}
