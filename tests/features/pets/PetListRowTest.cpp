/*
 * Checks how a pet row is turned into texts, chips, colour and geometry, and how the row model
 * hands this content out. No store is needed: the tests fill PetRowModel values by hand, let
 * PetListRow::content() prepare them and, for the geometry, pass the result on to height() and
 * layout(). The last test puts rows into PetRowListModel and narrows them as a filter would.
 */
#include "features/pets/PetListRow.h"
#include "features/pets/PetRowListModel.h"

#include <QtTest/QAbstractItemModelTester>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// New ids on each call, so two tags of the same name are still different assignments. Tests that
// compare chips therefore reuse the same variable.
AppliedTag petRowTag(TagKind kind, const QString &name, std::optional<TagColor> color = std::nullopt)
{
    AppliedTag tag;
    tag.assignment.id = QUuid::createUuid();
    tag.definition.id = QUuid::createUuid();
    tag.definition.kind = kind;
    tag.definition.name = name;
    tag.definition.color = color;
    return tag;
}

// One row and its expected look: title is name plus breed, detail is kind plus owner, each joined
// as drawn.
struct PetRowCase
{
    const char *label;
    QString name;
    PetSpecies species;
    PetSex sex;
    std::optional<QString> breed;
    QString ownerName;
    int visits;
    QString title;
    QString detail;
    QString symbol;
};

class PetRowTexts : public testing::TestWithParam<PetRowCase>
{
};

TEST_P(PetRowTexts, FirstAndSecondLine)
{
    const PetRowCase &test = GetParam();
    PetRowModel row;
    row.name = test.name;
    row.species = test.species;
    row.sex = test.sex;
    row.breed = test.breed;
    row.ownerName = test.ownerName;
    // The count is set without a date, so lastVisit must stay empty even in the cases with visits.
    row.visitCount = test.visits;
    const PetRowContent content = PetListRow::content(row);
    // The separator dot is already part of the pieces, so plain joining gives the finished line. A
    // missing breed adds nothing, not even the dot.
    EXPECT_EQ(content.name + content.breed.value_or(QString()), test.title);
    EXPECT_EQ(content.kind + content.owner, test.detail);
    EXPECT_EQ(content.symbolName, test.symbol);
    EXPECT_EQ(content.lastVisit, std::nullopt);
}

// The cases cover trimming, a blank breed treated as none, an unknown sex left out, a blank owner
// shown as "Ohne Namen", and singular against plural: 1 Besuch, but 0 and 2 Besuche. A species
// outside the known values shows its raw text. The label becomes part of the test name, so it must
// be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    PetListRow, PetRowTexts,
    testing::Values(
        PetRowCase{"breedTrimmed", u"Bello"_s, PetSpeciesValue::Dog, PetSexValue::Male, u" Pudel\n"_s, u"Anna"_s, 1,
                   u"Bello · Pudel"_s, u"Hund · Männlich · Anna · 1 Besuch"_s, u"pawprint"_s},
        PetRowCase{"blankBreed", u"Mia"_s, PetSpeciesValue::Cat, PetSexValue::Unknown, u"   "_s, u"Ben"_s, 0,
                   u"Mia"_s, u"Katze · Ben · 0 Besuche"_s, u"pawprint"_s},
        PetRowCase{"unknownSpecies", u"Kiki"_s, PetSpeciesValue::Unknown, PetSexValue::Female, std::nullopt,
                   u" "_s, 3, u"Kiki"_s, u"Unbekannt · Weiblich · Ohne Namen · 3 Besuche"_s,
                   u"questionmark.circle"_s},
        PetRowCase{"markupLiterally", u"<b>Rex</b> & Co"_s, PetSpecies::fromRawValue(u"bird"_s),
                   PetSexValue::Unknown, u"<i>Mix</i>"_s, u"A & B"_s, 2, u"<b>Rex</b> & Co · <i>Mix</i>"_s,
                   u"Unbekannter Wert (bird) · A & B · 2 Besuche"_s, u"questionmark.circle"_s}),
    [](const testing::TestParamInfo<PetRowCase> &param) { return std::string(param.param.label); });

