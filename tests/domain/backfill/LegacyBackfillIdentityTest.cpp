/*
 * Pins the ids, keys and labels that tie a fact to one column of one row of old data. They are
 * computed from the column and the row's key alone, so separate runs and devices arrive at the
 * same values. The last test covers how a table title decides the species.
 */
#include "domain/backfill/LegacyBackfillIdentity.h"
#include "domain/backfill/LegacyReviewChoice.h"
#include "domain/backfill/LegacyFactItem.h"
#include "domain/backfill/LegacySourceRow.h"
#include "domain/tags/TagAssignmentIdentity.h"

#include <gtest/gtest.h>

#include <QtCore/QSet>

using namespace Qt::StringLiterals;

namespace {

TEST(LegacyBackfillIdentity, EveryDeviceDerivesOneIdPerRowAndColumn)
{
    const QString key = u"notion:S1:abc"_s;
    // The id is a version 5 UUID, a hash of a fixed namespace and this text. Changing either one,
    // even by a single character, would give the same row a different id.
    EXPECT_EQ(LegacyBackfillIdentity::factID(LegacySourceField::Rasse, key),
              TagAssignmentIdentity::uuidV5(QUuid(u"5E7A0C31-2B94-5D6F-9A18-C4E2B7D30F65"_s),
                                            u"legacy|rasse|weight|notion:S1:abc"_s));
    // The set drops duplicates, so a size of 4 proves that no two columns share an id.
    QSet<QUuid> ids;
    for (const LegacySourceField field : allLegacySourceFields)
        ids.insert(LegacyBackfillIdentity::factID(field, key));
    EXPECT_EQ(ids.size(), 4);
    // The row key is case-sensitive: S1 and s1 are different rows.
    EXPECT_NE(LegacyBackfillIdentity::factID(LegacySourceField::Alter, key),
              LegacyBackfillIdentity::factID(LegacySourceField::Alter, u"notion:s1:abc"_s));
    EXPECT_EQ(LegacyBackfillIdentity::factID(LegacySourceField::Status, key).version(), QUuid::Sha1);
}

TEST(LegacyBackfillIdentity, LabelsNameTheTableAndTheNotes)
{
    // The bracketed addition appears only for the notes column, and a missing title simply drops
    // out of the label.
    EXPECT_EQ(LegacyBackfillIdentity::sourceLabel(u"Katzen"_s, LegacySourceField::Notizen),
              u"Altdaten Katzen (Notizen)"_s);
    EXPECT_EQ(LegacyBackfillIdentity::sourceLabel(u"Hunde"_s, LegacySourceField::Rasse), u"Altdaten Hunde"_s);
    EXPECT_EQ(LegacyBackfillIdentity::sourceLabel(std::nullopt, LegacySourceField::Notizen),
              u"Altdaten (Notizen)"_s);
    EXPECT_EQ(LegacyBackfillIdentity::sourceLabel(std::nullopt, LegacySourceField::Alter), u"Altdaten"_s);
}

TEST(LegacyBackfillIdentity, DecisionsAndItemsAreKeyedByColumnAndRow)
{
    // The decision key is the item id, column and row, with a prefix in front.
    EXPECT_EQ(LegacyBackfillIdentity::decisionKey(LegacySourceField::Notizen, u"k1"_s), u"stage7|notizen|k1"_s);
    LegacyFactItem item;
    item.field = LegacySourceField::Rasse;
    item.sourceKey = u"k1"_s;
    EXPECT_EQ(item.id(), u"rasse|k1"_s);
    EXPECT_EQ(enumFromRawValue<LegacySourceField>(u"notizen"), LegacySourceField::Notizen);
    EXPECT_EQ(enumFromRawValue<LegacyReviewChoice>(u"Apply"), std::nullopt);
}

TEST(LegacyBackfillIdentity, OnlyTheExactTableTitleNamesASpecies)
{
    // The title is compared exactly, so lower-case "katzen" and the similar-looking "Kunden" both
    // leave the species unknown, as does a missing title.
    const std::pair<std::optional<QString>, PetSpeciesValue> cases[] = {
        {u"Katzen"_s, PetSpeciesValue::Cat},
        {u"Hunde"_s, PetSpeciesValue::Dog},
        {u"katzen"_s, PetSpeciesValue::Unknown},
        {u"Kunden"_s, PetSpeciesValue::Unknown},
        {std::nullopt, PetSpeciesValue::Unknown},
    };
    for (const auto &[title, species] : cases) {
        LegacySourceRow row;
        row.collection = title;
        EXPECT_EQ(row.collectionSpecies(), species);
    }
}

} // namespace
