/*
 * Tests the client list's model without widgets: rows, overlays, selection, context menus and the
 * requests it sends to forms. Records are written through the fixture's store, and the model is
 * expected to follow the saves while it is shown. Filter and selection normally live in the shared
 * list state and navigation, so tests look there as well as at the model. Menu entries are found
 * by their title and triggered directly.
 */
#include "ClientListFixture.h"

#include "domain/trash/TrashGate.h"
#include "features/clients/ClientListModel.h"
#include "features/clients/ClientRowListModel.h"
#include "features/trash/TrashDeletionFlow.h"
#include "features/trash/TrashSyncState.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"
#include "repositories/QueryCounter.h"

#include "support/TestSupport.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** The titles of the entries, submenus as "title > child, child". */
QStringList clientListTitles(const QList<MenuEntry> &entries)
{
    QStringList titles;
    for (const MenuEntry &entry : entries) {
        switch (entry.kind) {
        case MenuEntry::Kind::Separator:
            titles.append(u"-"_s);
            break;
        case MenuEntry::Kind::Action:
            titles.append(entry.title);
            break;
        case MenuEntry::Kind::Submenu:
            // Calls itself for the children, whose separators appear as "-" too: "Farbe > Rot,
            // Orange, -, Keine Farbe".
            titles.append(entry.title + u" > "_s + clientListTitles(entry.children).join(u", "_s));
            break;
        }
    }
    return titles;
}

// Searches depth first and returns the first entry with this title, or null. The pointer refers
// into the given list, so an entry of a temporary menu must be used within the same statement.
const MenuEntry *clientListEntry(const QList<MenuEntry> &entries, const QString &title)
{
    for (const MenuEntry &entry : entries) {
        if (entry.title == title)
            return &entry;
        if (const MenuEntry *child = clientListEntry(entry.children, title))
            return child;
    }
    return nullptr;
}

// Adds a lazily created model to the fixture. Being a member of the derived class, the model is
// destroyed before the store, list state and navigation it was given.
class ClientListModelTest : public ClientListFixture
{
protected:
    std::unique_ptr<ClientListModel> makeModel(ListStateStore *state, MainNavigation *nav)
    {
        // The clock is fixed, so a request for a new visit carries a time that can be compared
        // exactly.
        auto model = std::make_unique<ClientListModel>(store.repository, TrashSyncState::notYetKnown(),
                                                       state, nav, [] { return testInstant(7200); });
        // A hidden list does not read new revisions, so the model is shown before a test uses it.
        model->setShown(true);
        return model;
    }
    ClientListModel &list()
    {
        // Built on first use, which lets a test prepare the store and the filter beforehand. A
        // bare list() call in a test creates the model at exactly that point.
        if (!m_model)
            m_model = makeModel(&listState, &navigation);
        return *m_model;
    }
    QStringList shownNames()
    {
        QStringList names;
        for (const ClientRowModel &row : list().result().rows)
            names.append(row.displayName);
        return names;
    }
    void search(const QString &text) { list().setQuery(text); }

private:
    std::unique_ptr<ClientListModel> m_model;
};

// Walks through the overlay's causes in turn: an empty store, a filter without matches, matching
// rows and a failed read. Only the empty store offers a button, since the overlay's last field is
// empty in the other cases.
TEST_F(ClientListModelTest, OverlayByWhatIsMissing)
{
    const ClientListModel::Overlay noClients{u"Noch keine Kunden"_s, u"person.2"_s,
                                             u"Legen Sie den ersten Kunden an."_s, u"Kunde anlegen"_s};
    const ClientListModel::Overlay noMatch{u"Keine passenden Kunden"_s, u"line.3.horizontal.decrease.circle"_s,
                                           u"Filter oder Suche ändern – oder „Filter zurücksetzen“."_s,
                                           std::nullopt};
    // An empty store says so even while the filter has conditions.
    search(u"Zebra"_s);
    EXPECT_EQ(list().overlay(), noClients);

    addListClient(u"Anna Muster"_s);
    EXPECT_EQ(shownNames(), QStringList());
    EXPECT_EQ(list().overlay(), noMatch);
    // Lower case "ann" finds "Anna Muster", so the search ignores case.
    search(u"ann"_s);
    EXPECT_EQ(shownNames(), QStringList{u"Anna Muster"_s});
    EXPECT_EQ(list().overlay(), std::nullopt);

    // A failed read shows its error, never an empty store.
    store.persistence.close();
    list().reload();
    ASSERT_TRUE(list().loadError());
    EXPECT_EQ(list().overlay(), (ClientListModel::Overlay{u"Kunden konnten nicht geladen werden"_s,
                                                          u"exclamationmark.triangle"_s, *list().loadError(),
                                                          std::nullopt}));
    // Rows from before the failure must go as well, or old clients would stand behind the error.
    EXPECT_TRUE(list().result().rows.isEmpty());
    EXPECT_EQ(list().rowModel().rowCount(), 0);
}

