/*
 * Tests the row model behind a card's custom sections against a real store filled by SectionStore.
 * Most tests build the model for one owner, change the store through the repository or directly
 * through its context, and then read rows, footer or load error back from the same model. No test
 * asks for a reload: the model has to follow the store's revisions itself while it is shown, and
 * catch up after being hidden.
 */
#include "SectionStore.h"

#include "features/sections/CustomSectionsSectionModel.h"
#include "persistence/model/ClientMO.h"
#include "persistence/model/CustomSectionMO.h"

#include "support/ModelStore.h"
#include "support/TestSupport.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using SectionRow = CustomSectionsSectionModel::Row;

// GoogleTest builds a new fixture per test, so each starts with a newly saved client, pet and
// visit and no sections.
class CustomSectionsSectionModelTest : public testing::Test
{
protected:
    SectionStore sections;
};

TEST_F(CustomSectionsSectionModelTest, ACardWithoutSectionsShowsTheHint)
{
    CustomSectionsSectionModel model(sections.repository, sections.client);
    EXPECT_EQ(CustomSectionsSectionModel::header(), u"Eigene Abschnitte"_s);
    EXPECT_EQ(model.rows(), QList<SectionRow>());
    EXPECT_EQ(model.loadError(), std::nullopt);
    EXPECT_EQ(model.footer(),
              u"Eigene Abschnitte mit frei gewähltem Titel, z. B. „Bemerkungen“ oder „Beim "
              u"nächsten Besuch“. Sie gehören nur zu dieser Karte."_s);

    // The model already exists when the section is added, so the new row and the vanished footer
    // show that it follows the store without being rebuilt.
    sections.add(u"Bemerkungen"_s);
    EXPECT_EQ(model.rows().size(), 1);
    EXPECT_EQ(model.footer(), std::nullopt);
}

TEST_F(CustomSectionsSectionModelTest, RowsShowTheStoredTextAndBookingDurations)
{
    const QString booking = u"Termindaten (Buchung)"_s;
    const QString times = u"Dauer: 90 Min., Pause 15 Min., 120 Min."_s;
    struct Case
    {
        QString title;
        QString text;
        QString shown;
        bool isEmpty = false;
    };
    // Durations are rewritten only under the exact booking title: 90 minutes become 1 Std. 30 Min.
    // and 120 become 2 Std., while 15 stays because it is under an hour. A title differing only in
    // case leaves the text alone, and so do decimals such as 1.5 or 2,90.
    const Case cases[] = {
        {booking, times, u"Dauer: 1 Std. 30 Min., Pause 15 Min., 2 Std."_s},
        {u"Termindaten"_s, times, times},
        {u"termindaten (buchung)"_s, times, times},
        {booking, u"1.5 Min. und 2,90 Min."_s, u"1.5 Min. und 2,90 Min."_s},
        {u"Leer"_s, QString(), QString(), true},
        {u"<b>Fell</b> & Krallen"_s, u"<i>kurz</i> & glatt"_s, u"<i>kurz</i> & glatt"_s},
    };
    for (const Case &row : cases)
        sections.add(row.title, row.text);
    // Stored through the form's trimming; a text of spaces is kept as the store holds it.
    CustomSectionMO *spaces = addSection(sections.store.context());
    spaces->setTitle(u"Leerzeichen"_s);
    spaces->setText(u"   "_s);
    // An index of 99 sorts this section behind the six cases, so rows.last() below is the one made
    // of spaces.
    spaces->setSortIndex(99);
    spaces->setClient(sections.store.context().fetchObject<ClientMO>(ClientMO::entityName,
                                                                     sections.client.id()));
    sections.store.context().save();

    CustomSectionsSectionModel model(sections.repository, sections.client);
    const QList<SectionRow> rows = model.rows();
    // Stops the test on a wrong count, because the loop indexes rows by the position of each case.
    ASSERT_EQ(rows.size(), std::size(cases) + 1);
    for (qsizetype index = 0; index < qsizetype(std::size(cases)); ++index) {
        SCOPED_TRACE(cases[index].title.toStdString());
        EXPECT_EQ(rows[index].id, model.sections()[index].id);
        EXPECT_EQ(rows[index].title, cases[index].title);
        EXPECT_EQ(rows[index].text, cases[index].shown);
        EXPECT_EQ(rows[index].isEmpty, cases[index].isEmpty);
        EXPECT_EQ(rows[index].editName, cases[index].title + u" bearbeiten"_s);
    }
    EXPECT_EQ(rows.last().text, u"   "_s);
    // Only a text without characters counts as empty; three spaces do not.
    EXPECT_FALSE(rows.last().isEmpty);
    // The store keeps the minutes; only the row rewrites them.
    EXPECT_EQ(model.sections().first().text, times);
}

