/*
 * Checks how the planner compares old imported values with what is stored today, for breeds,
 * sexes, phone numbers and visit notes. Each test fills a BackfillInputBuilder, runs petFields,
 * phoneFields or the whole plan on its input, and compares the items with their outcomes and
 * source keys. The planner gets the input anew on each call, so a test may change it and ask
 * again. Table tests use a fresh builder per case, so that no row carries over.
 */
#include "BackfillInputBuilder.h"

#include "import/backfill/LegacyBackfillPlanner.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using BackfillField = LegacyFieldItem::Field;

class LegacyBackfillComparisons : public testing::Test
{
protected:
    void addBreedRow(const QString &key, const QString &breed, const std::optional<QString> &collection = u"Hunde"_s)
    {
        BackfillInputBuilder::interpretation(builder.addRow(key, dog, collection)).breed = breed;
    }
    QList<LegacyFieldItem> breeds() const
    {
        return LegacyBackfillPlanner::petFields(builder.input.rows, builder.input, BackfillField::Breed);
    }
    // Returns the row so that a test can change its resolution; the reference should not be used
    // after another row is added.
    LegacySourceRow &addPhoneRow(const QString &key, const QStringList &numbers)
    {
        LegacySourceRow &row = builder.addRow(key, dog);
        BackfillInputBuilder::interpretation(row).phoneNumbers = numbers;
        return row;
    }
    // Replaces the client's contacts. The email is added so that a comparison that does not tell
    // contact kinds apart would show up.
    void storePhones(const QStringList &numbers)
    {
        QList<LegacyBackfillInput::Contact> contacts;
        for (const QString &number : numbers)
            contacts.append({ContactKindValue::Phone, number});
        contacts.append({ContactKindValue::Email, u"anna@example.org"_s});
        builder.input.contactsByClient.insert(builder.clientID, contacts);
    }
    QList<LegacyFieldItem> phones() const
    {
        return LegacyBackfillPlanner::phoneFields(builder.input.rows, builder.input.contactsByClient);
    }

    BackfillInputBuilder builder;
    // Must stay below builder, because members are initialised in this order and addPet needs the
    // finished builder.
    QUuid dog = builder.addPet();
};

TEST_F(LegacyBackfillComparisons, OldBreedsFillAnEmptyBreedOnlyWhenTheyAgree)
{
    struct Case
    {
        std::optional<QString> today;
        QStringList old;
        LegacyFieldOutcome outcome;
    };
    // Breeds are compared without regard to case, and the first spelling is the one offered:
    // "Pudel" and "pudel" agree on "Pudel". Two different old breeds are ambiguous for an empty
    // field, while one that differs from today's breed is a conflict.
    const Case cases[] = {
        {std::nullopt, {u"Pudel"_s, u"pudel"_s}, LegacyFieldOutcome::safeFill(u"Pudel"_s)},
        {std::nullopt, {u"Pudel"_s, u"Malteser"_s}, LegacyFieldOutcome::ambiguous({u"Pudel"_s, u"Malteser"_s})},
        {u"Pudel"_s, {u"PUDEL"_s}, LegacyFieldOutcome::alreadySame()},
        {u"Pudel"_s, {u"Malteser"_s}, LegacyFieldOutcome::conflict(u"Pudel"_s, {u"Malteser"_s})},
    };
    for (const Case &c : cases) {
        BackfillInputBuilder local;
        const QUuid pet = local.addPet();
        local.input.pets[pet].breed = c.today;
        for (qsizetype i = 0; i < c.old.size(); ++i)
            BackfillInputBuilder::interpretation(local.addRow(u"k"_s + QString::number(i), pet)).breed = c.old.at(i);

        const QList<LegacyFieldItem> items = LegacyBackfillPlanner::petFields(local.input.rows, local.input, BackfillField::Breed);

        // The rows of one pet are gathered into a single item that lists the key of each row, also
        // when their values disagree.
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items.first().outcome, c.outcome);
        EXPECT_EQ(items.first().sourceKeys.size(), c.old.size());
        EXPECT_EQ(items.first().petName, u"Bello"_s);
    }
}

