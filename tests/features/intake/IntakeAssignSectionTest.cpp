/*
 * Tests the assign section through its widgets: a test finds buttons and pickers, operates them
 * and reads the decision back from the store. IntakeAssignCard prepares the booking in its
 * constructor, and open() then builds the model and the section from the store, so changes to the
 * booking have to come before it. A click stores its decision at once, while the reload that
 * follows waits for posted events, which the tests deliver with sendPostedEvents().
 */
#include "IntakeCardStore.h"
#include "features/ComboItems.h"

#include "features/intake/IntakeActionButton.h"
#include "features/intake/IntakeAssignSection.h"
#include "features/intake/IntakeCandidateRow.h"
#include "features/intake/IntakeCardModel.h"
#include "features/shared/widgets/InlineNotice.h"
#include "features/shared/widgets/MessageBox.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** The section over a booking with Anna and Bello as candidates, the server pointing to the pet. */
class IntakeAssignCard
{
public:
    IntakeAssignCard()
    {
        // The booked "BELLO" and "Hund" fit the stored pet Bello, so choosing Anna without a pet
        // brings up the warning about a pet of the same name.
        data.changeBooking([this](BookingIntakePayloadV5 &payload) {
            payload.state = u"needs_match"_s;
            payload.reasonCode = u"several_pets"_s;
            payload.candidates = IntakeCandidates{QList<QUuid>{*data.anna->id()}, QList<QUuid>{*data.bello->id()},
                                                  std::nullopt};
            JSONValue::Object snapshot;
            snapshot[u"animalName"_s] = JSONValue::fromString(u"BELLO"_s);
            snapshot[u"animalType"_s] = JSONValue::fromString(u"Hund"_s);
            payload.snapshot = JSONValue::fromObject(std::move(snapshot));
        });
    }
    // The prepared answers and the recorded dialogs of MessageBox are reached through static
    // functions and would outlive this card. The destructor runs even when an ASSERT leaves the
    // test early.
    ~IntakeAssignCard() { MessageBox::reset(); }

    /** The card model over the store as it is now, with the section on it. */
    void open()
    {
        model = std::make_unique<IntakeCardModel>(data.store.repository, data.bookingID);
        model->setShown(true);
        ASSERT_TRUE(model->showsAssignSection());
        section = std::make_unique<IntakeAssignSection>(*model);
    }

    /** The first button of that title, hidden ones too when told. */
    QPushButton *button(const QString &title, bool hiddenToo = false) const
    {
        for (QPushButton *button : section->findChildren<QPushButton *>()) {
            // open() doesn't show the section, so isVisible() would be false for every button in
            // it. isHidden() tells whether the button itself is hidden.
            if (button->text() == title && (hiddenToo || !button->isHidden()))
                return button;
        }
        return nullptr;
    }

    // The pickers are told apart by position only: clients first, pets second. A combo box added
    // ahead of them would shift both. value() gives nullptr rather than failing when there are too
    // few.
    QComboBox *clients() const { return section->findChildren<QComboBox *>().value(0); }
    QComboBox *pets() const { return section->findChildren<QComboBox *>().value(1); }

    // The order of these members matters. They are destroyed from last to first, so the section
    // goes before the model it refers to, and the model before the store whose repository it was
    // given.
    IntakeCardStore data;
    std::unique_ptr<IntakeCardModel> model;
    std::unique_ptr<IntakeAssignSection> section;
};

