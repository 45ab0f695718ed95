/*
 * Clicks through the real section widget over a real model and store, and checks the texts shown,
 * the decisions stored and the messages left behind. IntakeChangesCard prepares the data in its
 * constructor; open() then creates the model and the section over it. Tests that need more data
 * add it between the two. Later changes saved through the context raise no revision, which lets a
 * test leave the section showing something that is already gone.
 */
#include "IntakeCardStore.h"

#include "features/intake/IntakeCardModel.h"
#include "features/intake/IntakeChangesSection.h"
#include "features/shared/cards/ValueRow.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** The section over a linked booking that changed in the calendar, with a suggestion and a proposed rabies answer. */
class IntakeChangesCard
{
public:
    // Fills all three kinds of block: a calendar change, one open breed suggestion and a rabies
    // answer that contradicts the one on the pet's card.
    IntakeChangesCard()
    {
        suggestionID = QUuid::createUuid();
        data.changeBooking([this](BookingIntakePayloadV5 &payload) {
            payload.state = u"linked"_s;
            payload.clientID = data.anna->id();
            payload.petID = data.bello->id();
            payload.sourceChanged = true;
            // The second name is unknown to the section and contains tags, so it must appear
            // letter for letter in the list of changed fields.
            payload.changedFields = QStringList{u"startAtUtc"_s, u"<b>notes</b>"_s};
            IntakeSuggestion breed;
            breed.id = suggestionID;
            breed.entity = u"pet"_s;
            breed.entityID = data.bello->id();
            breed.field = u"breed"_s;
            breed.crmValue = u"Pudel"_s;
            breed.sourceValue = u"Mops"_s;
            breed.state = u"open"_s;
            payload.suggestions = QList<IntakeSuggestion>{breed};
        });
        // The pet's own answer is "no" and the booking proposes "yes" for the same kind. Neither
        // gets a date, so both are shown with "ohne Datum".
        PetObservationMO *active = addPetObservation(data.context(), *data.bello->id());
        active->setKind(u"rabies"_s);
        active->setTextValue(u"no"_s);
        fact = data.addProposedFact(u"rabies"_s, u"yes"_s);
    }

    // Call it once the data is complete. ASSERT_TRUE needs a function that returns void, and when
    // it fails it leaves only this function, with `section` still null.
    void open()
    {
        model = std::make_unique<IntakeCardModel>(data.store.repository, data.bookingID);
        model->setShown(true);
        ASSERT_TRUE(model->showsChangesSection());
        section = std::make_unique<IntakeChangesSection>(*model);
    }

    /** The buttons of that title in the order shown. */
    QList<QPushButton *> buttons(const QString &title) const
    {
        QList<QPushButton *> found;
        for (QPushButton *button : section->findChildren<QPushButton *>())
            if (button->text() == title)
                found.append(button);
        return found;
    }

    /** The button of the proposed fact whose headline starts with that kind. */
    QPushButton *factButton(const QString &kind, const QString &title) const
    {
        // Compares the whole headline, then searches only below the label's parent. That keeps it
        // from returning a button of the same title in another block, such as the suggestion's
        // "Übernehmen". Gives null when there is no such fact or button.
        for (const QLabel *label : section->findChildren<QLabel *>()) {
            if (label->text() != kind + u" – Abweichung prüfen"_s)
                continue;
            for (QPushButton *button : label->parentWidget()->findChildren<QPushButton *>())
                if (button->text() == title)
                    return button;
        }
        return nullptr;
    }

    // Members are destroyed in reverse order: the section goes before the model it refers to, and
    // the model before the store it reads.
    IntakeCardStore data;
    QUuid suggestionID;
    PetObservationMO *fact = nullptr;
    std::unique_ptr<IntakeCardModel> model;
    std::unique_ptr<IntakeChangesSection> section;
};

