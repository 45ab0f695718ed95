/*
 * Tests the pet card as a widget: its blocks and texts, its buttons, the sheets it opens, and what
 * happens to it after an edit or a deletion. Each test prepares the store, opens a card in a
 * window with showCard(), acts on it by click, key or repository call, and reads the result from
 * the widgets. Where a result may arrive later, settle() or a wait comes before the checks. The
 * navigation is set before the card is opened, because the way a deletion leaves the card depends
 * on it.
 */
#include "PetCardFixture.h"
#include "features/shared/cards/CardViewHost.h"

#include "domain/navigation/DetailRoute.h"
#include "domain/pets/PetDraft.h"
#include "domain/trash/DeletionPreview.h"
#include "features/organisation/CardHeader.h"
#include "features/organisation/tags/CardTagsSection.h"
#include "features/organisation/FlagBanner.h"
#include "features/organisation/tags/TagQuickMenu.h"
#include "features/pets/PetCardContent.h"
#include "features/visits/VisitSummaryRow.h"
#include "features/pets/PetCardModel.h"
#include "features/pets/PetDetailView.h"
#include "features/pets/PetFactFormSheet.h"
#include "features/pets/PetFactHistorySheet.h"
#include "features/pets/PetFactsSections.h"
#include "features/pets/PetFormView.h"
#include "features/sections/CustomSectionsSection.h"
#include "features/shared/cards/CardLinkRow.h"
#include "features/shared/cards/TechnicalMetadataSection.h"
#include "features/shared/navigation/MainNavigation.h"
#include "features/shared/navigation/NavigationEnvironment.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/widgets/LoadStatePlaceholder.h"
#include "features/shared/widgets/MessageBox.h"
#include "features/shared/widgets/PlainToolTip.h"
#include "features/visits/VisitFormView.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** The card inside a window of its own, which sets the navigation each test needs. */
class PetDetailViewTest : public PetCardFixture, protected CardViewHost
{
protected:
    // The environment is a parameter so that a derived fixture can run the same card against a
    // store of another kind; the default serves all tests that do not care.
    explicit PetDetailViewTest(StoreEnvironment environment = StoreEnvironment::Development)
        : PetCardFixture(environment)
    {
    }

    // The null argument is the photo store, so the cards in these tests have neither a photo
    // section nor photo actions.
    PetDetailView &showCard(const QUuid &id, QSize size = {640, 760})
    {
        view = new PetDetailView(store.repository, sync, id, nullptr);
        show(view, size);
        return *view;
    }

    // Turns null when the card is deleted, which lets a test check that the card is still alive
    // before using a reference to it.
    QPointer<PetDetailView> view;
};