TEST(IntakeAssignSectionTest, ACandidateStoresItsDecisionAndEveryDecisionButtonWaits)
{
    IntakeAssignCard card;
    card.open();
    const QList<IntakeCandidateRow *> rows = card.section->findChildren<IntakeCandidateRow *>();
    ASSERT_EQ(rows.size(), 2);
    // The pet's row comes before the client's, and the reason "several_pets" makes the pet's
    // button the prominent one.
    EXPECT_EQ(rows[0]->route(), DetailRoute::pet(*card.data.bello->id()));
    EXPECT_EQ(rows[1]->route(), DetailRoute::client(*card.data.anna->id()));
    auto *pet = qobject_cast<IntakeActionButton *>(card.button(u"Dieses Tier verwenden"_s));
    ASSERT_TRUE(pet);
    EXPECT_TRUE(pet->isProminent());
    auto *client = qobject_cast<IntakeActionButton *>(card.button(u"Vorhandenen Kunden verwenden"_s));
    ASSERT_TRUE(client);
    EXPECT_FALSE(client->isProminent());

    pet->click();
    const auto decision = card.data.storedDecision();
    ASSERT_TRUE(decision);
    EXPECT_EQ(decision->action, IntakeDecision::Action::UseClient);
    EXPECT_EQ(decision->clientID, card.data.anna->id());
    EXPECT_EQ(decision->petID, card.data.bello->id());

    // Before and after the reload the decision causes, only the pickers stay usable; the
    // reload changes nothing the rows show, so they are the same widgets.
    for (int pass = 0; pass < 2; ++pass) {
        for (QPushButton *each : card.section->findChildren<QPushButton *>())
            EXPECT_FALSE(each->isEnabled()) << each->text().toStdString() << " pass " << pass;
        EXPECT_TRUE(card.clients()->isEnabled());
        EXPECT_EQ(card.button(u"Dieses Tier verwenden"_s), pet);
        // Delivering the events at the end of a pass makes pass 0 check the state before the
        // reload and pass 1 the state after it.
        QCoreApplication::sendPostedEvents();
    }
    EXPECT_TRUE(card.model->item()->waitingForTransfer());
}

TEST(IntakeAssignSectionTest, ThePickerStoresTheClientWithOrWithoutAPet)
{
    for (const bool withPet : {false, true}) {
        // Each run needs its own card, because a stored decision disables the buttons and a second
        // click would do nothing.
        IntakeAssignCard card;
        card.open();
        QComboBox *clients = card.clients();
        QComboBox *pets = card.pets();
        EXPECT_EQ(comboItems(*clients), (QStringList{u"–"_s, u"Anna Muster"_s}));
        EXPECT_TRUE(pets->isHidden());

        // Index 0 is "–", so 1 is Anna. The change is handled within this call, which is why the
        // model, the pet picker and the warning can be checked right after it.
        clients->setCurrentIndex(1);
        EXPECT_EQ(card.model->chosenClient(), card.data.anna->id());
        EXPECT_FALSE(pets->isHidden());
        EXPECT_EQ(comboItems(*pets), (QStringList{u"Neues Tier anlegen"_s, u"Bello · Hund"_s}));
        auto *warning = card.section->findChild<InlineNotice *>();
        ASSERT_TRUE(warning);
        EXPECT_FALSE(warning->isHidden());
        EXPECT_TRUE(warning->text().startsWith(u"Dieser Kunde hat bereits „Bello“"_s));
        if (withPet) {
            // Index 1 is Bello, after the entry for a new pet. With a pet chosen the warning no
            // longer applies.
            pets->setCurrentIndex(1);
            EXPECT_TRUE(warning->isHidden());
        }

        // The candidate row's button comes first; the picker's follows the pickers.
        QList<QPushButton *> useButtons;
        for (QPushButton *each : card.section->findChildren<QPushButton *>())
            if (each->text() == u"Vorhandenen Kunden verwenden"_s)
                useButtons.append(each);
        ASSERT_EQ(useButtons.size(), 2);
        // The button in a candidate row is an IntakeActionButton and the picker's isn't, so the
        // failed cast shows that the click below goes to the picker's.
        EXPECT_FALSE(qobject_cast<IntakeActionButton *>(useButtons.last()));
        useButtons.last()->click();
        const auto decision = card.data.storedDecision();
        ASSERT_TRUE(decision) << withPet;
        EXPECT_EQ(decision->action, IntakeDecision::Action::UseClient);
        EXPECT_EQ(decision->clientID, card.data.anna->id());
        // Leaving the picker on its first entry stores the client without a pet ID.
        EXPECT_EQ(decision->petID, withPet ? card.data.bello->id() : std::nullopt);

        // The reload after the decision keeps both choices in the same pickers.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(card.clients(), clients);
        EXPECT_EQ(clients->currentIndex(), 1);
        EXPECT_EQ(pets->currentIndex(), withPet ? 1 : 0);
    }
}