TEST(IntakeChangesSectionTest, ShowsEveryBlockAsPlainText)
{
    IntakeChangesCard card;
    card.open();
    QStringList texts;
    for (const QLabel *label : card.section->findChildren<QLabel *>()) {
        // Labels without text are left out, as their format cannot affect what is shown.
        if (!label->text().isEmpty()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
            texts.append(label->text());
        }
    }
    EXPECT_TRUE(texts.contains(u"Änderungen / Probleme"_s));
    EXPECT_TRUE(texts.contains(u"Geändert: Termin, <b>notes</b>"_s));
    EXPECT_TRUE(texts.contains(u"Tollwutimpfung – Abweichung prüfen"_s));
    QStringList values;
    for (const ValueRow *row : card.section->findChildren<ValueRow *>())
        values.append(row->label() + u": "_s + row->shownText());
    // Also fixes the order: the two rows of the suggestion come before those of the fact, each
    // with the value on the card above the booked one.
    EXPECT_EQ(values, (QStringList{u"In der Kartei: Pudel"_s, u"Laut Buchung: Mops"_s,
                                   u"Aktuell: Nein (manuell (ohne Datum))"_s,
                                   u"Laut Buchung: Ja (laut Buchung (ohne Datum))"_s}));
}

TEST(IntakeChangesSectionTest, DecisionsAreStoredAndThenEveryButtonWaits)
{
    using Action = IntakeDecision::Action;
    struct Case
    {
        QString title;
        int index;
        Action action;
        bool withSuggestion;
    };
    // The suggestion and the proposed fact both have a button "Übernehmen". Index 0 is the
    // suggestion's, because its block stands first.
    const std::vector<Case> cases{
        {u"Gesehen"_s, 0, Action::Acknowledge, false},
        {u"Übernehmen"_s, 0, Action::AcceptSuggestion, true},
        {u"Behalten"_s, 0, Action::DismissSuggestion, true},
    };
    for (const Case &c : cases) {
        // Each case needs a fresh card, since one stored decision disables every button of the
        // section.
        IntakeChangesCard card;
        card.open();
        card.buttons(c.title).value(c.index)->click();
        const auto decision = card.data.storedDecision();
        ASSERT_TRUE(decision) << c.title.toStdString();
        EXPECT_EQ(decision->action, c.action) << c.title.toStdString();
        // Only the two suggestion buttons name a suggestion; "Gesehen" must leave the id empty.
        EXPECT_EQ(decision->suggestionID, c.withSuggestion ? std::optional(card.suggestionID) : std::nullopt);
        EXPECT_EQ(decision->clientID, std::nullopt);

        // Runs the reload queued by the decision, after which the booking itself reports that it
        // waits for transfer. The loop then covers the buttons of all blocks, not just the one
        // clicked.
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(card.model->item()->waitingForTransfer());
        for (QPushButton *button : card.section->findChildren<QPushButton *>())
            EXPECT_FALSE(button->isEnabled()) << c.title.toStdString() << " then " << button->text().toStdString();
    }
}

TEST(IntakeChangesSectionTest, AFactGoneMeanwhileShowsTheMessageAndASuccessClearsIt)
{
    IntakeChangesCard card;
    // Added before open(), so that the section shows a second fact which can still be decided
    // after the first has gone. The id is kept to look up the result in the repository.
    const QUuid age = *card.data.addProposedFact(u"age"_s, u"3 Jahre"_s)->id();
    card.open();
    // The section is not reloaded by this, so the button of the deleted fact is still there to
    // click and the model has to report the failure.
    card.data.context().deleteObject(card.fact);
    card.data.context().save();

    card.factButton(u"Tollwutimpfung"_s, u"Übernehmen"_s)->click();
    ASSERT_TRUE(card.model->message());
    EXPECT_TRUE(card.model->message()->contains(u"nicht gefunden"_s)) << card.model->message()->toStdString();

    // Succeeds on the other fact, which must clear the message; the stored status then proves that
    // the button rejected the fact.
    card.factButton(u"Alter"_s, u"Verwerfen"_s)->click();
    EXPECT_EQ(card.model->message(), std::nullopt);
    EXPECT_EQ(card.data.store.repository.petFact(age)->status, PetFactStatusValue::Rejected);
}

TEST(IntakeChangesSectionTest, Screenshots)
{
    IntakeChangesCard card;
    card.open();
    EXPECT_TRUE(card.model->showsChangesSection());
    // The frame becomes the parent and deletes the section, so each call has to return a new one.
    // The model is shared by the pictures and outlives them.
    IntakeCardStore::shootSection(u"intake-changes"_s, [&](QWidget *frame) { return new IntakeChangesSection(*card.model, frame); });
}

} // namespace