TEST_F(PetDetailViewTest, TheFullCardShowsItsBlocksInOrder)
{
    const Furnished furnished = furnish();
    PetDetailView &card = showCard(pet, {700, 1900});
    EXPECT_EQ(card.cardTitle(), u"Bello"_s);
    EXPECT_TRUE(card.tagMenu()->isEnabled());
    EXPECT_EQ(card.tagMenu()->model().ownerName(), u"Bello"_s);
    EXPECT_EQ(card.editButton()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    EXPECT_EQ(card.deleteButton()->text(), u"Tier löschen …"_s);
    EXPECT_EQ(card.deleteButton()->toolTip(),
              PlainToolTip::html(u"In den Papierkorb legen (7 Tage wiederherstellbar)"_s));

    PetCardContent *content = card.content();
    ASSERT_NE(content, nullptr);
    // The whole list is compared, so an added, missing or moved block fails here. A block can be
    // in the list and still be hidden, as the import data is further down.
    EXPECT_EQ(content->blocks(),
              (QList<QWidget *>{content->header()->parentWidget(), content->petSection(),
                                content->factsSections(), content->ownerSection(),
                                content->visitsSection(), content->customSections(),
                                content->importData(), content->tagsSection(),
                                content->technicalSection()}));
    // Without a photo store nothing of photos shows, and nothing takes the section's place.
    EXPECT_EQ(content->photoSection(), nullptr);
    EXPECT_EQ(card.photoActions(), nullptr);
    EXPECT_EQ(content->header()->shownTitle(), u"Bello · Pudel"_s);
    EXPECT_EQ(content->header()->shownDetailLine(), u"Hund · Männlich · Besitzer: Anna Muster"_s);
    // furnish() leaves one flag on the pet, and the banner offers one done button for it.
    EXPECT_EQ(content->header()->banner()->doneButtons().size(), 1);
    EXPECT_TRUE(cardViewTexts(content->customSections()).contains(u"Reagiert auf Lavendelshampoo"_s));
    EXPECT_FALSE(content->importData()->isVisible());
    EXPECT_FALSE(content->technicalSection()->isExpanded());

    const QStringList fields = cardViewTexts(content->petSection());
    for (const QString &text : {u"Tier"_s, u"Name"_s, u"Rasse"_s, u"Pudel"_s, u"Hund"_s, u"Männlich"_s,
                                u"Besonderheiten"_s})
        EXPECT_TRUE(fields.contains(text)) << text.toStdString();
    // Stored text shows as typed, never as markup, and can be copied.
    QLabel *note = cardViewLabel(content->petSection(), u"Mag keinen <b>Föhn</b> & keine Bürste"_s);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->textFormat(), Qt::PlainText);
    EXPECT_TRUE(note->textInteractionFlags() & Qt::TextSelectableByMouse);
    // A note of several lines reads from the leading edge, as the fields' titles do.
    EXPECT_TRUE(note->wordWrap());
    // The mask removes the vertical part, so the check does not depend on how the label is aligned
    // from top to bottom.
    EXPECT_EQ(note->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeading);

    ASSERT_NE(content->ownerLink(), nullptr);
    EXPECT_EQ(content->ownerLink()->route(), DetailRoute::client(client));
    EXPECT_TRUE(cardViewTexts(content->ownerSection()).contains(u"Anna Muster"_s));

    const QStringList visits = cardViewTexts(content->visitsSection());
    // The heading comes first among the section's texts and includes the count, so it also shows
    // that the three visits were read.
    EXPECT_EQ(visits.first(), u"Besuche (3)"_s);
    EXPECT_TRUE(visits.contains(u"Baden & Schneiden"_s));
    EXPECT_TRUE(visits.contains(u"Ohne Datum"_s));
    EXPECT_TRUE(visits.contains(u"Keine Leistung eingetragen"_s));
    EXPECT_FALSE(visits.contains(u"Noch keine Besuche für dieses Tier."_s));
    QList<DetailRoute> links;
    for (const CardLinkRow *row : content->visitLinks()) {
        links.append(row->route());
        EXPECT_NE(row->findChild<VisitSummaryRow *>(), nullptr);
    }
    // The links follow the order of the model: the later visit of the same day, the earlier one,
    // then the undated one. Each must lead to its own visit, since a row with the right text could
    // still open the wrong card.
    EXPECT_EQ(links, (QList<DetailRoute>{DetailRoute::visit(furnished.laterVisit), DetailRoute::visit(visit),
                                         DetailRoute::visit(furnished.undatedVisit)}));

    trashShoot(window, u"pet-card"_s);
}

TEST_F(PetDetailViewTest, ABarePetShowsDashesAndNoVisits)
{
    StoreContext &context = store.context();
    // The pet is added to the fixture's client, so it has a proper owner and only its own fields
    // are bare.
    PetMO *kiwi = addPet(context.fetchObject<ClientMO>(ClientMO::entityName, client), u"Kiwi"_s);
    // A species the program does not know is kept and shown with its raw value in brackets instead
    // of being dropped.
    kiwi->setSpecies(u"ferret"_s);
    kiwi->setBreed(u"  "_s);
    context.save();
    PetDetailView &card = showCard(*kiwi->id());
    PetCardContent *content = card.content();
    ASSERT_NE(content, nullptr);
    const QStringList fields = cardViewTexts(content->petSection());
    EXPECT_TRUE(fields.contains(u"—"_s));
    EXPECT_TRUE(fields.contains(u"Unbekannter Wert (ferret)"_s));
    // An empty note loses its whole row, title included, while other empty fields keep their row
    // and show a dash.
    EXPECT_FALSE(fields.contains(u"Besonderheiten"_s));
    const QStringList visits = cardViewTexts(content->visitsSection());
    EXPECT_EQ(visits.first(), u"Besuche (0)"_s);
    EXPECT_TRUE(visits.contains(u"Noch keine Besuche für dieses Tier."_s));
    EXPECT_EQ(content->addVisitButton()->text(), u"Besuch hinzufügen"_s);
    EXPECT_TRUE(content->visitLinks().isEmpty());
    trashShoot(window, u"pet-card-bare"_s);
}

