/*
 * Drives the pet list model on a real store and checks what it shows and what it asks others to
 * do. The fixture supplies repository, list state and navigation; pets() builds the model on top
 * of them at first use. Tests put data in through the fixture's helpers, act through the model or
 * a menu entry, then read the result back from rows, overlay, navigation, list state or signals.
 * Forms, photo dialogs and windows do not open here: the model reports such wishes as signals or
 * through a callback, and the tests record them in lists.
 */
#include "../clients/ClientListFixture.h"

#include "domain/trash/TrashGate.h"
#include "features/MenuTitles.h"
#include "features/pets/PetListModel.h"
#include "features/pets/PetRowListModel.h"
#include "features/pets/photo/PetPhotoRequest.h"
#include "features/pets/photo/PetPhotoTestStore.h"
#include "features/trash/TrashDeletionFlow.h"
#include "features/trash/TrashSyncState.h"
#include "repositories/QueryCounter.h"

#include "support/TestSupport.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class PetListModelTest : public ClientListFixture
{
protected:
    // The clock is fixed at testInstant(7200), so a request that carries a time can be compared
    // exactly. Both pointers may be null, which stands for a list without shared state and
    // navigation.
    std::unique_ptr<PetListModel> makePetModel(ListStateStore *state, MainNavigation *nav)
    {
        auto model = std::make_unique<PetListModel>(store.repository, TrashSyncState::notYetKnown(), state, nav,
                                                    [] { return testInstant(7200); });
        model->setShown(true);
        return model;
    }
    // Built on the first call, so a test can fill the store or preset a filter in listState before
    // the model exists. Later calls return the same model.
    PetListModel &pets()
    {
        if (!m_model)
            m_model = makePetModel(&listState, &navigation);
        return *m_model;
    }
    // Names in row order after filter and search, so a comparison checks the sorting as well.
    QStringList shownPets()
    {
        QStringList names;
        for (const PetRowModel &row : pets().result().rows)
            names.append(row.name);
        return names;
    }
    void searchPets(const QString &text) { pets().setQuery(text); }
    using Request = PetListModel::FormRequest;

private:
    // The model keeps pointers to the inherited list state and navigation; as a member of the
    // derived class it is destroyed before them.
    std::unique_ptr<PetListModel> m_model;
};

TEST_F(PetListModelTest, PhotoItemsFollowThePhotoStateAndAskForTheActions)
{
    const QUuid anna = addListClient(u"Anna"_s);
    // The ampersand shows that the requests below carry the name as stored, without escaping for
    // menus or markup.
    const QUuid bello = addListPet(anna, u"Bello & Co"_s);
    PetPhotoTestStore photos;
    pets().setPhotoStore(&photos.photos());
    QList<PetPhotoRequest> asked;
    QObject::connect(&pets(), &PetListModel::photoRequested, &pets(),
                     [&asked](const PetPhotoRequest &request) { asked.append(request); });
    // Asks for a new menu on each call, because an entry's title and enabled state are fixed when
    // the menu is built.
    const auto photoItems = [&] {
        QList<std::pair<QString, bool>> items;
        for (const MenuEntry &entry : pets().contextMenu({DetailRoute::pet(bello)})) {
            if (entry.title.startsWith(u"Foto"_s))
                items.append({entry.title, entry.enabled});
        }
        return items;
    };
    using Items = QList<std::pair<QString, bool>>;

    // Not loaded yet reads as no photo, even when the server holds one.
    EXPECT_EQ(photoItems(), (Items{{u"Foto hinzufügen …"_s, true}}));
    // While loading, the menu still offers adding; the change and remove entries appear once a
    // photo is there.
    photos.showLoading(bello);
    EXPECT_EQ(photoItems(), (Items{{u"Foto hinzufügen …"_s, true}}));
    photos.showPhoto(bello, false);
    EXPECT_EQ(photoItems(), (Items{{u"Foto ändern …"_s, true}, {u"Foto entfernen …"_s, true}}));
    const QList<MenuEntry> menu = pets().contextMenu({DetailRoute::pet(bello)});
    // Six entries come before index 6: open, new window, edit, a separator, new visit and weight.
    // Behaviour is at index 6, so the two photo entries must follow it directly.
    EXPECT_EQ(menuTitles(menu).mid(6, 3),
              (QStringList{u"Verhalten erfassen …"_s, u"Foto ändern …"_s, u"Foto entfernen …"_s}));
    // Triggering sends a request and leaves the photo itself alone: both entries are still listed
    // further down.
    menuEntry(menu, u"Foto ändern …"_s)->trigger(false);
    menuEntry(menu, u"Foto entfernen …"_s)->trigger(false);
    EXPECT_EQ(asked, (QList<PetPhotoRequest>{PetPhotoRequest::chooseFile(bello, u"Bello & Co"_s),
                                             PetPhotoRequest::remove(bello, u"Bello & Co"_s)}));

    // Blocking keeps the two entries in place but disables them, so the menu does not change its
    // shape.
    photos.block();
    EXPECT_EQ(photoItems(), (Items{{u"Foto ändern …"_s, false}, {u"Foto entfernen …"_s, false}}));
}

