/*
 * Checks two planning steps that add to data already in the store: filling in a pet's unknown
 * species from the species decided for the source, and turning remark decisions into sections on a
 * client. The tests fill the baseline, export and decisions of a PlannerScenario, set the results
 * of earlier steps, such as assignedClient or sourceSpecies, directly on the context, and then run
 * the one step. What was planned is read from speciesUpdates, sections and the summary, while
 * contradictions holds a German line for what was held back or left unchanged.
 */
#include "PlannerScenario.h"

#include "domain/importplan/ImportPlan.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QUuid updatesClient = PlannerFixture::id(50);

/** A record an earlier import brought in, with its pet and the pet name it read. */
ImportBaseline::KnownRecord updatesImported(const QString &pageID, const std::optional<QUuid> &petID,
                                            const std::optional<QString> &petName)
{
    auto known = PlannerFixture::known(pageID, SourceResolution::Imported);
    known.clientID = updatesClient;
    known.petID = petID;
    SourceInterpretation reading;
    reading.petName = petName;
    known.interpretation = reading;
    return known;
}

} // namespace

// Pets are reached in two ways, through imported records and through reusedPetIDs. unknownPet is
// in both and must still give one update.
TEST(PlannerUpdates, FillsUnknownSpeciesOfExistingPetsAndReportsContradictions)
{
    const QUuid unknownPet = PlannerFixture::id(1);
    const QUuid dog = PlannerFixture::id(2);
    const QUuid unnamed = PlannerFixture::id(3);
    const QUuid hamster = PlannerFixture::id(4);
    const QUuid cat = PlannerFixture::id(5);
    const QUuid reusedDog = PlannerFixture::id(6);
    const QUuid notLinked = PlannerFixture::id(7);

    PlannerScenario s;
    // b and c share the dog, so its contradiction must come once, under the first name read. d has
    // a blank name and e none, and both print as „Ohne Namen“. f already is a cat and g has no
    // pet, so neither leaves a trace.
    for (const auto &known : {updatesImported(u"a"_s, unknownPet, u"Mimi"_s), updatesImported(u"b"_s, dog, u"Bello"_s),
                              updatesImported(u"c"_s, dog, u"Bello II"_s), updatesImported(u"d"_s, unnamed, u" "_s),
                              updatesImported(u"e"_s, hamster, std::nullopt), updatesImported(u"f"_s, cat, u"Kitty"_s),
                              updatesImported(u"g"_s, std::nullopt, u"Ohne Tier"_s)}) {
        s.baseline.records.insert(known.sourceKey, known);
        s.exportData.records.append(PlannerFixture::record(known.sourceKey.section(u':', 2), {}));
    }
    // notLinked is missing here and in crmPets, so it must pass without an update or a
    // contradiction although it is in reusedPetIDs.
    s.baseline.petSpecies = {{unknownPet, u"unknown"_s}, {dog, u"dog"_s},      {unnamed, u"dog"_s},
                             {hamster, u"hamster"_s},   {cat, u"cat"_s},       {reusedDog, u"dog"_s}};
    // No record refers to reusedDog, so its name Rex can only come from the stored pet.
    s.baseline.crmPets = {{reusedDog, updatesClient, u"Rex"_s, u"dog"_s}};
    s.context.reusedPetIDs = {unknownPet, reusedDog, notLinked};

    s.context.planSpeciesUpdates();
    EXPECT_TRUE(s.context.speciesUpdates.isEmpty()) << "no species decided";
    EXPECT_TRUE(s.context.contradictions.isEmpty());

    s.context.sourceSpecies = PetSpecies(PetSpeciesValue::Cat);
    s.context.planSpeciesUpdates();
    EXPECT_EQ(s.context.speciesUpdates, (QList<PlannedSpeciesUpdate>{
                                            {unknownPet, PetSpeciesValue::Unknown, PetSpeciesValue::Cat}}));
    EXPECT_EQ(s.context.summary.speciesUpdates, 1);
    // Lines follow the order of the records, with the reused pet last. The stored value hamster is
    // no known species; it is reported as a contradiction and not filled in as if it were unknown.
    EXPECT_EQ(s.context.contradictions,
              (QStringList{u"Tier „Bello“ ist in der CRM als „Hund“ gespeichert – nicht geändert."_s,
                           u"Tier „Ohne Namen“ ist in der CRM als „Hund“ gespeichert – nicht geändert."_s,
                           u"Tier „Ohne Namen“ ist in der CRM als „Unbekannter Wert (hamster)“ gespeichert – "
                           u"nicht geändert."_s,
                           u"Tier „Rex“ ist in der CRM als „Hund“ gespeichert – nicht geändert."_s}));
}