TEST_F(PetDetailViewTest, AMissingPetShowsThePlaceholderWithEveryActionOff)
{
    PetDetailView &card = showCard(QUuid::createUuid());
    EXPECT_EQ(card.cardTitle(), u"Tier"_s);
    // Without a loaded pet there is no content widget at all, so callers of content() must check
    // for null. The placeholder takes its place and carries the not-found title from the model.
    EXPECT_EQ(card.content(), nullptr);
    EXPECT_TRUE(card.placeholder()->isVisible());
    EXPECT_EQ(card.placeholder()->content().title, u"Tier nicht gefunden"_s);
    EXPECT_FALSE(card.tagMenu()->isEnabled());
    EXPECT_FALSE(card.editButton()->isEnabled());
    EXPECT_FALSE(card.deleteButton()->isEnabled());
}

// Opens the same card on a SyncTest store, where moving something to the trash is refused.
class PetDetailViewSyncTest : public PetDetailViewTest
{
protected:
    PetDetailViewSyncTest() : PetDetailViewTest(StoreEnvironment::SyncTest) {}
};

TEST_F(PetDetailViewSyncTest, DeleteIsOffWithTheRefusalWhileTheServerHasNoTrash)
{
    PetDetailView &card = showCard(pet);
    // Only deleting is refused. Editing stays possible, and the tooltip of the disabled button
    // gives the reason in place of its usual text about the seven days.
    EXPECT_TRUE(card.editButton()->isEnabled());
    EXPECT_FALSE(card.deleteButton()->isEnabled());
    EXPECT_EQ(card.deleteButton()->toolTip(), PlainToolTip::html(serverTrashRefusal()));
}

// How the user got to the card before deleting the pet, which decides where the deletion has to
// lead.
struct PetDeleteCase
{
    const char *name;
    enum class From { CardWindow, ListSelection, PushedCard } from;
};

class PetDetailViewDelete : public PetDetailViewTest, public testing::WithParamInterface<PetDeleteCase>
{
};

