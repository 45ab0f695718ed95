/*
 * Drives the client card in a shown window against a store that the fixture fills. Each test
 * prepares the store or the navigation, builds one card through showCard and reads its widgets,
 * clicks them or changes the store behind them. Where a store change comes after the card is up,
 * settle() stands between that change and the next look at the card. Links and deletion are judged
 * by the routes that reach a recorder or a MainNavigation. The expected texts are the German ones
 * the user sees.
 */
#include "ClientCardFixture.h"
#include "features/shared/cards/CardViewHost.h"

#include "domain/navigation/DetailRoute.h"
#include "domain/trash/DeletionPreview.h"
#include "domain/values/DisplayText.h"
#include "features/clients/ClientCardContent.h"
#include "features/clients/ClientCardModel.h"
#include "features/clients/ClientDetailView.h"
#include "features/clients/ClientFormView.h"
#include "features/organisation/CardHeader.h"
#include "features/organisation/tags/CardTagsSection.h"
#include "features/importdata/ImportDataSection.h"
#include "features/organisation/tags/TagQuickMenu.h"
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

#include <QtCore/QPointer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** The card inside a window of its own, which sets the navigation each test needs. */
class ClientDetailViewTest : public ClientCardFixture, protected CardViewHost
{
protected:
    // The environment goes straight to the fixture, so it is fixed before a test body runs. A
    // derived fixture picks another one through this parameter.
    explicit ClientDetailViewTest(StoreEnvironment environment = StoreEnvironment::Development)
        : ClientCardFixture(environment)
    {
    }

    // The returned reference is the same object that the view member watches. A test whose action
    // could destroy the card must ask view first and only then use the reference.
    ClientDetailView &showCard(const QUuid &id, QSize size = {640, 760})
    {
        view = new ClientDetailView(store.repository, sync, id);
        show(view, size);
        return *view;
    }

    // QPointer turns null once the widget is destroyed, which a plain pointer or reference could
    // not tell.
    QPointer<ClientDetailView> view;
};