// Clients and tag definitions can fail separately. A definition that cannot be read leads to a
// notice beside the list, not to a load error in place of it.
TEST_F(ClientListModelTest, AFailedTagReadKeepsTheClientsAndSaysSo)
{
    const QUuid anna = addListClient(u"Anna Muster"_s);
    const QUuid group = addListTag(anna, TagKindValue::Group, u"Stammkunde"_s);
    list();
    // Makes sure one good definition has been read before a broken one is added; the same one must
    // still be there at the end.
    ASSERT_EQ(list().definitions().size(), 1);

    // The dataset of this revision is kept; the definitions are read anew and fail.
    TagDefinitionMO *broken = addTagDefinition(store.context(), u"group"_s);
    // Empties the kind, which a definition cannot do without, so reading it reports a corrupt
    // record.
    broken->setValue(TagDefinitionMO::Kind, StoreValue());
    store.context().save();
    list().reload();
    EXPECT_EQ(shownNames(), QStringList{u"Anna Muster"_s});
    EXPECT_EQ(list().loadError(), std::nullopt);
    EXPECT_EQ(list().overlay(), std::nullopt);
    EXPECT_EQ(list().definitionsNotice(),
              u"Markierungen konnten nicht geladen werden: "_s
                  + UserFacingMessage::text(CRMError::corruptRecord(SyncEntityType::TagDefinition)));
    ASSERT_EQ(list().definitions().size(), 1);
    EXPECT_EQ(list().definitions().first().id, group);
}

// A selection is stale when the filter hides its client. Resetting the filter drops the
// conditions, here species and query, but keeps the sort orders and the grouping.
TEST_F(ClientListModelTest, StaleSelectionAndItsResetKeepingTheOrders)
{
    const QUuid anna = addListClient(u"Anna Muster"_s, u"Köln"_s);
    addListClient(u"Ben Berg"_s, u"Bonn"_s);
    ListFilter ordered;
    ordered.clientSort = ClientSort::NameDescending;
    ordered.petSort = PetSort::Owner;
    ordered.grouping = VisitGroupingMode::Clients;
    ordered.species = SpeciesFilter::Cat;
    listState.setFilter(ListKind::Clients, ordered);
    // Neither client has a cat, so both names can appear only once the species condition is gone;
    // their descending order shows that the sorting stayed.
    list().resetFilter();
    EXPECT_EQ(shownNames(), (QStringList{u"Ben Berg"_s, u"Anna Muster"_s}));

    list().select(DetailRoute::client(anna));
    EXPECT_EQ(navigation.selection(), DetailRoute::client(anna));
    EXPECT_FALSE(list().isSelectionStale());
    // Matches Ben's city, not his name. Anna lives in Köln, so her row disappears while she stays
    // selected.
    search(u"bonn"_s);
    EXPECT_TRUE(list().isSelectionStale());

    list().resetFilter();
    EXPECT_FALSE(list().isSelectionStale());
    ListFilter expected = ordered.withoutConditions();
    EXPECT_EQ(list().filter(), expected);
    EXPECT_EQ(list().filter().clientSort, ClientSort::NameDescending);
    EXPECT_EQ(list().filter().petSort, PetSort::Owner);
    EXPECT_EQ(list().filter().grouping, VisitGroupingMode::Clients);

    // Routes of other kinds are never stale here.
    search(u"bonn"_s);
    for (const DetailRoute &route : {DetailRoute::pet(QUuid::createUuid()), DetailRoute::visit(QUuid::createUuid())}) {
        // Set through the navigation while "bonn" is still filtering, so that only the kind of
        // route can make the difference.
        navigation.selectEntry(route, false);
        EXPECT_FALSE(list().isSelectionStale());
    }
}