TEST_F(PetListModelTest, OverlayByWhatIsMissing)
{
    const PetListModel::Overlay noPets{u"Noch keine Tiere"_s, u"pawprint"_s,
                                       u"Ein Tier wird immer einem bestehenden Kunden zugeordnet."_s,
                                       u"Tier anlegen"_s};
    // A client without pets is no pet.
    const QUuid anna = addListClient(u"Anna"_s);
    // The store holds one client and no pet, and no search is set, so the overlay invites creating
    // a pet.
    EXPECT_EQ(pets().overlay(), noPets);

    addListPet(anna, u"Bello"_s);
    // One pet exists but none matches "zz". The overlay then speaks of filter and search and has
    // no action, as creating a pet would not help.
    searchPets(u"zz"_s);
    EXPECT_EQ(pets().overlay(), (PetListModel::Overlay{u"Keine passenden Tiere"_s,
                                                       u"line.3.horizontal.decrease.circle"_s,
                                                       u"Filter oder Suche ändern – oder „Filter zurücksetzen“."_s,
                                                       std::nullopt}));
    // "bel" finds "Bello" whatever the case, and a list with rows has no overlay.
    searchPets(u"bel"_s);
    EXPECT_EQ(shownPets(), QStringList{u"Bello"_s});
    EXPECT_EQ(pets().overlay(), std::nullopt);

    // A list shown before becomes the error, not an empty store.
    store.persistence.close();
    // Rows were loaded before the store was closed, so the reload has to replace them by the error
    // and not keep them on screen.
    pets().reload();
    // Must stop the test on failure, since the next check dereferences the error text.
    ASSERT_TRUE(pets().loadError());
    EXPECT_EQ(pets().overlay(), (PetListModel::Overlay{u"Tiere konnten nicht geladen werden"_s,
                                                       u"exclamationmark.triangle"_s, *pets().loadError(),
                                                       std::nullopt}));
    EXPECT_EQ(pets().rowModel().rowCount(), 0);
}

TEST_F(PetListModelTest, StaleSelectionResetKeepsTheOrderAndTrashedElsewhereClears)
{
    const QUuid anna = addListClient(u"Anna"_s);
    const QUuid bello = addListPet(anna, u"Bello"_s);
    const QUuid rex = addListPet(anna, u"Rex"_s);
    // The owner order is set before the first pets() call and is the one thing in this filter that
    // differs from the default, so it shows what a reset keeps.
    ListFilter ordered;
    ordered.petSort = PetSort::Owner;
    listState.setFilter(ListKind::Pets, ordered);

    pets().select(DetailRoute::pet(bello));
    searchPets(u"rex"_s);
    // Bello is still selected, but "rex" has filtered the row away; that is what stale means here.
    EXPECT_TRUE(pets().isSelectionStale());
    pets().resetFilter();
    EXPECT_FALSE(pets().isSelectionStale());
    // The reset drops the query and brings Bello back, while the sort order stays.
    EXPECT_EQ(pets().filter(), ordered);

    // Clients and other kinds are never stale in the pet list.
    searchPets(u"rex"_s);
    navigation.selectEntry(DetailRoute::client(anna), false);
    EXPECT_FALSE(pets().isSelectionStale());

    // A selected pet trashed elsewhere is cleared, not shown as filtered out.
    navigation.selectEntry(DetailRoute::pet(rex), false);
    // The search is still "rex", so this pet was a visible row. It is trashed through the
    // repository and not through the model, and the selection must be gone as soon as the call
    // returns, with no event loop in between.
    store.repository.moveToTrash(TrashRootType::Pet, rex, TrashGate{});
    EXPECT_EQ(navigation.selection(), std::nullopt);
    EXPECT_FALSE(pets().isSelectionStale());
}