TEST_F(ClientDetailViewTest, TheFullCardShowsItsBlocksInOrder)
{
    // The extra data must be in the store before the card is built, so that the first load already
    // shows it. The returned ids serve below to find single pets.
    const Furnished furnished = furnish();
    ClientDetailView &card = showCard(client, {700, 1500});
    EXPECT_EQ(card.cardTitle(), u"Anna Muster"_s);
    EXPECT_TRUE(card.tagMenu()->isEnabled());
    EXPECT_EQ(card.tagMenu()->model().ownerName(), u"Anna Muster"_s);
    EXPECT_TRUE(card.editButton()->isEnabled());
    EXPECT_EQ(card.editButton()->text(), u"Bearbeiten"_s);
    EXPECT_EQ(card.editButton()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    EXPECT_TRUE(card.deleteButton()->isEnabled());
    EXPECT_EQ(card.deleteButton()->text(), u"Kunde löschen …"_s);
    // The expected text goes through the same helper as in the other tooltip checks, so the
    // comparison does not depend on how plain text is wrapped for Qt.
    EXPECT_EQ(card.deleteButton()->toolTip(),
              PlainToolTip::html(u"In den Papierkorb legen (7 Tage wiederherstellbar)"_s));
    // A braced list in a range-for needs one element type. The three widgets differ in class, so
    // each is cast to QWidget. StrongFocus means that both Tab and a click reach the action.
    for (QWidget *action : {static_cast<QWidget *>(card.tagMenu()), static_cast<QWidget *>(card.editButton()),
                            static_cast<QWidget *>(card.deleteButton())})
        EXPECT_EQ(action->focusPolicy(), Qt::StrongFocus);

    ClientCardContent *content = card.content();
    // The card has no content when its client is missing, so the test has to stop here before the
    // pointer is used.
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->isVisible());
    // This compares pointers and their order, not texts. The header is listed through its parent
    // widget, so its wrapper is the block here.
    EXPECT_EQ(content->blocks(),
              (QList<QWidget *>{content->header()->parentWidget(), content->petsSection(),
                                content->clientSection(), content->contactsSection(),
                                content->overviewSection(), content->customSections(),
                                content->importData(), content->tagsSection(),
                                content->technicalSection()}));
    // The import block keeps its place in the list above even when it is hidden. It becomes
    // visible once the client has an import record, as a later test shows.
    EXPECT_FALSE(content->importData()->isVisible());
    EXPECT_TRUE(cardViewTexts(content->customSections()).contains(u"Reagiert auf Lavendelshampoo"_s));
    EXPECT_EQ(content->header()->shownTitle(), u"Anna Muster"_s);
    // The line counts three animals, two dogs and one cat, while the pet section below counts
    // four. The two numbers need not agree.
    EXPECT_EQ(content->header()->shownDetailLine(), u"Köln · 2 Hunde · 1 Katze"_s);
    EXPECT_EQ(content->header()->banner()->doneButtons().size(), 1);
    EXPECT_TRUE(content->noticeTexts().isEmpty());

    const QStringList pets = cardViewTexts(content->petsSection());
    EXPECT_EQ(pets.first(), u"Tiere (4)"_s);
    // QStringList::contains compares whole entries, so this must be the full text of one entry,
    // separators and spaces included, not a part of a longer one.
    EXPECT_TRUE(pets.contains(u" · 0 Besuche · "_s + DisplayText::idReference(furnished.secondBello)));
    EXPECT_TRUE(pets.contains(u" · Perser"_s));
    QList<DetailRoute> links;
    for (const CardLinkRow *row : content->petLinks())
        links.append(row->route());
    // One link for each of the four pets in the heading. The order of the links is not checked.
    EXPECT_EQ(links.size(), 4);
    EXPECT_TRUE(links.contains(DetailRoute::pet(furnished.minka)));
    EXPECT_EQ(content->addPetButton()->text(), u"Tier hinzufügen"_s);

    // Stored text shows as typed, never as markup; what one may copy is selectable.
    QLabel *note = cardViewLabel(content->clientSection(), u"Mag keinen <b>Föhn</b> & keine Bürste"_s);
    ASSERT_NE(note, nullptr);
    // text() would return the same string even if the label rendered the tags. Only the format
    // proves that they stay visible as characters.
    EXPECT_EQ(note->textFormat(), Qt::PlainText);
    EXPECT_TRUE(note->textInteractionFlags() & Qt::TextSelectableByMouse);
    // A note of several lines reads from the leading edge, as the fields' titles do.
    EXPECT_TRUE(note->wordWrap());
    // The mask drops the vertical part of the alignment, so only the horizontal edge is compared.
    EXPECT_EQ(note->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeading);
    QFormLayout *contacts = content->contactsSection()->formLayout();
    ASSERT_EQ(contacts->rowCount(), 2);
    const auto contactRow = [&](int row) -> QString {
        const auto *label = qobject_cast<QLabel *>(contacts->itemAt(row, QFormLayout::LabelRole)->widget());
        const auto *value = qobject_cast<QLabel *>(contacts->itemAt(row, QFormLayout::FieldRole)->widget());
        EXPECT_TRUE(value->textInteractionFlags() & Qt::TextSelectableByMouse);
        EXPECT_EQ(value->textFormat(), Qt::PlainText);
        return label->text() + u": "_s + value->text();
    };
    EXPECT_EQ(contactRow(0), u"Telefon · mobil: 0171 234567"_s);
    EXPECT_EQ(contactRow(1), u"E-Mail: anna@example.de"_s);
    EXPECT_FALSE(content->technicalSection()->isExpanded());

    trashShoot(window, u"client-card"_s);
}

TEST_F(ClientDetailViewTest, AnEmptyClientSaysWhatIsMissing)
{
    commitElsewhere();
    // value(0) gives a default entry if the search finds nobody. The test would then fail at the
    // content check below instead of reading past the end of a list.
    ClientDetailView &card = showCard(store.repository.clientList(u"Bernd"_s).value(0).id);
    ClientCardContent *content = card.content();
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(cardViewTexts(content->petsSection()).contains(u"Noch keine Tiere für diesen Kunden."_s));
    EXPECT_EQ(cardViewTexts(content->petsSection()).first(), u"Tiere (0)"_s);
    EXPECT_TRUE(cardViewTexts(content->contactsSection()).contains(u"Keine Kontakte gespeichert."_s));
    // An absent note loses its title as well, so the whole row is left out, while a dash still
    // appears elsewhere in the section.
    EXPECT_EQ(cardViewLabel(content->clientSection(), u"Notiz"_s), nullptr);
    EXPECT_TRUE(cardViewTexts(content->clientSection()).contains(u"—"_s));
    ASSERT_NE(content->overviewSection(), nullptr);
    // With neither city nor pets the line is empty, with no separator left behind.
    EXPECT_EQ(content->header()->shownDetailLine(), QString());
    trashShoot(window, u"client-card-empty"_s);
}