// Separates two reasons for a selected client to be missing from the rows: one in the trash is
// deselected, while one hidden by the filter stays selected and is stale.
TEST_F(ClientListModelTest, ASelectionGoneElsewhereIsClearedNotStale)
{
    const QUuid anna = addListClient(u"Anna Muster"_s);
    const QUuid ben = addListClient(u"Ben Berg"_s);
    list().select(DetailRoute::client(anna));
    // Puts a page on top of the selected card, so the test can see that the path is emptied along
    // with the selection.
    navigation.push(DetailRoute::pet(QUuid::createUuid()));

    // Trashed by another screen, another device or a sync: the card is gone with it.
    store.repository.moveToTrash(TrashRootType::Client, anna, TrashGate{});
    // Nothing reloads the list by hand; the model has to notice the repository's change itself.
    EXPECT_EQ(navigation.selection(), std::nullopt);
    EXPECT_TRUE(navigation.detailPath().isEmpty());
    EXPECT_FALSE(list().isSelectionStale());
    EXPECT_EQ(shownNames(), QStringList{u"Ben Berg"_s});

    // A client merely filtered out stays selected.
    list().select(DetailRoute::client(ben));
    search(u"xyz"_s);
    // An unrelated save makes the list read again, and that must not be mistaken for Ben being
    // gone.
    addListClient(u"Cem"_s);
    EXPECT_EQ(navigation.selection(), DetailRoute::client(ben));
    EXPECT_TRUE(list().isSelectionStale());
}

// Typing is answered from the index kept in memory. Three searches must cause no SELECT and
// exactly one changed signal each.
TEST_F(ClientListModelTest, AKeystrokeOnlyAsksTheKeptIndex)
{
    for (const QString &name : {u"Anna"_s, u"Bea"_s, u"Bernd"_s})
        addListClient(name);
    // Creates the model and lets it read before the counter starts, so its first queries are not
    // counted.
    list();
    QSignalSpy changed(&list(), &ClientListModel::changed);
    QueryCounter reads(store.context());
    search(u"b"_s);
    search(u"be"_s);
    search(u"ber"_s);
    EXPECT_EQ(reads.selects(), 0);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(shownNames(), QStringList{u"Bernd"_s});

    // A hidden list reads the new revision once it is shown again.
    list().setShown(false);
    addListClient(u"Berta"_s);
    search(u"be"_s);
    // Bea matches "be" and is still missing: while hidden, the list keeps the rows of "ber" and
    // applies neither the new query nor the new client. Showing it again catches up on both.
    EXPECT_EQ(shownNames(), QStringList{u"Bernd"_s});
    list().setShown(true);
    EXPECT_EQ(shownNames(), (QStringList{u"Bea"_s, u"Bernd"_s, u"Berta"_s}));
}