TEST_P(PetDetailViewDelete, LeavesTheCardTheWayItCame)
{
    using From = PetDeleteCase::From;
    MainNavigation navigation(SidebarSection::Pets);
    const DetailRoute anna = DetailRoute::client(client);
    // A card in its own window gets no main navigation, so there is nothing to go back to and it
    // stays open on its placeholder.
    if (GetParam().from != From::CardWindow) {
        environment->setMainNavigation(&navigation);
        // For a pushed card the client is the selected entry and the pet lies on top of it in the
        // detail path. For a list selection the pet itself is the selected entry and the path
        // stays empty.
        navigation.selectEntry(GetParam().from == From::PushedCard ? anna : DetailRoute::pet(pet), false);
        if (GetParam().from == From::PushedCard)
            navigation.push(DetailRoute::pet(pet));
    }
    PetDetailView &card = showCard(pet);
    // Read while the pet is still outside the trash, to learn the title the confirmation must
    // show.
    const DeletionPreview preview = store.repository.deletionPreview(TrashRootType::Pet, pet);
    // Set before the click, because the question is asked and answered while the click is handled.
    MessageBox::setNextAnswer(MessageBox::Answer::Confirm);
    QTest::mouseClick(card.deleteButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(MessageBox::takeShown().value(0).title, preview.confirmationTitle());
    // The action must not delete the card widget itself. The checks below use the `card`
    // reference, which would dangle otherwise.
    ASSERT_FALSE(view.isNull());
    EXPECT_EQ(card.placeholder()->content().title, u"Tier im Papierkorb"_s);
    switch (GetParam().from) {
    case From::CardWindow:
        EXPECT_TRUE(card.placeholder()->isVisible());
        EXPECT_EQ(card.cardTitle(), u"Tier"_s);
        break;
    case From::ListSelection:
        // The deleted pet was the selection, so the selection is cleared and nothing takes its
        // place.
        EXPECT_EQ(navigation.selection(), std::nullopt);
        break;
    case From::PushedCard:
        // Only the pushed card is removed. The client stays selected, and the user is back on the
        // card the pet was opened from.
        EXPECT_EQ(navigation.selection(), anna);
        EXPECT_TRUE(navigation.detailPath().isEmpty());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PetDetailViewDelete,
    testing::Values(PetDeleteCase{"CardWindow", PetDeleteCase::From::CardWindow},
                    PetDeleteCase{"ListSelection", PetDeleteCase::From::ListSelection},
                    PetDeleteCase{"PushedCard", PetDeleteCase::From::PushedCard}),
    [](const testing::TestParamInfo<PetDeleteCase> &row) { return std::string(row.param.name); });

TEST_F(PetDetailViewTest, SheetsOpenFromTheCardAndTheirSavesRefreshIt)
{
    const Furnished furnished = furnish();
    PetDetailView &card = showCard(pet);
    PetCardContent *content = card.content();
    ASSERT_NE(content, nullptr);

    QTest::keyClick(&card, Qt::Key_E, Qt::ControlModifier);
    // The form may open a little after the key press, so the test waits for it. Rejecting it saves
    // nothing, and settle() lets it go before the next sheet opens.
    ASSERT_TRUE(QTest::qWaitFor([&] { return card.findChild<PetFormView *>() != nullptr; }));
    card.findChild<PetFormView *>()->reject();
    settle();

    content->addVisitButton()->click();
    // Looked up straight after the click without waiting, so the button has to open the form
    // before click() returns.
    auto *visitForm = card.findChild<VisitFormView *>();
    ASSERT_NE(visitForm, nullptr);
    EXPECT_TRUE(visitForm->isVisible());
    visitForm->reject();
    settle();

    // "Korrigieren" in the history closes it and opens the fact form in its place.
    content->factsSections()->historyButton()->click();
    auto *history = card.findChild<PetFactHistorySheet *>();
    ASSERT_NE(history, nullptr);
    // The history has one button per fact and action, so the weight's id picks the row to correct.
    QToolButton *correct = history->button(furnished.weight, PetFactHistoryModel::Action::Correct);
    ASSERT_NE(correct, nullptr);
    correct->click();
    settle();
    // findChild() also finds hidden widgets, so a null result means that the history is really
    // gone and not merely closed from view.
    EXPECT_EQ(card.findChild<PetFactHistorySheet *>(), nullptr);
    auto *factForm = card.findChild<PetFactFormSheet *>();
    ASSERT_NE(factForm, nullptr);
    factForm->reject();
    settle();

    // A save anywhere raises the revision: the header follows without a callback.
    PetDraft draft = PetDraft::fromRecord(card.model().detail()->pet);
    // An untouched copy goes along with the edited draft, and the breed is the only difference
    // between the two.
    const PetDraft baseline = draft;
    draft.breed = u"Königspudel"_s;
    store.repository.updatePet(pet, draft, baseline);
    // There is no settle() before this check: the header must have followed by the time
    // updatePet() returns.
    EXPECT_EQ(content->header()->shownTitle(), u"Bello · Königspudel"_s);
}

TEST_F(PetDetailViewTest, AnEditRebuildsOnlyTheBlocksWhoseDataChanged)
{
    furnish();
    PetDetailView &card = showCard(pet);
    PetCardContent *content = card.content();
    ASSERT_NE(content, nullptr);
    // These pointers turn null when their section is deleted. A rebuilt block thus shows as null,
    // and a block left alone still equals what the content returns.
    const QPointer<FormSection> visits = content->visitsSection();
    const QPointer<FormSection> owner = content->ownerSection();
    const QPointer<FormSection> fields = content->petSection();

    PetDraft draft = PetDraft::fromRecord(card.model().detail()->pet);
    const PetDraft baseline = draft;
    // The note belongs to the pet's own fields, so only that section may be replaced. Visits and
    // owner must still be the same widgets, not just equal ones.
    draft.note = u"Neu"_s;
    store.repository.updatePet(pet, draft, baseline);
    settle();
    EXPECT_EQ(content->visitsSection(), visits);
    EXPECT_EQ(content->ownerSection(), owner);
    EXPECT_TRUE(fields.isNull());
    EXPECT_NE(cardViewLabel(content->petSection(), u"Neu"_s), nullptr);

    // Now the visits change and their section is rebuilt with the count going from 3 to 2. The
    // owner section has to survive both edits.
    moveToTrash(TrashRootType::Visit, visit);
    settle();
    EXPECT_TRUE(visits.isNull());
    EXPECT_NE(cardViewLabel(content->visitsSection(), u"Besuche (2)"_s), nullptr);
    EXPECT_EQ(content->ownerSection(), owner);
}

} // namespace