// A remark becomes a section if a client is found: the one assigned in this run or, for a record
// imported earlier, the one in the baseline while the store still has it. Otherwise it is reported
// as waiting. A blank remark and a section that already exists are passed over without a line.
TEST(PlannerUpdates, RemarksBecomeSectionsOnTheRecordsClientOrWait)
{
    struct Case
    {
        const char *name;
        QString remark;
        bool importedEarlier;
        bool clientInStore;
        std::optional<QString> deferReason;
        bool assigned;
        std::optional<QString> dateISO;
        bool sectionExists;
        bool planned;
        QStringList contradictions;
        /** The record's title; without one the remark names its page. */
        QString title = {};
    };
    const QString waiting = u"Bemerkung „Beißt“ wartet: der Datensatz vom "_s;
    const Case cases[] = {
        {"assigned record", u" Beißt "_s, false, true, std::nullopt, true, std::nullopt, false, true, {}},
        {"record deferred in this run", u"Beißt"_s, false, true, u"Zurückgestellt."_s, true, u"2023-05-04"_s, false,
         false, {waiting + u"2023-05-04 ist zurückgestellt (Seiten-ID p1)."_s}},
        {"record without client", u"Beißt"_s, false, true, std::nullopt, false, std::nullopt, false, false,
         {waiting + u"– ist zurückgestellt (Seiten-ID p1)."_s}},
        {"imported earlier", u"Beißt"_s, true, true, std::nullopt, false, std::nullopt, false, true, {}},
        {"client deleted since", u"Beißt"_s, true, false, std::nullopt, false, std::nullopt, false, false,
         {waiting + u"– ist zurückgestellt („Bello“)."_s}, u" Bello "_s},
        {"section already in the store", u"Beißt"_s, false, true, std::nullopt, true, std::nullopt, true, false, {}},
        {"blank remark", u"  \n"_s, false, true, std::nullopt, true, std::nullopt, false, false, {}},
    };
    for (const Case &c : cases) {
        PlannerScenario s;
        // p0 stands ahead of p1, so the remark has to find its record by page ID and not by being
        // the first.
        s.exportData.records = {PlannerFixture::record(u"p0"_s, {}), PlannerFixture::record(u"p1"_s, {})};
        s.exportData.records[1].dateISO = c.dateISO;
        if (!c.title.isEmpty())
            s.exportData.records[1].html.set(LegacyField::Name, c.title);
        if (c.importedEarlier) {
            const auto known = updatesImported(u"p1"_s, std::nullopt, std::nullopt);
            s.baseline.records.insert(known.sourceKey, known);
        }
        if (c.clientInStore)
            s.baseline.crmClients = {{updatesClient, u"Meier"_s, {}}};
        // The ID derives from the source key, which lets a repeated import recognise the section
        // it made before.
        const QUuid sectionID = ImportPlan::remarkSectionID(u"notion:space:p1"_s);
        if (c.sectionExists)
            s.baseline.existingSectionIDs.insert(sectionID);
        s.decisions.choices.insert(u"remark|p1"_s, c.remark);
        s.prepare();
        // The cases with importedEarlier assign no client and give no reason, so it does not
        // matter for them whether the last prepared record is p1.
        const int index = int(s.context.prepared.size()) - 1;
        if (c.assigned)
            s.context.assignedClient.insert(index, updatesClient);
        s.context.prepared[index].deferReason = c.deferReason;
        s.context.planRemarks();

        const QList<PlannedSection> sections{
            {sectionID, updatesClient, u"Bemerkungen"_s, u"Beißt"_s, u"notion:space:p1"_s}};
        EXPECT_EQ(s.context.sections, c.planned ? sections : QList<PlannedSection>{}) << c.name;
        EXPECT_EQ(s.context.summary.remarks, c.planned ? 1 : 0) << c.name;
        EXPECT_EQ(s.context.contradictions, c.contradictions) << c.name;
    }
}

// A breed of the other species outweighs the species of the source. With Dog decided, „Perser“ and
// „Maine Coon“ keep their pets unknown and are reported, while plain has no breed and becomes a
// dog.
TEST(PlannerUpdates, AnUnknownPetWhoseRecordsNameTheOtherSpeciesKeepsItAsANewPetWould)
{
    const QUuid imported = PlannerFixture::id(1);
    const QUuid plain = PlannerFixture::id(2);
    const QUuid reused = PlannerFixture::id(3);

    PlannerScenario s;
    for (const auto &known : {updatesImported(u"a"_s, imported, u"Mimi"_s), updatesImported(u"b"_s, plain, u"Rex"_s)}) {
        s.baseline.records.insert(known.sourceKey, known);
        s.exportData.records.append(PlannerFixture::record(known.sourceKey.section(u':', 2), {}));
    }
    s.exportData.records[0].html.set(LegacyField::Breed, u"Perser"_s);
    s.exportData.records.append(PlannerFixture::record(u"c"_s, {}));
    s.exportData.records[2].html.set(LegacyField::Breed, u"Maine Coon"_s);
    s.baseline.petSpecies = {{imported, u"unknown"_s}, {plain, u"unknown"_s}, {reused, u"unknown"_s}};
    // Has to run after the breeds are set and before the index is taken: the new record is linked
    // to its pet by its position in prepared, and an empty list would give -1.
    s.prepare();
    // The new record goes to a stored pet in this run.
    s.context.assignedPet.insert(int(s.context.prepared.size()) - 1, reused);
    s.context.reusedPetIDs = {reused};
    s.context.sourceSpecies = PetSpecies(PetSpeciesValue::Dog);

    s.context.planSpeciesUpdates();
    EXPECT_EQ(s.context.speciesUpdates,
              (QList<PlannedSpeciesUpdate>{{plain, PetSpeciesValue::Unknown, PetSpeciesValue::Dog}}));
    EXPECT_EQ(s.context.summary.speciesUpdates, 1);
    EXPECT_EQ(s.context.contradictions,
              (QStringList{u"Tier „Mimi“: Rasse: „Perser“ widerspricht der Tierart der Quelle – Art bleibt „Unbekannt“."_s,
                           u"Tier „Ohne Namen“: Rasse: „Maine Coon“ widerspricht der Tierart der Quelle – Art bleibt "
                           u"„Unbekannt“."_s}));
}
