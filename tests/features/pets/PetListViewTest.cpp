/*
 * Runs the pet list view in a real window and works it with mouse, keys and menu entries. The
 * fixture prepares a host widget with navigation and list state, and show() then puts the view
 * into it and waits until the window is active. Sheets opened by the view are looked up among the
 * host's children, and results are read from the navigation and from the visible widgets. The last
 * test fills a varied list and takes pictures in light and dark.
 */
#include "../clients/ClientListFixture.h"

#include "features/LayoutChecks.h"
#include "features/ViewShots.h"
#include "features/lists/StaleSelectionNotice.h"
#include "features/pets/PetFactFormModel.h"
#include "features/pets/PetFactFormSheet.h"
#include "features/pets/PetFormView.h"
#include "features/pets/PetListView.h"
#include "features/pets/PetRowListModel.h"
#include "features/shared/navigation/NavigationEnvironment.h"
#include "features/shared/widgets/CRMSearchable.h"
#include "features/shared/widgets/ContentUnavailableView.h"
#include "features/shared/widgets/MessageBox.h"
#include "features/trash/TrashSyncState.h"
#include "features/visits/VisitFormView.h"

#include "support/TestSupport.h"

#include <QtGui/QAction>
#include <QtGui/QContextMenuEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class PetListViewTest : public ClientListFixture
{
protected:
    PetListViewTest()
    {
        // Set for the whole process, so the destructor has to reset it or it would carry over into
        // later tests.
        MessageBox::setUnattendedAnswer(MessageBox::Answer::Cancel);
        // The environment must be complete on the host before show() creates the view as its
        // child.
        NavigationEnvironment *environment = NavigationEnvironment::install(&host);
        environment->setMainNavigation(&navigation);
        environment->setListState(&listState);
        new QVBoxLayout(&host);
        host.layout()->setContentsMargins({});
    }
    ~PetListViewTest() override { MessageBox::reset(); }

    // Creates a new view on each call and does not remove an earlier one; a test that calls it
    // again has to delete the old view first. The fixed clock matches the one in the model tests.
    PetListView &show()
    {
        view = new PetListView(store.repository, TrashSyncState::notYetKnown(), nullptr, &host,
                               [] { return testInstant(7200); });
        host.layout()->addWidget(view);
        host.resize(460, 640);
        host.show();
        host.activateWindow();
        // Keyboard input needs an active window. EXPECT is used because ASSERT cannot stand in a
        // function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
        return *view;
    }
    // The index belongs to the view's row model and follows the current filter, so it should be
    // asked for again after the rows change.
    QModelIndex petIndex(const QUuid &pet) const
    {
        const PetRowListModel &rows = view->model().rowModel();
        return rows.index(rows.rowOf(pet), 0);
    }
    // Returns the last sheet of this type below the host, or null if there is none. Earlier sheets
    // may still exist, which is why a test compares the result with the one before.
    template <typename Sheet>
    Sheet *lastSheet()
    {
        const QList<Sheet *> open = host.findChildren<Sheet *>();
        return open.isEmpty() ? nullptr : open.constLast();
    }
    // Looks at the top level of the menu only and does nothing if no title matches, so the caller
    // has to check the effect.
    void choose(const QUuid &pet, const QString &title)
    {
        for (const MenuEntry &entry : view->model().contextMenu({DetailRoute::pet(pet)})) {
            if (entry.title == title)
                entry.trigger(false);
        }
    }

    QWidget host;
    // Owned by the host, which deletes it as a child. Both go before the inherited store and
    // navigation that the view uses.
    PetListView *view = nullptr;
};