TEST_F(ClientDetailViewTest, AMissingClientShowsThePlaceholderWithEveryActionOff)
{
    // A freshly created id belongs to no stored client, which is enough to reach the "not found"
    // state without deleting anything.
    ClientDetailView &card = showCard(QUuid::createUuid());
    // Without a record there is no name to show, so the title falls back to the general word.
    EXPECT_EQ(card.cardTitle(), u"Kunde"_s);
    EXPECT_EQ(card.content(), nullptr);
    EXPECT_TRUE(card.placeholder()->isVisible());
    EXPECT_EQ(card.placeholder()->content().title, u"Kunde nicht gefunden"_s);
    EXPECT_EQ(card.placeholder()->content().symbolName, u"questionmark.folder"_s);
    EXPECT_FALSE(card.tagMenu()->isEnabled());
    EXPECT_FALSE(card.editButton()->isEnabled());
    EXPECT_FALSE(card.deleteButton()->isEnabled());
    trashShoot(window, u"client-card-missing"_s);
}

// TEST_F default-constructs its fixture, so running the card in another store environment takes a
// class of its own.
class ClientDetailViewSyncTest : public ClientDetailViewTest
{
protected:
    ClientDetailViewSyncTest() : ClientDetailViewTest(StoreEnvironment::SyncTest) {}
};

TEST_F(ClientDetailViewSyncTest, DeleteIsOffWithTheRefusalWhileTheServerHasNoTrash)
{
    ClientDetailView &card = showCard(client);
    EXPECT_TRUE(card.editButton()->isEnabled());
    EXPECT_FALSE(card.deleteButton()->isEnabled());
    // The tooltip changes along with the state: a disabled button gives the reason for the refusal
    // in place of the trash hint.
    EXPECT_EQ(card.deleteButton()->toolTip(), PlainToolTip::html(serverTrashRefusal()));

    // The server's features change without a commit; showing the card asks again.
    sync.features = QSet<QString>{u"trash"_s};
    // show() on a widget that is already visible does nothing, so the card has to be hidden first
    // to be shown anew.
    card.hide();
    card.show();
    EXPECT_TRUE(card.deleteButton()->isEnabled());
}

TEST_F(ClientDetailViewTest, DeletingInACardWindowStaysAndShowsTheTrash)
{
    QList<DetailRoute> pushed;
    // The recorder takes the place of the window's card stack. That it is still empty at the end
    // shows that deleting opened no other card.
    environment->setCardWindowPush([&](const DetailRoute &route) { pushed.append(route); });
    ClientDetailView &card = showCard(client);
    // Taken while the client is still in place, since the title is compared after the deletion has
    // happened.
    const DeletionPreview preview = store.repository.deletionPreview(TrashRootType::Client, client);
    // The answer must be set before the click, because the click itself brings up the
    // confirmation. takeShown() then tells which question was asked.
    MessageBox::setNextAnswer(MessageBox::Answer::Confirm);
    QTest::mouseClick(card.deleteButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(MessageBox::takeShown().value(0).title, preview.confirmationTitle());
    // In a card window the view has to outlive the deletion. This check comes before card is used
    // again, as both name the same object.
    ASSERT_FALSE(view.isNull());
    EXPECT_TRUE(card.placeholder()->isVisible());
    EXPECT_EQ(card.placeholder()->content().title, u"Kunde im Papierkorb"_s);
    EXPECT_EQ(card.cardTitle(), u"Kunde"_s);
    EXPECT_TRUE(pushed.isEmpty());
}

TEST_F(ClientDetailViewTest, DeletingACardPushedFromAnotherGoesBack)
{
    MainNavigation navigation(SidebarSection::Pets);
    environment->setMainNavigation(&navigation);
    // Selecting the pet first and pushing the client second makes the client the top of the path.
    // Taking it off must leave an empty path with the pet still selected.
    navigation.selectEntry(DetailRoute::pet(pet), false);
    navigation.push(DetailRoute::client(client));
    ClientDetailView &card = showCard(client);
    MessageBox::setNextAnswer(MessageBox::Answer::Confirm);
    // click() runs its handlers before it returns, and the path is checked straight away, so going
    // back may not wait for a later event.
    card.deleteButton()->click();
    EXPECT_TRUE(navigation.detailPath().isEmpty());
    EXPECT_EQ(navigation.selection(), DetailRoute::pet(pet));
}

TEST_F(ClientDetailViewTest, ACommitElsewhereRefreshesTheCardWhileTheTagSectionStays)
{
    furnish();
    ClientDetailView &card = showCard(client);
    // Created once the card is up, so the first title is not recorded and the first entry is the
    // one from the rename.
    QSignalSpy titles(&card, &ClientDetailView::cardTitleChanged);
    // The address is kept to prove below that the refresh leaves this very widget in place. An
    // equal but rebuilt section would fail the test.
    CardTagsSection *tags = card.content()->tagsSection();
    // The section starts closed, so finding it open after the refresh shows that the user's choice
    // was kept.
    card.content()->technicalSection()->setExpanded(true);

    rename(u"<b>Anna</b> & Co"_s);
    settle();
    EXPECT_EQ(card.content()->header()->shownTitle(), u"<b>Anna</b> & Co"_s);
    EXPECT_EQ(titles.takeFirst().value(0).toString(), u"<b>Anna</b> & Co"_s);
    EXPECT_EQ(card.tagMenu()->model().ownerName(), u"<b>Anna</b> & Co"_s);
    EXPECT_EQ(card.content()->tagsSection(), tags);
    EXPECT_TRUE(card.content()->technicalSection()->isExpanded());
}

TEST_F(ClientDetailViewTest, LegacyRecordsShowTheImportData)
{
    addImportRecord();
    ClientDetailView &card = showCard(client);
    EXPECT_TRUE(card.content()->importData()->isVisible());
}

TEST_F(ClientDetailViewTest, TierHinzufuegenOpensThePetFormForThisClient)
{
    ClientDetailView &card = showCard(client);
    card.content()->addPetButton()->click();
    // The form is looked up among the card's children, right after the click and without waiting.
    // It does not block, since the test goes on while it is open.
    auto *form = card.findChild<PetFormView *>();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    // The mode carries the client's id, so the new pet belongs to this client without a further
    // choice.
    EXPECT_EQ(form->model().mode(), PetFormModel::Mode::create(client));
    form->close();
}

TEST_F(ClientDetailViewTest, StrgEOpensTheClientFormWhoseSaveRefreshesTheCard)
{
    ClientDetailView &card = showCard(client);
    card.tagMenu()->setFocus();
    // The key goes to the tag menu rather than to the edit button, which shows that the shortcut
    // also works while another action has the focus.
    QTest::keyClick(card.tagMenu(), Qt::Key_E, Qt::ControlModifier);
    // A button's shortcut clicks it after a short press animation.
    ASSERT_TRUE(QTest::qWaitFor([&] { return card.findChild<ClientFormView *>() != nullptr; }));
    auto *form = card.findChild<ClientFormView *>();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->model().mode(), ClientFormModel::Mode::edit(client));
    form->model().setCity(u"Bonn"_s);
    // Saving through the model leaves out the form's own buttons. The card learns of the new city
    // from the store alone, and its pet count stays.
    ASSERT_TRUE(form->model().save());
    settle();
    EXPECT_EQ(card.content()->header()->shownDetailLine(), u"Bonn · 1 Hund"_s);
    form->close();
}