// The menu depends on the number of pets: without one there is no item, with one a plain action,
// and with several a submenu with an entry for each pet.
TEST_F(ClientListModelTest, NewVisitItemsByNumberOfPets)
{
    const QUuid none = addListClient(u"Ohne Tier"_s);
    const QUuid one = addListClient(u"Ein Tier"_s);
    const QUuid bello = addListPet(one, u"Bello"_s, PetSpeciesValue::Dog, u"Pudel"_s);
    const QUuid three = addListClient(u"Drei Tiere"_s);
    const QUuid mia = addListPet(three, u"Mia"_s, PetSpeciesValue::Cat);
    addListPet(three, u"Rex"_s);
    // Two pets with the same name and species cannot be told apart by their text, so their entries
    // also get a number.
    addListPet(three, u"Rex"_s);

    struct Row
    {
        QUuid client;
        QStringList visitItems;
    };
    // The digits that follow are not fixed by the test, which is why the submenu is compared only
    // by its beginning and by counting.
    const QString nr = u"Nr. "_s;
    const Row rows[] = {
        {none, {}},
        {one, {u"Neuer Besuch …"_s}},
        {three, {u"Neuer Besuch > Mia · Katze …, Rex · Hund · Nr. "_s}},
    };
    for (const Row &row : rows) {
        const QStringList titles = clientListTitles(list().contextMenu({DetailRoute::client(row.client)}));
        QStringList visits;
        for (const QString &title : titles) {
            if (title.startsWith(u"Neuer Besuch"_s))
                visits.append(title);
        }
        ASSERT_EQ(visits.size(), row.visitItems.size());
        if (!visits.isEmpty()) {
            EXPECT_TRUE(visits.first().startsWith(row.visitItems.first())) << visits.first().toStdString();
        }
    }
    const QStringList threeTitles = clientListTitles(list().contextMenu({DetailRoute::client(three)}));
    const QString submenu = threeTitles.filter(u"Neuer Besuch"_s).first();
    // One for each of the three pets. Only the two called Rex carry a number, hence two below.
    EXPECT_EQ(submenu.count(u" …"_s), 3);
    EXPECT_EQ(submenu.count(nr), 2);

    QSignalSpy forms(&list(), &ClientListModel::formRequested);
    clientListEntry(list().contextMenu({DetailRoute::client(one)}), u"Neuer Besuch …"_s)->trigger(false);
    clientListEntry(list().contextMenu({DetailRoute::client(three)}), u"Mia · Katze …"_s)->trigger(false);
    ASSERT_EQ(forms.count(), 2);
    // The request names the pet, not the client whose menu was opened, together with the model's
    // fixed time.
    EXPECT_EQ(forms[0][0].value<ClientListModel::FormRequest>(),
              (ClientListModel::FormRequest{ClientListModel::FormRequest::Kind::NewVisit, bello, testInstant(7200)}));
    EXPECT_EQ(forms[1][0].value<ClientListModel::FormRequest>().id, mia);
}

