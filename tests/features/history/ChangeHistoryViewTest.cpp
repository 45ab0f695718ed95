/*
 * Checks the history screen as the user meets it: buttons, status line, rows, row menu and empty
 * state, and then the parts behind it that open a card and word a row. The view tests save clients
 * first and then build the view, which loads both sides by itself when shown; the server side
 * stays open until a test answers the request. The row content tests need neither view nor store,
 * as they turn a hand-made entry into text.
 */
#include "ChangeHistoryFakes.h"
#include "features/LayoutChecks.h"
#include "features/MenuActionTexts.h"
#include "features/ViewShots.h"
#include "repositories/RepositoryStore.h"

#include "domain/clients/ClientDraft.h"
#include "domain/history/ChangeHistoryEntry.h"
#include "features/history/ChangeHistoryCardOpen.h"
#include "features/history/ChangeHistoryListModel.h"
#include "features/history/ChangeHistoryModel.h"
#include "features/history/ChangeHistoryRowContent.h"
#include "features/history/ChangeHistoryView.h"
#include "features/lists/ListStateStore.h"
#include "features/shared/widgets/ContentUnavailableView.h"
#include "features/shared/navigation/MainNavigation.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ChangeHistoryViewTest : public testing::Test
{
protected:
    // Shows the view and returns once the local entries are there. A second call in one test
    // replaces the earlier view, and `engine` then points to the new fake.
    ChangeHistoryView &makeView(bool withEngine)
    {
        auto fake = std::make_unique<FakeHistoryEngine>();
        engine = withEngine ? fake.get() : nullptr;
        view = std::make_unique<ChangeHistoryView>(store.repository, withEngine ? std::move(fake) : nullptr);
        view->resize(720, 860);
        view->show();
        // This device's changes are read on a connection of their own.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !view->model().isReadingLocal(); }));
        return *view;
    }
    void addClient(const QString &name, const QString &city)
    {
        ClientDraft client;
        client.displayName = name;
        client.city = city;
        store.repository.createClient(client);
    }
    // Headers and notes are rows without an entry and are skipped. Returns -1 if that side has no
    // entry, so check the result before using it as a row.
    int rowOfFirstEntry(bool local) const
    {
        for (int row = 0; row < view->rows().rowCount(); ++row) {
            if (view->rows().entry(row) && view->rows().row(row).local == local)
                return row;
        }
        return -1;
    }

    // Must outlive the view, which works on its repository, and is therefore declared first.
    RepositoryStore store;
    FakeHistoryEngine *engine = nullptr;
    std::unique_ptr<ChangeHistoryView> view;
};

TEST_F(ChangeHistoryViewTest, LocalAndServerEntriesWithOneOpen)
{
    addClient(u"Anna Berger"_s, u"Köln"_s);
    addClient(u"Jonas Mayer"_s, u"Bonn"_s);
    makeView(true);
    // Nobody called reload: showing the view has sent the one request. Until it is answered, the
    // reload button stays disabled.
    ASSERT_EQ(engine->pages->requests.size(), 1);
    EXPECT_FALSE(view->reloadButton()->isEnabled());
    engine->pages->answer(0, historyTestPage({20, 19, 18, 17}, 17, true));

    EXPECT_TRUE(view->reloadButton()->isEnabled());
    EXPECT_FALSE(view->loadButton()->isHidden());
    EXPECT_EQ(view->loadButton()->text(), u"Ältere Einträge laden"_s);
    EXPECT_TRUE(view->syncButton()->isHidden());
    EXPECT_TRUE(view->statusText()->text().startsWith(u"4 Einträge geladen"_s));

    const int local = rowOfFirstEntry(true);
    ASSERT_GE(local, 0);
    const QString id = view->rows().entry(local)->id;
    // Reads the row anew at each call, so the same lambda shows the hint before and after the
    // entry is opened.
    const auto hint = [&] { return view->rows().index(local).data(Qt::AccessibleDescriptionRole).toString(); };
    EXPECT_EQ(hint(), u"Details anzeigen"_s);
    view->toggleEntry(id);
    EXPECT_TRUE(view->rows().isExpanded(id));
    EXPECT_EQ(hint(), u"Details ausblenden"_s);
    // One turn of the event loop lets pending layout and paint work happen before the picture is
    // taken.
    QTest::qWait(0);
    ViewShots::shoot(*view, u"change-history"_s, false);

    // The second click comes before any answer and must not ask again: the first page and one
    // older page make two requests.
    view->loadButton()->click();
    view->loadButton()->click();
    EXPECT_EQ(engine->pages->requests.size(), 2);
}