TEST_F(PetListModelTest, MenuItemsAndWhatTheyAsk)
{
    const QUuid anna = addListClient(u"Anna"_s);
    // Markup in the name shows up in the quick tag request below if the text is altered on its
    // way.
    const QUuid odd = addListPet(anna, u"<b>Odd</b> & Co"_s, PetSpeciesValue::Cat);
    const QUuid rex = addListPet(anna, u"Rex"_s);
    // Leaves Rex in the store but out of the rows, which the filtered-out case below relies on.
    searchPets(u"odd"_s);

    QList<DetailRoute> opened;
    pets().setOpenWindow([&opened](const DetailRoute &route) { opened.append(route); });
    // This one menu is used for the whole test; its entries stay bound to the pet they were built
    // for.
    const QList<MenuEntry> menu = pets().contextMenu({DetailRoute::pet(odd)});
    // menuTitles() writes a separator as "-" and a submenu as its title followed by its entries
    // after ">".
    EXPECT_EQ(menuTitles(menu),
              (QStringList{u"Öffnen"_s, u"In neuem Fenster öffnen"_s, u"Bearbeiten …"_s, u"-"_s,
                           u"Neuer Besuch …"_s, u"Gewicht erfassen …"_s, u"Verhalten erfassen …"_s, u"-"_s,
                           u"Farbe > Rot, Orange, Gelb, Grün, Blau, Violett, Grau, -, Keine Farbe"_s,
                           u"Flags > Neues Flag …"_s, u"Gruppe > Neue Gruppe …"_s, u"-"_s, u"Tier löschen …"_s}));

    // Outside the rows, two routes, a client route or a filtered-out pet: no menu.
    for (const QList<DetailRoute> &routes :
         {QList<DetailRoute>{}, QList<DetailRoute>{DetailRoute::pet(odd), DetailRoute::pet(odd)},
          QList<DetailRoute>{DetailRoute::client(odd)}, QList<DetailRoute>{DetailRoute::pet(rex)}}) {
        // The client route carries the pet's own id, so the kind of the route must be compared
        // too. Naming the same pet twice still counts as two routes.
        EXPECT_TRUE(pets().contextMenu(routes).isEmpty());
    }

    // Six entries are triggered but four signals are expected: opening goes to the navigation and
    // the new window to the callback.
    QSignalSpy forms(&pets(), &PetListModel::formRequested);
    for (const QString &title : {u"Öffnen"_s, u"In neuem Fenster öffnen"_s, u"Bearbeiten …"_s, u"Neuer Besuch …"_s,
                                 u"Gewicht erfassen …"_s, u"Verhalten erfassen …"_s})
        menuEntry(menu, title)->trigger(false);
    EXPECT_EQ(navigation.selection(), DetailRoute::pet(odd));
    EXPECT_EQ(opened, QList<DetailRoute>{DetailRoute::pet(odd)});
    // The visit request alone carries a time, taken from the fixed clock, and the fact requests
    // alone carry a target.
    const Request expected[] = {
        {Request::Kind::EditPet, odd, {}, {}},
        {Request::Kind::NewVisit, odd, testInstant(7200), {}},
        {Request::Kind::RecordFact, odd, {}, PetFactTarget{odd, PetFactKindValue::Weight}},
        {Request::Kind::RecordFact, odd, {}, PetFactTarget{odd, PetFactKindValue::Behavior}},
    };
    // Stops here on a wrong count, because the loop below indexes the recorded signals.
    ASSERT_EQ(forms.count(), 4);
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(forms[index][0].value<Request>(), expected[index]) << index;

    // The quick tag sheet names the pet as stored; tags go onto the pet.
    QList<QuickTagRequest> quickTags;
    QObject::connect(&pets(), &PetListModel::quickTagRequested, &pets(),
                     [&quickTags](const QuickTagRequest &request) { quickTags.append(request); });
    menuEntry(menu, u"Neues Flag …"_s)->trigger(false);
    EXPECT_EQ(quickTags, (QList<QuickTagRequest>{{TagKindValue::Flag, SectionOwner::pet(odd), u"<b>Odd</b> & Co"_s}}));
    menuEntry(menu, u"Grün"_s)->trigger(true);
    // The colour is stored as a marker tag on the pet; the owner must not receive it.
    ASSERT_EQ(store.repository.cardTags(SectionOwner::pet(odd)).markers.size(), 1);
    EXPECT_TRUE(store.repository.cardTags(SectionOwner::client(anna)).markers.isEmpty());

    // A refused colour never reaches the store.
    const qint64 revision = store.repository.revision();
    // Called directly because the menu offers no such colour.
    pets().runTagAction(odd, u"Odd"_s, {TagMenuAction::SetColor{TagColor::fromRawValue(u"magenta"_s)}});
    EXPECT_EQ(pets().menuFailure(), u"Diese Farbe gibt es nicht. Es wurde nichts gespeichert."_s);
    EXPECT_EQ(store.repository.revision(), revision);
}