TEST_F(ClientDetailViewTest, PetRowsOpenThePetCardOnTheCardsStack)
{
    QList<DetailRoute> pushed;
    environment->setCardWindowPush([&](const DetailRoute &route) { pushed.append(route); });
    ClientDetailView &card = showCard(client);
    ASSERT_EQ(card.content()->petLinks().size(), 1);
    QTest::mouseClick(card.content()->petLinks()[0], Qt::LeftButton);
    // Comparing the whole list also shows that one click pushes one route, not two.
    EXPECT_EQ(pushed, QList<DetailRoute>{DetailRoute::pet(pet)});
}

TEST_F(ClientDetailViewTest, HintDoneTakesTheFlagOffAndAFailedTagReadShows)
{
    furnish();
    ClientDetailView &card = showCard(client);
    // value(0) yields a null pointer when the banner has no button, which the next line reports as
    // a failure.
    QPushButton *done = card.content()->header()->banner()->doneButtons().value(0);
    ASSERT_NE(done, nullptr);
    QTest::mouseClick(done, Qt::LeftButton);
    settle();
    EXPECT_TRUE(card.content()->header()->banner()->doneButtons().isEmpty());
    EXPECT_TRUE(card.content()->noticeTexts().isEmpty());

    TagDefinitionMO *damaged = addTagDefinition(store.context(), u"group"_s);
    // An empty kind makes this definition unreadable for the card. It is written through the store
    // context, so commitElsewhere() and settle() must follow before the card is read again.
    damaged->setValue(TagDefinitionMO::Kind, StoreValue());
    store.context().save();
    commitElsewhere();
    settle();
    ASSERT_EQ(card.content()->noticeTexts().size(), 1);
    // Only the fixed opening is compared; what follows the colon is left open. The rest of the
    // card stays in place beside the notice.
    EXPECT_TRUE(card.content()->noticeTexts()[0].startsWith(u"Markierungen konnten nicht geladen werden: "_s));
    trashShoot(window, u"client-card-tag-error"_s);
}

} // namespace