TEST_F(PetListViewTest, HeadOverlayAndANewPetIsSelected)
{
    const QUuid anna = addListClient(u"Anna"_s);
    show();
    EXPECT_EQ(view->searchField()->placeholderText(), u"Name, Rasse, Besitzer, Kontakt"_s);
    EXPECT_EQ(view->newButton()->text(), u"Neues Tier"_s);
    EXPECT_EQ(view->newButton()->toolTip(), u"Neues Tier anlegen"_s);
    // Waits up to 30 seconds for the overlay to be really seen, since a click on its button needs
    // it on screen.
    ASSERT_TRUE(QTest::qWaitFor([this] { return LayoutChecks::seen(*view->overlay()); }, 30'000));
    EXPECT_EQ(view->overlay()->title(), u"Noch keine Tiere"_s);
    EXPECT_EQ(view->overlay()->actionButton()->text(), u"Tier anlegen"_s);

    // The form asks for the owner; the saved pet becomes the selection.
    QTest::mouseClick(view->overlay()->actionButton(), Qt::LeftButton);
    PetFormView *created = lastSheet<PetFormView>();
    ASSERT_NE(created, nullptr);
    // Opened from the overlay there is no owner to preset, so the form starts without one.
    EXPECT_EQ(created->model().mode(), PetFormModel::Mode::create(std::nullopt));
    created->model().setOwnerID(anna);
    created->model().setName(u"Bello"_s);
    created->requestSave();
    // Must stop on failure, because the id is dereferenced next.
    ASSERT_TRUE(created->model().savedPetID());
    const QUuid bello = *created->model().savedPetID();
    EXPECT_EQ(navigation.selection(), DetailRoute::pet(bello));
    EXPECT_FALSE(view->overlay()->isVisible());
    // Exactly one row is selected in the list itself, so the widget follows the navigation.
    EXPECT_EQ(view->list()->selectionModel()->selectedIndexes(), QModelIndexList{petIndex(bello)});

    // Edit, visit and fact sheets open over the list and keep the selection.
    choose(bello, u"Bearbeiten …"_s);
    PetFormView *edited = lastSheet<PetFormView>();
    // A new form must have been opened; the first one would otherwise pass for the edit form.
    ASSERT_NE(edited, created);
    EXPECT_EQ(edited->model().mode(), PetFormModel::Mode::edit(bello));
    choose(bello, u"Neuer Besuch …"_s);
    ASSERT_NE(lastSheet<VisitFormView>(), nullptr);
    EXPECT_EQ(lastSheet<VisitFormView>()->model().mode(), VisitFormModel::Mode::create(bello));
    choose(bello, u"Gewicht erfassen …"_s);
    ASSERT_NE(lastSheet<PetFactFormSheet>(), nullptr);
    EXPECT_EQ(lastSheet<PetFactFormSheet>()->model().control(), PetFactFormModel::Control::Weight);
    EXPECT_EQ(navigation.selection(), DetailRoute::pet(bello));
}

TEST_F(PetListViewTest, RowMenuByMouseAndKeysAndTheStaleNotice)
{
    const QUuid anna = addListClient(u"Anna"_s);
    const QUuid bello = addListPet(anna, u"Bello"_s);
    addListPet(anna, u"Rex"_s);
    show();

    // visualRect() is in viewport coordinates, so events go to the viewport and the global
    // position is mapped from it.
    const QPoint onRow = view->list()->visualRect(petIndex(bello)).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, onRow, view->list()->viewport()->mapToGlobal(onRow));
    QApplication::sendEvent(view->list()->viewport(), &click);
    // The event was delivered directly, so the menu must already exist when sendEvent() returns.
    ASSERT_NE(view->rowMenu(), nullptr);
    EXPECT_EQ(view->rowMenu()->actions().last()->text(), u"Tier löschen …"_s);
    view->rowMenu()->close();
    // Lets events posted by closing the menu run before the next step opens or clicks something.
    QCoreApplication::processEvents();

    // Selects Bello, the row the key menu and the stale notice refer to from here on.
    QTest::mouseClick(view->list()->viewport(), Qt::LeftButton, {}, onRow);
    EXPECT_EQ(navigation.selection(), DetailRoute::pet(bello));
    // The key press has to reach the list, so it needs the focus first.
    view->list()->setFocus();
    QTest::keyClick(view->list(), Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_NE(view->rowMenu(), nullptr);
    EXPECT_EQ(view->rowMenu()->actions().first()->text(), u"Öffnen"_s);
    view->rowMenu()->close();
    QCoreApplication::processEvents();

    QTest::keyClicks(view->searchField(), u"rex"_s);
    // "rex" hides Bello while the selection stays on it, which brings up the notice.
    EXPECT_TRUE(view->staleNotice()->isVisible());
    QTest::mouseClick(view->staleNotice()->resetButton(), Qt::LeftButton);
    EXPECT_FALSE(view->staleNotice()->isVisible());
    // The reset must empty the visible search field too, not just the filter behind it.
    EXPECT_EQ(view->searchField()->text(), QString());
}

TEST_F(PetListViewTest, Screenshot)
{
    const QUuid anna = addListClient(u"Anna Muster"_s);
    const QUuid bello = addListPet(anna, u"Bello"_s, PetSpeciesValue::Dog, u"Königspudel"_s);
    // Two visits of different dates give the row both a count and a last visit.
    addListVisit(bello, 2026, 2, 14);
    addListVisit(bello, 2025, 12, 1);
    addListTag(anna, TagKindValue::Flag, u"Zahlt bar"_s);
    store.repository.setCardColor(TagColor(TagColorValue::Red), SectionOwner::pet(bello));
    store.repository.quickCreateTag(TagKindValue::Flag, u"Beißt"_s, std::nullopt, std::nullopt,
                                    SectionOwner::pet(bello));
    const QUuid mia = addListPet(anna, u"Mia"_s, PetSpeciesValue::Cat);
    addListVisit(mia, 2025, 11, 3);

    // Markup and ampersands in names must appear literally in the picture.
    const QUuid ben = addListClient(u"<b>Ben</b> & Söhne"_s);
    const QUuid odd = addListPet(ben, u"<i>Odd</i> & Co"_s, PetSpecies::fromRawValue(u"bird"_s), u"Wellensittich"_s);
    // Four groups are more than the three chips a row shows, so the overflow button gets into the
    // picture.
    for (const QString &group : {u"Welpe"_s, u"Kurzhaar"_s, u"Stammkunde"_s, u"Ängstlich"_s})
        store.repository.quickCreateTag(TagKindValue::Group, group, std::nullopt, std::nullopt, SectionOwner::pet(odd));
    store.repository.setCardColor(TagColor(TagColorValue::Blue), SectionOwner::pet(odd));
    // Far too long for the narrow window, to show how the line copes with it.
    addListPet(ben, u"Rex"_s, PetSpeciesValue::Dog, u"Deutscher Schäferhund mit sehr langem Rassenamen"_s);
    addListPet(ben, u"Nala"_s, PetSpeciesValue::Unknown);
    const QUuid dora = addListClient(u"Dora Dackel"_s);
    addListVisit(addListPet(dora, u"Waldi"_s, PetSpeciesValue::Dog, u"Dackel"_s), 2026, 1, 20);
    addListPet(dora, u"Susi"_s, PetSpeciesValue::Cat, u"Perser"_s);
    addListPet(addListClient(u"Emil Ernst"_s), u"Max"_s, PetSpeciesValue::Dog);

    ViewShots::shootLightAndDark([&](const QString &suffix) {
        // Removes the view of the pass before, as show() does not; on the first pass the pointer
        // is null and nothing happens.
        delete view;
        // The list state outlives the view, so each picture starts from the default filter.
        listState.setFilter(ListKind::Pets, ListFilter());
        show();
        // Must follow show(), which sets a height of 640. The events are then processed so that
        // the row position used for the click is up to date.
        host.resize(460, 900);
        QCoreApplication::processEvents();
        // Selects one row, so the picture shows the selected look beside the normal one.
        QTest::mouseClick(view->list()->viewport(), Qt::LeftButton, {},
                          view->list()->visualRect(petIndex(odd)).center());
        QCoreApplication::processEvents();
        ViewShots::shoot(host, u"pet-list"_s + suffix, false);
        // Three pets belong to Ben, two each to Anna and Dora and one to Emil: eight rows.
        EXPECT_EQ(view->list()->model()->rowCount(), 8);
    });
}

} // namespace