TEST_F(CustomSectionsSectionModelTest, EqualPositionsFollowCreationTimeThenIdText)
{
    StoreContext &context = sections.store.context();
    auto *client = context.fetchObject<ClientMO>(ClientMO::entityName, sections.client.id());
    // Gives each section the same sort index 1, so the order can come only from the creation time
    // and then the id.
    const auto place = [&](const QString &title, const QUuid &id, int createdAfter) {
        CustomSectionMO *section = addSection(context);
        section->setId(id);
        section->setTitle(title);
        section->setSortIndex(1);
        section->setCreatedAt(testInstant(createdAfter));
        section->setClient(client);
    };
    // The rows are inserted in the reverse of the expected order. This one has the lowest id but
    // the latest time, 20 against 10, so it must still come last; the two at 10 are then split by
    // id, aaaaaaaa before bbbbbbbb.
    place(u"später"_s, QUuid(u"00000000-0000-0000-0000-000000000001"_s), 20);
    place(u"gleichzeitig B"_s, QUuid(u"bbbbbbbb-0000-0000-0000-000000000000"_s), 10);
    place(u"gleichzeitig A"_s, QUuid(u"aaaaaaaa-0000-0000-0000-000000000000"_s), 10);
    context.save();

    CustomSectionsSectionModel model(sections.repository, sections.client);
    QStringList titles;
    for (const SectionRow &row : model.rows())
        titles.append(row.title);
    EXPECT_EQ(titles, (QStringList{u"gleichzeitig A"_s, u"gleichzeitig B"_s, u"später"_s}));
}

TEST_F(CustomSectionsSectionModelTest, ReadsOncePerRevisionAndCatchesUpWhenShownAgain)
{
    CustomSectionsSectionModel model(sections.repository, sections.client);
    // Attached after construction, so the model's first read is not counted.
    QSignalSpy reloads(&model, &CustomSectionsSectionModel::changed);
    sections.add(u"Eins"_s);
    EXPECT_EQ(reloads.count(), 1);

    model.setShown(false);
    sections.add(u"Zwei"_s);
    sections.add(u"Drei"_s);
    // While hidden the model ignores both additions and keeps its old single row.
    EXPECT_EQ(reloads.count(), 1);
    EXPECT_EQ(model.rows().size(), 1);

    model.setShown(true);
    // Two missed revisions lead to one reload, which takes the count from 1 to 2 and the rows from
    // 1 to 3.
    EXPECT_EQ(reloads.count(), 2);
    EXPECT_EQ(model.rows().size(), 3);
    // Shown again without a new revision: nothing to read.
    model.setShown(false);
    model.setShown(true);
    EXPECT_EQ(reloads.count(), 2);
}

TEST_F(CustomSectionsSectionModelTest, AFailedReadShowsWhyAndTheNextRevisionRetries)
{
    // A fresh id that no stored client has yet, so the first read fails.
    const QUuid laterClient = QUuid::createUuid();
    CustomSectionsSectionModel model(sections.repository, SectionOwner::client(laterClient));
    EXPECT_EQ(model.loadError(),
              u"Kunde wurde nicht gefunden. Möglicherweise wurde die Ansicht nicht aktualisiert."_s);
    EXPECT_EQ(model.rows(), QList<SectionRow>());
    EXPECT_TRUE(model.footer().has_value());

    // The client arrives (as a sync would write it) and a later commit raises the revision.
    addClient(sections.store.context(), u"Berta"_s)->setId(laterClient);
    sections.store.context().save();
    sections.add(SectionOwner::client(laterClient), u"Bemerkungen"_s);
    EXPECT_EQ(model.loadError(), std::nullopt);
    EXPECT_EQ(model.rows().size(), 1);
}

TEST_F(CustomSectionsSectionModelTest, AnotherCardIsReadAtOnce)
{
    sections.add(sections.pet, u"Fell"_s);
    CustomSectionsSectionModel model(sections.repository, sections.client);
    EXPECT_EQ(model.rows().size(), 0);
    // The rows are checked straight after this call with no event loop in between, so the change
    // of owner has to read synchronously.
    model.setOwner(sections.pet);
    ASSERT_EQ(model.rows().size(), 1);
    EXPECT_EQ(model.rows().first().title, u"Fell"_s);
    // The mode for adding a section must follow the new owner too, or a new section would land on
    // the previous card.
    EXPECT_EQ(model.createMode(), CustomSectionFormModel::Mode::create(sections.pet));
}

} // namespace