// Both section headers stay although there is no server side. With nothing loaded below it, the
// server header is the last row.
TEST_F(ChangeHistoryViewTest, WithoutAnEngineOnlyLocalEntriesShow)
{
    addClient(u"Anna Berger"_s, u"Köln"_s);
    makeView(false);
    EXPECT_EQ(view->statusText()->text(), ChangeHistoryModel::noEngineText());
    EXPECT_TRUE(view->syncButton()->isHidden());
    EXPECT_TRUE(view->loadButton()->isHidden());
    EXPECT_EQ(view->rows().row(0).text, ChangeHistoryListModel::localHeader());
    EXPECT_EQ(view->rows().row(view->rows().rowCount() - 1).text, ChangeHistoryListModel::serverHeader());
    QTest::qWait(0);
    ViewShots::shoot(*view, u"change-history-no-engine"_s, false);
}

// The same message has two places. With no server entries to speak of, it covers the list; once
// the server section is loaded, it is the note in the last row and the overlay stays away.
TEST_F(ChangeHistoryViewTest, AFilterThatLeavesNothingSaysSoOverTheListOrInTheLoadedServerSection)
{
    addClient(u"Anna Berger"_s, u"Köln"_s);
    ChangeHistoryFilter visits;
    visits.area = ChangeHistoryArea::Visits;
    const QString nothing = u"Keine Einträge für diese Suche / diesen Filter."_s;

    makeView(false);
    EXPECT_FALSE(view->emptyState()->isVisible());
    // The only entry is a client, so a filter for visits leaves no row to show.
    view->model().setFilter(visits);
    EXPECT_TRUE(QTest::qWaitFor([this] { return LayoutChecks::seen(*view->emptyState()); }, 30'000));
    EXPECT_EQ(view->emptyState()->title(), nothing);
    view->model().setFilter({});
    EXPECT_FALSE(view->emptyState()->isVisible());

    // A loaded server section says it in its own note.
    makeView(true);
    // The page reports nothing more to load, so setting the filter does not start fetching older
    // pages, and the section can say at once that nothing matches.
    engine->pages->answer(0, historyTestPage({20}, 20, false));
    view->model().setFilter(visits);
    EXPECT_FALSE(view->emptyState()->isVisible());
    EXPECT_EQ(view->rows().row(view->rows().rowCount() - 1).text, nothing);
}

TEST_F(ChangeHistoryViewTest, TheRowMenuOpensTheCard)
{
    addClient(u"Anna Berger"_s, u"Köln"_s);
    makeView(false);
    const int row = rowOfFirstEntry(true);
    const QModelIndex index = view->rows().index(row);
    // The menu is opened by position, so the row must be scrolled into view before its rectangle
    // is taken.
    view->list()->scrollTo(index);
    view->openRowMenu(view->list()->visualRect(index).center());
    ASSERT_NE(view->rowMenu(), nullptr);
    EXPECT_EQ(menuActionTexts(view->rowMenu()), (QStringList{u"Öffnen"_s, u"In neuem Fenster öffnen"_s}));
    view->rowMenu()->close();

    // Outside the entries there is no menu.
    view->openRowMenu(view->list()->visualRect(view->rows().index(0)).center());
    // Row 0 is a header. The earlier menu may still exist, closed, so either no menu or a hidden
    // one is right.
    EXPECT_TRUE(view->rowMenu() == nullptr || !view->rowMenu()->isVisible());
}

// A leftover search in the pet list could hide the very card being opened. Opening must therefore
// reset that list's filter, switch to its section and select the card.
TEST_F(ChangeHistoryViewTest, OpeningACardShowsItInItsUnfilteredList)
{
    MainNavigation navigation(SidebarSection::Settings);
    ListStateStore listState(u"test.change-history"_s, nullptr);
    ListFilter filtered;
    filtered.query = u"Bello"_s;
    listState.setFilter(ListKind::Pets, filtered);
    const QUuid pet = QUuid::createUuid();

    const DetailRoute route = ChangeHistoryCardOpen::route(ChangeHistoryCardLink::pet(pet));
    ChangeHistoryCardOpen::open(route, &navigation, &listState);

    EXPECT_EQ(route, DetailRoute::pet(pet));
    EXPECT_EQ(listState.pets(), ListFilter());
    EXPECT_EQ(navigation.section(), SidebarSection::Pets);
    EXPECT_EQ(navigation.selection(), route);
}

// A changed field with its one-line digest and the detail lines that belong to the field itself.
struct DigestCase
{
    const char *name;
    ChangeHistoryFieldChange field;
    QString digest;
    QStringList details;
};

class ChangeHistoryRowDigest : public testing::TestWithParam<DigestCase>
{
};

TEST_P(ChangeHistoryRowDigest, ShowsOldAndNewValues)
{
    ChangeHistoryEntry entry;
    entry.fields = {GetParam().field};
    entry.deviceText = u"Kasse"_s;
    // A pending local change adds the line about the missing confirmation. It and the device line
    // are the same for each row, so they are appended to the expected details below and not
    // repeated in the table.
    entry.source = ChangeHistoryEntry::LocalSource{3, MutationState::Pending};
    const ChangeHistoryRowContent content = ChangeHistoryRowContent::make(entry);
    EXPECT_EQ(content.digest, GetParam().digest);
    QStringList details;
    for (const ChangeHistoryRowContent::Line &line : content.details)
        details.append(line.text);
    const QStringList expected = GetParam().details
        + QStringList{u"Noch nicht vom Server bestätigt – Ausstehend"_s, u"Gerät: Kasse"_s};
    EXPECT_EQ(details, expected);
}

using Old = ChangeHistoryFieldChange::Old;

// No old value and an unknown one are different cases: the first shows just the value, the second
// keeps the arrow and says that the old value is not known. A new value that is absent becomes a
// dash in the digest and an explanation in the details.
INSTANTIATE_TEST_SUITE_P(
    Fields, ChangeHistoryRowDigest,
    testing::Values(
        DigestCase{"NoOldValue", {u"city"_s, u"Ort"_s, Old::none(), u"Köln"_s}, u"Ort: Köln"_s,
                   {u"Feld: Ort"_s, u"Wert: Köln"_s}},
        DigestCase{"UnknownOldValue", {u"city"_s, u"Ort"_s, Old::unknown(), u"Köln"_s}, u"Ort: → Köln"_s,
                   {u"Feld: Ort"_s, u"Alt: nicht bekannt"_s, u"Neu: Köln"_s}},
        DigestCase{"KnownOldValue", {u"city"_s, u"Ort"_s, Old::known(u"Bonn"_s), u"Köln"_s}, u"Ort: Bonn → Köln"_s,
                   {u"Feld: Ort"_s, u"Alt: Bonn"_s, u"Neu: Köln"_s}},
        DigestCase{"HiddenValue", {u"city"_s, u"Ort"_s, Old::unknown(), std::nullopt}, u"Ort: → –"_s,
                   {u"Feld: Ort"_s, u"Alt: nicht bekannt"_s, u"Wert nicht angezeigt (persönliche Daten der Buchung)"_s}}),
    [](const testing::TestParamInfo<DigestCase> &row) { return row.param.name; });

// The digest spells out the first field and counts the others, so three fields give "+2". An entry
// without fields has an empty digest.
TEST(ChangeHistoryRowContentTest, MoreFieldsAreCountedInTheDigest)
{
    ChangeHistoryEntry entry;
    const ChangeHistoryFieldChange city{u"city"_s, u"Ort"_s, Old::none(), u"Köln"_s};
    entry.fields = {city, city, city};
    EXPECT_EQ(ChangeHistoryRowContent::make(entry).digest, u"Ort: Köln (+2 weitere)"_s);
    entry.fields.clear();
    EXPECT_TRUE(ChangeHistoryRowContent::make(entry).digest.isEmpty());
}

} // namespace