TEST_F(PetListModelTest, FactTargetsByPetAndKind)
{
    // Written in lower case on purpose, as id() must return the UUID in upper case.
    const QUuid pet = QUuid::fromString(u"1b2c3d4e-0000-4000-8000-00000000abcd"_s);
    const PetFactTarget weight{pet, PetFactKindValue::Weight};
    EXPECT_EQ(weight.id(), u"1B2C3D4E-0000-4000-8000-00000000ABCD-weight"_s);
    EXPECT_NE(weight, (PetFactTarget{pet, PetFactKindValue::Behavior}));
    // The UUID has five groups joined by hyphens, sections 0 to 4, so section 5 is the kind. A raw
    // value that is not a known kind is kept as it is.
    EXPECT_EQ((PetFactTarget{pet, PetFactKind::fromRawValue(u"mood"_s)}).id().section(u'-', 5), u"mood"_s);
}

TEST_F(PetListModelTest, SavedFormsAndDeletionsMoveTheSelection)
{
    const QUuid anna = addListClient(u"Anna"_s);
    const QUuid bello = addListPet(anna, u"Bello"_s);
    const QUuid rex = addListPet(anna, u"Rex"_s);

    // The request of a new pet names no pet, so the selection has to come from the id passed as
    // the second argument.
    pets().formSaved({Request::Kind::NewPet, std::nullopt, {}, {}}, bello);
    EXPECT_EQ(navigation.selection(), DetailRoute::pet(bello));
    // Saving the other forms for Rex must not pull the selection away from Bello.
    for (const Request::Kind kind : {Request::Kind::EditPet, Request::Kind::NewVisit, Request::Kind::RecordFact})
        pets().formSaved({kind, rex, {}, {}}, rex);
    EXPECT_EQ(navigation.selection(), DetailRoute::pet(bello));

    TrashDeletionFlow &flow = pets().deletion();
    // Rex goes first while Bello is selected, then Bello: the first deletion leaves the selection,
    // the second clears it.
    for (const QUuid &pet : {rex, bello}) {
        menuEntry(pets().contextMenu({DetailRoute::pet(pet)}), u"Tier löschen …"_s)->trigger(false);
        ASSERT_TRUE(flow.request());
        // The menu entry only places a request in the flow; the deletion runs on confirmation.
        flow.confirm(*flow.request());
        // Deleting another pet leaves the selection alone.
        EXPECT_EQ(navigation.selection(), pet == rex ? std::optional(DetailRoute::pet(bello)) : std::nullopt);
    }
    // Anna is still there, so this also shows that a remaining client does not count as a pet.
    EXPECT_EQ(pets().overlay()->title, u"Noch keine Tiere"_s);
}

TEST_F(PetListModelTest, UndatedVisitsOnlyWithTheWindow)
{
    // Has both a species and a query, to show which of them is handed on to the visits.
    ListFilter petFilter;
    petFilter.species = SpeciesFilter::Dog;
    petFilter.query = u"Bel"_s;
    listState.setFilter(ListKind::Pets, petFilter);
    ListFilter old;
    old.query = u"alt"_s;
    listState.setFilter(ListKind::Visits, old);

    // Without list state and navigation the call must do nothing, so the visits filter stays as it
    // was.
    const auto alone = makePetModel(nullptr, nullptr);
    alone->showUndated();
    EXPECT_EQ(listState.visits(), old);

    pets().showUndated();
    // The visits filter is replaced, not merged: "alt" is gone, the pet query "Bel" is not copied,
    // and the species is carried over.
    ListFilter expected;
    expected.species = SpeciesFilter::Dog;
    expected.undatedOnly = true;
    EXPECT_EQ(listState.visits(), expected);
    EXPECT_EQ(navigation.section(), SidebarSection::Visits);
}

TEST_F(PetListModelTest, AKeystrokeOnlyAsksTheKeptIndex)
{
    const QUuid anna = addListClient(u"Anna"_s);
    for (const QString &name : {u"Bello"_s, u"Bea"_s, u"Rex"_s})
        addListPet(anna, name);
    // Builds the model before counting starts, so that its own loading is not counted.
    pets();
    QueryCounter reads(store.context());
    searchPets(u"b"_s);
    searchPets(u"be"_s);
    EXPECT_EQ(reads.selects(), 0);
    // "be" keeps Bea and Bello and drops Rex, so the search did take effect without a select.
    EXPECT_EQ(shownPets(), (QStringList{u"Bea"_s, u"Bello"_s}));
}

} // namespace
