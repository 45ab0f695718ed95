/*
 * Checks how a client's data becomes the texts, chips, height and geometry of a list row, using
 * hand-built models and no store. Most tests pass a ClientRowModel through ClientRow::content()
 * and compare the result, or hand that content on to the height and layout functions. The
 * remaining ones check that the list model finds rows by id and keeps its prepared contents across
 * a filter change, and that the stale selection notice takes up room just while it is needed.
 */
#include "domain/lists/ClientListIndex.h"
#include "domain/tags/ListRowTags.h"
#include "features/clients/ClientRow.h"
#include "features/clients/ClientRowListModel.h"
#include "features/lists/StaleSelectionNotice.h"

#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each pet gets a new id, so pets with equal names remain different pets. The parameters put
// species before breed, while the record is filled with breed first.
ClientRowPet clientRowPet(const QString &name, PetSpecies species = PetSpeciesValue::Dog,
                          std::optional<QString> breed = std::nullopt,
                          std::optional<QString> reference = std::nullopt)
{
    return {QUuid::createUuid(), name, std::move(breed), species, std::move(reference)};
}

QList<ClientRowPet> clientRowPets(const QStringList &names)
{
    QList<ClientRowPet> pets;
    for (const QString &name : names)
        pets.append(clientRowPet(name));
    return pets;
}

// Importance keeps its default here; a test that needs an important tag sets it on the result.
AppliedTag clientRowTag(TagKind kind, const QString &name, std::optional<TagColor> color = std::nullopt)
{
    AppliedTag tag;
    tag.assignment.id = QUuid::createUuid();
    tag.definition.id = QUuid::createUuid();
    tag.definition.kind = kind;
    tag.definition.name = name;
    tag.definition.color = color;
    return tag;
}

// Three pets are shown, and more only when the names after the third repeat it. In Bello, Luna,
// Max, max, Nala the third name runs on into the fourth, so four are shown and 5 - 4 = 1 is left
// for the last line. Names count as equal regardless of case, outer blanks and the kind or number
// of blanks between words, as the Max Moritz case shows.
TEST(ClientRow, VisiblePetsNeverCutARunOfOneName)
{
    struct Row
    {
        QStringList names;
        int visible;
        // Empty when every pet is visible, so no line saying "+0" can appear. The wording differs
        // between one hidden pet and several.
        std::optional<QString> more;
    };
    const Row rows[] = {
        {{}, 0, std::nullopt},
        {{u"Bello"_s, u"Luna"_s, u"Max"_s}, 3, std::nullopt},
        {{u"Bello"_s, u"Luna"_s, u"Max"_s, u"max"_s, u"Nala"_s}, 4, u"+1 weiteres Tier"_s},
        {{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s}, 3, u"+3 weitere Tiere"_s},
        {{u"A"_s, u"Max  Moritz"_s, u"max moritz"_s, u" MAX\tMoritz "_s, u"B"_s}, 4, u"+1 weiteres Tier"_s},
        {{u"A"_s, u"B"_s, u"Rex"_s, u"rex"_s, u"REX"_s}, 5, std::nullopt},
        {{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s, u"G"_s}, 3, u"+4 weitere Tiere"_s},
    };
    for (const Row &row : rows) {
        ClientRowModel model;
        model.pets = clientRowPets(row.names);
        const ClientRowContent content = ClientRow::content(model);
        // The count and the finished content are compared with the same number, so the two cannot
        // drift apart unnoticed.
        EXPECT_EQ(ClientRow::visibleCount(model.pets), row.visible) << row.names.join(u',').toStdString();
        EXPECT_EQ(content.pets.size(), row.visible);
        EXPECT_EQ(content.morePets, row.more) << row.names.join(u',').toStdString();
    }
}