TEST_F(LegacyBackfillComparisons, SexesCompareOnlyExactMaleAndFemale)
{
    const auto sexes = [&] { return LegacyBackfillPlanner::petFields(builder.input.rows, builder.input, BackfillField::Sex); };
    // "Rüde" is not one of the two exact words, so the row gives no item at all, not even an
    // unmatched one.
    BackfillInputBuilder::interpretation(builder.addRow(u"k1"_s, dog)).sex = u"Rüde"_s;
    EXPECT_TRUE(sexes().isEmpty());

    BackfillInputBuilder::interpretation(builder.addRow(u"k2"_s, dog)).sex = u"male"_s;
    // A stored sex of Unknown counts as empty and may be filled; once it is Female, the same row
    // becomes a conflict.
    EXPECT_EQ(sexes().first().outcome, LegacyFieldOutcome::safeFill(u"male"_s));
    builder.input.pets[dog].sex = PetSexValue::Female;
    EXPECT_EQ(sexes().first().outcome, LegacyFieldOutcome::conflict(u"female"_s, {u"male"_s}));
}

TEST_F(LegacyBackfillComparisons, RowsWithoutAUsablePetAreListedOnlyWhenImported)
{
    // The pet is a dog, so a row from the table "Katzen" does not fit it and is listed as
    // unmatched, still under the dog's id.
    addBreedRow(u"k1"_s, u"Pudel"_s, u"Katzen"_s);
    addBreedRow(u"k2"_s, u"Pudel"_s);
    // This row fits the pet, but it was deferred and not imported, so it must not show up.
    builder.input.rows.last().resolution = SourceResolution::Deferred;

    const QList<LegacyFieldItem> items = breeds();

    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().sourceKeys, QStringList{u"k1"_s});
    EXPECT_EQ(items.first().outcome,
              LegacyFieldOutcome::unmatched(u"Tierart der Karte passt nicht zur Tabelle Katzen"_s));
    EXPECT_EQ(items.first().ownerID, dog);
}

TEST_F(LegacyBackfillComparisons, OldPhoneNumbersMatchStoredOnesLooselyOrConflict)
{
    struct Case
    {
        QStringList stored;
        QString old;
        LegacyFieldOutcome outcome;
    };
    // Spaces and the choice between a leading 0 and +49 do not matter for a match. A conflict
    // shows the stored numbers joined in their order.
    const Case cases[] = {
        {{u"0171 2345678"_s}, u"01712345678"_s, LegacyFieldOutcome::alreadySame()},
        {{u"0171 2345678"_s}, u"+49 171 2345678"_s, LegacyFieldOutcome::alreadySame()},
        {{u"030 1234"_s, u"0171 999999"_s}, u"0172 111111"_s,
         LegacyFieldOutcome::conflict(u"030 1234, 0171 999999"_s, {u"0172 111111"_s})},
        {{}, u"0171 2345678"_s, LegacyFieldOutcome::safeFill(u"0171 2345678"_s)},
        // Too short for a key: two different short numbers are no match.
        {{u"12345"_s}, u"54321"_s, LegacyFieldOutcome::conflict(u"12345"_s, {u"54321"_s})},
    };
    for (const Case &c : cases) {
        BackfillInputBuilder local;
        const QUuid pet = local.addPet();
        QList<LegacyBackfillInput::Contact> contacts;
        for (const QString &number : c.stored)
            contacts.append({ContactKindValue::Phone, number});
        // Inserted even when the list is empty: a client without numbers can be filled, whereas a
        // client missing from the map is reported as not present.
        local.input.contactsByClient.insert(local.clientID, contacts);
        BackfillInputBuilder::interpretation(local.addRow(u"k1"_s, pet)).phoneNumbers = {c.old};

        const QList<LegacyFieldItem> items =
            LegacyBackfillPlanner::phoneFields(local.input.rows, local.input.contactsByClient);

        ASSERT_EQ(items.size(), 1) << c.old.toStdString();
        EXPECT_EQ(items.first().outcome, c.outcome) << c.old.toStdString();
    }
}