// Checks the whole menu of one listed client and then triggers its entries. The single phone
// number is copied by a direct action, while the two e-mail addresses share a submenu.
TEST_F(ClientListModelTest, MenuOfOneListedClientOnly)
{
    const QUuid anna = addListClient(u"<b>Anna</b> & Co"_s, {}, {u"0221 123"_s}, {u"a@example.org"_s, u"b@example.org"_s});
    const QUuid ben = addListClient(u"Ben"_s);
    search(u"anna"_s);

    QList<DetailRoute> opened;
    list().setOpenWindow([&opened](const DetailRoute &route) { opened.append(route); });
    // Kept in a variable, because the entries found in it are used by several statements below.
    const QList<MenuEntry> menu = list().contextMenu({DetailRoute::client(anna)});
    EXPECT_EQ(clientListTitles(menu),
              (QStringList{u"Öffnen"_s, u"In neuem Fenster öffnen"_s, u"Bearbeiten …"_s, u"-"_s,
                           u"Telefon kopieren (0221 123)"_s,
                           u"E-Mail kopieren > a@example.org, b@example.org"_s, u"-"_s, u"Neues Tier …"_s,
                           u"-"_s, u"Farbe > Rot, Orange, Gelb, Grün, Blau, Violett, Grau, -, Keine Farbe"_s,
                           u"Flags > Neues Flag …"_s, u"Gruppe > Neue Gruppe …"_s, u"-"_s, u"Kunde löschen …"_s}));

    // Outside the rows, on several rows, on a filtered-out client or another kind: nothing.
    for (const QList<DetailRoute> &routes :
         {QList<DetailRoute>{}, QList<DetailRoute>{DetailRoute::client(anna), DetailRoute::client(anna)},
          QList<DetailRoute>{DetailRoute::client(ben)}, QList<DetailRoute>{DetailRoute::pet(anna)}}) {
        // The route given twice shows that the number of routes counts, even when they name the
        // same client.
        EXPECT_TRUE(list().contextMenu(routes).isEmpty());
    }

    QSignalSpy forms(&list(), &ClientListModel::formRequested);
    clientListEntry(menu, u"Öffnen"_s)->trigger(false);
    clientListEntry(menu, u"In neuem Fenster öffnen"_s)->trigger(false);
    clientListEntry(menu, u"Bearbeiten …"_s)->trigger(false);
    clientListEntry(menu, u"Neues Tier …"_s)->trigger(false);
    EXPECT_EQ(navigation.selection(), DetailRoute::client(anna));
    // The new window gets its route through the callback, while "Öffnen" sets the selection in the
    // navigation.
    EXPECT_EQ(opened, QList<DetailRoute>{DetailRoute::client(anna)});
    // Only editing and the new pet ask for a form. Both carry the client's ID and, unlike a new
    // visit, an empty last field.
    ASSERT_EQ(forms.count(), 2);
    EXPECT_EQ(forms[0][0].value<ClientListModel::FormRequest>(),
              (ClientListModel::FormRequest{ClientListModel::FormRequest::Kind::EditClient, anna, {}}));
    EXPECT_EQ(forms[1][0].value<ClientListModel::FormRequest>(),
              (ClientListModel::FormRequest{ClientListModel::FormRequest::Kind::NewPet, anna, {}}));

    // The quick tag sheet gets the name as stored.
    QList<QuickTagRequest> quickTags;
    QObject::connect(&list(), &ClientListModel::quickTagRequested, &list(),
                     [&quickTags](const QuickTagRequest &request) { quickTags.append(request); });
    clientListEntry(menu, u"Neue Gruppe …"_s)->trigger(false);
    EXPECT_EQ(quickTags,
              (QList<QuickTagRequest>{{TagKindValue::Group, SectionOwner::client(anna), u"<b>Anna</b> & Co"_s}}));
}

// Colour and flag entries write to the store when triggered. A failing action leaves a message
// until it is dismissed, and writes nothing.
TEST_F(ClientListModelTest, TagItemsWriteAndReportFailures)
{
    const QUuid anna = addListClient(u"Anna"_s);
    // Attached to Ben, so the flag exists and is offered in Anna's menu without being hers yet.
    const QUuid flag = addListTag(addListClient(u"Ben"_s), TagKindValue::Flag, u"Allergie"_s);
    clientListEntry(list().contextMenu({DetailRoute::client(anna)}), u"Blau"_s)->trigger(true);
    clientListEntry(list().contextMenu({DetailRoute::client(anna)}), u"Allergie"_s)->trigger(true);
    const CardTags tags = store.repository.cardTags(SectionOwner::client(anna));
    ASSERT_EQ(tags.markers.size(), 1);
    EXPECT_EQ(tags.markers.first().definition.color, TagColor(TagColorValue::Blue));
    ASSERT_EQ(tags.flags.size(), 1);
    EXPECT_EQ(tags.flags.first().definition.id, flag);
    EXPECT_EQ(list().menuFailure(), std::nullopt);

    // Taken just before the failing action; an equal revision afterwards shows that nothing was
    // saved.
    const qint64 revision = store.repository.revision();
    QSignalSpy failures(&list(), &ClientListModel::menuFailureChanged);
    // Called directly, because the menu offers no entry for this colour.
    list().runTagAction(anna, u"Anna"_s, {TagMenuAction::SetColor{TagColor::fromRawValue(u"magenta"_s)}});
    EXPECT_EQ(list().menuFailure(), u"Diese Farbe gibt es nicht. Es wurde nichts gespeichert."_s);
    EXPECT_EQ(failures.count(), 1);
    EXPECT_EQ(store.repository.revision(), revision);
    list().dismissMenuFailure();
    EXPECT_EQ(list().menuFailure(), std::nullopt);
}