// A line has three parts: the name, the breed, and the remaining details. The species is named
// just when there is no breed, and the reference comes last. Rex without a breed gives " · Hund ·
// Nr. 1A2B", whereas Kiki with one gives " · Wellensittich" and then " · Nr. 0F0F". The menu label
// is the three parts joined.
TEST(ClientRow, PetLinesAndMenuLabels)
{
    struct Row
    {
        ClientRowPet pet;
        ClientPetLine line;
        QString menuLabel;
        // Dogs and cats have the paw. An unknown species and a stored value such as "bird" both
        // fall back to the question mark.
        QString symbol;
    };
    const Row rows[] = {
        {clientRowPet(u"Bello"_s, PetSpeciesValue::Dog, u"Pudel"_s), {u"Bello"_s, u" · Pudel"_s, std::nullopt},
         u"Bello · Pudel"_s, u"pawprint"_s},
        {clientRowPet(u"Mia"_s, PetSpeciesValue::Cat), {u"Mia"_s, std::nullopt, u" · Katze"_s}, u"Mia · Katze"_s,
         u"pawprint"_s},
        {clientRowPet(u"Rex"_s, PetSpeciesValue::Dog, std::nullopt, u"Nr. 1A2B"_s),
         {u"Rex"_s, std::nullopt, u" · Hund · Nr. 1A2B"_s}, u"Rex · Hund · Nr. 1A2B"_s, u"pawprint"_s},
        // A breed of blanks is no breed.
        {clientRowPet(u"Susi"_s, PetSpeciesValue::Unknown, u"   "_s), {u"Susi"_s, std::nullopt, u" · Unbekannt"_s},
         u"Susi · Unbekannt"_s, u"questionmark.circle"_s},
        {clientRowPet(u"Kiki"_s, PetSpecies::fromRawValue(u"bird"_s), u" Wellensittich\n"_s, u"Nr. 0F0F"_s),
         {u"Kiki"_s, u" · Wellensittich"_s, u" · Nr. 0F0F"_s}, u"Kiki · Wellensittich · Nr. 0F0F"_s,
         u"questionmark.circle"_s},
        // Stored text stays text.
        {clientRowPet(u"<b>Bo</b> & Co"_s, PetSpeciesValue::Dog, u"A&B"_s),
         {u"<b>Bo</b> & Co"_s, u" · A&B"_s, std::nullopt}, u"<b>Bo</b> & Co · A&B"_s, u"pawprint"_s},
    };
    for (const Row &row : rows) {
        // Names the table entry in a failure message, since all entries share the same assertions.
        SCOPED_TRACE(row.menuLabel.toStdString());
        EXPECT_EQ(ClientRow::petLine(row.pet), row.line);
        EXPECT_EQ(ClientRow::menuLabel(row.pet), row.menuLabel);
        ClientRowModel model;
        model.pets = {row.pet};
        // The symbol is part of the prepared content and not of the pet line, so it is read
        // through a model holding this one pet.
        EXPECT_EQ(ClientRow::content(model).pets.first().symbolName, row.symbol);
    }
}

TEST(ClientRow, HeadChipsAndColour)
{
    ClientRowModel bare;
    // A name of nothing but blanks counts as missing and is replaced by a placeholder, while the
    // other absent values stay empty.
    bare.displayName = u" \n"_s;
    const ClientRowContent none = ClientRow::content(bare);
    EXPECT_EQ(none.name, u"Ohne Namen"_s);
    EXPECT_EQ(none.city, std::nullopt);
    EXPECT_EQ(none.lastVisit, std::nullopt);
    EXPECT_TRUE(none.chips.isEmpty());
    EXPECT_EQ(none.color, std::nullopt);

    AppliedTag important = clientRowTag(TagKindValue::Flag, u"Beißt"_s);
    important.definition.importance = TagImportance(TagImportanceValue::Important);
    const AppliedTag flag = clientRowTag(TagKindValue::Flag, u"Allergie"_s);
    const AppliedTag group = clientRowTag(TagKindValue::Group, u"Stammkunde"_s);
    const AppliedTag marker = clientRowTag(TagKindValue::Marker, u"Rot"_s, TagColor(TagColorValue::Red));
    ClientRowModel row;
    row.displayName = u"Anna Muster"_s;
    row.city = u"Köln"_s;
    row.lastVisit = CalendarDate::fromYearMonthDay(2026, 3, 5);
    // The tags are given out of order on purpose: the important flag moves from last to first, the
    // plain flag follows, and the group comes last. The marker yields no chip; its colour becomes
    // the colour of the row.
    row.tags = {group, marker, flag, important};
    const ClientRowContent content = ClientRow::content(row);
    EXPECT_EQ(content.name, u"Anna Muster"_s);
    EXPECT_EQ(content.city, u"Köln"_s);
    EXPECT_EQ(content.lastVisit, u"05.03.2026"_s);
    EXPECT_EQ(content.chips, (QList<AppliedTag>{important, flag, group}));
    EXPECT_EQ(content.color, TagColor(TagColorValue::Red));
    EXPECT_EQ(ClientRow::lastVisitHelp(), u"Letzter Besuch"_s);
}

// Heights depend on the font of the machine, so they are compared with each other and not with
// fixed pixel values.
TEST(ClientRow, RowsGrowWithTheirLines)
{
    const QFont body(u"Sans"_s, 13);
    ClientRowModel row;
    const int bare = ClientRow::height(ClientRow::content(row), body);
    row.pets = clientRowPets({u"A"_s});
    const int onePet = ClientRow::height(ClientRow::content(row), body);
    // Four different names give three pet lines and one line for the fourth pet, which makes the
    // row taller than with a single pet.
    row.pets = clientRowPets({u"A"_s, u"B"_s, u"C"_s, u"D"_s});
    const int withMore = ClientRow::height(ClientRow::content(row), body);
    row.tags = {clientRowTag(TagKindValue::Group, u"G"_s)};
    const int withChips = ClientRow::height(ClientRow::content(row), body);
    EXPECT_LT(bare, onePet);
    EXPECT_LT(onePet, withMore);
    EXPECT_LT(withMore, withChips);

    // Four chips: three and the "+1" button, all inside the row.
    row.tags.append({clientRowTag(TagKindValue::Group, u"H"_s), clientRowTag(TagKindValue::Flag, u"F"_s),
                     clientRowTag(TagKindValue::Flag, u"E"_s)});
    // The height was measured with one chip. Four chips have to fit into the same height, because
    // the row does not grow with their number.
    const QRect item(0, 0, 400, withChips);
    const ClientRow::Layout layout = ClientRow::layout(ClientRow::content(row), item, body);
    EXPECT_EQ(layout.chips.size(), 3);
    EXPECT_FALSE(layout.overflow.isNull());
    EXPECT_TRUE(layout.marking.contains(layout.overflow));
    EXPECT_TRUE(item.contains(layout.marking));
}