TEST(IntakeAssignSectionTest, NewClientAlwaysAsksAndCancelStoresNothing)
{
    IntakeAssignCard card;
    card.open();
    // The answer has to be set before the click, because the dialog is answered while click() runs
    // and the outcome is read straight afterwards.
    MessageBox::setNextAnswer(MessageBox::Answer::Cancel);
    card.button(u"Neuen Kunden anlegen"_s)->click();
    const QList<MessageBox::Shown> shown = MessageBox::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, u"Wirklich neuen Kunden anlegen?"_s);
    // The dialog lists the client before the pet, unlike the rows of the section, which show the
    // pet first.
    EXPECT_TRUE(shown[0].text.startsWith(u"In der Kartei passen schon: Anna Muster, Bello"_s));
    EXPECT_EQ(shown[0].buttons, (QStringList{u"Neuen Kunden anlegen"_s, u"Abbrechen"_s}));
    EXPECT_EQ(card.data.storedDecision(), std::nullopt);
    EXPECT_FALSE(card.model->confirmsNewClient());

    // Cancelling stored no decision, so the button is still enabled and can be clicked a second
    // time.
    MessageBox::setNextAnswer(MessageBox::Answer::Confirm);
    card.button(u"Neuen Kunden anlegen"_s)->click();
    const auto decision = card.data.storedDecision();
    ASSERT_TRUE(decision);
    EXPECT_EQ(decision->action, IntakeDecision::Action::CreateClient);
    EXPECT_EQ(decision->clientID, std::nullopt);
    EXPECT_FALSE(card.model->confirmsNewClient());
}

TEST(IntakeAssignSectionTest, WithoutCandidatesTheDialogStillAsksAndIsOpenUntilAnswered)
{
    IntakeAssignCard card;
    // Has to run before open(), which builds the model from the booking as stored at that moment.
    // The state "captured" also takes the retry button away.
    card.data.changeBooking([](BookingIntakePayloadV5 &payload) {
        payload.candidates.reset();
        payload.state = u"captured"_s;
    });
    card.open();
    EXPECT_EQ(card.button(u"Erneut zuordnen"_s), nullptr);
    EXPECT_TRUE(card.button(u"Kein Salonbesuch"_s));
    // Hidden buttons are searched too, so this shows that no candidate row exists, not merely that
    // it is out of sight.
    EXPECT_EQ(card.button(u"Dieses Tier verwenden"_s, true), nullptr);

    // A real dialog, opened without waiting: the card knows it is open until it closes.
    card.button(u"Neuen Kunden anlegen"_s)->click();
    // No answer was prepared, so click() returns with a real message box open as a child of the
    // section.
    auto *box = card.section->findChild<QMessageBox *>();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(card.model->confirmsNewClient());
    EXPECT_TRUE(box->informativeText().startsWith(u"Der Server legt Kunde, Tier und Besuch"_s));
    // This is the button that the Escape key triggers. It has to be the cancelling one, so that
    // closing the dialog this way creates no client.
    ASSERT_TRUE(box->escapeButton());
    EXPECT_EQ(box->escapeButton()->text(), u"Abbrechen"_s);
    box->escapeButton()->click();
    EXPECT_FALSE(card.model->confirmsNewClient());
    EXPECT_EQ(card.data.storedDecision(), std::nullopt);
}

TEST(IntakeAssignSectionTest, Screenshots)
{
    IntakeAssignCard card;
    card.open();
    card.clients()->setCurrentIndex(1);
    EXPECT_TRUE(card.model->showsAssignSection());
    EXPECT_TRUE(card.model->chosenClient().has_value());
    // The lambda builds a new section on the same model. The client chosen above is kept in the
    // model, so it isn't lost with the section it was picked in.
    IntakeCardStore::shootSection(u"intake-assign"_s, [&](QWidget *frame) { return new IntakeAssignSection(*card.model, frame); });
}

} // namespace