// Follows the selection through saved forms and deletions: only a new client takes it over, and
// only the deletion of the selected client clears it.
TEST_F(ClientListModelTest, SavedFormsAndDeletionsMoveTheSelection)
{
    const QUuid anna = addListClient(u"Anna"_s);
    const QUuid ben = addListClient(u"Ben"_s);
    using Kind = ClientListModel::FormRequest::Kind;

    // Creating a client selects it; other saves leave the selection alone.
    list().formSaved({Kind::NewClient, std::nullopt, {}}, anna);
    EXPECT_EQ(navigation.selection(), DetailRoute::client(anna));
    for (const Kind kind : {Kind::EditClient, Kind::NewPet, Kind::NewVisit})
        list().formSaved({kind, ben, {}}, ben);
    EXPECT_EQ(navigation.selection(), DetailRoute::client(anna));

    // Moving another client to the trash keeps the selection; moving the selected one clears it.
    TrashDeletionFlow &flow = list().deletion();
    // The entry only puts a request into the deletion flow; the client goes to the trash once that
    // request is confirmed.
    clientListEntry(list().contextMenu({DetailRoute::client(ben)}), u"Kunde löschen …"_s)->trigger(false);
    ASSERT_TRUE(flow.request());
    flow.confirm(*flow.request());
    EXPECT_EQ(navigation.selection(), DetailRoute::client(anna));
    clientListEntry(list().contextMenu({DetailRoute::client(anna)}), u"Kunde löschen …"_s)->trigger(false);
    ASSERT_TRUE(flow.request());
    flow.confirm(*flow.request());
    EXPECT_EQ(navigation.selection(), std::nullopt);
    // Both clients are in the trash now, and the list treats that like an empty store.
    EXPECT_EQ(list().overlay()->title, u"Noch keine Kunden"_s);
}

// Jumping to the undated visits replaces the visit list's filter instead of adding to it: the
// species comes along, but neither the clients' query "Anna" nor the earlier "alt" does.
TEST_F(ClientListModelTest, UndatedVisitsOpenTheVisitListWithTheSpecies)
{
    ListFilter clients;
    clients.species = SpeciesFilter::Cat;
    clients.query = u"Anna"_s;
    listState.setFilter(ListKind::Clients, clients);
    ListFilter visits;
    visits.query = u"alt"_s;
    listState.setFilter(ListKind::Visits, visits);

    list().showUndated();
    ListFilter expected;
    expected.species = SpeciesFilter::Cat;
    expected.undatedOnly = true;
    EXPECT_EQ(listState.visits(), expected);
    // The client list's own filter stays as it was for the way back.
    EXPECT_EQ(listState.clients(), clients);
    EXPECT_EQ(navigation.section(), SidebarSection::Visits);
}

// Without list state and navigation the model keeps filter and selection to itself, and the shared
// objects must not change.
TEST_F(ClientListModelTest, WithoutTheWindowTheFilterAndSelectionAreTheListsOwn)
{
    const QUuid anna = addListClient(u"Anna"_s);
    addListClient(u"Ben"_s);
    const auto alone = makeModel(nullptr, nullptr);
    alone->setQuery(u"ben"_s);
    EXPECT_EQ(alone->result().rows.size(), 1);
    EXPECT_EQ(listState.clients(), ListFilter());

    QSignalSpy selected(alone.get(), &ClientListModel::selectionChanged);
    alone->select(DetailRoute::client(anna));
    EXPECT_EQ(alone->selection(), DetailRoute::client(anna));
    // The query "ben" hides Anna, so staleness also works with the model's own selection.
    EXPECT_TRUE(alone->isSelectionStale());
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(navigation.selection(), std::nullopt);

    // Nothing to open the visits in.
    alone->showUndated();
    // Both checks show that the call had no effect: the visit filter is still the default and the
    // section has not changed.
    EXPECT_EQ(listState.visits(), ListFilter());
    EXPECT_EQ(navigation.section(), SidebarSection::Clients);
}

} // namespace