TEST(PetListRow, DateChipsInheritedFlagsAndColour)
{
    AppliedTag important = petRowTag(TagKindValue::Flag, u"Beißt"_s);
    important.definition.importance = TagImportance(TagImportanceValue::Important);
    const AppliedTag group = petRowTag(TagKindValue::Group, u"Welpe"_s);
    const AppliedTag marker = petRowTag(TagKindValue::Marker, u"Rot"_s, TagColor(TagColorValue::Red));
    AppliedTag inherited = petRowTag(TagKindValue::Flag, u"Zahlt bar"_s);
    PetRowModel row;
    row.name = u"Bello"_s;
    row.lastVisit = CalendarDate::fromYearMonthDay(2026, 3, 5);
    // The marker gives the row its colour and does not become a chip, which leaves the group as
    // the pet's own chip.
    row.tags = {group, marker};
    row.inheritedFlags = {inherited};
    const PetRowContent content = PetListRow::content(row);
    EXPECT_EQ(content.lastVisit, u"05.03.2026"_s);
    // Flags inherited from the owner come before the pet's own tags.
    EXPECT_EQ(content.chips, (QList<AppliedTag>{inherited, group}));
    EXPECT_EQ(content.color, TagColor(TagColorValue::Red));
    EXPECT_EQ(PetListRow::lastVisitHelp(), u"Letzter Besuch"_s);

    // An owner's colour is not the pet's.
    row.tags = {group};
    // The red marker now sits among the inherited tags, where it must not colour the row.
    row.inheritedFlags = {important, marker};
    EXPECT_EQ(PetListRow::content(row).color, std::nullopt);

    // Four chips: three and the "+1" button, all inside the row.
    const QFont body(u"Sans"_s, 13);
    // Three own tags and one inherited flag make four chips, one more than the row shows.
    row.tags = {group, petRowTag(TagKindValue::Group, u"H"_s), petRowTag(TagKindValue::Flag, u"F"_s)};
    row.inheritedFlags = {important};
    const PetRowContent four = PetListRow::content(row);
    // The height depends on the content, so the rectangle must be measured with the same content
    // and font that are laid out.
    const QRect item(0, 0, 400, PetListRow::height(four, body));
    const PetListRow::Layout layout = PetListRow::layout(four, item, body);
    EXPECT_EQ(layout.chips.size(), 3);
    EXPECT_FALSE(layout.overflow.isNull());
    EXPECT_TRUE(layout.marking.contains(layout.overflow));
    EXPECT_TRUE(item.contains(layout.marking));
    // An empty row has no chips and must come out lower.
    EXPECT_GT(PetListRow::height(four, body), PetListRow::height(PetListRow::content(PetRowModel()), body));
}

TEST(PetRowListModel, RowsByIdUnderTheModelTester)
{
    QList<PetRowModel> rows;
    for (const QString &name : {u"Bello"_s, u"Mia"_s}) {
        PetRowModel row;
        row.id = QUuid::createUuid();
        row.name = name;
        rows.append(row);
    }
    PetRowListModel model;
    // Attached before the rows are set, so the tester sees each change of the model; a broken rule
    // ends the run at once.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const RowList<PetRowModel> all(rows);
    model.setRows(all);
    EXPECT_EQ(model.index(1, 0).data().toString(), u"Mia"_s);
    EXPECT_EQ(model.index(1, 0).data(PetRowListModel::IdRole).toUuid(), rows[1].id);
    // Keeps the address of the prepared content, not a copy, for the comparison below.
    const PetRowContent *mia = &model.content(1);
    // Picks index 1, so Mia moves from row 1 to row 0. Equal pointers prove that her content was
    // kept and not prepared again when the list was narrowed.
    model.setRows(all.picking({1}));
    EXPECT_EQ(PetRowListModel::contentOf(model.index(0, 0)), mia);
}

} // namespace