// A height worked out from the pet count and the presence of chips must equal the one from the
// full row, or rows would be given the wrong space. Three tag sets and three pet sets make nine
// combinations.
TEST(ClientRow, HeightFromTheShapeIsTheRowsHeight)
{
    const QFont body(u"Sans"_s, 13);
    const QList<QList<AppliedTag>> tagSets{{},
                                           {clientRowTag(TagKindValue::Marker, u"Rot"_s, TagColorValue::Red)},
                                           {clientRowTag(TagKindValue::Flag, u"F"_s)}};
    const QList<QStringList> petSets{{}, {u"A"_s}, {u"A"_s, u"B"_s, u"C"_s}};
    for (const QList<AppliedTag> &tags : tagSets) {
        for (const QStringList &names : petSets) {
            ClientRowModel row;
            row.pets = clientRowPets(names);
            row.tags = tags;
            const ClientListIndex::RowShape shape{int(names.size()), ListRowTags::hasChips(tags)};
            EXPECT_EQ(ClientRow::shapeHeight(shape, body), ClientRow::rowHeight(row, body)) << names.size();
        }
    }
    // Beyond three pets their names decide how many show.
    EXPECT_EQ(ClientRow::shapeHeight({4, false}, body), std::nullopt);
}

TEST(ClientRowListModel, RowsByIdAndContentsKeptPerIndex)
{
    QList<ClientRowModel> rows;
    for (const QString &name : {u"Anna"_s, u"Ben"_s, u"Cem"_s}) {
        ClientRowModel row;
        row.id = QUuid::createUuid();
        row.displayName = name;
        rows.append(row);
    }
    ClientRowListModel model;
    // Stays attached for the whole test and checks the model's signals and indexes on each change.
    // Fatal mode aborts at the first broken rule.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const RowList<ClientRowModel> all(rows);
    model.setRows(all);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.index(1, 0).data().toString(), u"Ben"_s);
    EXPECT_EQ(model.index(2, 0).data(ClientRowListModel::IdRole).toUuid(), rows[2].id);
    EXPECT_EQ(model.rowOf(rows[2].id), 2);
    EXPECT_EQ(model.rowOf(QUuid::createUuid()), -1);
    // Keeps the address and not a copy, so the checks below can tell reused content from content
    // that was built again with equal values.
    const ClientRowContent *cem = &model.content(2);

    // A narrower list of the same rows reuses their contents.
    model.setRows(all.picking({2, 0}));
    // Picking 2 and 0 puts Cem in row 0 and Anna in row 1, so the lookup by id has to follow the
    // new order.
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.rowOf(rows[2].id), 0);
    EXPECT_EQ(&model.content(0), cem);
    EXPECT_EQ(ClientRowListModel::contentOf(model.index(0, 0)), cem);

    model.setRows({});
    EXPECT_EQ(model.rowCount(), 0);
    // An empty model has no valid index for row 0, and the lookup answers that with null.
    EXPECT_EQ(ClientRowListModel::contentOf(model.index(0, 0)), nullptr);
}

TEST(StaleSelectionNotice, TakesNoRoomUntilStaleAndResetsOnce)
{
    int resets = 0;
    QWidget host;
    auto *column = new QVBoxLayout(&host);
    auto *notice = new StaleSelectionNotice([&resets] { ++resets; }, &host);
    column->addWidget(notice);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_FALSE(notice->isVisible());
    // Measured while the notice is hidden, as the height to compare with once it appears.
    const int emptyHeight = host.sizeHint().height();

    notice->setStale(true);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_GT(host.sizeHint().height(), emptyHeight);
    EXPECT_EQ(notice->textLabel()->text(), u"Dieser Eintrag entspricht nicht mehr dem Filter."_s);
    EXPECT_EQ(notice->resetButton()->text(), u"Filter zurücksetzen"_s);
    QTest::mouseClick(notice->resetButton(), Qt::LeftButton);
    // One click calls the callback exactly once. The notice does not hide itself here; that is
    // left to setStale().
    EXPECT_EQ(resets, 1);

    // In the narrowest list the sentence wraps, every line shown.
    host.resize(300, host.heightForWidth(300));
    QApplication::processEvents();
    // A larger minimum width would push the list wider than 300 pixels instead of letting the
    // sentence wrap.
    EXPECT_LE(notice->minimumSizeHint().width(), 300);
    QLabel *text = notice->textLabel();
    // A needed height above one line's spacing proves the sentence wraps at this width; the next
    // check proves the label was really given that height, so no line is cut off.
    EXPECT_GT(text->heightForWidth(text->width()), text->fontMetrics().lineSpacing());
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));

    notice->setStale(false);
    EXPECT_FALSE(notice->isVisible());
}

} // namespace