TEST_F(LegacyBackfillComparisons, OneNumberOnManyRowsIsOneItem)
{
    storePhones({u"0171 2345678"_s});
    addPhoneRow(u"k1"_s, {u"0171 2345678"_s});
    addPhoneRow(u"k2"_s, {u"0171-2345678"_s});
    addPhoneRow(u"k3"_s, {u"01712345678"_s});
    // These are too short to be compared loosely, so they must not fall together just because
    // neither has a key.
    addPhoneRow(u"k4"_s, {u"123"_s, u"456"_s});

    const QList<LegacyFieldItem> items = phones();

    // One item for the three spellings of the long number and one for each short number.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.at(0).sourceKeys, (QStringList{u"k1"_s, u"k2"_s, u"k3"_s}));
    // Two short numbers stay two items.
    EXPECT_EQ(items.at(1).sourceKeys, QStringList{u"k4"_s});
    EXPECT_EQ(items.at(2).sourceKeys, QStringList{u"k4"_s});
}

TEST_F(LegacyBackfillComparisons, NumbersOfAMissingClientGiveOneItemPerRow)
{
    // storePhones is not called, so the client is missing from the map. Both numbers of this row
    // end in one item, because the missing client is the finding and not the number.
    addPhoneRow(u"k1"_s, {u"0171 2345678"_s, u"030 123456"_s});
    // Deferred, so it adds no second item.
    addPhoneRow(u"k2"_s, {u"0171 2345678"_s}).resolution = SourceResolution::Deferred;

    const QList<LegacyFieldItem> items = phones();

    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().outcome, LegacyFieldOutcome::unmatched(u"Kunde nicht vorhanden"_s));
    EXPECT_EQ(items.first().ownerID, builder.clientID);
}

TEST_F(LegacyBackfillComparisons, VisitTextsAreCheckedOnlyForRowsMatchedToTheirVisit)
{
    // The old note is "ruhig." after trimming. A visit note that still contains it counts as the
    // same even with text added behind it, no note is reported as empty, and a note without it as
    // changed later.
    const std::pair<std::optional<QString>, LegacyVisitTextCheck::State> cases[] = {
        {u"ruhig. Später: beißt"_s, LegacyVisitTextCheck::State::Same},
        {std::nullopt, LegacyVisitTextCheck::State::VisitEmpty},
        {u"ganz anders"_s, LegacyVisitTextCheck::State::ChangedLater},
    };
    for (const auto &[note, state] : cases) {
        BackfillInputBuilder local;
        const QUuid pet = local.addPet();
        LegacySourceRow &row = local.addRow(u"k1"_s, pet);
        // Adding a visit leaves the list of rows alone, so row stays valid here. It is not used
        // again after the next addRow.
        row.visitID = local.addVisit(pet);
        local.input.visits[*row.visitID].visitNote = note;
        BackfillInputBuilder::setCell(row, LegacyField::Notes, u" ruhig. "_s);
        BackfillInputBuilder::setCell(row, LegacyField::Owner, u"anna@example.org"_s);
        // Contains an "@" but is not counted as an email; the one counted below is the owner's.
        BackfillInputBuilder::setCell(row, LegacyField::Phone, u"a@b"_s);
        // This row has a note but no visit to compare it with, so it gives no check.
        LegacySourceRow &petOnly = local.addRow(u"k2"_s, pet);
        BackfillInputBuilder::setCell(petOnly, LegacyField::Notes, u"ruhig"_s);

        const LegacyBackfillPlan plan = LegacyBackfillPlanner::plan(local.input);

        // Exactly one check is expected: the owner and phone cells of the matched row give none.
        EXPECT_EQ(plan.visitTexts, (QList<LegacyVisitTextCheck>{{LegacyField::Notes, u"k1"_s, state}}));
        EXPECT_EQ(plan.emailsInSource, 1);
    }
}

} // namespace
